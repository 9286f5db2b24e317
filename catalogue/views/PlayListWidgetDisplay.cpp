// What a play list's view adds to the rows its document shows: ID3 tags read for every item
// before a sort, the report of a cell that failed, and the rows' marks.
#include "catalogue/views/PlayList.h"

#include "catalogue/views/PlayListModel.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"

#include <QAbstractItemView>
#include <QScopeGuard>
#include <QTimer>

// --- Tags ------------------------------------------------------------------------------------

void TPlayList::LoadAllTags() {
    if (IsVirtual()) return;
    const auto ready = qScopeGuard(
        [this] { ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1}); });
    const int count = GetList()->Count();
    for (int i = 0; i < count; ++i) {
        ShowStatus({.Status = stSorting,
                    .Info = QString(),
                    .Progress = Progress(i, count),
                    .ShowMsg = true});
        LoadTagInfo(i);
    }
}

// --- A cell that failed ------------------------------------------------------------------------

void TPlayList::FetchFailed(std::exception_ptr Error) {
    if (FFetchFailing) return;
    FFetchFailing = true;
    // Boxes cannot be shown, nor rows removed, while the view paints: both wait until it is done.
    QTimer::singleShot(0, this, [this, Error] {
        const QPointer<TPlayList> self(this);
        FUser->Ask(EPlayListError::Preamble() +
                       QStringLiteral("TPlayList.OwnerDataFetch: This routine failed. A more "
                                      "descriptive error message will be displayed when you press "
                                      "the button."),
                   mtError, mbOK);
        if (self) {
            FModel->Blank();
            FFetchFailing = false;
        }
        try {
            std::rethrow_exception(Error);
        } catch (...) {
            if (TApplication* app = Application()) app->HandleException();
        }
    });
}

// --- Suspension, repainting and marks ---------------------------------------------------------

void TPlayList::RepaintRow(int Index) {
    FModel->RowChanged(Index);
}

void TPlayList::RepaintView() {
    ActiveView()->viewport()->update();
}

void TPlayList::SetFetchSuspended(bool Value) {
    if (FFetchSuspended == Value) return;
    FFetchSuspended = Value;
    if (!Value) RepaintView();
}

TPlayList::FetchSuspension::FetchSuspension(TPlayList* List)
    : FList(List), FWas(List->FetchSuspended()) {
    List->SetFetchSuspended(true);
}

TPlayList::FetchSuspension::~FetchSuspension() {
    if (FList) FList->SetFetchSuspended(FWas);
}

bool TPlayList::ItemCut(int Index) const {
    return FModel->HasMark(Index, PlayListModel::rmCut);
}

void TPlayList::SetItemCut(int Index, bool Value) {
    FModel->SetMark(Index, PlayListModel::rmCut, Value);
}

bool TPlayList::ItemDropHilited(int Index) const {
    return FModel->HasMark(Index, PlayListModel::rmDropHilited);
}

void TPlayList::SetItemDropHilited(int Index, bool Value) {
    FModel->SetMark(Index, PlayListModel::rmDropHilited, Value);
}

void TPlayList::ClearItemMarks() {
    FModel->ClearMarks();
}
