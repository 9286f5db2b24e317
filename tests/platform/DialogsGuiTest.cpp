// The real message box lays a text broken by hand out as its lines, without wrapping them again.
#include "platform/app/Dialogs.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct ShownBox {
    bool seen = false;
    int textLines = 0; // lines the label draws
    int width = 0;
};

// Shows Text in the real box with no handler standing in and measures it while it is open.
ShownBox ShowReal(const QString& text) {
    ShownBox shown;
    const MessageBoxHandler previous = SetMessageBoxHandler({});
    QTimer::singleShot(0, [&] {
        // Whatever is missing, the box is closed so that the test cannot hang on it.
        tavtest::WaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.seen = true;
        shown.width = box->width();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QFontMetrics metrics = label->fontMetrics();
            shown.textLines =
                (label->contentsRect().height() + metrics.leading()) / metrics.lineSpacing();
        }
        box->accept();
    });
    MessageDlg(text, mtInformation, mbOK);
    SetMessageBoxHandler(previous);
    return shown;
}

} // namespace

TEST(DialogsGui, TheMessageBoxKeepsHandBrokenLinesWhole) {
    const QString handBroken = QStringLiteral(
        "Tavelin will go through your list and attempt to fill out the fields of any \r\nempty "
        "ID3 tag using the file name. Note that your MP3 files will be altered \r\nby this "
        "procedure, but only the ID3 part at the end of the file, thus your \r\nfiles will sound "
        "exactly the same. If you are unsure about any of this, you \r\nmay want to choose not "
        "to go through with this.\r\n\r\nWould you like to continue?");
    const QString longLine = QStringLiteral("A line far too long for any screen. ").repeated(12);
    const int screenWidth = QApplication::primaryScreen()->availableGeometry().width();
    const struct {
        const char* what;
        QString text;
        int minLines, maxLines;
    } cases[] = {
        // Seven lines as written: wrapped again at 500 pixels they would be eleven or more.
        {"lines broken by hand", handBroken, 7, 7},
        {"one short line", QStringLiteral("Stop playback?"), 1, 1},
        // Wider than the screen allows: it still wraps, and the box stays on the screen.
        {"a line too long for the screen", longLine, 2, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ShownBox shown = ShowReal(c.text);
        ASSERT_TRUE(shown.seen);
        EXPECT_GE(shown.textLines, c.minLines);
        EXPECT_LE(shown.textLines, c.maxLines);
        EXPECT_LE(shown.width, screenWidth);
    }
}

// A program whose application object shows no boxes (one without windows) gets, for each box,
// the answer that does least instead of a box that no one would see.
TEST(DialogsGui, WithoutARealBoxEachBoxGetsTheAnswerThatDoesLeast) {
    const MessageBoxHandler previous = SetMessageBoxHandler({});
    SetRealMessageBox(nullptr);
    bool boxShown = false;
    // Should a box open after all, it is closed, so that the test fails instead of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });
    const int question = MessageDlg(QStringLiteral("Overwrite it?"), mtConfirmation, mbYes | mbNo);
    const int notice = MessageDlg(QStringLiteral("Done."), mtInformation, mbOK);
    SetRealMessageBox(&ShowRealMessageBox);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(question, mrNo);
    EXPECT_EQ(notice, mrOk);
    EXPECT_FALSE(boxShown);
}
