// The tips window: the built-in tips, the tip a run starts from, the stored tip, every tip's
// links, and the window docked into a main window's bottom area and closed again.
#include "shell/dialogs/TipsWindow.h"

#include "base/SpeedButton.h"
#include "platform/app/Help.h"
#include "shell/dialogs/TipList.h"
#include "shell/dialogs/TipViewer.h"
#include "tests/support/LinkClicks.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Fixture whose host callbacks record what the tips window asks of the main program. Stored gets
// each tip index the window stores, and PreferencePages gets each preferences page it asks to
// open. TearDown deletes any help window a test opened, so the next test starts without one;
// deleting a null pointer does nothing.
class TipsTest : public ::testing::Test {
protected:
    void TearDown() override { delete HelpWindow::Instance(false); }

    // The first callback appends each stored tip index to Stored, and the second appends each
    // requested preferences page to PreferencePages. The tests then compare these vectors with
    // what the window should have asked for.
    TipsHost Host() {
        return {[this](int index) { Stored.push_back(index); },
                [this](const QString& page) { PreferencePages.push_back(page); }};
    }

    // What the main window does when it shows the window: the stored tip, then the next one
    // unless this is the first run of the program.
    void Start(TfrmTips& tips, int currentTip, bool firstRun) {
        tips.TipControl->SetTipIndex(currentTip);
        // The stored tip is set even on a later run, so an out-of-range stored index is settled by
        // SetTipIndex before ShowNextTip steps on from it.
        if (!firstRun) tips.ShowNextTip();
    }

    // Whether the window is freed once the deletions it asked for have run, as the event loop
    // runs them.
    static bool Freed(const QPointer<TfrmTips>& tips) {
        // The QPointer goes null when the window is destroyed. Posting DeferredDelete events by
        // hand runs pending deleteLater deletions without waiting for the event loop to reach
        // them, and the check is repeated for up to 5000.
        return tavtest::WaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return tips.isNull();
            },
            5000);
    }

    // Every tip index the window handed to the host, in call order.
    std::vector<int> Stored;
    // Every preferences page the window asked the host to open, in call order.
    std::vector<QString> PreferencePages;
};

TEST_F(TipsTest, TheFirstRunShowsTheWelcomeTipOfTwentyFour) {
    TfrmTips tips(nullptr, Host());
    // There are 24 built-in tips, and the list the viewer holds is exactly those, with nothing
    // added.
    EXPECT_EQ(TfrmTips::BuiltInTipCount(), 24);
    EXPECT_EQ(tips.TipControl->Tips()->Count(), 24);
    EXPECT_FALSE(tips.Loading);
    Start(tips, 0, true);
    EXPECT_EQ(tips.TipControl->TipIndex(), 0);
    EXPECT_TRUE(tips.TipControl->TipText()->Caption().contains(u"Welcome to Tavelin"));
    // The counter is one-based: index 0 reads "1 of 24".
    EXPECT_EQ(tips.TipControl->Counter()->text(), u"1 of 24");
    EXPECT_TRUE(Stored.empty()); // showing the first tip while loading stores nothing
    EXPECT_EQ(tips.windowTitle(), u"Tips");
}

TEST_F(TipsTest, ALaterRunGoesOnFromTheStoredTip) {
    // Traced cases: stored 5 then next gives 6, and stored 23 (the last of 24) wraps to 0. Stored
    // 40 or -2 falls back to 0, so next gives 1. On a first run no next is shown, so 40 stays at
    // the fallback 0 and 5 stays 5.
    const struct {
        int currentTip;
        bool firstRun;
        int shown;
    } cases[] = {
        {5, false, 6},  {23, false, 0}, {0, false, 1}, {40, false, 1},
        {-2, false, 1}, {40, true, 0},  {5, true, 5},
    };
    for (const auto& c : cases) {
        // Cleared per case so that Stored.back() reflects only this window.
        Stored.clear();
        TfrmTips tips(nullptr, Host());
        Start(tips, c.currentTip, c.firstRun);
        EXPECT_EQ(tips.TipControl->TipIndex(), c.shown) << c.currentTip << " " << c.firstRun;
        // For example, shown 6 reads "7 of 24".
        EXPECT_EQ(tips.TipControl->Counter()->text(), QStringLiteral("%1 of 24").arg(c.shown + 1));
        // The tip shown is the stored tip from now on.
        if (c.shown != 0) {
            ASSERT_FALSE(Stored.empty()) << c.currentTip;
            EXPECT_EQ(Stored.back(), c.shown);
        }
    }

    TfrmTips tips(nullptr, Host());
    // Cleared after construction so that only the two button clicks are counted.
    Stored.clear();
    QTest::mouseClick(tips.TipControl->LastButton(), Qt::LeftButton);
    QTest::mouseClick(tips.TipControl->PreviousButton(), Qt::LeftButton);
    // Last jumps to index 23 and Previous steps back to 22, and each move stores its index in
    // order.
    EXPECT_EQ(Stored, (std::vector<int>{23, 22}));
}

TEST_F(TipsTest, EveryTipsLinksOpenTheirTopicOrThePreferences) {
    tavtest::UrlCatcher catcher(
        {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")});
    // Marks a link that opens the preferences rather than a help topic; the other entries are the
    // help topics expected.
    constexpr int kPrefs = -1;
    // What each link of each tip opens, in link order.
    const std::vector<std::vector<int>> links = {
        {20000, kPrefs}, {kPrefs}, {20001}, {20009}, {20002}, {},      {20003},
        {20003},         {20007},  {20006}, {20010}, {},      {20004}, {},
        {20001},         {20005},  {},      {},      {},      {},      {},
        {10008},         {},       {},
    };
    // Every link caption in any tip must be one of these.
    const QStringList linkTexts = {QStringLiteral("tutorials"),
                                   QStringLiteral("Preferences window"),
                                   QStringLiteral("Preferences dialog"),
                                   QStringLiteral("Tell me more"), QStringLiteral("this page")};
    TfrmTips tips(nullptr, Host());
    tips.resize(600, 200); // room for the longest tip without scrolling
    tips.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tips));
    ASSERT_EQ(links.size(), 24u);
    for (int tip = 0; tip < 24; ++tip) {
        tips.TipControl->SetTipIndex(tip);
        ASSERT_EQ(tips.TipControl->TipIndex(), tip);
        TLinkLabel& text = *tips.TipControl->TipText();
        // The count must match the table, so a tip with an unlisted link, or with fewer links than
        // listed, fails.
        ASSERT_EQ(tavtest::LinkCount(text), static_cast<int>(links[tip].size())) << tip;
        for (int link = 0; link < static_cast<int>(links[tip].size()); ++link) {
            EXPECT_TRUE(linkTexts.contains(text.GetLinkText(link)))
                << tip << ": " << text.GetLinkText(link).toStdString();
            PreferencePages.clear();
            // Both reset for each link, so the checks below see only what this one click did.
            delete HelpWindow::Instance(false);
            ASSERT_TRUE(tavtest::ClickLink(text, link)) << tip << " " << link;
            const int target = links[tip][link];
            if (target == kPrefs) {
                EXPECT_EQ(PreferencePages, std::vector<QString>{QStringLiteral("General")}) << tip;
                EXPECT_EQ(HelpWindow::Instance(false), nullptr) << tip;
            } else {
                ASSERT_NE(HelpWindow::Instance(false), nullptr) << tip << " " << link;
                EXPECT_EQ(HelpWindow::Instance(false)->CurrentTopic(), target) << tip;
                EXPECT_TRUE(PreferencePages.empty()) << tip;
            }
            // Following a link never moves to another tip.
            EXPECT_EQ(tips.TipControl->TipIndex(), tip);
        }
    }
    // The catcher listens on http, https and mailto, so an empty list means no tip link went out
    // as such a URL.
    EXPECT_TRUE(catcher.urls.isEmpty());
}

TEST_F(TipsTest, TheTipsSpeakOfTavelinOnThisSystem) {
    TfrmTips tips(nullptr, Host());
    for (int tip = 0; tip < tips.TipControl->Tips()->Count(); ++tip) {
        const QString text = tips.TipControl->Tips()->Items(tip).Text;
        for (const char* foreign : {"task bar", "taskbar", "driver", "Start menu", "Explorer"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(foreign), Qt::CaseInsensitive))
                << tip << ": " << foreign;
        EXPECT_FALSE(text.contains(QStringLiteral("Windows"))) << tip; // the system, capitalised
    }
}

TEST_F(TipsTest, DocksIntoTheBottomAreaWithoutFloatingAndClosingGivesTheRoomBack) {
    QMainWindow main;
    auto* central = new QWidget;
    main.setCentralWidget(central);
    main.resize(640, 480);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const int fullHeight = central->height();

    QPointer<TfrmTips> tips = new TfrmTips(&main, Host());
    int floated = 0;
    // Counts every move to floating, so even a brief float on the way into the dock is caught.
    QObject::connect(tips, &QDockWidget::topLevelChanged, [&](bool floating) {
        if (floating) ++floated;
    });
    tips->ShowDocked(&main);
    // The central widget shrinking below its height before docking shows that the dock took room
    // from it.
    ASSERT_TRUE(tavtest::WaitFor(
        [&] { return tips->isVisible() && central->height() < fullHeight; }, 5000));
    EXPECT_EQ(main.dockWidgetArea(tips), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(tips->isFloating());
    EXPECT_FALSE(tips->isWindow());
    EXPECT_EQ(floated, 0);
    EXPECT_EQ(tips->TipControl->TipText()->Caption().isEmpty(), false);

    // Closing frees the window, and the emptied bottom area gives its room back.
    tips->close();
    EXPECT_TRUE(Freed(tips));
    // Once the only dock in the bottom area is gone, the central widget regains its full height.
    EXPECT_TRUE(tavtest::WaitFor([&] { return central->height() == fullHeight; }, 5000))
        << central->height() << " of " << fullHeight;
}

TEST_F(TipsTest, ClosingAFloatingWindowFreesIt) {
    QMainWindow main;
    main.show();
    QPointer<TfrmTips> tips = new TfrmTips(&main, Host());
    tips->ShowDocked(&main);
    tips->setFloating(true);
    // A floating dock widget becomes a top-level window, unlike the docked case above.
    EXPECT_TRUE(tips->isWindow());
    tips->close();
    EXPECT_TRUE(Freed(tips));
}

} // namespace
