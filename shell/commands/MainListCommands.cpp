// The parts of the main window's list commands that need no window: Fill Out Empty Tags, the name
// the playing file is saved under, and the launchers.
#include "shell/commands/MainListCommands.h"

#include "base/DSAMsg.h"
#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/EmptyTagFiller.h"
#include "catalogue/Folders.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/GuardHandler.h"
#include "platform/desktop/Launcher.h"
#include "platform/files/RegularFile.h"

#include <QFileInfo>
#include <exception>
#include <vector>

const QString kFillOutEmptyTagsQuestion = QStringLiteral(
    "Tavelin will go through your list and attempt to fill out the fields of any \r\nempty ID3 tag "
    "using the file name. Note that your MP3 files will be altered \r\nby this procedure, but only "
    "the ID3 part at the end of the file, thus your \r\nfiles will sound exactly the same. If you "
    "are unsure about any of this, you \r\nmay want to choose not to go through with "
    "this.\r\n\r\nWould you like to continue?");

const QString kSearchNote = QStringLiteral(
    "Tavelin will now open its Find Files window.\r\nWhen you have found the files you're looking "
    "for, simply drag the items \r\nyou're interested in to a Tavelin Play List.");

namespace {

StatusReport FixingTags(int Percent) {
    return {.Status = stFixingTags, .Info = QString(), .Progress = Percent, .ShowMsg = true};
}

// The walk over List ended: the list is ready again, and a failure is shown as a handler's
// would be; otherwise the columns that show what was filled out come into view.
void FillOutEnded(TPlayList* List, const std::exception_ptr& Failure) {
    List->ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
    if (Failure) {
        try {
            std::rethrow_exception(Failure);
        } catch (...) {
            HandleCurrentException();
        }
        return;
    }
    List->SetVisibleColumns(List->VisibleColumns() | PLColumns({vcTitle, vcArtist}));
    List->RepaintView();
}

} // namespace

EmptyTagFiller* FillOutEmptyTags(TPlayList* List) {
    if (!List) return nullptr;
    // One walk at a time over a list: the one under way covers the same files.
    for (const EmptyTagFiller* walk :
         List->findChildren<EmptyTagFiller*>(Qt::FindDirectChildrenOnly))
        if (walk->Running()) return nullptr;
    std::vector<EmptyTagFiller::Step> steps;
    if (!IsVirtualLocation(List->GetLocation())) {
        const TTAVList* items = List->GetList();
        const int count = items->Count();
        for (int i = 0; i < count; ++i) {
            TTAVObject* item = items->GetItem(i);
            if (item->Kind == mtFile && IsMP3File(item->FileName))
                steps.push_back({TTAVObjectRef(item), Progress(i, count)});
        }
    }
    // The filler goes with the list, and with it whatever the worker has not handed over yet.
    auto* filler = new EmptyTagFiller(List);
    QObject::connect(filler, &EmptyTagFiller::Progress, List, [List](int Percent, bool Written) {
        List->ShowStatus(FixingTags(Percent));
        if (Written) List->RepaintView();
    });
    QObject::connect(filler, &EmptyTagFiller::Finished, List,
                     [List, filler](const std::exception_ptr& Failure) {
                         filler->deleteLater();
                         FillOutEnded(List, Failure);
                     });
    QObject::connect(List, &TPlayList::CancelAsked, filler, &EmptyTagFiller::Stop);
    // Busy from the start, so that the list's items are not rearranged under the walk.
    List->ShowStatus(FixingTags(0));
    filler->Start(std::move(steps));
    return filler;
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
