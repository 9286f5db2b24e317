#include "base/DSAMsg.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kStorage = QStringLiteral("Software\\Orsvik\\Tavelin\\MsgBox");

// Shows the real box with no handler standing in; while it is open, ticks its check box as told
// and presses the button with the role Role. Answers the result and what the box offered.
struct RealBoxRun {
    int result = mrNone;
    QString checkCaption;
    bool sawBox = false;
};

RealBoxRun RunRealBox(const QString& text, MsgDlgButtons buttons, bool tick,
                      QMessageBox::StandardButton press) {
    RealBoxRun run;
    const MessageBoxHandler previous = SetMessageBoxHandler({});
    QTimer::singleShot(0, [&] {
        // Whatever is missing, the box is closed so that the test cannot hang on it.
        tavtest::WaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        run.sawBox = true;
        if (auto* check = box->findChild<QCheckBox*>(QStringLiteral("__DSA_CheckBox"))) {
            run.checkCaption = check->text();
            EXPECT_FALSE(check->isChecked());
            if (tick) check->click();
        }
        if (QAbstractButton* button = box->button(press))
            button->click();
        else
            box->reject();
    });
    run.result = MessageDlgDSAEx(text, mtConfirmation, buttons, 0, kStorage, QString(), mrYes);
    SetMessageBoxHandler(previous);
    return run;
}

} // namespace

TEST(DSAMsgGui, TheRealBoxCarriesTheCheckBoxAndRemembersItsTick) {
    tavtest::ScopedXdgHome home;
    const QString text = QStringLiteral("Would you like to continue?");

    // Unticked: the answer comes back and the box shows again.
    RealBoxRun run = RunRealBox(text, mbYes | mbNo, false, QMessageBox::No);
    EXPECT_TRUE(run.sawBox);
    EXPECT_EQ(run.result, mrNo);
    EXPECT_EQ(run.checkCaption, QStringLiteral("&Don't show this message again"));
    EXPECT_TRUE(GetDSAState(kStorage, text));

    // Ticked: remembered, and the next call answers the default without a box.
    run = RunRealBox(text, mbYes | mbNo, true, QMessageBox::Yes);
    EXPECT_EQ(run.result, mrYes);
    EXPECT_FALSE(GetDSAState(kStorage, text));
    tavtest::MessageBoxRecorder none; // any box now would be recorded
    EXPECT_EQ(MessageDlgDSAEx(text, mtConfirmation, mbYes | mbNo, 0, kStorage, QString(), mrYes),
              mrYes);
    EXPECT_TRUE(none.Boxes().empty());
}
