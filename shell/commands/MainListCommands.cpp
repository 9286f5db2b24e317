// The parts of the main window's list commands that need no window: Fill Out Empty Tags, the name
// the playing file is saved under, and the launchers.
#include "shell/commands/MainListCommands.h"

#include "base/DSAMsg.h"
#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/ID3Info.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/desktop/Launcher.h"
#include "platform/files/RegularFile.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

const QString kFillOutEmptyTagsQuestion = QStringLiteral(
    "Tavelin will go through your list and attempt to fill out the fields of any \r\nempty ID3 tag "
    "using the file name. Note that your MP3 files will be altered \r\nby this procedure, but only "
    "the ID3 part at the end of the file, thus your \r\nfiles will sound exactly the same. If you "
    "are unsure about any of this, you \r\nmay want to choose not to go through with "
    "this.\r\n\r\nWould you like to continue?");

const QString kSearchNote = QStringLiteral(
    "Tavelin will now open its Find Files window.\r\nWhen you have found the files you're looking "
    "for, simply drag the items \r\nyou're interested in to a Tavelin Play List.");

void FillOutEmptyTags(TPlayList* List) {
    if (!List) return;
    const QPointer<TPlayList> self(List);
    {
        TID3Info reader;
        // Ready again however the walk ends; the list may have gone while events were handled.
        const auto ready = qScopeGuard([self] {
            if (self) self->SetStatus(stReady, QString(), -1, true);
        });
        if (!IsVirtualLocation(List->GetLocation())) {
            const int count = List->GetList()->Count();
            for (int i = 0; i < count; ++i) {
                // Status reports let events through: the list may have gone or shrunk.
                if (!self || i >= self->GetList()->Count()) break;
                TTAVObject* item = self->GetList()->GetItem(i);
                if (item->Kind != mtFile || !IsMP3File(item->FileName) ||
                    !QFileInfo(item->FileName).isFile())
                    continue;
                reader.ReadFromFile(item->FileName);
                // Written back only when the name gave a field something: a tag is never
                // rewritten, nor an empty one added, for nothing.
                const QString title = reader.Title;
                const QString artist = reader.Artist;
                if (reader.GuessFromFileName() &&
                    (reader.Title != title || reader.Artist != artist)) {
                    reader.WriteTag();
                    item->TagChanged();
                }
                self->SetStatus(stFixingTags, QString(), Progress(i, count), true);
            }
        }
    }
    if (!self) return;
    self->SetVisibleColumns(self->VisibleColumns() | PLColumns({vcTitle, vcArtist}));
    self->RepaintView();
}

void FillOutEmptyTagsCommand(TPlayList* List) {
    if (MessageDlgDSA(kFillOutEmptyTagsQuestion, mtConfirmation, mbYes | mbNo, 0, mrYes) != mrYes)
        return;
    FillOutEmptyTags(List);
}

QString MediaSaveName(const QString& Chosen, const QString& PlayingFile) {
    const qsizetype slash = Chosen.lastIndexOf(u'/');
    const qsizetype dot = Chosen.lastIndexOf(u'.');
    const bool hasDot = dot > slash;
    // "name" and "name." take the playing file's extension; "name.ext" stays as chosen.
    if (hasDot && dot < Chosen.size() - 1) return Chosen;
    const QString base = hasDot ? Chosen.left(dot) : Chosen;
    const QString playingName = QFileInfo(PlayingFile).fileName();
    const qsizetype playingDot = playingName.lastIndexOf(u'.');
    return playingDot < 0 ? base : base + playingName.mid(playingDot);
}

qint64 LaunchProgram(const QString& CommandLine) {
    qint64 pid = 0;
    if (ExecuteFile(CommandLine, 1, &pid)) return pid;
    const QStringList words = SplitCommandLine(CommandLine);
    const QString program = words.isEmpty() ? CommandLine : words.constFirst();
    MessageDlg(QStringLiteral("Tavelin cannot start the program \"%1\".\r\n\r\nCheck that it is "
                              "installed, or choose another one in the preferences.")
                   .arg(program),
               mtError, mbOK);
    return 0;
}
