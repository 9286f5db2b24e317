// The remote commands' names, argument readers and the menu commands they run, without a window
// or a server.
#include "shell/remote/RemoteCommands.h"

#include "base/TAVError.h"
#include "platform/app/ActionList.h"
#include "platform/app/SysUtils.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/IdleRemoteHost.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// Each number from 1 to CommandCount maps to a name, and FindCommand must give that number back
// for the name as written, upper-cased and lower-cased; any other text gives 0.
TEST(RemoteCommands, EveryNameIsFoundInAnyCaseAndNothingElse) {
    QSet<QString> names;
    for (int number = 1; number <= RemoteCommands::CommandCount; ++number) {
        const QString name = RemoteCommands::CommandName(number);
        names.insert(name);
        EXPECT_EQ(RemoteCommands::FindCommand(name), number) << name.toStdString();
        EXPECT_EQ(RemoteCommands::FindCommand(name.toUpper()), number) << name.toStdString();
        EXPECT_EQ(RemoteCommands::FindCommand(name.toLower()), number) << name.toStdString();
    }
    // Counting the names in a set, not CommandCount, checks both that no two numbers share a name
    // and that there are 45 of them.
    EXPECT_EQ(names.size(), 45);
    EXPECT_EQ(RemoteCommands::CommandName(1), QStringLiteral("GetAppString"));
    EXPECT_EQ(RemoteCommands::CommandName(45), QStringLiteral("GetListItems"));
    // The unknown strings cover padding on either side, a slash, a percent escape, a tab and "46",
    // one past the last number, so a number is not taken as a name.
    for (const char* unknown : {"", "Play ", " Play", "Play/", "/Play", "Pla%79", "Play\t", "46"})
        EXPECT_EQ(RemoteCommands::FindCommand(QString::fromLatin1(unknown)), 0) << unknown;
}

// Decimal with an optional sign and "$" hexadecimal are accepted while they fit in 32 bits;
// hexadecimal wraps into the sign, so "$FFFFFFFF" reads as -1. Spaces, fractions, exponents, "0x"
// and non-ASCII digits are refused.
TEST(RemoteCommands, IntegerArgumentsAsTheProgramReadsThem) {
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int before it is negated.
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
    // CanParseInt reports a refusal by writing this reply into the request, while ArgumentAsInt
    // throws an Exception for the same text.
    const QString failure = RemoteFailureReply(
        QStringLiteral("Error parsing argument; unable to convert string value to integer."));
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        HTTPAutoRequest request;
        // The response starts as "1" so that an accepted argument can be seen to leave it
        // untouched.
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

// Only the single characters "0" and "1" are booleans; a leading zero, a space or a word is
// refused with the syntax reply.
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
    // Two accepted values in a row leave the response empty: a successful check writes nothing.
    EXPECT_TRUE(request.Response.isEmpty());
    EXPECT_TRUE(RemoteCommands::ArgumentAsBool(QStringLiteral("1")));
    EXPECT_FALSE(RemoteCommands::ArgumentAsBool(QStringLiteral("0")));
}

// A remote menu command runs its action's update handler first and is refused with the
// not-available reply if that leaves the action disabled; only an enabled action executes, once.
TEST(RemoteCommands, MenuCommandsRunTheirCommandAsTheMenuDoesOnlyWhileEnabled) {
    // Every command an action, as the main window makes them: enabled to begin with (as actions
    // are), while its update handler enables only the commands in Enabled.
    std::set<Command> enabled;
    std::vector<Command> ran;
    std::vector<std::unique_ptr<TAction>> actions;
    CommandTable table([] { return false; });
    for (int i = 0; i < kCommandCount; ++i) {
        const auto which = static_cast<Command>(i);
        auto action = std::make_unique<TAction>();
        action->setObjectName(CommandName(which));
        // Enabled is captured by reference, so each case's change to the set is seen by the next
        // update.
        action->OnUpdate = [&enabled, which](TAction* Sender) {
            Sender->setEnabled(enabled.count(which) > 0);
        };
        action->OnExecute = [&ran, which](TAction*) { ran.push_back(which); };
        table.Add(which, action.get());
        actions.push_back(std::move(action));
    }
    // Nothing plays and there is no list: only the commands of the menus can do anything.
    tavtest::IdleRemoteHost host;
    RemoteCommands remote(host, table);
    // Each call sends one command through Execute and returns the reply it wrote.
    const auto ask = [&](const char* Name) {
        HTTPAutoRequest request;
        request.Command = QString::fromLatin1(Name);
        remote.Execute(request);
        return request.Response;
    };

    const struct {
        const char* Name;
        Command Which;
    } cases[] = {
        {"Play", Command::AudioPlay},
        {"pause", Command::AudioPause},
        {"Stop", Command::AudioStop},
        {"Rewind", Command::AudioRewind},
        {"Eject", Command::AudioEject},
        {"Previous", Command::AudioPrevious},
        {"NEXT", Command::AudioNext},
        {"RemoveDuplicateItems", Command::OrganizeRemoveDuplicateItems},
        {"RemoveNonExistentItems", Command::OrganizeRemoveNonExistentItems},
        {"Shuffle", Command::OrganizeShuffle},
    };
    const QString notAvailable =
        RemoteFailureReply(QStringLiteral("Error: this command is not available."));
    for (const auto& c : cases) {
        // With Enabled empty the update handler disables the action, although it started enabled,
        // so an empty Ran shows the handler ran before the execute step.
        enabled.clear();
        ran.clear();
        EXPECT_EQ(ask(c.Name), notAvailable) << c.Name;
        EXPECT_TRUE(ran.empty()) << c.Name << ": its update handler disabled it first";
        // The case names mix cases ("pause", "NEXT") to show menu commands are found in any case
        // as well.
        enabled = {c.Which};
        EXPECT_EQ(ask(c.Name), QStringLiteral("1")) << c.Name;
        EXPECT_EQ(ran, std::vector<Command>{c.Which}) << c.Name;
    }

    // A command table that a window has not filled has nothing to run.
    CommandTable empty([] { return false; });
    RemoteCommands early(host, empty);
    HTTPAutoRequest request;
    request.Command = QStringLiteral("Play");
    early.Execute(request);
    EXPECT_EQ(request.Response, notAvailable);
}

} // namespace
