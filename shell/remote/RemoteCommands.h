#pragma once
// The remote control's commands: what each of the 45 command names does and the text it answers.
// The server (shell/remote/RemoteServer.h) reads the request and checks the password; Execute runs
// on the GUI thread with the request's command and arguments and leaves the reply in it.
//
// Replies are plain text for programs: "1" for a success without a value, the value itself for a
// query, and for a failure "-1", CR LF, "<br>" and the failure's text. Command names are matched
// in any case but otherwise as received: "Play " or "Play/" is no command. Values go out exactly
// as they are (a file name "A & B.mp3" stays so, and a client can hand it back to AddFile); the
// server's headers keep a browser from reading a reply as a page.
//
// Commands on entries and play modes act on the playing list, or when nothing plays on the
// default list for play-list work. A client may add only regular files that exist: named as they
// stand (a relative name counts from the program's current folder), or relative to the root
// folder that the settings hold; nothing else of the file system can be reached.
//
// A command never waits for someone at the screen: a box that the command would show (the
// play-error box, a CD notice) is not shown while it runs; the first such box's text becomes the
// command's failure reply, and the box itself is shown once the reply has gone, while no other box
// of earlier commands is still open. A run of failing commands so gives one box, not one each.
//
// The server asks whether the program is busy (CommandControl::Busy) before a command runs, and
// answers the busy failure itself; Execute does not ask again.
//
// The commands that a user also finds in the menus (Play, Stop, Shuffle, ...) run through the
// CommandControl, exactly as the menu item would, and only while it is enabled. Everything else
// a command needs beyond its list and the player it asks of a RemoteCommandHost, which the main
// window implements; the class itself needs no window.

#include "platform/app/Dialogs.h"
#include "shell/commands/Commands.h"

#include <QObject>
#include <QString>

class TPlayList;
class TPlayer;
struct HTTPAutoRequest;

class RemoteCommandHost {
public:
    virtual ~RemoteCommandHost() = default;

    // The list whose item plays; nullptr when none.
    virtual TPlayList* PlayingPL() const = 0;
    // The playing list, else the default list for play-list work; raises when there is no list.
    virtual TPlayList* PlayingDefaultPL() = 0;
    virtual TPlayer* Player() = 0;
    // Set by a start that failed and will not be tried again.
    virtual bool PlayErrorPending() = 0;
    virtual void SetPlayErrorPending(bool Value) = 0;
    // The volume bar, 0..65535; setting it moves the system volume.
    virtual int Volume() = 0;
    virtual void SetVolume(int Value) = 0;
    // The folder that bare file names of remote commands count from; kept with the settings.
    virtual QString RootFolder() = 0;
    virtual void SetRootFolder(const QString& Folder) = 0;
    // Ends the event loop once the current command has returned, with no question and no saving.
    virtual void QuitProgram() = 0;
};

class RemoteCommands {
public:
    static constexpr int CommandCount = 45;

    RemoteCommands(RemoteCommandHost& Host, const CommandControl& Control)
        : FHost(Host), FControl(Control) {}

    // Runs Request's command and sets its reply. Never raises and never waits for a box.
    void Execute(HTTPAutoRequest& Request);
    // A box that commands held back is waiting to be shown or showing.
    bool NoticePending() const { return FNoticePending; }

    // The number 1..45 of Command, matched in any case; 0 for none (also for an empty command,
    // which is the table's empty entry 0 and so unknown too).
    static int FindCommand(const QString& Command);
    // The table's name of command Number (1..45).
    static QString CommandName(int Number);

    // Argument readers; a reader that fails sets the failure reply itself.
    static bool CanParseBool(const QString& Text, HTTPAutoRequest& Request);
    // "1" true, "0" false; anything else raises ETAVError.
    static bool ArgumentAsBool(const QString& Text);
    // A 32-bit number: an optional sign and decimal digits, or "$" and hexadecimal digits.
    static bool CanParseInt(const QString& Text, HTTPAutoRequest& Request);
    // Raises ETAVError for a text that CanParseInt refuses.
    static int ArgumentAsInt(const QString& Text);
    // An index of the target list named by Text, or with an empty Text the playing index; -1
    // after a failure reply.
    int ArgumentAsIndex(const QString& Text, HTTPAutoRequest& Request);
    // The full name of the existing regular file that Text names, as it stands or within the
    // root folder; empty after a failure reply.
    QString ArgumentAsFileName(const QString& Text, HTTPAutoRequest& Request);
    // Runs Which; "1" when it ran, else the not-available failure.
    void ExecuteActionCommand(Command Which, HTTPAutoRequest& Request);
    // The path text (Title false) or title text of entry Index of the target list.
    QString GetItemText(int Index, bool Title);

private:
    void ExecuteCommand(HTTPAutoRequest& Request);
    // Shows Box once the current command has returned, unless one is waiting or showing already.
    void ShowNoticeLater(const MessageBoxRequest& Box);
    void Run(int Number, HTTPAutoRequest& Request);
    void RunPlayerCommand(int Number, HTTPAutoRequest& Request);
    void GetPlayMode(int Mode, HTTPAutoRequest& Request);
    void SetPlayMode(int Mode, HTTPAutoRequest& Request);
    void AddFile(HTTPAutoRequest& Request, bool Insert, bool AndPlay);
    void GetID3Tag(HTTPAutoRequest& Request);
    void ListReply(HTTPAutoRequest& Request, bool Title);
    TPlayList& Target();

    RemoteCommandHost& FHost;
    const CommandControl& FControl;
    bool FNoticePending = false;
    // Owns the deferred showing, so that it never runs after this object has gone.
    QObject FNoticeContext;
};
