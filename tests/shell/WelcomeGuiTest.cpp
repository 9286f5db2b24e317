// The welcome screen and About box: the pages of each mode, the setting the welcome screen's
// check box turns off, the build and back end the About box names, every link, the drag by the
// logo band, and help opened from the modal window.
#include "shell/dialogs/Welcome.h"

#include "base/LnkLabel.h"
#include "base/TAVError.h"
#include "platform/BuildConfig.h"
#include "platform/app/Help.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/dialogs/CategoryChooser.h"
#include "tests/support/LinkClicks.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Fixture sharing one Setting that every window is given; tests read Setting after closing a
// window to see what it wrote. TearDown deletes any help window a link opened.
class WelcomeTest : public ::testing::Test {
protected:
    void TearDown() override { delete HelpWindow::Instance(false); }

    // The window in DisplayMode, shown (not modally) as the user sees it.
    std::unique_ptr<TfrmWelcome> Show(std::uint8_t displayMode,
                                      const QString& interfaceName = QStringLiteral("MCI")) {
        // Passes the fixture's Setting, so a window's change to it shows up in the fixture.
        auto window = std::make_unique<TfrmWelcome>(Setting, interfaceName);
        // The mode is set before show(), because the caption, heading, logos and check box checked
        // below follow the mode the window has when shown.
        window->DisplayMode = displayMode;
        window->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Starts true; tests that need it false set it themselves.
    bool Setting = true;
};

// Mode 0 has six pages (0 to 5), and mode 1 has five (0 to 4). GetInfoText gives empty text
// exactly for indices outside those bounds, such as -1 or one past the last page.
TEST_F(WelcomeTest, EachModeHasItsPagesAndAnyOtherModeIsAnInternalError) {
    TfrmWelcome window(Setting, QStringLiteral("MCI"));
    const struct {
        std::uint8_t mode;
        int index;
        bool within;
    } cases[] = {{0, -1, false}, {0, 0, true}, {0, 5, true}, {0, 6, false},
                 {1, -1, false}, {1, 0, true}, {1, 4, true}, {1, 5, false}};
    for (const auto& c : cases) {
        window.DisplayMode = c.mode;
        EXPECT_EQ(window.WithinBounds(c.index), c.within) << int(c.mode) << " " << c.index;
        EXPECT_EQ(window.GetInfoText(c.index).isEmpty(), !c.within)
            << int(c.mode) << " " << c.index;
    }

    // Mode 2 is neither the welcome screen nor the About box. Both methods must throw ETAVError
    // with a message naming the method; ADD_FAILURE is reached only if no exception is thrown.
    window.DisplayMode = 2;
    try {
        window.WithinBounds(0);
        ADD_FAILURE() << "WithinBounds accepted display mode 2";
    } catch (const ETAVError& error) {
        EXPECT_TRUE(error.Message().endsWith(
            QStringLiteral("TfrmWelcome.WithinBounds: Invalid DisplayMode passed")));
    }
    try {
        window.GetInfoText(0);
        ADD_FAILURE() << "GetInfoText accepted display mode 2";
    } catch (const ETAVError& error) {
        EXPECT_TRUE(error.Message().endsWith(
            QStringLiteral("TfrmWelcome.GetInfoText: Invalid DisplayMode passed")));
    }
}

TEST_F(WelcomeTest, ShowingPreparesTheWelcomeScreenOrTheAboutBox) {
    const struct {
        std::uint8_t mode;
        const char* caption;
        const char* heading;
        const char* continueText;
        int continueTop;
        int categories;
    } cases[] = {{0, "Welcome Tavelin!", "What is Tavelin?", "Continue", 8, 6},
                 {1, "About Tavelin", "About", "Close", 32, 5}};
    for (const auto& c : cases) {
        auto window = Show(c.mode);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(window->lblHeading->text(), QString::fromUtf8(c.heading));
        EXPECT_EQ(window->lblContinue->text(), QString::fromUtf8(c.continueText));
        EXPECT_EQ(window->lblContinue->y(), c.continueTop);
        EXPECT_EQ(window->CategoryChooser->CatList().count(), c.categories);
        // Showing the window selects and displays the first page.
        EXPECT_EQ(window->LinkLabel->Caption(), window->GetInfoText(0));
        EXPECT_EQ(window->WelcomeLogo->isVisible(), c.mode == 0);
        EXPECT_EQ(window->AboutLogo->isVisible(), c.mode == 1);
        EXPECT_EQ(window->CheckBox->isVisible(), c.mode == 0);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QPoint screenCentre = window->screen()->availableGeometry().center();
        // The frame is centred on the screen's available area to within 2 pixels in all.
        EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(), 2);
    }

    // A sub-category of the About box is headed without its indent.
    auto about = Show(1);
    about->CategoryChooser->SetSelectedCat(2);
    // The list entry carries five leading spaces as its indent, but the heading shows the name
    // trimmed.
    EXPECT_EQ(about->CategoryChooser->CatList().at(2), QStringLiteral("     Users"));
    EXPECT_EQ(about->lblHeading->text(), QStringLiteral("Users"));
    EXPECT_EQ(about->LinkLabel->Caption(), about->GetInfoText(2));
}

TEST_F(WelcomeTest, OnlyTheWelcomeScreenSetsTheSettingAndEscClosesBoth) {
    enum Close { ByContinue, ByEsc };
    const struct {
        std::uint8_t mode;
        bool before;
        bool ticked;
        Close by;
        // Traced rules: on the welcome screen a ticked box leaves Setting false whether closed by
        // Continue or Esc, and an unticked box leaves it true even when it was false before. The
        // About box never changes Setting, whatever its box says.
        bool after;
    } cases[] = {
        {0, true, true, ByContinue, false},  {0, true, true, ByEsc, false},
        {0, true, false, ByContinue, true},  {0, true, false, ByEsc, true},
        {0, false, false, ByContinue, true}, // unticked means: show it again next time
        {1, true, true, ByContinue, true},   {1, true, false, ByEsc, true},
        {1, false, true, ByEsc, false},      {1, false, false, ByContinue, false},
    };
    for (const auto& c : cases) {
        Setting = c.before;
        auto window = Show(c.mode);
        if (c.ticked) {
            if (window->CheckBox->isVisible())
                QTest::mouseClick(window->CheckBox, Qt::LeftButton, {},
                                  QPoint(8, window->CheckBox->height() / 2));
            else
                window->CheckBox->setChecked(true); // the About box's box is hidden, and ignored
            EXPECT_TRUE(window->CheckBox->isChecked());
        }
        if (c.by == ByContinue)
            QTest::mouseClick(window->lblContinue, Qt::LeftButton);
        else if (window->CheckBox->isVisible())
            QTest::keyClick(window->CheckBox, Qt::Key_Escape); // from the control with the focus
        else
            QTest::keyClick(window.get(), Qt::Key_Escape);
        // Both ways of closing hide the window in either mode.
        EXPECT_FALSE(window->isVisible()) << int(c.mode) << " " << c.ticked;
        EXPECT_EQ(Setting, c.after) << int(c.mode) << " " << c.before << " " << c.ticked;
    }
}

TEST_F(WelcomeTest, TheAboutBoxNamesTheRunningBuildAndTheBackEndInUse) {
    // The build number is the fourth number of the program's version.
    const QString build = QStringLiteral(TAVELIN_BUILD_NUMBER);
    ASSERT_FALSE(build.isEmpty());
    // section(u'.', 3, 3) takes the fourth dot-separated field; for example "a.b.c.d" gives "d".
    EXPECT_EQ(QStringLiteral(TAVELIN_VERSION).section(u'.', 3, 3), build);

    QWidget host;
    for (const bool directShow : {true, false}) {
        TPlayer player(&host);
        std::unique_ptr<TMSMediaPlayer> control;
        // One pass attaches a media player control, and the other creates the command-device file
        // player. Each sets the interface name the player reports, which the About box is then
        // given.
        if (directShow) {
            control = std::make_unique<TMSMediaPlayer>(&host);
            player.SetMSMediaPlayer(control.get());
        } else {
            player.CreateMCIFilePlayer();
        }
        auto window = Show(1, player.GetInterfaceName(true));
        const QString expected = directShow ? QStringLiteral("media player control (GStreamer)")
                                            : QStringLiteral("command device (GStreamer)");
        const QString caption = window->LinkLabel->Caption();
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Tavelin 5.0 Build ") + build +
                                       QStringLiteral(".<BR>Running in <B>") + expected +
                                       QStringLiteral("</B> mode.")))
            << caption.toStdString();
        // The trimmed words of the laid-out text, to prove the back end's name is actually drawn
        // and not just present in the markup.
        QStringList drawn;
        for (const MarkupWord& word : window->LinkLabel->Layout().Words())
            drawn << word.Text.trimmed();
        EXPECT_TRUE(drawn.join(u' ').contains(expected)) << drawn.join(u'|').toStdString();
        // No text ending in "IDENT>" is left in the caption.
        EXPECT_FALSE(caption.contains(u"IDENT>"));
    }
}

TEST_F(WelcomeTest, EveryLinkOpensWhatItsPageOffers) {
    tavtest::UrlCatcher catcher(
        {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")});
    enum Kind { SelectsPage, OpensHelp, OpensUrl };
    const struct {
        std::uint8_t mode;
        int page;
        int link;
        Kind kind;
        // Links that select a page give that page's index; links that open help give the topic;
        // URL links use url instead.
        int target; // the page selected or the help topic
        const char* url;
    } cases[] = {
        {0, 0, 0, SelectsPage, 1, nullptr},
        {0, 0, 1, SelectsPage, 3, nullptr},
        {0, 0, 2, SelectsPage, 5, nullptr}, // the reviews
        {0, 0, 3, OpensHelp, 20000, nullptr},
        {0, 4, 0, OpensHelp, 20010, nullptr},
        {0, 5, 0, OpensUrl, 0, TAVELIN_WEB_PAGE},
        {1, 0, 0, OpensUrl, 0, TAVELIN_WEB_PAGE},
        {1, 0, 1, OpensUrl, 0, "mailto:" TAVELIN_SUPPORT_EMAIL},
        {1, 4, 0, OpensUrl, 0, TAVELIN_TOOLKIT_WEB_PAGE},
    };
    // Every link of every page is in the table; the other pages have none.
    for (const std::uint8_t mode : {0, 1}) {
        auto window = Show(mode);
        for (int page = 0; window->WithinBounds(page); ++page) {
            window->CategoryChooser->SetSelectedCat(page);
            int links = 0;
            for (const auto& c : cases)
                links += c.mode == mode && c.page == page;
            EXPECT_EQ(tavtest::LinkCount(*window->LinkLabel), links) << int(mode) << " " << page;
        }
    }

    for (const auto& c : cases) {
        const std::string where =
            std::to_string(c.mode) + "/" + std::to_string(c.page) + "/" + std::to_string(c.link);
        // A fresh window for each row, with caught URLs cleared and the help window deleted, so
        // each click is judged on its own.
        auto window = Show(c.mode);
        window->CategoryChooser->SetSelectedCat(c.page);
        catcher.urls.clear();
        delete HelpWindow::Instance(false);
        ASSERT_TRUE(tavtest::ClickLink(*window->LinkLabel, c.link)) << where;
        switch (c.kind) {
        case SelectsPage:
            EXPECT_EQ(window->CategoryChooser->SelectedCat(), c.target) << where;
            EXPECT_EQ(window->LinkLabel->Caption(), window->GetInfoText(c.target)) << where;
            EXPECT_TRUE(catcher.urls.isEmpty()) << where;
            // A page link neither opens help nor hands out a URL.
            EXPECT_EQ(HelpWindow::Instance(false), nullptr) << where;
            break;
        case OpensHelp:
            ASSERT_NE(HelpWindow::Instance(false), nullptr) << where;
            EXPECT_EQ(HelpWindow::Instance(false)->CurrentTopic(), c.target) << where;
            EXPECT_TRUE(catcher.urls.isEmpty()) << where;
            break;
        case OpensUrl:
            ASSERT_EQ(catcher.urls.size(), 1) << where;
            EXPECT_EQ(catcher.urls[0], QUrl(QString::fromUtf8(c.url))) << where;
            EXPECT_EQ(HelpWindow::Instance(false), nullptr) << where;
            break;
        }
        EXPECT_TRUE(window->isVisible()) << where;
        // Help and URL links leave the page that was showing selected.
        if (c.kind != SelectsPage) {
            EXPECT_EQ(window->CategoryChooser->SelectedCat(), c.page) << where;
        }
    }
}

TEST_F(WelcomeTest, EveryPageFitsItsBox) {
    for (const std::uint8_t mode : {0, 1}) {
        // Uses the longer back-end name, so the About box's first page is laid out with the widest
        // text it can carry.
        auto window = Show(mode, QStringLiteral("media player control (GStreamer)"));
        for (int page = 0; window->WithinBounds(page); ++page) {
            window->CategoryChooser->SetSelectedCat(page);
            // Layout() is read right after, so the label must first lay the text out at its
            // current size.
            window->LinkLabel->grab(); // lays the text out as a paint does
            const MarkupLayout& layout = window->LinkLabel->Layout();
            // The bottom of the last line must lie within the label, so no page runs past its box.
            EXPECT_LE(layout.LastLineTop() + layout.LineHeight(), window->LinkLabel->height())
                << int(mode) << " " << page;
            // No category name in the chooser is longer than 24 characters.
            EXPECT_LE(window->CategoryChooser->CatList().at(page).size(), 24);
        }
    }
}

TEST_F(WelcomeTest, TheLogoBandDragsTheWindowAndTheTextDoesNot) {
    auto window = Show(0);
    // If the platform starts a move itself, the window's own drag handling is not what moves it,
    // so the test cannot check positions.
    if (window->windowHandle()->startSystemMove())
        GTEST_SKIP() << "the desktop moves windows itself here";
    window->move(100, 100);
    const QPoint start = window->pos();
    QTest::mousePress(window->WelcomeLogo, Qt::LeftButton, {}, QPoint(200, 50));
    QTest::mouseMove(window->WelcomeLogo, QPoint(230, 60));
    QTest::mouseRelease(window->WelcomeLogo, Qt::LeftButton, {}, QPoint(230, 60));
    // Pressing at (200, 50) and releasing at (230, 60) moves the window by the same (30, 10).
    EXPECT_EQ(window->pos(), start + QPoint(30, 10));

    const QPoint moved = window->pos();
    // The same drag over the text must leave the window where it is.
    QTest::mousePress(window->LinkLabel, Qt::LeftButton, {}, QPoint(200, 250));
    QTest::mouseMove(window->LinkLabel, QPoint(230, 260));
    QTest::mouseRelease(window->LinkLabel, Qt::LeftButton, {}, QPoint(230, 260));
    EXPECT_EQ(window->pos(), moved);
}

TEST_F(WelcomeTest, ExecuteWelcomeKeepsTheWindowWhileItShowsAndFreesIt) {
    {
        // While the dialog is up, frmWelcome points at it in About mode with no parent; Esc then
        // closes it.
        tavtest::DialogAnswerer answerer({[](QDialog& dialog) {
            EXPECT_EQ(frmWelcome.data(), &dialog);
            ASSERT_NE(frmWelcome, nullptr);
            EXPECT_EQ(frmWelcome->DisplayMode, 1);
            EXPECT_EQ(dialog.parent(), nullptr);
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }});
        ExecuteWelcome(1, Setting, QStringLiteral("MCI"));
        EXPECT_EQ(answerer.Left(), 0);
    }
    EXPECT_EQ(frmWelcome, nullptr);
    // The About box leaves Setting as it was: true.
    EXPECT_TRUE(Setting);

    // A failure while it shows still frees it.
    tavtest::DialogAnswerer failing(
        {[](QDialog&) { throw std::runtime_error("failed while showing"); }});
    EXPECT_THROW(ExecuteWelcome(0, Setting, QStringLiteral("MCI")), std::runtime_error);
    EXPECT_EQ(frmWelcome, nullptr);
}

TEST_F(WelcomeTest, HelpOpenedFromTheModalWelcomeScreenTakesClicks) {
    TfrmWelcome window(Setting, QStringLiteral("MCI"));
    window.DisplayMode = 0;
    QWidget* helpParent = nullptr;
    bool followed = false;
    // A zero timer runs once exec() below has started its loop; the lambda then waits until the
    // window has become the active modal widget.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return QApplication::activeModalWidget() == &window; }, 5000));
        // Page 4 of the welcome screen has one link, and it opens help.
        window.CategoryChooser->SetSelectedCat(4);
        ASSERT_TRUE(tavtest::ClickLink(*window.LinkLabel, 0));
        HelpWindow* help = HelpWindow::Instance(false);
        // If no help window appeared, followed stays false and the test fails below.
        if (help && QTest::qWaitForWindowExposed(help)) {
            helpParent = help->parentWidget();
            // A click on a link of the help window, which the modal window must not block.
            QTextBrowser* browser = help->Browser();
            for (QTextBlock block = browser->document()->begin(); block.isValid() && !followed;
                 block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    // Takes the first fragment that links to another help page.
                    if (!fragment.charFormat().anchorHref().endsWith(u".html")) continue;
                    QTextCursor cursor(browser->document());
                    // Places the cursor in the middle of the link and scrolls it into view, so the
                    // click below lands on visible link text.
                    cursor.setPosition(fragment.position() + fragment.length() / 2);
                    browser->setTextCursor(cursor);
                    browser->ensureCursorVisible();
                    const int before = help->CurrentTopic();
                    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                                      browser->cursorRect(cursor).center());
                    // Counts as followed only if the click moved the help window to another topic.
                    followed = help->CurrentTopic() != before;
                    break;
                }
        }
        // Esc ends exec(), and the checks below run after the modal loop has returned.
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    window.exec();
    // Help opened from the modal window is parented to it, and it stays open after the window
    // closes.
    EXPECT_EQ(helpParent, &window);
    EXPECT_TRUE(followed);
    EXPECT_TRUE(Setting);
    ASSERT_NE(HelpWindow::Instance(false), nullptr);
    EXPECT_TRUE(HelpWindow::Instance(false)->isVisible());
}

} // namespace
