/*
 * Turns one remote request into the program's action and sets its reply. Execute keeps any message
 * box raised meanwhile from showing, runs ExecuteCommand and turns the first box into the reply.
 * ExecuteCommand finds the command's number by its name, ignoring case, and runs Run inside
 * handlers that turn any exception into a failure reply. Run sends each number to a helper, most
 * of which work on Target, the playing list or else the default one. Arguments are checked with
 * CanParseBool or CanParseInt, which fail the request, before ArgumentAsBool or ArgumentAsInt read
 * them, which throw on text they cannot parse.
 */
#include "shell/remote/RemoteCommands.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/SysUtils.h"
#include "platform/files/RegularFile.h"
#include "playback/Player.h"
#include "shell/remote/RemoteServer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <array>
#include <exception>

namespace {

// Element 0 is empty so that element n is the name of command number n; FindCommand starts at 1,
// and 0 means no command. The order must follow CommandNumber exactly.
const std::array<const char*, RemoteCommands::CommandCount + 1> kCommands{
    "",
    "GetAppString",
    "GetAppName",
    "GetAppVersion",
    "Quit",
    "Play",
    "Pause",
    "Stop",
    "Rewind",
    "Eject",
    "Previous",
    "Next",
    "GetLoopPlayList",
    "SetLoopPlayList",
    "GetRandomPlay",
    "SetRandomPlay",
    "GetAutoPlay",
    "SetAutoPlay",
    "GetLoopMode",
    "SetLoopMode",
    "GetBreakAfterThisItem",
    "SetBreakAfterThisItem",
    "RemoveDuplicateItems",
    "RemoveNonExistentItems",
    "Shuffle",
    "GetDuration",
    "GetPosition",
    "SetPosition",
    "GetPlayState",
    "GetVolume",
    "SetVolume",
    "GetID3Tag",
    "RemoveItem",
    "RemoveAll",
    "GetListCount",
    "GetItem",
    "GetItemTitle",
    "AddFile",
    "InsertFile",
    "PlayItem",
    "AddAndPlayFile",
    "GetRoot",
    "SetRoot",
    "GetPlayIndex",
    "GetListTitles",
    "GetListItems",
};

// Numbered from 1 in the order of kCommands; Run switches on these values and FindCommand yields
// them.
enum CommandNumber {
    cmGetAppString = 1,
    cmGetAppName,
    cmGetAppVersion,
    cmQuit,
    cmPlay,
    cmPause,
    cmStop,
    cmRewind,
    cmEject,
    cmPrevious,
    cmNext,
    cmGetLoopPlayList,
    cmSetLoopPlayList,
    cmGetRandomPlay,
    cmSetRandomPlay,
    cmGetAutoPlay,
    cmSetAutoPlay,
    cmGetLoopMode,
    cmSetLoopMode,
    cmGetBreakAfterThisItem,
    cmSetBreakAfterThisItem,
    cmRemoveDuplicateItems,
    cmRemoveNonExistentItems,
    cmShuffle,
    cmGetDuration,
    cmGetPosition,
    cmSetPosition,
    cmGetPlayState,
    cmGetVolume,
    cmSetVolume,
    cmGetID3Tag,
    cmRemoveItem,
    cmRemoveAll,
    cmGetListCount,
    cmGetItem,
    cmGetItemTitle,
    cmAddFile,
    cmInsertFile,
    cmPlayItem,
    cmAddAndPlayFile,
    cmGetRoot,
    cmSetRoot,
    cmGetPlayIndex,
    cmGetListTitles,
    cmGetListItems,
};

// Joins the lines of a reply of several lines.
const QString kSeparator = QString::fromLatin1(kRemoteReplySeparator);

// The same two spellings CanParseBool accepts, so a value read back can be sent back unchanged.
QString BoolText(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

const QString kBoolSyntax = QStringLiteral(
    "Error parsing argument; the correct syntax for this type of argument is either \"0\" for "
    "False or \"1\" for True.");
const QString kIntSyntax =
    QStringLiteral("Error parsing argument; unable to convert string value to integer.");
// One line per loop mode, matching the single digits 0 to 2 that SetLoopMode accepts.
const QString kLoopModeSyntax =
    QStringLiteral("Error parsing argument; this is the correct syntax: ") + kSeparator +
    QStringLiteral("\"0\": Do not loop item") + kSeparator +
    QStringLiteral("\"1\": Loop item once") + kSeparator +
    QStringLiteral("\"2\": Loop item forever");
const QString kNoState = QStringLiteral("Error: you cannot perform this command in this state.");
const QString kNotAvailable = QStringLiteral("Error: this command is not available.");
const QString kNonePlaying = QStringLiteral(
    "Error: you have attempted to retrieve information about the currently playing item, but "
    "there is none. Make sure that Tavelin is actually playing an item (using GetPlayState) "
    "before using this command.");
const QString kIndexOutOfRange = QStringLiteral(
    "Error: the specified index is out of range. If you did not supply an argument, in which "
    "case the playing item should be used, the playing item may no longer be in the Play List");
const QString kFileNotFound = QStringLiteral("Error; the specified file name could not be found.");
const QString kCannotAdd =
    QStringLiteral("Error: could not add or insert file, possibly due to an invalid index.");
const QString kPlayerBusy =
    QStringLiteral("Error: you cannot perform this operation now as Tavelin is busy.");
const QString kImpossible =
    QStringLiteral("Error: you cannot perform this operation now. Doing so would have been "
                   "impossible using Tavelin's visual interface.");
const QString kCDTrackTitle = QStringLiteral(
    "CD track; specific CD data cannot be returned from a server application due to limitations "
    "imposed by CDDB Inc's contractual terms.");

// The number Text spells, when it is one the program's integer conversion accepts.
bool ParseInt(const QString& Text, int& Value) {
    // An optional sign, then an optional "$" for hexadecimal, then digits only; no spaces. "+"
    // alone, "$" alone or an empty text fail at the empty check.
    QStringView digits(Text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    const bool hex = !digits.isEmpty() && digits.front() == u'$';
    if (hex) digits = digits.mid(1);
    if (digits.isEmpty()) return false;
    qint64 number = 0;
    for (const QChar c : digits) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (hex && c.toLower() >= u'a' && c.toLower() <= u'f')
            digit = c.toLower().unicode() - u'a' + 10;
        else
            return false;
        // The check after each digit keeps number at most 0xFFFFFFFF before the next multiply, so
        // the 64-bit number itself never overflows.
        number = number * (hex ? 16 : 10) + digit;
        // Past every value a 32-bit number can hold, in either notation.
        if (number > 0xFFFFFFFFLL) return false;
    }
    // Example: "$FFFFFFFF" reaches 4294967295 and becomes -1 here; the sign applies after this, so
    // "-$1" also gives -1.
    if (hex) {
        // Eight hexadecimal digits give the 32-bit pattern, as a signed number.
        number = static_cast<qint32>(static_cast<quint32>(number));
    } else if (number > (negative ? 2147483648LL : 2147483647LL)) {
        return false;
    }
    Value = static_cast<int>(negative ? -number : number);
    return true;
}

} // namespace

// Both sides are lowered with the system locale, so "getvolume" and "GETVOLUME" both find the same
// number; a linear search over the table.
int RemoteCommands::FindCommand(const QString& Command) {
    const QLocale locale = QLocale::system();
    const QString wanted = locale.toLower(Command);
    for (int number = 1; number <= CommandCount; ++number)
        if (locale.toLower(QString::fromLatin1(kCommands[number])) == wanted) return number;
    return 0;
}

// Out of range, 0 included, gives an empty name.
QString RemoteCommands::CommandName(int Number) {
    if (Number < 1 || Number > CommandCount) return QString();
    return QString::fromLatin1(kCommands[Number]);
}

// Only the exact texts "0" and "1"; anything else fails the request with the syntax message, and
// the caller must then stop.
bool RemoteCommands::CanParseBool(const QString& Text, HTTPAutoRequest& Request) {
    if (Text == u"0" || Text == u"1") return true;
    Request.Fail(kBoolSyntax);
    return false;
}

// Throws where CanParseBool would have failed; the throw reaches ExecuteCommand and becomes a
// failure reply.
bool RemoteCommands::ArgumentAsBool(const QString& Text) {
    if (Text == u"1") return true;
    if (Text == u"0") return false;
    throw ETAVError(QStringLiteral(
        "TfrmMain.HTTPAutoServerAction -> ArgumentAsBool: Argument can not be parsed"));
}

// Parses only to test; the value is read again by ArgumentAsInt.
bool RemoteCommands::CanParseInt(const QString& Text, HTTPAutoRequest& Request) {
    int value = 0;
    if (ParseInt(Text, value)) return true;
    Request.Fail(kIntSyntax);
    return false;
}

int RemoteCommands::ArgumentAsInt(const QString& Text) {
    int value = 0;
    if (!ParseInt(Text, value))
        throw ETAVError(QStringLiteral(
            "TfrmMain.HTTPAutoServerAction -> ArgumentAsInt: Argument can not be parsed"));
    return value;
}

// Throws when there is neither a playing nor a default list; ExecuteCommand turns the throw into a
// failure reply, so callers need not test for null.
TPlayList& RemoteCommands::Target() {
    TPlayList* list = FHost.PlayingDefaultPL();
    if (!list)
        throw ETAVError(QStringLiteral("TfrmMain.HTTPAutoServerAction: There is no Play List"));
    return *list;
}

// An empty text means the playing item of the playing list. Either way the index is checked
// against Target's count; with 3 items, "3" or "-1" fail with the range message. -1 returned
// always means the request has already failed.
int RemoteCommands::ArgumentAsIndex(const QString& Text, HTTPAutoRequest& Request) {
    int index;
    if (!Text.isEmpty()) {
        if (!CanParseInt(Text, Request)) return -1;
        index = ArgumentAsInt(Text);
    } else {
        TPlayList* playing = FHost.PlayingPL();
        if (!playing || playing->GetList()->ItemIndex() == -1) {
            Request.Fail(kNonePlaying);
            return -1;
        }
        index = playing->GetList()->ItemIndex();
    }
    if (index < 0 || index >= Target().GetList()->Count()) {
        Request.Fail(kIndexOutOfRange);
        return -1;
    }
    return index;
}

QString RemoteCommands::ArgumentAsFileName(const QString& Text, HTTPAutoRequest& Request) {
    // Only regular files: a folder, a device, a pipe or a file of /proc named by a client is never
    // added, since a list takes only what can play and a pipe would hold the player. The name
    // kept is absolute and clean, whichever folder completed it: a list outlives the working
    // folder, and another program reads it.
    if (!Text.isEmpty()) {
        // First the name as given, taken against the working folder; then the same text appended
        // to the root folder.
        const QString here = AbsolutePath(Text, QDir::currentPath());
        if (IsRegularFile(here)) return here;
        const QString joined =
            AbsolutePath(IncludeTrailingBackslash(FHost.RootFolder()) + Text, QDir::currentPath());
        if (IsRegularFile(joined)) return joined;
    }
    // Reached for an empty text as well; callers test the empty result and stop.
    Request.Fail(kFileNotFound);
    return QString();
}

// Run answers false when the command cannot run now; the client then gets the not-available
// message instead of "1".
void RemoteCommands::ExecuteActionCommand(Command Which, HTTPAutoRequest& Request) {
    if (FControl.Run(Which))
        Request.Response = QStringLiteral("1");
    else
        Request.Fail(kNotAvailable);
}

// Index must be in range; callers check it before.
QString RemoteCommands::GetItemText(int Index, bool Title) {
    const TTAVObject* item = Target().GetList()->GetItem(Index);
    switch (item->Kind) {
    case mtFile:
        return Title ? item->Name : item->FileName;
    case mtCDTrack:
        return Title ? kCDTrackTitle : QStringLiteral("Track ") + QString::number(item->Track);
    default:
        // A folder row of a browser list: its name says more than the CD text would.
        return Title ? item->Name : QStringLiteral("Unknown media");
    }
}

// boxes lives for the whole command, so every message box the command raises is noted rather than
// shown. A failure the command set itself is kept; otherwise the first box's text, with its line
// breaks and runs of spaces collapsed, becomes the failure reply.
void RemoteCommands::Execute(HTTPAutoRequest& Request) {
    UnattendedBoxes boxes;
    ExecuteCommand(Request);
    if (boxes.Noted().empty()) return;
    const MessageBoxRequest& first = boxes.Noted().front();
    if (!Request.Response.startsWith(RemoteFailureReply(QString())))
        Request.Fail(first.Text.simplified());
    ShowNoticeLater(first);
}

void RemoteCommands::ShowNoticeLater(const MessageBoxRequest& Box) {
    // Only one notice waits at a time; boxes noted while one is pending are not shown.
    if (FNoticePending) return;
    FNoticePending = true;
    // A zero timer runs the box after control returns to the event loop. Box is captured by copy
    // since the noted list is gone by then, and FNoticeContext drops the call if it is destroyed
    // first.
    QTimer::singleShot(0, &FNoticeContext, [this, Box] {
        // Modal: commands that arrive meanwhile run inside it and add no box of their own.
        ShowMessageBox(Box);
        FNoticePending = false;
    });
}

void RemoteCommands::ExecuteCommand(HTTPAutoRequest& Request) {
    // Cleared first, so a play error left from an earlier command is not reported for this one.
    FHost.SetPlayErrorPending(false);
    const int number = FindCommand(Request.Command);
    if (number == 0) {
        // An unknown name gets a plain text reply, not a failure reply.
        Request.Response =
            QStringLiteral("\"") + Request.Command + QStringLiteral("\" is not supported.");
        return;
    }
    // A command that sets no reply answers with an empty text.
    Request.Response.clear();
    try {
        Run(number, Request);
        // A play error raised while the command ran replaces whatever reply it set.
        if (FHost.PlayErrorPending()) Request.Fail(QStringLiteral("Error."));
    } catch (const Exception& e) {
        Request.Fail(e.Message());
    } catch (const std::exception& e) {
        Request.Fail(QString::fromUtf8(e.what()));
    } catch (...) {
        Request.Fail(QStringLiteral("Error."));
    }
}

void RemoteCommands::GetPlayMode(int Mode, HTTPAutoRequest& Request) {
    // The list's play modes form a set of bits tested by number.
    Request.Response = BoolText(Target().Document()->PlayMode().test(Mode));
}

void RemoteCommands::SetPlayMode(int Mode, HTTPAutoRequest& Request) {
    // Checked before parsing, so a bad argument gives the syntax message and not the exception's
    // text.
    if (!CanParseBool(Request.ArgA, Request)) return;
    Target().Document()->SetPlayModeMember(static_cast<TPlayMode>(Mode),
                                           ArgumentAsBool(Request.ArgA));
    Request.Response = QStringLiteral("1");
}

void RemoteCommands::RunPlayerCommand(int Number, HTTPAutoRequest& Request) {
    TPlayer* player = FHost.Player();
    // A busy player fails before any argument is read.
    if (player && player->Busy) {
        Request.Fail(kPlayerBusy);
        return;
    }
    try {
        // Thrown inside the try, so no player ends as the generic impossible message.
        if (!player) throw ETAVError(QStringLiteral("TfrmMain.HTTPAutoServerAction: No player"));
        switch (Number) {
        case cmGetDuration: {
            const qint64 duration = player->GetDuration();
            // A duration of zero or less is reported as a failure, not as "0".
            if (duration > 0)
                Request.Response = QString::number(duration);
            else
                Request.Fail(QStringLiteral("Error: duration is zero."));
            break;
        }
        case cmGetPosition: {
            const TPlayState state = player->GetPlayState();
            // Only a paused or playing player has a position; a stopped one fails.
            if (state == psPaused || state == psPlaying)
                Request.Response = QString::number(player->GetPosition());
            else
                Request.Fail(
                    QStringLiteral("Error: you cannot retrieve the position when you are not "
                                   "playing."));
            break;
        }
        // Only GetDuration, GetPosition and SetPosition are routed here, so this is SetPosition. A
        // bad argument throws and is reported as impossible, not as the integer syntax message.
        default: {
            const int position = ArgumentAsInt(Request.ArgA);
            // A position before the start is as far out of range as one past the end.
            if (position < 0 || position > player->GetDuration()) {
                Request.Fail(QStringLiteral("Error: you cannot seek to a position out of range."));
            } else {
                player->SetPosition(position);
                Request.Response = QStringLiteral("1");
            }
            break;
        }
        }
    } catch (...) {
        // Any throw in the player calls, the null player included, gives this one message.
        Request.Fail(kImpossible);
    }
}

void RemoteCommands::GetID3Tag(HTTPAutoRequest& Request) {
    const int index = ArgumentAsIndex(Request.ArgA, Request);
    if (index < 0) return;
    TPlayList& list = Target();
    // Loads the tags first so that the fields read below are filled.
    list.LoadTagInfo(index);
    const TTAVObject* item = list.GetList()->GetItem(index);
    const QString fields[] = {
        QStringLiteral("Title: ") + item->Title, QStringLiteral("Artist: ") + item->Artist,
        QStringLiteral("Album: ") + item->Album, QStringLiteral("Year: ") + item->Year,
        QStringLiteral("Genre: ") + item->Genre, QStringLiteral("Comment: ") + item->Comment,
    };
    QStringList lines;
    for (const QString& field : fields)
        lines << field;
    // Six lines joined with no separator after the last one.
    Request.Response = lines.join(kSeparator);
}

void RemoteCommands::AddFile(HTTPAutoRequest& Request, bool Insert, bool AndPlay) {
    int index = -1;
    // Only InsertFile takes a position, from ArgB; it is checked before the file name, so a bad
    // position fails first.
    if (Insert) {
        if (!CanParseInt(Request.ArgB, Request)) return;
        index = ArgumentAsInt(Request.ArgB);
    }
    const QString fileName = ArgumentAsFileName(Request.ArgA, Request);
    if (fileName.isEmpty()) return;
    TPlayList& list = Target();
    // Position -1 is passed when adding; a position the list cannot take makes AddObject fail.
    if (!list.GetList()->AddObject(mtFile, -1, false, fileName, 0, 0, index)) {
        Request.Fail(kCannotAdd);
        return;
    }
    list.UpdateItems();
    Request.Response = QStringLiteral("1");
    // Plays the last item, which is the one just added when it went in at position -1. The reply
    // "1" is set before this, but a throw from PlayItem still ends in a failure reply.
    if (AndPlay) list.PlayItem(list.GetList()->Count() - 1, true);
}

void RemoteCommands::ListReply(HTTPAutoRequest& Request, bool Title) {
    const int count = Target().GetList()->Count();
    QString reply;
    // Every item is followed by a separator, so two items give "a", separator, "b", separator, and
    // an empty list gives an empty reply.
    for (int index = 0; index < count; ++index)
        reply += GetItemText(index, Title) + kSeparator;
    Request.Response = reply;
}

// Number comes from FindCommand, so it is 1 to CommandCount; the default branch only guards
// against other values.
void RemoteCommands::Run(int Number, HTTPAutoRequest& Request) {
    switch (Number) {
    case cmGetAppString:
        Request.Response = QStringLiteral("Tavelin 5.0");
        break;
    case cmGetAppName:
        Request.Response = QStringLiteral("Tavelin");
        break;
    case cmGetAppVersion:
        Request.Response = QStringLiteral("5.0");
        break;
    case cmQuit:
        // Sets no reply, so a successful Quit answers with an empty text.
        FHost.QuitProgram();
        break;
    case cmPlay:
        ExecuteActionCommand(Command::AudioPlay, Request);
        break;
    case cmPause:
        ExecuteActionCommand(Command::AudioPause, Request);
        break;
    case cmStop:
        ExecuteActionCommand(Command::AudioStop, Request);
        break;
    case cmRewind:
        ExecuteActionCommand(Command::AudioRewind, Request);
        break;
    case cmEject:
        ExecuteActionCommand(Command::AudioEject, Request);
        break;
    case cmPrevious:
        ExecuteActionCommand(Command::AudioPrevious, Request);
        break;
    case cmNext:
        ExecuteActionCommand(Command::AudioNext, Request);
        break;
    case cmGetLoopPlayList:
        GetPlayMode(pmLoopPlayList, Request);
        break;
    case cmSetLoopPlayList:
        SetPlayMode(pmLoopPlayList, Request);
        break;
    case cmGetRandomPlay:
        GetPlayMode(pmRandomPlay, Request);
        break;
    case cmSetRandomPlay:
        SetPlayMode(pmRandomPlay, Request);
        break;
    case cmGetAutoPlay:
        GetPlayMode(pmAutoPlay, Request);
        break;
    case cmSetAutoPlay:
        SetPlayMode(pmAutoPlay, Request);
        break;
    case cmGetLoopMode:
        // The loop mode is sent as its integer value, the same digits SetLoopMode accepts.
        Request.Response = QString::number(static_cast<int>(Target().Document()->LoopMode()));
        break;
    case cmSetLoopMode: {
        const QString& a = Request.ArgA;
        // Exactly one character from 0 to 2; "2" becomes loop mode 2 by subtracting the digit
        // zero. "02" or "3" fail.
        if (a.size() != 1 || a[0] < u'0' || a[0] > u'2') {
            Request.Fail(kLoopModeSyntax);
            break;
        }
        Target().Document()->SetLoopMode(static_cast<TLoopMode>(a[0].unicode() - u'0'));
        Request.Response = QStringLiteral("1");
        break;
    }
    case cmGetBreakAfterThisItem:
    case cmSetBreakAfterThisItem: {
        // Works on the playing list only, not on the default list; with none playing both commands
        // fail with the state message.
        TPlayList* playing = FHost.PlayingPL();
        if (!playing) {
            Request.Fail(kNoState);
        } else if (Number == cmGetBreakAfterThisItem) {
            Request.Response = BoolText(playing->Document()->BreakAfterThisItem());
        } else if (CanParseBool(Request.ArgA, Request)) {
            playing->Document()->SetBreakAfterThisItem(ArgumentAsBool(Request.ArgA));
            Request.Response = QStringLiteral("1");
        }
        break;
    }
    case cmRemoveDuplicateItems:
        ExecuteActionCommand(Command::OrganizeRemoveDuplicateItems, Request);
        break;
    case cmRemoveNonExistentItems:
        ExecuteActionCommand(Command::OrganizeRemoveNonExistentItems, Request);
        break;
    case cmShuffle:
        ExecuteActionCommand(Command::OrganizeShuffle, Request);
        break;
    case cmGetDuration:
    case cmGetPosition:
    case cmSetPosition:
        RunPlayerCommand(Number, Request);
        break;
    case cmGetPlayState: {
        TPlayer* player = FHost.Player();
        // No player is reported as stopped.
        Request.Response = QString::number(player ? static_cast<int>(player->GetPlayState())
                                                  : static_cast<int>(psStopped));
        break;
    }
    case cmGetVolume:
        Request.Response = QString::number(FHost.Volume());
        break;
    case cmSetVolume:
        if (!CanParseInt(Request.ArgA, Request)) break;
        // Any integer is passed on; the host keeps it within the volume bar's range.
        FHost.SetVolume(ArgumentAsInt(Request.ArgA));
        Request.Response = QStringLiteral("1");
        break;
    case cmGetID3Tag:
        GetID3Tag(Request);
        break;
    case cmRemoveItem:
        if (!CanParseInt(Request.ArgA, Request)) break;
        // The list's RemoveItem answers false for an index it cannot remove, and the request
        // fails.
        if (Target().RemoveItem(ArgumentAsInt(Request.ArgA)))
            Request.Response = QStringLiteral("1");
        else
            Request.Fail(QStringLiteral(
                "Error: could not remove item, possibly because it was out of range."));
        break;
    case cmRemoveAll:
        Target().RemoveAll();
        Request.Response = QStringLiteral("1");
        break;
    case cmGetListCount:
        Request.Response = QString::number(Target().GetList()->Count());
        break;
    case cmGetItem:
    case cmGetItemTitle: {
        const int index = ArgumentAsIndex(Request.ArgA, Request);
        if (index >= 0) Request.Response = GetItemText(index, Number == cmGetItemTitle);
        break;
    }
    case cmAddFile:
        AddFile(Request, false, false);
        break;
    case cmInsertFile:
        AddFile(Request, true, false);
        break;
    case cmPlayItem: {
        // Unlike GetItem, an index is required here and is checked against the list's count before
        // playing.
        if (!CanParseInt(Request.ArgA, Request)) break;
        const int index = ArgumentAsInt(Request.ArgA);
        TPlayList& list = Target();
        if (index < 0 || index >= list.GetList()->Count())
            Request.Fail(QStringLiteral("Error; the specified index is out of range."));
        else
            list.PlayItem(index, true);
        break;
    }
    case cmAddAndPlayFile:
        AddFile(Request, false, true);
        break;
    case cmGetRoot: {
        const QString root = FHost.RootFolder();
        // An empty root folder is a failure, not an empty reply.
        if (root.isEmpty())
            Request.Fail(QStringLiteral("Error: no root folder defined."));
        else
            Request.Response = root;
        break;
    }
    case cmSetRoot:
        // Only an existing folder is taken; a relative one is resolved against the working folder
        // before it is stored.
        if (!Request.ArgA.isEmpty() && QFileInfo(Request.ArgA).isDir()) {
            // Kept absolute: the setting outlives the working folder.
            FHost.SetRootFolder(AbsolutePath(Request.ArgA, QDir::currentPath()));
            Request.Response = QStringLiteral("1");
        } else {
            Request.Fail(QStringLiteral("Error: the specified root folder does not exist."));
        }
        break;
    case cmGetPlayIndex: {
        TPlayList* playing = FHost.PlayingPL();
        const int index = playing ? playing->GetList()->ItemIndex() : -1;
        // Needs a playing list whose item index lies within its count; -1 or a stale index fail.
        if (playing && index >= 0 && index < playing->GetList()->Count())
            Request.Response = QString::number(index);
        else
            Request.Fail(QStringLiteral("Error; there is currently no playing item."));
        break;
    }
    case cmGetListTitles:
        ListReply(Request, true);
        break;
    case cmGetListItems:
        ListReply(Request, false);
        break;
    default:
        break;
    }
}
