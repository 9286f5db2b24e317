// The command table without a window: which action a command takes, and the command-line
// switches' commands.
#include "shell/commands/Commands.h"

#include "base/TAVError.h"
#include "platform/app/ActionList.h"
#include "shell/startup/CommandLine.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Add throws ETAVError for an action whose object name is not the command's name, and for a null
// action. Either way the slot stays empty. Run with no action returns false.
TEST(Commands, ACommandTakesOnlyAnActionOfItsOwnNameAndOnlyOne) {
    CommandTable table([] { return false; });
    TAction stop;
    stop.setObjectName(QStringLiteral("AudioStop"));
    EXPECT_THROW(table.Add(Command::AudioPlay, &stop), ETAVError);
    EXPECT_THROW(table.Add(Command::AudioPlay, nullptr), ETAVError);
    EXPECT_EQ(table.Action(Command::AudioPlay), nullptr);
    EXPECT_FALSE(table.Run(Command::AudioPlay)) << "no action, nothing to run";
    table.Add(Command::AudioStop, &stop);
    EXPECT_EQ(table.Action(Command::AudioStop), &stop);
    TAction second;
    second.setObjectName(QStringLiteral("AudioStop"));
    // A second action with the right name is refused too, and the first one stays in place.
    EXPECT_THROW(table.Add(Command::AudioStop, &second), ETAVError);
    EXPECT_EQ(table.Action(Command::AudioStop), &stop);
}

TEST(Commands, RunUpdatesFirstAndExecutesOnlyWhenThenEnabled) {
    bool busy = false;
    // The busy flag is captured by reference, so Busy follows it when the test flips it later.
    CommandTable table([&busy] { return busy; });
    TAction pause;
    pause.setObjectName(QStringLiteral("AudioPause"));
    table.Add(Command::AudioPause, &pause);
    bool allowed = false;
    int runs = 0;
    pause.OnUpdate = [&allowed](TAction* Sender) { Sender->setEnabled(allowed); };
    pause.OnExecute = [&runs](TAction*) { ++runs; };
    // Enabled as an action starts, but its update handler says no.
    ASSERT_TRUE(pause.isEnabled());
    // Run calls OnUpdate first. Here the update disables the action, so execution is skipped and
    // Run returns false, even though the action started enabled.
    EXPECT_FALSE(table.Run(Command::AudioPause));
    EXPECT_EQ(runs, 0);
    allowed = true;
    // The action is disabled beforehand but the update enables it again. Run goes by the state
    // after the update, so it executes.
    pause.setEnabled(false);
    EXPECT_TRUE(table.Run(Command::AudioPause));
    EXPECT_EQ(runs, 1);
    // Busy is for the callers from outside to ask; a run does not look at it.
    busy = true;
    EXPECT_TRUE(table.Busy());
    EXPECT_TRUE(table.Run(Command::AudioPause));
    EXPECT_EQ(runs, 2);
}

TEST(Commands, NamesAreDistinctAndEachSwitchRunsTheTransportCommandOfItsName) {
    QSet<QString> names;
    for (int i = 0; i < kCommandCount; ++i)
        names.insert(CommandName(static_cast<Command>(i)));
    // A set as large as kCommandCount means no two commands share a name.
    EXPECT_EQ(names.size(), kCommandCount);
    for (const char* item :
         {"/play", "/pause", "/stop", "/rewind", "/eject", "/next", "/previous"}) {
        const std::optional<Command> command = SwitchCommand(SwitchOf(QString::fromLatin1(item)));
        ASSERT_TRUE(command) << item;
        // The expression item + 1 skips the leading "/", so "/play" must name a command that reads
        // "audioplay" once lowercased.
        EXPECT_EQ(CommandName(*command).toLower(), QStringLiteral("audio") + (item + 1)) << item;
    }
    // "/playcd" is a known switch with no transport command, and "/shuffle" maps to Unknown. Both
    // give an empty optional.
    EXPECT_FALSE(SwitchCommand(SwitchOf(QStringLiteral("/playcd"))));
    EXPECT_FALSE(SwitchCommand(SwitchOf(QStringLiteral("/shuffle"))));
}

} // namespace
