/*
 * Copies stored keyboard shortcuts onto the main menu's items, pairing each item with the element
 * at the number ForEachMenuItem gives it.
 */
#include "shell/mainwindow/MainMenus.h"

#include "base/ShortCuts.h"
#include "shell/commands/MenuShortCuts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

void MainMenus::ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) {
    ForEachMenuItem(FWindow.menuBar()->actions(), [&](QAction*, QAction* Item, int, int Number) {
        // Items numbered past the stored list keep their shortcuts.
        if (Number >= static_cast<int>(ShortCuts.size())) return;
        const TKeyboardShortCut& element = ShortCuts[static_cast<std::size_t>(Number)];
        if (element.Name == MenuItemName(Item))
            Item->setShortcut(ShortCutToKeySequence(element.ShortCut));
    });
}
