// In a program of its own: once terminated, the application stays so.
#include "base/ZRTools.h"
#include "platform/app/Application.h"

#include <gtest/gtest.h>

TEST(ZRToolsMessages, NothingIsProcessedOnceTheApplicationTerminates) {
    bool posted = false;
    QMetaObject::invokeMethod(
        qApp, [&] { posted = true; }, Qt::QueuedConnection);
    Application()->Terminate();
    ProcessMessagesSafe();
    EXPECT_FALSE(posted);
}
