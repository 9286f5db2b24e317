#pragma once
// Play coordination with a real player and real play lists, and a host that records what the
// main window would be told.

#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/play/ErrorWindow.h"
#include "shell/play/MainPlay.h"
#include "shell/preferences/Preferences.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/NoWindowPlayHost.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tavtest {

class RecordingPlayHost : public NoWindowPlayHost {
public:
    std::vector<int> TrayIcons;
    bool TrayEnabled = true;
    QString LastCaption;
    int Captions = 0;
    QString Panels[3];

    // Records what Play tells the tray, the caption and the time panels.
    void Listen(MainPlay& Play) {
        QObject::connect(&Play, &MainPlay::TrayIconChanged, &Play,
                         [this](int Icon) { TrayIcons.push_back(Icon); });
        QObject::connect(&Play, &MainPlay::ErrorDisplayChanged, &Play,
                         [this](bool Showing) { TrayEnabled = !Showing; });
        QObject::connect(&Play, &MainPlay::CaptionChanged, &Play,
                         [this](const QString& Caption, const QString&) {
                             LastCaption = Caption;
                             ++Captions;
                         });
        QObject::connect(&Play.Position(), &PlayPosition::TimePanelChanged, &Play,
                         [this](int Panel, const QString& Text) { Panels[Panel] = Text; });
    }
};

class MainPlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Host.Active = &List;
        List.Document()->SetApp(QStringLiteral("Tavelin"), QStringLiteral("5.0"));
    }

    // The player with the media player control (DirectShow) or the MCI file device, and the
    // coordination bound to it and to List.
    void MakePlayer(bool directShow) {
        Player = std::make_unique<TPlayer>(&Window);
        if (directShow) {
            Control = std::make_unique<TMSMediaPlayer>(&Window);
            Player->SetMSMediaPlayer(Control.get());
        } else {
            Player->CreateMCIFilePlayer();
        }
        BindPlayer();
    }

    // The player over an engine that plays nothing (FakeEngine.h).
    void MakeFakePlayer() {
        Player = std::make_unique<TPlayer>(&Window);
        auto engine = std::make_unique<FakeEngine>();
        Fake = engine.get();
        Player->SetFileEngine(std::move(engine));
        BindPlayer();
    }

    void BindPlayer() {
        Player->ShowErrors = Prefs.WhenEncounteringErrors;
        Play = std::make_unique<MainPlay>(*Player, Prefs, Host, Host, &Window, Host.Destroying);
        Host.Listen(*Play);
        Play->BindPlayer();
        Play->BindList(&List, false);
        // Every start the list asks for, counted on its way to the coordination.
        QObject::connect(&List, &TPlayList::ItemToPlay, Play.get(),
                         [this](QObject* sender, TTAVObject* item) {
                             ++Starts;
                             StartedNames << item->Name;
                             RecordFrame();
                             Play->PlayItem(sender, item);
                         });
    }

    // Notes how deep the stack is at a start.
    void RecordFrame() {
        const auto frame = reinterpret_cast<quintptr>(__builtin_frame_address(0));
        LowestFrame = LowestFrame == 0 ? frame : std::min(LowestFrame, frame);
        HighestFrame = std::max(HighestFrame, frame);
    }

    void SetErrorBoxes(bool on) {
        Prefs.WhenEncounteringErrors = on;
        if (Player) Player->ShowErrors = on;
    }

    // A text file saved under a media file's name: no back end can play it.
    QString Unplayable(const QString& name) {
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, QByteArray("This is no sound at all, only text.\n")));
        return path;
    }

    // Fills List with Files and shows it as a play list.
    void Fill(TPlayList& list, const QStringList& files) {
        list.GetLocationList()->SetLocation(lkPlayList);
        for (const QString& file : files)
            EXPECT_TRUE(list.GetList()->AddObject(mtFile, -1, false, file, 0, 0));
        list.UpdateItems();
    }

    // Presses Play on the active list's focused row, as the user does.
    void PressPlay(int row = 0) {
        List.SetItemIndex(row);
        ASSERT_TRUE(RunAction(*Play->Transport().AudioPlay));
    }

    QTemporaryDir Dir;
    ScopedXdgHome Home;
    QWidget Window;
    TPreferences Prefs;
    RecordingPlayHost Host;
    TPlayList List;
    std::unique_ptr<TMSMediaPlayer> Control;
    FakeEngine* Fake = nullptr;
    std::unique_ptr<TPlayer> Player;
    std::unique_ptr<MainPlay> Play;
    int Starts = 0;
    QStringList StartedNames;
    quintptr LowestFrame = 0;
    quintptr HighestFrame = 0;
};

} // namespace tavtest
