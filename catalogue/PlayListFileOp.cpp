// The desktop's file operations on the files and folders of a list's selection.
#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/PlayList.h"

#include <QFileInfo>
#include <QPointer>

namespace {

enum : int { kDelete = 0, kMove = 1, kCopy = 2 };

// Clears the list's running flag on every road out of an operation, also when the list went
// meanwhile (the operations pump events while their progress shows).
class FileOpGuard {
public:
    explicit FileOpGuard(TPlayList* List) : FList(List) { FList->FileOpRunning = true; }
    ~FileOpGuard() {
        if (FList) FList->FileOpRunning = false;
    }
    FileOpGuard(const FileOpGuard&) = delete;
    FileOpGuard& operator=(const FileOpGuard&) = delete;

private:
    QPointer<TPlayList> FList;
};

} // namespace

bool TPlayList::PerformFileOpOnSelection(int FileOp, const QString& Dest, TPlayList* Target,
                                         bool AllowUndo) {
    if (IsVirtual())
        throw EPlayListError(QStringLiteral("TPlayList.PerformFileOpOnSelection: Virtual items "
                                            "should not be passed to this routine"));
    if (FileOp != kDelete && FileOp != kMove && FileOp != kCopy)
        throw EPlayListError(QStringLiteral("TPlayList.PerformFileOpOnSelection -> "
                                            "PerformFileOp: This FileOp is not supported"));
    const QPointer<TPlayList> self(this);
    const QPointer<TPlayList> target(Target);
    FileOpGuard running(this);

    // The items themselves, not their rows: the operation pumps events, and the folder monitor or
    // a remote command may change the rows meanwhile.
    QStringList names;
    std::vector<TTAVObjectRef> selected;
    {
        FetchSuspension suspended(this);
        TTAVList* list = GetList();
        for (int i = 0; i < list->Count(); ++i) {
            if (!ItemSelected(i)) continue;
            TTAVObject* item = list->GetItem(i);
            if (item->Kind != mtFile && item->Kind != mtFolder) continue;
            names.append(item->FileName);
            selected.emplace_back(item);
        }
    }

    TTAVObject* playing = GetList()->PlayingObject();
    const bool playingMoved =
        FileOp == kMove && playing && playing->Kind == mtFile && names.contains(playing->FileName);
    const QString oldPlayingName = playingMoved ? playing->FileName : QString();
    const QString newPlayingName =
        playingMoved ? IncludeTrailingBackslash(Dest) + QFileInfo(oldPlayingName).fileName()
                     : QString();

    if (playingMoved) DoStopPlaybackAndReleaseFileHandle();
    bool result = false;
    try {
        switch (FileOp) {
        case kDelete:
            result = ShellDeleteFiles(names, AllowUndo, false);
            break;
        case kMove:
            result = ShellMoveFiles(names, Dest, true, false);
            break;
        default:
            result = ShellCopyFiles(names, Dest, true, false);
            break;
        }
    } catch (...) {
        if (playingMoved && self) DoResumePlaybackAndLockFile(oldPlayingName);
        throw;
    }
    if (!self) return result;
    if (playingMoved) DoResumePlaybackAndLockFile(result ? newPlayingName : oldPlayingName);
    if (!self || !result || FileOp == kCopy) return result;

    // The deleted or moved items leave the list, from the last so that the indexes hold.
    TTAVList* list = GetList();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int index = list->IndexOf(it->get());
        if (index >= 0) list->Delete(index);
    }
    if (IsFolderLocation(GetLocation())) FolderChangeShown();

    if (playingMoved && target && target != this && QFileInfo::exists(newPlayingName)) {
        TTAVList* targetList = target->GetList();
        for (int i = 0; i < targetList->Count(); ++i) {
            TTAVObject* item = targetList->GetItem(i);
            if (item->Kind == mtFile && item->FileName == newPlayingName) {
                list->SetItemIndex(-1);
                targetList->SetItemIndex(i);
                break;
            }
        }
    }
    return result;
}

void TPlayList::CopySelectionTo(const QString& Dest, TPlayList* Target) {
    PerformFileOpOnSelection(kCopy, Dest, Target, true);
}

void TPlayList::MoveSelectionTo(const QString& Dest, TPlayList* Target) {
    PerformFileOpOnSelection(kMove, Dest, Target, true);
}
