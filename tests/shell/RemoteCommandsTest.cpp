// The remote commands' names and argument readers, without a window or a server.
#include "shell/RemoteCommands.h"

#include "platform/SysUtils.h"
#include "shell/HTTPAuto.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(RemoteCommands, EveryNameIsFoundInAnyCaseAndNothingElse) {
    QSet<QString> names;
    for (int number = 1; number <= RemoteCommands::CommandCount; ++number) {
        const QString name = RemoteCommands::CommandName(number);
        names.insert(name);
        EXPECT_EQ(RemoteCommands::FindCommand(name), number) << name.toStdString();
        EXPECT_EQ(RemoteCommands::FindCommand(name.toUpper()), number) << name.toStdString();
        EXPECT_EQ(RemoteCommands::FindCommand(name.toLower()), number) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 45);
    EXPECT_EQ(RemoteCommands::CommandName(1), QStringLiteral("GetAppString"));
    EXPECT_EQ(RemoteCommands::CommandName(45), QStringLiteral("GetListItems"));
    for (const char* unknown : {"", "Play ", " Play", "Play/", "/Play", "Pla%79", "Play\t", "46"})
        EXPECT_EQ(RemoteCommands::FindCommand(QString::fromLatin1(unknown)), 0) << unknown;
}

TEST(RemoteCommands, IntegerArgumentsAsTheProgramReadsThem) {
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"+7", true, 7},
        {"-1", true, -1},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$10", true, 16},
        {"$7fffffff", true, 2147483647},
        {"$FFFFFFFF", true, -1},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"99999999999999999999", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"$1G", false, 0},
        {"abc", false, 0},
        {"\xd9\xa3", false, 0}, // an Arabic-Indic digit three
    };
    const QString failure = RemoteFailureReply(
        QStringLiteral("Error parsing argument; unable to convert string value to integer."));
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        HTTPAutoRequest request;
        request.Response = QStringLiteral("1");
        EXPECT_EQ(RemoteCommands::CanParseInt(text, request), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(request.Response, QStringLiteral("1"));
            EXPECT_EQ(RemoteCommands::ArgumentAsInt(text), c.value);
        } else {
            EXPECT_EQ(request.Response, failure);
            EXPECT_THROW(RemoteCommands::ArgumentAsInt(text), Exception);
        }
    }
}

TEST(RemoteCommands, BooleanArgumentsAreExactlyZeroOrOne) {
    const QString failure = RemoteFailureReply(QStringLiteral(
        "Error parsing argument; the correct syntax for this type of argument is either \"0\" "
        "for False or \"1\" for True."));
    for (const char* bad : {"", "true", "01", "2", " 1", "1 ", "yes"}) {
        HTTPAutoRequest request;
        EXPECT_FALSE(RemoteCommands::CanParseBool(QString::fromLatin1(bad), request)) << bad;
        EXPECT_EQ(request.Response, failure) << bad;
        EXPECT_THROW(RemoteCommands::ArgumentAsBool(QString::fromLatin1(bad)), Exception) << bad;
    }
    HTTPAutoRequest request;
    EXPECT_TRUE(RemoteCommands::CanParseBool(QStringLiteral("1"), request));
    EXPECT_TRUE(RemoteCommands::CanParseBool(QStringLiteral("0"), request));
    EXPECT_TRUE(request.Response.isEmpty());
    EXPECT_TRUE(RemoteCommands::ArgumentAsBool(QStringLiteral("1")));
    EXPECT_FALSE(RemoteCommands::ArgumentAsBool(QStringLiteral("0")));
}

} // namespace
