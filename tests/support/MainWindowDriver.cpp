/*
 * Finds the main window's parts afresh on each call, by object name, menu caption, tool tip or
 * title, and adds a failure to the running test when one is missing. Menu paths go through Follow,
 * which narrows the items step by step through submenus and names the path taken in any failure.
 * ItemCaptioned compares captions after Readable strips their accelerator marks. The driver holds
 * only a reference to the window, which must outlive it.
 */
#include "MainWindowDriver.h"

#include "SliderParts.h"

#include "base/GrapChg.h"
#include "base/MenuBar.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/CompoundPL.h"
#include "platform/app/ActionList.h"
#include "shell/mainwindow/MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavtest {

namespace {

// A caption as a user reads it: no accelerator marks ("&&" stays one "&"), no outer blanks.
QString Readable(const QString& Caption) {
    QString out;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        // A mark is dropped; of a doubled one the second stays.
        if (Caption[i] == u'&' && ++i == Caption.size()) break;
        out += Caption[i];
    }
    return out.trimmed();
}

QStringList Captions(const QList<QAction*>& Items) {
    QStringList out;
    // Separators are left out, so a failure lists only what can be clicked.
    for (const QAction* item : Items)
        if (!item->isSeparator()) out << Readable(item->text());
    return out;
}

// The item among Items captioned Caption; null and a failure naming what there is when none is.
QAction* ItemCaptioned(const QList<QAction*>& Items, const QString& Caption, const QString& Where) {
    const QString wanted = Readable(Caption);
    for (QAction* item : Items)
        if (!item->isSeparator() && Readable(item->text()) == wanted) return item;
    ADD_FAILURE() << "no item \"" << wanted.toStdString() << "\" in " << Where.toStdString()
                  << "; it has: " << Captions(Items).join(u'|').toStdString();
    return nullptr;
}

// The item at the end of Path, from the items of the first menu on.
QAction* Follow(QList<QAction*> Items, const QStringList& Path, QString Where) {
    QAction* item = nullptr;
    for (const QString& caption : Path) {
        item = ItemCaptioned(Items, caption, Where);
        if (!item) return nullptr;
        // Where grows as the path is followed, as in "the menu bar > View > Toolbars", so a
        // failure names how far the path got.
        Where += QStringLiteral(" > ") + Readable(caption);
        // A plain item gives an empty list, so a path that goes on past it fails at the next
        // caption with nothing on offer.
        Items = item->menu() ? item->menu()->actions() : QList<QAction*>();
    }
    // This is reached only when Path is empty, since any failed step has already returned.
    if (!item) ADD_FAILURE() << "an empty menu path";
    return item;
}

template <class T> T* Named(const QObject& Window, const QString& Name) {
    // findChild searches every descendant by object name, not only direct children.
    T* found = Window.findChild<T*>(Name);
    if (!found) ADD_FAILURE() << "the main window has no " << Name.toStdString();
    return found;
}

} // namespace

MainWindowDriver::MainWindowDriver(TfrmMain& Window) : Window(Window) {}

TCompoundPL* MainWindowDriver::PlayList() const {
    return Named<TCompoundPL>(Window, QStringLiteral("CompoundPlayList"));
}

TCompoundPL* MainWindowDriver::Browser() const {
    return Named<TCompoundPL>(Window, QStringLiteral("CompoundBrowser"));
}

QWidget* MainWindowDriver::ClientArea() const {
    return Named<QWidget>(Window, QStringLiteral("Container"));
}

TGraphicChanger* MainWindowDriver::Divider() const {
    return Named<TGraphicChanger>(Window, QStringLiteral("Divider"));
}

QAction* MainWindowDriver::DividerItem(const QString& Caption) const {
    const QMenu* menu = Named<QMenu>(Window, QStringLiteral("DividerPopupMenu"));
    return menu ? ItemCaptioned(menu->actions(), Caption, QStringLiteral("the divider's menu"))
                : nullptr;
}

QMenu* MainWindowDriver::Menu(const QStringList& Path) const {
    QAction* item = MenuItem(Path);
    // A missing item has already been reported by MenuItem; this line adds only the case of a
    // plain item where a menu was wanted.
    if (item && !item->menu()) ADD_FAILURE() << Path.join(" > ").toStdString() << " is no menu";
    return item ? item->menu() : nullptr;
}

QAction* MainWindowDriver::MenuItem(const QStringList& Path) const {
    return Follow(Window.menuBar()->actions(), Path, QStringLiteral("the menu bar"));
}

QList<QAction*> MainWindowDriver::Choices(const QMenu* Menu) {
    QList<QAction*> out;
    if (Menu)
        for (QAction* item : Menu->actions())
            if (!item->isSeparator() && !item->menu()) out << item;
    return out;
}

bool MainWindowDriver::Trigger(const QStringList& Path) const {
    QAction* item = MenuItem(Path);
    if (!item) return false;
    if (!item->isEnabled()) {
        ADD_FAILURE() << Path.join(" > ").toStdString() << " is disabled";
        return false;
    }
    // trigger runs the action's handlers as a menu click would, without opening any menu.
    item->trigger();
    return true;
}

QToolButton* MainWindowDriver::MenuButton(const QString& Caption) const {
    const auto* bar = Named<TMenuBar>(Window, QStringLiteral("MenuBar"));
    if (!bar) return nullptr;
    const QList<QAction*> items = Window.menuBar()->actions();
    QAction* item = ItemCaptioned(items, Caption, QStringLiteral("the menu bar"));
    // The button is chosen by the item's position among the menu bar's actions, so TMenuBar's
    // buttons are taken to be in that same order.
    return item ? bar->Button(static_cast<int>(items.indexOf(item))) : nullptr;
}

QMenu* MainWindowDriver::PopupMenu() const {
    const TCompoundPL* pane = Browser();
    // Only the browser's menu is looked at, not the play list pane's.
    return pane ? pane->PopupMenu() : nullptr;
}

QAction* MainWindowDriver::PopupItem(const QStringList& Path) const {
    const QMenu* menu = PopupMenu();
    return menu ? Follow(menu->actions(), Path, QStringLiteral("the lists' pop-up menu")) : nullptr;
}

TAction* MainWindowDriver::Command(const QString& Name) const {
    if (TAction* action = Window.FindAction(Name)) return action;
    // The transport commands belong to the play part, not to the window's lists: they are found
    // where the user meets them, in the menus.
    QList<QAction*> items = Window.menuBar()->actions();
    // The walk is breadth first: each submenu's actions go to the end of the queue, so every level
    // is searched and the first match in that order is returned.
    while (!items.isEmpty()) {
        QAction* item = items.takeFirst();
        if (item->menu()) items << item->menu()->actions();
        // Only actions of type TAction match; a plain QAction with the same name is passed over.
        if (item->objectName() == Name)
            if (auto* action = qobject_cast<TAction*>(item)) return action;
    }
    ADD_FAILURE() << "the main window has no command " << Name.toStdString();
    return nullptr;
}

QToolBar* MainWindowDriver::ToolBar(const QString& Title) const {
    // Only bars placed directly on the window are seen.
    for (QToolBar* bar : Window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->windowTitle() == Title) return bar;
    ADD_FAILURE() << "the control bar has no bar \"" << Title.toStdString() << "\"";
    return nullptr;
}

QToolButton* MainWindowDriver::Button(const QString& TipOrName) const {
    // A name is looked up first, anywhere under the window, before any tool tip is tried.
    if (auto* named = Window.findChild<QToolButton*>(TipOrName)) return named;
    // By tip only on the control bar: the floating palette, a child too, repeats its tips.
    for (const QToolBar* bar : Window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->toolTip() == TipOrName) return button;
    ADD_FAILURE() << "the main window has no button \"" << TipOrName.toStdString() << "\"";
    return nullptr;
}

bool MainWindowDriver::Click(const QString& TipOrName) const {
    QToolButton* button = Button(TipOrName);
    // QTest clicks the middle of the button.
    if (button) QTest::mouseClick(button, Qt::LeftButton);
    return button != nullptr;
}

QWidget* MainWindowDriver::Part(const QString& Name) const {
    return Named<QWidget>(Window, Name);
}

TZRTrackBar* MainWindowDriver::VolumeSlider() const {
    return Named<TZRTrackBar>(Window, QStringLiteral("tbVolumeBar"));
}

QToolButton* MainWindowDriver::MuteButton() const {
    return Named<QToolButton>(Window, QStringLiteral("sbMute"));
}

void MainWindowDriver::SetVolume(int Value) const {
    // The value is set at once, with no mouse events.
    if (TZRTrackBar* slider = VolumeSlider()) slider->setValue(Value);
}

int MainWindowDriver::DragVolume(int Value) const {
    TZRTrackBar* slider = VolumeSlider();
    // -1 marks a missing slider, for which VolumeSlider has already added a failure.
    return slider ? DragSlider(*slider, Value) : -1;
}

} // namespace tavtest
