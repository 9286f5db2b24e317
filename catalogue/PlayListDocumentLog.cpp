// A play list's play log and error log: text files beside the play-list file (".tvl" and ".tve")
// that only ever grow. Each starts with a four-line header naming the program and the play list,
// then holds one line per item that started or failed to play: the date and time in the user's
// formats, ": ", and the item's file path or, for a CD track, its name and the disc's name.
#include "catalogue/PlayListDocument.h"

#include "base/TextFile.h"
#include "base/ZRTools.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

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

} // namespace

QString PlayListLogFileName(const QString& PlayListFile, bool ErrorLog) {
    return ChangeFileExt(PlayListFile, ErrorLog ? QStringLiteral(".tve") : QStringLiteral(".tvl"));
}

void PlayListDocument::WriteLog(TTAVObject* Item, bool IsError) {
    if (!(IsError ? FLogErrors : FLogPlayOps) || !Item) return;
    // An untitled play list has no file to keep a log beside, and other locations have no log.
    if (!IsPlayListLocation(Location()) || FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList header{
        FAppName + u' ' + FAppVer + (IsError ? QStringLiteral(" error") : QStringLiteral(" play")) +
            QStringLiteral(" log file for ") + QFileInfo(FFileName).fileName(),
        QStringLiteral("Log created: ") + Timestamp(now),
        QString(),
        IsError ? QStringLiteral("List of items ") + FAppName + QStringLiteral(" could not play:")
                : QStringLiteral("List of played items:"),
    };
    AppendTextFile(PlayListLogFileName(FFileName, IsError),
                   {Timestamp(now) + QStringLiteral(": ") + EntryText(Item)}, header);
}
