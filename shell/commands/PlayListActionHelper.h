#pragma once
// The one place that turns the tag of a family action (a column, a filter, a sort order, a view
// style, a play mode, a loop mode) into a change of a play list, and a list's settings back into
// the checked state of the family's actions. Every operation works on its arguments only and
// first checks them: a null list, a tag above the family's highest or an action array of the
// wrong length raises ETAVError and changes nothing.

#include <QList>

class QAction;
class TPlayList;
struct ListCommands;

// The highest tag of each family (the actions of a check array, less one).
constexpr int kColumnMax = 13;
constexpr int kFilterMax = 12;
constexpr int kSortMax = 14;
constexpr int kViewStyleMax = 2;
constexpr int kPlayModeMax = 2;
// The loop family has two actions (once, forever) but three values (standard, once, forever).
constexpr int kLoopModeMax = 2;
constexpr int kLoopActionMax = 1;

class TPLActionHelper {
public:
    // Value is a single tag (IsArray False) or the highest index of an action array.
    static void CheckInfo(const TPlayList* List, int Value, int Maximum, bool IsArray);

    static void ToggleColumn(TPlayList* List, int Column);
    // Index 12 (the custom filter) has no pattern: the filter is left as it is rather than
    // emptied, which would hide every file.
    static void SetFilter(TPlayList* List, int Index);
    // Sorts through the lists' editing commands of Routes (nothing while that slot is empty);
    // 14 shuffles.
    static void SortBy(const ListCommands& Routes, TPlayList* List, int Value);
    static void SetViewStyle(TPlayList* List, int Value);
    static void TogglePlayMode(TPlayList* List, int Mode);
    // Choosing the loop mode that is on switches looping off.
    static void SetLoopMode(TPlayList* List, int Mode);

    static void CheckColumnActions(const TPlayList* List, const QList<QAction*>& Actions);
    static void CheckFilterActions(const TPlayList* List, const QList<QAction*>& Actions);
    static void CheckSortActions(const TPlayList* List, const QList<QAction*>& Actions);
    static void CheckViewStyleActions(const TPlayList* List, const QList<QAction*>& Actions);
    static void CheckPlayModeActions(const TPlayList* List, const QList<QAction*>& Actions);
    static void CheckLoopModeActions(const TPlayList* List, const QList<QAction*>& Actions);
};
