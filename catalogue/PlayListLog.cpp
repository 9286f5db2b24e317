// A play list's play log and error log: text files beside the play-list file (".tvl" and ".tve")
// that only ever grow. Each starts with a four-line header naming the program and the play list,
// then holds one line per item that started or failed to play: the date and time in the user's
// formats, ": ", and the item's file path or, for a CD track, its name and the disc's name.
#include "catalogue/PlayList.h"

#include "base/TextFile.h"
#include "base/ZRTools.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTimer>

namespace {

// The logs whose failure has been reported and that have not been written since; shared by every
// list, since several lists can show one play list.
QSet<QString>& UnwritableLogs() {
    static QSet<QString> logs;
    return logs;
}

// The date in the user's short format and the time in the user's long format.
QString Timestamp(const QDateTime& When) {
    const QLocale locale = QLocale::system();
    return locale.toString(When.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(When.time(), QLocale::LongFormat);
}

// What an entry says about Item.
QString EntryText(const TTAVObject* Item) {
    QString text;
    if (Item->Kind == mtFile)
        text = Item->FileName;
    else if (Item->Kind == mtCDTrack)
        text = Item->Name + QStringLiteral(" (") + Item->DiscName + u')';
    // A line break in a file name would split the entry and make its second half look like an
    // entry of its own.
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n') c = u' ';
    return text;
}

// Adds List's playing item to one of its logs. The item is about to play or has just failed to:
// a log that cannot be written must not stand in the way of either, so its failure is reported
// after the caller has gone on, and only once until that log has been written again.
void LogPlayingItem(TPlayList& List, bool IsError) {
    const QString log = PlayListLogFileName(List.FileName(), IsError);
    try {
        List.WriteLog(List.GetList()->PlayingObject(), IsError);
        UnwritableLogs().remove(log);
    } catch (const EInOutError& e) {
        if (UnwritableLogs().contains(log)) return;
        UnwritableLogs().insert(log);
        const QString text =
            (IsError ? QStringLiteral("The error log") : QStringLiteral("The play log")) +
            QStringLiteral(" of this play list cannot be written.\r\n\r\n") + e.Message() +
            QStringLiteral("\r\n\r\nPlaying goes on without it. This is not reported again "
                           "until the log can be written.");
        QTimer::singleShot(0, &List,
                           [text] { GuardHandler([&] { MessageDlg(text, mtWarning, mbOK); }); });
    }
}

} // namespace

QString PlayListLogFileName(const QString& PlayListFile, bool ErrorLog) {
    return ChangeFileExt(PlayListFile, ErrorLog ? QStringLiteral(".tve") : QStringLiteral(".tvl"));
}

void TPlayList::WriteLog(TTAVObject* Item, bool IsError) {
    if (!(IsError ? LogErrors : LogPlayOps) || !Item) return;
    // An untitled play list has no file to keep a log beside, and other locations have no log.
    if (!IsPlayListLocation(GetLocation()) || FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList header{
        AppName + u' ' + AppVer + (IsError ? QStringLiteral(" error") : QStringLiteral(" play")) +
            QStringLiteral(" log file for ") + QFileInfo(FFileName).fileName(),
        QStringLiteral("Log created: ") + Timestamp(now),
        QString(),
        IsError ? QStringLiteral("List of items ") + AppName + QStringLiteral(" could not play:")
                : QStringLiteral("List of played items:"),
    };
    AppendTextFile(PlayListLogFileName(FFileName, IsError),
                   {Timestamp(now) + QStringLiteral(": ") + EntryText(Item)}, header);
}

void TPlayList::LogPlay() {
    LogPlayingItem(*this, false);
}

void TPlayList::LogError() {
    LogPlayingItem(*this, true);
}
