/*
 * Maps the tag of a family action onto a play-list setting, and maps the list's settings back onto
 * which actions of the family are checked. Each operation calls CheckInfo before touching
 * anything, so a bad argument raises before the list or an action changes. The setters write to
 * the list or its document; the Check functions only read them and set the actions' checked state.
 */
#include "shell/commands/PlayListActionHelper.h"

#include "base/TAVError.h"
#include "catalogue/views/PlayList.h"
#include "shell/commands/ListCommands.h"
#include "shell/dialogs/FilterDialog.h"
#include "shell/dialogs/FilterPatterns.h"

#include <QAction>

namespace {

// An array of the right length has Maximum + 1 actions: 14 column actions give the highest index
// 13, which equals kColumnMax. An empty array gives -1 and is refused.
void CheckArray(const TPlayList* List, const QList<QAction*>& Actions, int Maximum) {
    TPLActionHelper::CheckInfo(List, static_cast<int>(Actions.size()) - 1, Maximum, true);
}

// Index -1, or any index past the array, leaves every action unchecked; null entries are passed
// over.
void CheckOnly(const QList<QAction*>& Actions, int Index) {
    for (int i = 0; i < Actions.size(); ++i)
        if (Actions[i]) Actions[i]->setChecked(i == Index);
}

} // namespace

void TPLActionHelper::CheckInfo(const TPlayList* List, int Value, int Maximum, bool IsArray) {
    // A single tag may be anything from 0 to Maximum, while an array's highest index must equal
    // Maximum exactly.
    if (!List || Value < 0 || (IsArray ? Value != Maximum : Value > Maximum))
        throw ETAVError(QStringLiteral("TPLActionHelper.CheckInfo: Illegal data passed"));
}

void TPLActionHelper::ToggleColumn(TPlayList* List, int Column) {
    CheckInfo(List, Column, kColumnMax, false);
    TPLColumns columns = List->VisibleColumns();
    columns.flip(static_cast<std::size_t>(Column));
    List->SetVisibleColumns(columns);
}

void TPLActionHelper::SetFilter(TPlayList* List, int Index) {
    CheckInfo(List, Index, kFilterMax, false);
    if (Index == kFilterMax) return;
    List->SetFilter(TfrmFilter::GetFilterPattern(Index));
}

void TPLActionHelper::SortBy(const ListCommands& Routes, TPlayList* List, int Value) {
    CheckInfo(List, Value, kSortMax, false);
    if (Routes.SortByColumn) Routes.SortByColumn(List, Value);
}

void TPLActionHelper::SetViewStyle(TPlayList* List, int Value) {
    CheckInfo(List, Value, kViewStyleMax, false);
    // The tag indexes this table, so tag 2 gives vsReport; vsSmallIcon has no tag.
    static constexpr TViewStyle styles[] = {vsIcon, vsList, vsReport};
    List->SetViewStyle(styles[Value]);
}

void TPLActionHelper::TogglePlayMode(TPlayList* List, int Mode) {
    CheckInfo(List, Mode, kPlayModeMax, false);
    List->Document()->SetPlayModeMember(
        static_cast<TPlayMode>(Mode),
        !List->Document()->PlayMode().test(static_cast<std::size_t>(Mode)));
}

void TPLActionHelper::SetLoopMode(TPlayList* List, int Mode) {
    CheckInfo(List, Mode, kLoopModeMax, false);
    const auto mode = static_cast<TLoopMode>(Mode);
    List->Document()->SetLoopMode(mode == List->Document()->LoopMode() ? lmStandard : mode);
}

void TPLActionHelper::CheckColumnActions(const TPlayList* List, const QList<QAction*>& Actions) {
    CheckArray(List, Actions, kColumnMax);
    const TPLColumns columns = List->VisibleColumns();
    for (int i = 0; i < Actions.size(); ++i)
        if (Actions[i]) Actions[i]->setChecked(columns.test(static_cast<std::size_t>(i)));
}

void TPLActionHelper::CheckFilterActions(const TPlayList* List, const QList<QAction*>& Actions) {
    CheckArray(List, Actions, kFilterMax);
    const int preset = FilterPresetIndexOf(List->Filter());
    // A filter that matches no preset counts as the custom one, so the action at kFilterMax is
    // checked.
    CheckOnly(Actions, preset < 0 ? kFilterMax : preset);
}

void TPLActionHelper::CheckSortActions(const TPlayList* List, const QList<QAction*>& Actions) {
    CheckArray(List, Actions, kSortMax);
    const TTAVList* items = List->GetList();
    // Without an item list no action is checked, and a sort column outside the array likewise
    // checks none.
    CheckOnly(Actions, items ? items->SortColumn() : -1);
}

void TPLActionHelper::CheckViewStyleActions(const TPlayList* List, const QList<QAction*>& Actions) {
    CheckArray(List, Actions, kViewStyleMax);
    switch (List->ViewStyle()) {
    case vsIcon:
        CheckOnly(Actions, 0);
        break;
    case vsList:
        CheckOnly(Actions, 1);
        break;
    case vsReport:
        CheckOnly(Actions, 2);
        break;
    case vsSmallIcon:
        // The small-icon style has no action of its own, so the family shows nothing checked.
        CheckOnly(Actions, -1);
        break;
    }
}

void TPLActionHelper::CheckPlayModeActions(const TPlayList* List, const QList<QAction*>& Actions) {
    CheckArray(List, Actions, kPlayModeMax);
    for (int i = 0; i < Actions.size(); ++i)
        if (Actions[i])
            Actions[i]->setChecked(List->Document()->PlayMode().test(static_cast<std::size_t>(i)));
}

void TPLActionHelper::CheckLoopModeActions(const TPlayList* List, const QList<QAction*>& Actions) {
    // Checked against kLoopActionMax, not kLoopModeMax: two actions, highest index 1. Standard
    // looping has no action, so it unchecks both.
    CheckArray(List, Actions, kLoopActionMax);
    CheckOnly(Actions, List->Document()->LoopMode() == lmOnce      ? 0
                       : List->Document()->LoopMode() == lmForever ? 1
                                                                 : -1);
}
