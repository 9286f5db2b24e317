#pragma once
// The main window's commands by type, and the one road by which anything runs them.
//
// Every command is an action (platform/app/ActionList.h). The menus, tool bars and shortcuts show
// the action and run it when the user picks it; the remote control, the command line and code that
// starts a command on its own run it with CommandControl::Run. Both do the same: the update
// handler first, then the execute handler only when the action is then enabled, so a command
// works from everywhere exactly while its menu item would.
//
// Commands are named by Command, never by their caption or object name as text: a misspelt
// command does not build. The object names stay what they were, because the stored shortcuts'
// item names and the shortcut editor go by them.

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QString;
class TAction;
enum class CommandLineSwitch;

enum class Command : std::uint8_t {
    // File.
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    FileDelete,
    FileRename,
    FileRefresh,
    FileSearch,
    FileProperties,
    FileCopyToFolder,
    FileMoveToFolder,
    FileClose,
    FileExit,
    // Edit.
    EditCut,
    EditCopy,
    EditPaste,
    EditSelectAll,
    EditInvertSelection,
    EditSelectPlayingItem,
    EditPreferences,
    EditAddToLeftWindow,
    EditAddAllToLeftWindow,
    EditAddToRightWindow,
    EditAddAllToRightWindow,
    // View.
    ViewLeftWindow,
    ViewRightWindow,
    ViewTips,
    ViewFloatingPalette,
    ViewMixer,
    ViewMMProperties,
    ViewLogFiles,
    ViewCD,
    ViewCDDBGetCDInfoFromCDDB,
    ViewCDDBSubmitCDInfoToCDDB,
    ViewCDDBViewCDInfo,
    ViewQuickSelect,
    // Organize.
    OrganizeMoveUp,
    OrganizeMoveDown,
    OrganizeRemoveDuplicateItems,
    OrganizeRemoveNonExistentItems,
    OrganizeCalculateTotalLength,
    OrganizeFillOutEmptyTags,
    OrganizeShowFolderOfThisFile,
    OrganizeShuffle,
    // Audio.
    AudioOpenLocation,
    AudioSaveMediaAs,
    AudioPlay,
    AudioPause,
    AudioStop,
    AudioRewind,
    AudioEject,
    AudioPrevious,
    AudioNext,
    AudioBreakAfterThisItem,
    AudioLoopPlayList,
    AudioRandomPlay,
    AudioAutoPlay,
    AudioLoopItemOnce,
    AudioLoopItemForever,
    // Window.
    WindowNewWindow,
    WindowCloseAll,
    // Help.
    HelpContents,
    HelpTutorials,
    HelpWeb,
    HelpCDDB,
    HelpEmail,
    HelpAbout,
};

inline constexpr int kCommandCount = static_cast<int>(Command::HelpAbout) + 1;

// The object name of Which's action ("AudioPlay" for Command::AudioPlay).
QString CommandName(Command Which);

// The command a command-line switch runs; none for "/playcd" (which opens the CD first) and for
// unknown switches.
std::optional<Command> SwitchCommand(CommandLineSwitch Switch);

// What the remote control, the command line and the other windows run commands through.
class CommandControl {
public:
    virtual ~CommandControl() = default;

    // The action of Which; nullptr before the main window has made it or after it has gone.
    virtual TAction* Action(Command Which) const = 0;
    // A failed start is being retried: the remote control's commands must wait meanwhile. The
    // menus and the command line do not ask.
    virtual bool Busy() const = 0;

    // Runs Which as a menu does: update, then execute when enabled. False when it did not run
    // (disabled, or no action).
    bool Run(Command Which) const;
};

// The main window's commands: it adds each action as it makes it.
class CommandTable final : public CommandControl {
public:
    explicit CommandTable(std::function<bool()> Busy) : FBusy(std::move(Busy)) {}

    // Raises ETAVError when Action's object name is not Which's name, or Which has an action
    // already: either is a fault in the making of the window.
    void Add(Command Which, TAction* Action);
    TAction* Action(Command Which) const override;
    bool Busy() const override { return FBusy && FBusy(); }

private:
    std::array<QPointer<TAction>, kCommandCount> FActions;
    std::function<bool()> FBusy;
};
