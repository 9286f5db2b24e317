/*
 * Ties each Command to the object name of its action by position in a table of names, turns
 * command-line switches into commands, and keeps the actions the main window registers.
 * CommandTable::Add checks each action against its command's name and refuses a second one; Action
 * reads it back by the command's index. CommandControl::Run goes through Action, so a command
 * whose action is not there, or has been freed, runs nothing and answers false. The name table
 * must list the names in exactly the enum's order.
 */
#include "shell/commands/Commands.h"

#include "base/TAVError.h"
#include "platform/app/ActionList.h"
#include "shell/startup/CommandLine.h"

#include <QString>

namespace {

// In the order of Command.
const char* const kNames[] = {
    "FileNew",
    "FileOpen",
    "FileSave",
    "FileSaveAs",
    "FileDelete",
    "FileRename",
    "FileRefresh",
    "FileSearch",
    "FileProperties",
    "FileCopyToFolder",
    "FileMoveToFolder",
    "FileClose",
    "FileExit",
    "EditCut",
    "EditCopy",
    "EditPaste",
    "EditSelectAll",
    "EditInvertSelection",
    "EditSelectPlayingItem",
    "EditPreferences",
    "EditAddToLeftWindow",
    "EditAddAllToLeftWindow",
    "EditAddToRightWindow",
    "EditAddAllToRightWindow",
    "ViewLeftWindow",
    "ViewRightWindow",
    "ViewTips",
    "ViewFloatingPalette",
    "ViewMixer",
    "ViewMMProperties",
    "ViewLogFiles",
    "ViewCD",
    "ViewCDDBGetCDInfoFromCDDB",
    "ViewCDDBSubmitCDInfoToCDDB",
    "ViewCDDBViewCDInfo",
    "ViewQuickSelect",
    "OrganizeMoveUp",
    "OrganizeMoveDown",
    "OrganizeRemoveDuplicateItems",
    "OrganizeRemoveNonExistentItems",
    "OrganizeCalculateTotalLength",
    "OrganizeFillOutEmptyTags",
    "OrganizeShowFolderOfThisFile",
    "OrganizeShuffle",
    "AudioOpenLocation",
    "AudioSaveMediaAs",
    "AudioPlay",
    "AudioPause",
    "AudioStop",
    "AudioRewind",
    "AudioEject",
    "AudioPrevious",
    "AudioNext",
    "AudioBreakAfterThisItem",
    "AudioLoopPlayList",
    "AudioRandomPlay",
    "AudioAutoPlay",
    "AudioLoopItemOnce",
    "AudioLoopItemForever",
    "WindowNewWindow",
    "WindowCloseAll",
    "HelpContents",
    "HelpTutorials",
    "HelpWeb",
    "HelpCDDB",
    "HelpEmail",
    "HelpAbout",
};
// This catches a command added to or removed from only one of the two lists, but not two names
// swapped in order.
static_assert(std::size(kNames) == kCommandCount);

// A command's enum value is its place in both kNames and FActions: FileNew is 0 and HelpAbout is
// kCommandCount - 1.
int Index(Command Which) {
    return static_cast<int>(Which);
}

} // namespace

QString CommandName(Command Which) {
    return QString::fromLatin1(kNames[Index(Which)]);
}

// Gives the same pairs as TfrmMain::SwitchAction, as commands instead of actions; the two switches
// must stay in step.
std::optional<Command> SwitchCommand(CommandLineSwitch Switch) {
    switch (Switch) {
    case CommandLineSwitch::Play:
        return Command::AudioPlay;
    case CommandLineSwitch::Pause:
        return Command::AudioPause;
    case CommandLineSwitch::Stop:
        return Command::AudioStop;
    case CommandLineSwitch::Rewind:
        return Command::AudioRewind;
    case CommandLineSwitch::Eject:
        return Command::AudioEject;
    case CommandLineSwitch::Next:
        return Command::AudioNext;
    case CommandLineSwitch::Previous:
        return Command::AudioPrevious;
    case CommandLineSwitch::PlayCD:
    case CommandLineSwitch::Unknown:
        break;
    }
    return std::nullopt;
}

// With no action it answers false without calling RunAction.
bool CommandControl::Run(Command Which) const {
    TAction* action = Action(Which);
    return action && RunAction(*action);
}

void CommandTable::Add(Command Which, TAction* Action) {
    // Rejects a null action or one named for another command: AudioPause's action given for
    // Command::AudioPlay raises here.
    if (!Action || Action->objectName() != CommandName(Which))
        throw ETAVError(QStringLiteral("The command ") + CommandName(Which) +
                        QStringLiteral(" was given the wrong action"));
    // The slot is a QPointer, so once its action has been freed it reads null and the command may
    // be given an action again.
    if (FActions[Index(Which)])
        throw ETAVError(QStringLiteral("The command ") + CommandName(Which) +
                        QStringLiteral(" was given a second action"));
    FActions[Index(Which)] = Action;
}

// QPointer::data() gives nullptr once the action has been destroyed, as well as before one was
// added.
TAction* CommandTable::Action(Command Which) const {
    return FActions[Index(Which)].data();
}
