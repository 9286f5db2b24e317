#pragma once
// The counted items of the main menu and their shortcuts. The settings keep one shortcut for each
// counted item, numbered by a walk of the menu: depth first in menu order, each item before the
// items of its submenu, leaving out separators and items built at run time (a non-zero tag: a
// window of the Window menu, a recent play list) together with everything below them. The
// walk numbers the stored shortcuts, the design-time defaults and the shortcut editor's tree
// alike, so element i of each is the same item.

#include "shell/preferences/Preferences.h"

#include <QList>
#include <functional>
#include <vector>

class QAction;

// The tag of a menu item: 0 for the items of the menu's design, else set when it is built.
int MenuItemTag(const QAction* Item);
void SetMenuItemTag(QAction* Item, int Tag);
// The name the settings keep an item's shortcut under: its "ItemName" when it has one (an
// action shown in the menu), else its object name (a submenu).
QString MenuItemName(const QAction* Item);
// A separator (also one written as the caption "-") or an item with a non-zero tag.
bool IsSkippedMenuItem(const QAction* Item);

// Called for each counted item with its parent item (nullptr on the top level), its index among
// the parent's items and its running number from 0.
using MenuItemProc = std::function<void(QAction* Parent, QAction* Item, int Index, int Number)>;
// Walks the counted items below TopItems (a menu bar's actions); answers how many there are.
int ForEachMenuItem(const QList<QAction*>& TopItems, const MenuItemProc& Proc);

// The shortcut arrays as the main window builds them when it is created: element i of ShortCuts
// names counted item i (its object name) and carries no shortcut yet, element i of Defaults is
// the shortcut the item has now (its design-time one).
void BuildShortCutArrays(const QList<QAction*>& TopItems, std::vector<TKeyboardShortCut>& ShortCuts,
                         std::vector<TShortCut>& Defaults);
// Gives counted item i the shortcut of element i; items beyond the elements keep theirs.
void ApplyMenuShortCuts(const QList<QAction*>& TopItems,
                        const std::vector<TKeyboardShortCut>& ShortCuts);
