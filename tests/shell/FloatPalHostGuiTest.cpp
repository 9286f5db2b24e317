// The floating palette over a host that is no main window: everything it reads and runs comes
// through its FloatingPaletteHost, so a small host of the test's own is enough to drive it.
#include "shell/playlists/FloatingPalette.h"

#include "base/SpeedButton.h"
#include "platform/app/ActionList.h"
#include "shell/commands/Commands.h"
#include "shell/playlists/PaletteGeometry.h"
#include "shell/playlists/PlayListWindow.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

class TestPaletteHost : public FloatingPaletteHost {
public:
    TestPaletteHost() {
        for (Command which :
             {Command::AudioPlay, Command::AudioPause, Command::AudioStop, Command::AudioRewind,
              Command::AudioPrevious, Command::AudioNext, Command::FileExit}) {
            auto* action = new TAction(CommandName(which), &Window);
            action->setObjectName(CommandName(which));
            action->OnExecute = [this, which](TAction*) { Ran.push_back(which); };
            Commands.Add(which, action);
        }
    }

    QWidget* PaletteOwner() override { return &Window; }
    void PaletteClosed(QWidget* Palette, bool Restore) override {
        Closed = Palette;
        Restored = Restore;
    }
    TfrmPlayList* NewPopupPlayList() override {
        return new TfrmPlayList(nullptr, nullptr, true, nullptr);
    }
    CommandControl& Control() override { return Commands; }
    void UpdateAudioActions() override {}
    TPlayer* Player() override { return nullptr; }
    int PositionPercent() override { return -1; }
    QString PositionPercentText() override { return QStringLiteral("42 %"); }
    void SeekToPercent(int) override {}
    QString StatusTimeText(int Panel) override { return QStringLiteral("time %1").arg(Panel); }
    QString PlayingItemText() override { return {}; }
    QObject* StatusTimeButton(int) override { return nullptr; }
    void GetStatusTimeChecked(QObject*, bool&) override {}
    void SetStatusTimeChecked(QObject*, bool) override {}
    TPlayList* GetPlayListPL() override { return nullptr; }
    TPlayList* GetBrowserPL() override { return nullptr; }
    TPlayList* PlayingPL() const override { return nullptr; }
    void SetPlayingPL(TPlayList*) override {}
    int PlayListWindowCount() override { return WindowCount; }
    TfrmPlayList* PlayListWindow(int) override { return nullptr; }
    std::vector<TPlayList*> PlayListWindowLists() override { return {}; }
    void SetActivePL(TPlayList*) override {}
    void SetActiveCompound(TCompoundPL*) override {}
    int StoredProgressType() override { return ProgressType; }
    void StoreProgressType(int Type) override { ProgressType = Type; }
    QString PaletteBackgroundFile() override { return {}; }

    // Made before the window, so that a palette freed with the window still finds its commands.
    CommandTable Commands{[] { return false; }};
    QWidget Window;
    std::vector<Command> Ran;
    int ProgressType = ptLength;
    int WindowCount = 0;
    QWidget* Closed = nullptr;
    bool Restored = false;
};

TEST(FloatPalHostTest, ThePaletteReadsRunsAndReportsThroughItsHostAlone) {
    TestPaletteHost host;
    auto* palette = new TfrmFloatingPal(host);
    palette->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));

    // The stored reading shows first; a click on the label steps to the next one.
    EXPECT_EQ(palette->ProgressType(), ptLength);
    palette->UpdateProgress();
    EXPECT_EQ(palette->Progress->text(), u"time 0");
    QTest::mouseClick(palette->Progress, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(palette->ProgressType(), ptPosition);
    EXPECT_EQ(palette->Progress->text(), u"time 1");

    // The transport buttons run the host's commands.
    const struct {
        SpeedButton* Button;
        Command Which;
    } buttons[] = {{palette->sbPlay, Command::AudioPlay},
                   {palette->sbStop, Command::AudioStop},
                   {palette->sbNext, Command::AudioNext}};
    for (const auto& b : buttons) {
        host.Ran.clear();
        QTest::mouseClick(b.Button, Qt::LeftButton);
        EXPECT_EQ(host.Ran, std::vector<Command>{b.Which}) << CommandName(b.Which).toStdString();
    }

    // Without a play-list window the external button is not offered.
    EXPECT_FALSE(palette->IsButtonAvailable(palette->sbExternal));
    host.WindowCount = 1;
    EXPECT_TRUE(palette->IsButtonAvailable(palette->sbExternal));

    // Closing keeps the reading and hands the host back its window.
    const QWidget* closing = palette;
    const QPointer<TfrmFloatingPal> alive(palette);
    QTest::mouseClick(palette->sbClose, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !alive; }, 5000));
    EXPECT_EQ(host.ProgressType, ptPosition);
    EXPECT_EQ(host.Closed, closing);
    EXPECT_TRUE(host.Restored);
}

} // namespace
