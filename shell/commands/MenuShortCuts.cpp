/*
 * Numbers the counted items of a menu tree and moves shortcuts between those items and the arrays
 * the settings keep. Walk gives each counted item its running number, depth first. Both array
 * operations go through ForEachMenuItem, so element i written by one is the item the other reaches
 * as number i.
 */
#include "shell/commands/MenuShortCuts.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace {

const char* const kTagProperty = "Tag";

void Walk(QAction* Parent, const QList<QAction*>& Items, const MenuItemProc& Proc, int& Number) {
    for (int i = 0; i < Items.size(); ++i) {
        QAction* item = Items[i];
        // Skipping before the recursion also leaves out a skipped item's whole submenu. Index
        // still counts skipped siblings, so it can jump, while Number does not.
        if (IsSkippedMenuItem(item)) continue;
        if (Proc) Proc(Parent, item, i, Number);
        ++Number;
        if (QMenu* menu = item->menu()) Walk(item, menu->actions(), Proc, Number);
    }
}

} // namespace

int MenuItemTag(const QAction* Item) {
    // An action that never had the property gives an invalid QVariant, whose toInt is 0, so it
    // counts as a design item.
    return Item ? Item->property(kTagProperty).toInt() : 0;
}

void SetMenuItemTag(QAction* Item, int Tag) {
    if (Item) Item->setProperty(kTagProperty, Tag);
}

QString MenuItemName(const QAction* Item) {
    if (!Item) return QString();
    const QVariant name = Item->property("ItemName");
    return name.isValid() ? name.toString() : Item->objectName();
}

bool IsSkippedMenuItem(const QAction* Item) {
    return !Item || Item->isSeparator() || Item->text() == QStringLiteral("-") ||
           MenuItemTag(Item) != 0;
}

int ForEachMenuItem(const QList<QAction*>& TopItems, const MenuItemProc& Proc) {
    int number = 0;
    Walk(nullptr, TopItems, Proc, number);
    return number;
}

void BuildShortCutArrays(const QList<QAction*>& TopItems, std::vector<TKeyboardShortCut>& ShortCuts,
                         std::vector<TShortCut>& Defaults) {
    ShortCuts.clear();
    Defaults.clear();
    // Both arrays grow together in walk order, so they always end with the same length, one
    // element per counted item.
    ForEachMenuItem(TopItems, [&](QAction*, QAction* Item, int, int) {
        ShortCuts.push_back(TKeyboardShortCut{scNone, MenuItemName(Item)});
        Defaults.push_back(KeySequenceToShortCut(Item->shortcut()));
    });
}

void ApplyMenuShortCuts(const QList<QAction*>& TopItems,
                        const std::vector<TKeyboardShortCut>& ShortCuts) {
    ForEachMenuItem(TopItems, [&](QAction*, QAction* Item, int, int Number) {
        if (Number < static_cast<int>(ShortCuts.size()))
            Item->setShortcut(ShortCutToKeySequence(ShortCuts[Number].ShortCut));
    });
}
