/*
 * Tests the help system: each number the program opens reaches an html topic under the :/help/
 * resources with a matching title, and other numbers fall back to the contents page. Links must
 * resolve, and so must the contents' links to every topic. Clicked topic links stay in the
 * browser, web and mail links leave through the program, and other schemes do nothing. The find
 * field lists the topics holding every typed word, a window opened from a modal dialog takes
 * clicks and outlives it, and preferences controls carry What's This text. The fixture deletes the
 * one help window after each test, so every test starts without one.
 */
#include "platform/app/Help.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Every number the program opens, with the subject its topic must have.
struct TopicCase {
    // The number handed to HelpContext, which opens the page named after it.
    int number;
    // A word the topic's title must contain, compared without regard to case.
    const char* titleWord;
};
// After sorting, these numbers must equal HelpTopicNumbers() exactly, so a topic added or removed
// needs its entry here; 20008 is left out on purpose and is tried as an unknown number.
const TopicCase kTopics[] = {
    {20000, "Tutorials"},
    {20001, "main window"},
    {20002, "Dragging"},
    {20003, "Play modes"},
    {20004, "files"},
    {20005, "CD"},
    {20006, "length"},
    {20007, "Floating Palette"},
    {20009, "Play-list windows"},
    {20010, "Remote control"},
    {10008, "rate"},
};

// The help number of every control of the preferences dialog.
const int kControlNumbers[] = {1,    2,    3,    4,    101,  102,  103,  201,  202,  301,  302,
                               303,  304,  305,  401,  501,  502,  601,  602,  701,  702,  703,
                               704,  705,  706,  707,  708,  709,  710,  711,  801,  802,  803,
                               804,  805,  806,  901,  902,  903,  904,  905,  1001, 1002, 1003,
                               1004, 1101, 1103, 1104, 1105, 1106, 1107, 1108, 1301, 1302, 1401,
                               1501, 1502, 1503, 1504, 1505, 1601, 1602, 1603, 1604, 1605};

// Only the file name of the source is compared, so "qrc:/help/20001.html" and a relative
// "20001.html" both give "20001.html".
QString SourceFile(HelpWindow* help) {
    return help->Browser()->source().fileName();
}

// Clicks the link whose target is Href in the page the window shows, as the user would.
bool ClickLink(HelpWindow* help, const QString& href) {
    QTextBrowser* browser = help->Browser();
    // Walks every fragment of every block and takes the first whose anchor target equals Href
    // exactly; false if none does.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href) continue;
            QTextCursor cursor(browser->document());
            // The cursor goes to the middle of the link's text, so the click lands inside it: a
            // fragment at position 40 with length 10 puts it at 45.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            // The link is scrolled into view before and after moving the cursor, so the point
            // taken from cursorRect lies in the visible viewport.
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            const QPoint point = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
            return true;
        }
    return false;
}

// The targets of every link of a page.
QStringList Links(const QString& file) {
    // Reads the page's html from the resources as written, not as the browser shows it, so every
    // href in the file is listed.
    QFile page(QStringLiteral(":/help/") + file);
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << file.toStdString();
    QStringList links;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const auto& match : href.globalMatch(QString::fromUtf8(page.readAll())))
        links.append(match.captured(1));
    return links;
}

class HelpGuiTest : public ::testing::Test {
protected:
    // Instance(false) gives the window that exists; deleting it here keeps one test's page, parent
    // or visibility from carrying into the next.
    void TearDown() override { delete HelpWindow::Instance(false); }
};

} // namespace

TEST_F(HelpGuiTest, EveryNumberTheProgramOpensHasATitledTopicAndOthersShowTheContents) {
    QList<int> expected;
    for (const auto& t : kTopics) {
        expected.append(t.number);
        EXPECT_TRUE(HasHelpTopic(t.number)) << t.number;
        EXPECT_TRUE(HelpTopicTitle(t.number).contains(QString::fromLatin1(t.titleWord),
                                                      Qt::CaseInsensitive))
            << t.number << " " << HelpTopicTitle(t.number).toStdString();
        // Opening a number shows the window, loads that number's page and makes it the current
        // topic.
        HelpContext(t.number);
        HelpWindow* help = HelpWindow::Instance(false);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(SourceFile(help), QString::number(t.number) + QStringLiteral(".html"));
        EXPECT_EQ(help->CurrentTopic(), t.number);
        EXPECT_EQ(help->Browser()->documentTitle(), HelpTopicTitle(t.number));
    }
    // HelpTopicNumbers() is compared in ascending order, so the list built from the table is
    // sorted first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(HelpTopicNumbers(), expected);

    // 20008 falls in the gap between known topics; 0, -1 and 99999 are outside them. A known topic
    // is opened first, so the fall back is seen as a change of page, and the current topic then
    // reads 0.
    for (const int unknown : {20008, 0, -1, 99999}) {
        HelpContext(20001);
        HelpContext(unknown);
        EXPECT_EQ(SourceFile(HelpWindow::Instance()), QStringLiteral("contents.html")) << unknown;
        EXPECT_EQ(HelpWindow::Instance()->CurrentTopic(), 0);
    }
    HelpContents();
    EXPECT_EQ(SourceFile(HelpWindow::Instance()), QStringLiteral("contents.html"));
    // Opening the contents also puts the focus in the find field.
    EXPECT_EQ(HelpWindow::Instance()->focusWidget(), HelpWindow::Instance()->FindField());
}

TEST_F(HelpGuiTest, EveryLinkOfEveryPageLeadsToATopicAndTheContentsReachAll) {
    QStringList pages{QStringLiteral("contents.html")};
    for (const int number : HelpTopicNumbers())
        pages.append(QString::number(number) + QStringLiteral(".html"));
    for (const QString& page : pages)
        for (const QString& link : Links(page)) {
            // The part before '#' names the file: "20001.html#top" gives "20001.html", while
            // "#top" alone gives an empty name, an anchor in the same page, which is accepted.
            const QString file = link.section(u'#', 0, 0);
            EXPECT_TRUE(file.isEmpty() || QFile::exists(QStringLiteral(":/help/") + file))
                << page.toStdString() << " -> " << link.toStdString();
        }
    // Each topic must be linked straight from the contents, not only through another topic.
    const QStringList fromContents = Links(QStringLiteral("contents.html"));
    for (const int number : HelpTopicNumbers())
        EXPECT_TRUE(fromContents.contains(QString::number(number) + QStringLiteral(".html")))
            << number;
}

TEST_F(HelpGuiTest, TopicLinksStayInsideWebAndMailGoOutOtherSchemesDoNothing) {
    // The catcher takes every URL of these schemes that the program opens, so if the file or
    // javascript links were opened they would show up and the count of three would fail.
    tavtest::UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https"),
                                 QStringLiteral("mailto"), QStringLiteral("file"),
                                 QStringLiteral("javascript")});

    HelpContext(20000);
    HelpWindow* help = HelpWindow::Instance();
    // The click needs the window on screen, with its layout done, to find the link's position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    ASSERT_TRUE(ClickLink(help, QStringLiteral("20001.html")));
    EXPECT_EQ(SourceFile(help), QStringLiteral("20001.html"));
    EXPECT_EQ(help->CurrentTopic(), 20001);
    // The first tool button of the window is its Contents button.
    QTest::mouseClick(help->findChild<QToolButton*>(), Qt::LeftButton); // Contents
    EXPECT_EQ(SourceFile(help), QStringLiteral("contents.html"));

    {
        tavtest::MessageBoxRecorder boxes;
        // anchorClicked is emitted directly, as a click on such a link would; none of these may
        // change the page.
        emit help->Browser()->anchorClicked(QUrl(QStringLiteral("http://guest@orsvik.example/a")));
        emit help->Browser()->anchorClicked(QUrl(QStringLiteral("https://orsvik.example/")));
        emit help->Browser()->anchorClicked(QUrl(QStringLiteral("mailto:support@orsvik.example")));
        // Among them are a resource outside the help folder and a topic number that has no page.
        for (const char* inert : {"file:///etc/passwd", "javascript:alert(1)", "qrc:/other/x.html",
                                  "ftp://orsvik.example/", "20099.html"})
            emit help->Browser()->anchorClicked(QUrl(QString::fromLatin1(inert)));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    ASSERT_EQ(catcher.urls.size(), 3);
    // The address with "@" stays a web address: it went through the program's OpenURL intact.
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://guest@orsvik.example/a")));
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("https://orsvik.example/")));
    EXPECT_EQ(catcher.urls[2], QUrl(QStringLiteral("mailto:support@orsvik.example")));
    // The external and inert links leave the contents page showing.
    EXPECT_EQ(SourceFile(help), QStringLiteral("contents.html"));
}

TEST_F(HelpGuiTest, TheFindFieldListsTheTopicsThatHoldEveryWord) {
    HelpContents();
    HelpWindow* help = HelpWindow::Instance();
    // Typed a key at a time, as the user would; results appear with no Enter. Only topics holding
    // both words are listed, and exactly one result link is expected.
    QTest::keyClicks(help->FindField(), QStringLiteral("curl password"));
    const QString results = help->Browser()->toHtml();
    EXPECT_TRUE(results.contains(QStringLiteral("20010.html")));
    EXPECT_EQ(results.count(QStringLiteral(".html\"")), 1);
    // Results link by their full resource address, unlike the relative links inside topic pages.
    ASSERT_TRUE(ClickLink(help, QStringLiteral("qrc:/help/20010.html")));
    EXPECT_EQ(help->CurrentTopic(), 20010);

    help->FindField()->clear();
    QTest::keyClicks(help->FindField(), QStringLiteral("xyzzy"));
    // A word found nowhere gives a message instead of a list.
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("No topic contains")));
    help->FindField()->clear();
    // Typing a space and deleting it leaves the field empty through the user's own edits, which
    // must bring the contents page back.
    QTest::keyClick(help->FindField(), Qt::Key_Space);
    QTest::keyClick(help->FindField(), Qt::Key_Backspace);
    EXPECT_EQ(SourceFile(help), QStringLiteral("contents.html"));
}

TEST_F(HelpGuiTest, HelpFromAModalDialogTakesClicksAndOutlivesTheDialog) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPushButton(QStringLiteral("Close")));
    bool clicked = false;
    bool transientOfDialog = false;
    QWidget* parentWhileOpen = nullptr;
    // The zero-delay timer runs inside the dialog's own loop; it waits until the dialog is the
    // active modal widget before opening help.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return QApplication::activeModalWidget() == &dialog; }, 5000));
        HelpContext(20000);
        HelpWindow* help = HelpWindow::Instance(false);
        if (help && QTest::qWaitForWindowExposed(help)) {
            parentWhileOpen = help->parentWidget();
            // The desktop lets input reach a window while a modal dialog is open only when the
            // dialog is its (transient) parent.
            transientOfDialog = help->windowHandle() &&
                                help->windowHandle()->transientParent() == dialog.windowHandle();
            // The click only counts if it reaches the window while the dialog is still modal and
            // changes its page.
            clicked = ClickLink(help, QStringLiteral("20005.html")) &&
                      SourceFile(help) == QStringLiteral("20005.html");
        }
        // Accepting ends exec(), so the checks below run after the dialog is closed.
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(parentWhileOpen, &dialog);
    EXPECT_TRUE(transientOfDialog);
    EXPECT_TRUE(clicked);
    HelpWindow* help = HelpWindow::Instance(false);
    ASSERT_NE(help, nullptr);
    // Once the dialog is gone the window has no parent, stays visible and keeps the page it was
    // on.
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(SourceFile(help), QStringLiteral("20005.html"));
}

TEST_F(HelpGuiTest, EveryControlOfThePreferencesHasItsWhatsThisText) {
    for (const int number : kControlNumbers)
        EXPECT_FALSE(HelpWhatsThisText(number).isEmpty()) << number;
    // A topic number and 0 are not control numbers and give no text.
    EXPECT_TRUE(HelpWhatsThisText(20000).isEmpty());
    EXPECT_TRUE(HelpWhatsThisText(0).isEmpty());

    QWidget page;
    auto* box = new QLineEdit(&page);
    // A child of the control that has no help number of its own.
    auto* inner = new QWidget(box);
    SetHelpContext(box, 1602);
    EXPECT_EQ(GetHelpContext(box), 1602);
    EXPECT_EQ(GetHelpContext(inner), 1602); // a part of a control answers for it
    // The lookup climbs from a widget to its parents, never down to children, so the page holding
    // the control gets 0.
    EXPECT_EQ(GetHelpContext(&page), 0);
    // Setting a control's help number also gives it that number's What's This text.
    EXPECT_EQ(box->whatsThis(), HelpWhatsThisText(1602));
    EXPECT_TRUE(box->whatsThis().contains(QStringLiteral("password")));
}
