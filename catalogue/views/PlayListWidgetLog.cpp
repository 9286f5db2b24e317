// A play list's logs as the user meets them: the playing item is added to the play or error log
// (PlayListDocumentLog.cpp), and a log that cannot be written is reported once, after the play
// went on.
#include "catalogue/views/PlayList.h"

#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"

#include <QSet>
#include <QTimer>

namespace {

// The logs whose failure has been reported and that have not been written since; shared by every
// list, since several lists can show one play list.
QSet<QString>& UnwritableLogs() {
    static QSet<QString> logs;
    return logs;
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
        QTimer::singleShot(0, &List, [text, user = List.UserHost()] {
            GuardHandler([&] { user->Ask(text, mtWarning, mbOK); });
        });
    }
}

} // namespace

void TPlayList::LogPlay() {
    LogPlayingItem(*this, false);
}

void TPlayList::LogError() {
    LogPlayingItem(*this, true);
}
