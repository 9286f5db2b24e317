// The internal-error exception and the one place where escaping exceptions end.
#include "base/TAVError.h"

#include "platform/BuildConfig.h"
#include "platform/app/Application.h"
#include "tests/support/TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(TAVError, MessageIsTheFixedRequestThenTheDetail) {
    const ETAVError error(QStringLiteral("TfrmMain.GetActivePL: There is no active Play List"));
    EXPECT_EQ(
        error.Message(),
        QStringLiteral("Tavelin has encountered an internal error. Please send an e-mail to ") +
            QStringLiteral(TAVELIN_SUPPORT_EMAIL) +
            QStringLiteral(
                " which includes the descriptive error message found below. It would also be "
                "helpful if you could tell us what you did to trigger the error message. "
                "Thank you.\r\n\r\nTfrmMain.GetActivePL: There is no active Play List"));
}

// Throws from its event handler, as a window's handler would when it meets a fault.
class Thrower : public QObject {
public:
    int events = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++events;
        if (events == 1) throw ETAVError(QStringLiteral("TTest.Click: broken"));
        if (events == 2) Abort();
        throw std::runtime_error("plain failure");
    }
};

TEST(ApplicationExceptions, EscapingExceptionsAreShownOnceAndAbortIsSilent) {
    tavtest::MessageBoxRecorder boxes;
    Thrower thrower;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    EXPECT_TRUE(tavtest::WaitFor([&] { return thrower.events == 3; }, 5000));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
    EXPECT_TRUE(boxes.Texts()[0].endsWith(QStringLiteral("\r\n\r\nTTest.Click: broken")));
    EXPECT_EQ(boxes.Texts()[1], u"plain failure");

    // Callbacks that do not come through an event are guarded the same way.
    GuardHandler([] { throw ETAVError(QStringLiteral("TTest.Callback: guarded")); });
    GuardHandler([] { Abort(); });
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_TRUE(boxes.Texts()[2].endsWith(QStringLiteral("TTest.Callback: guarded")));
}

} // namespace
