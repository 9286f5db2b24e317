// The control bar: the standard tool bar's buttons, the pictures of the actions and the tool-bar
// menu's actions; and the bars' part (MainBars): their visibility, look and stored places.
#include "shell/mainwindow/MainBars.h"
#include "shell/mainwindow/MainWindow.h"

#include "base/MenuBar.h"
#include "platform/app/ActionList.h"
#include "shell/commands/ToolbarImages.h"
#include "shell/playlists/PlayListWindow.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// The picture of each action that has one; the menus, the tool bars and the tray menu show it.
struct ActionImage {
    Command Which;
    int Image;
};

const ActionImage kActionImages[] = {
    {Command::FileNew, tiNew},
    {Command::FileOpen, tiOpen},
    {Command::FileSave, tiSave},
    {Command::FileSaveAs, tiSaveAs},
    {Command::FileDelete, tiDelete},
    {Command::FileRename, tiRename},
    {Command::FileRefresh, tiRefresh},
    {Command::FileSearch, tiSearch},
    {Command::FileProperties, tiProperties},
    {Command::FileCopyToFolder, tiCopyToFolder},
    {Command::FileMoveToFolder, tiMoveToFolder},
    {Command::EditCut, tiCut},
    {Command::EditCopy, tiCopy},
    {Command::EditPaste, tiPaste},
    {Command::EditPreferences, tiPreferences},
    {Command::ViewTips, tiTips},
    {Command::ViewFloatingPalette, tiFloatingPalette},
    {Command::ViewMixer, tiMixer},
    {Command::ViewLogFiles, tiLogFiles},
    {Command::ViewCD, tiCompactDisc},
    {Command::ViewCDDBGetCDInfoFromCDDB, tiGetCDInfo},
    {Command::ViewCDDBSubmitCDInfoToCDDB, tiSubmitCDInfo},
    {Command::ViewCDDBViewCDInfo, tiViewCDInfo},
    {Command::ViewQuickSelect, tiQuickSelect},
    {Command::OrganizeMoveUp, tiMoveUp},
    {Command::OrganizeMoveDown, tiMoveDown},
    {Command::AudioOpenLocation, tiOpenLocation},
    {Command::AudioSaveMediaAs, tiSaveMediaAs},
    {Command::AudioPlay, tiPlay},
    {Command::AudioPause, tiPause},
    {Command::AudioStop, tiStop},
    {Command::AudioRewind, tiRewind},
    {Command::AudioEject, tiEject},
    {Command::AudioPrevious, tiPrevious},
    {Command::AudioNext, tiNext},
    {Command::AudioBreakAfterThisItem, tiBreakAfterThisItem},
    {Command::WindowNewWindow, tiNewWindow},
    {Command::WindowCloseAll, tiCloseAll},
    {Command::HelpContents, tiHelpContents},
    {Command::HelpWeb, tiWeb},
    {Command::HelpCDDB, tiInternetCDDB},
    {Command::HelpEmail, tiEmail},
    {Command::HelpAbout, tiAbout},
};

} // namespace

void TfrmMain::AssignToolbarImages() {
    static const char* const kImageIndex = "ImageIndex";
    for (const ActionImage& row : kActionImages)
        if (QAction* action = Action(row.Which)) {
            action->setProperty(kImageIndex, row.Image);
            action->setIcon(ToolbarImage(row.Image));
            // An update handler that gives the action another picture sets its index along
            // with its caption; the picture follows when the action tells of the change.
            const QPointer<QAction> changing(action);
            connect(action, &QAction::changed, this, [changing, shown = row.Image]() mutable {
                if (!changing) return;
                const int wanted = changing->property(kImageIndex).toInt();
                if (wanted == shown) return;
                shown = wanted;
                changing->setIcon(ToolbarImage(wanted));
            });
        }
    // The lists' pop-up menu: its own items, with the pictures of the commands they stand for.
    const std::pair<QAction*, int> popupItems[] = {{pmitOpen, tiOpen},
                                                   {pmitRemove, tiRemove},
                                                   {pmitDelete, tiDelete},
                                                   {pmitRename, tiRename},
                                                   {pmitProperties, tiProperties}};
    for (const auto& [item, image] : popupItems)
        if (item) item->setIcon(ToolbarImage(image));
    if (FCD->tbCDDB) FCD->tbCDDB->setIcon(ToolbarImage(tiInternetCDDB));
    if (mitCDDB) mitCDDB->menuAction()->setIcon(ToolbarImage(tiInternetCDDB));
}

void TfrmMain::FillStandardBar() {
    const auto act = [this](Command Which) { return Action(Which); };
    StandardBar->setIconSize(QSize(16, 16));
    StandardBar->addActions(
        {act(Command::FileNew), act(Command::FileOpen), act(Command::FileSave)});
    StandardBar->addSeparator();
    StandardBar->addActions({AudioPlay, AudioPause, AudioStop, AudioRewind, AudioEject});
    StandardBar->addSeparator();
    StandardBar->addActions({AudioPrevious, AudioNext});
    StandardBar->addSeparator();
    FCD->CreateCDBarButtons(StandardBar);
    StandardBar->addSeparator();
    // A check-style button: the action is checkable, so its button stays down while quick
    // select is on, whichever way it was switched.
    StandardBar->addAction(act(Command::ViewQuickSelect));
    StandardBar->addSeparator();
    StandardBar->addActions({act(Command::ViewFloatingPalette), act(Command::EditPreferences),
                             act(Command::ViewMixer)});
    StandardBar->addSeparator();
    StandardBar->addAction(act(Command::HelpContents));
    AssignToolbarImages();
    // The buttons are named after their actions, so that they can be found.
    for (QAction* action : StandardBar->actions())
        if (QWidget* button = StandardBar->widgetForAction(action))
            if (button->objectName().isEmpty() && !action->objectName().isEmpty())
                button->setObjectName(QStringLiteral("tb") + action->objectName());
}

void TfrmMain::PlaceDefaultBarLines() {
    // The menu's buttons and the position bar fill the first line at the window's first width;
    // the volume and rate bars follow the standard buttons on the second, so that every bar is
    // in sight. Stored places arrange the lines anew.
    for (QToolBar* bar : {VolumeBar, RateBar}) {
        const bool shown = !bar->isHidden();
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setVisible(shown);
    }
}

QToolBar* TfrmMain::ToolBarOfTag(int Tag) const {
    switch (Tag) {
    case 0:
        return StandardBar;
    case 1:
        return PositionBar;
    case 2:
        return VolumeBar;
    case 3:
        return RateBar;
    default:
        return nullptr;
    }
}

QWidget* TfrmMain::ActiveForm() const {
    return QApplication::activeWindow();
}

TfrmPlayList* TfrmMain::ActivePlayListWindow() const {
    QWidget* active = ActiveForm();
    if (!active || active == this) return nullptr;
    // A floating window is active through the dock frame that carries it.
    for (int i = 0; i < FormList.Count(); ++i)
        if (TfrmPlayList* window = FormList.GetForm(i); window && window->window() == active)
            return window;
    return nullptr;
}

void TfrmMain::mitToolbarsClick(const std::vector<QAction*>& Actions) {
    const bool main = ActiveForm() == this;
    // A play-list window has only a standard bar of its own: the other three say off there.
    TfrmPlayList* window = main ? nullptr : ActivePlayListWindow();
    for (std::size_t tag = 0; tag < Actions.size(); ++tag) {
        QAction* action = Actions[tag];
        if (!action) continue;
        if (tag > 0) action->setEnabled(main);
        // A bar hidden with the window in the tray is still on: its own state counts.
        if (main) {
            if (QToolBar* bar = ToolBarOfTag(static_cast<int>(tag)))
                action->setChecked(!bar->isHidden());
        } else if (window) {
            action->setChecked(tag == 0 && window->ToolBar && !window->ToolBar->isHidden());
        }
    }
}

QMenu* TfrmMain::createPopupMenu() {
    // Not Qt's own list of bars, which would let the menu bar itself be hidden for good and
    // would leave the bars' preferences behind.
    mitToolbarsClick(ViewToolBarsActions);
    auto* menu = new QMenu(this);
    for (QAction* action : ViewToolBarsActions)
        menu->addAction(action);
    return menu;
}

void TfrmMain::ViewToolBarsItemExecute(int Tag) {
    // A play-list window's bar is its own business: the main window's preferences stay.
    if (TfrmPlayList* window = ActivePlayListWindow()) {
        if (Tag == 0 && window->ToolBar) window->ToolBar->setVisible(window->ToolBar->isHidden());
        return;
    }
    if (ActiveForm() != this) return;
    QToolBar* bar = ToolBarOfTag(Tag);
    if (!bar) return;
    bar->setVisible(bar->isHidden());
    Prefs.StandardVisible = !StandardBar->isHidden();
    Prefs.PositionVisible = !PositionBar->isHidden();
    Prefs.VolumeVisible = !VolumeBar->isHidden();
    Prefs.RateVisible = !RateBar->isHidden();
}

namespace {

QToolBar* StoredBar(const MainControls& Controls, ControlBar Bar) {
    switch (Bar) {
    case ControlBar::Standard:
        return Controls.StandardBar;
    case ControlBar::Position:
        return Controls.PositionBar;
    case ControlBar::Volume:
        return Controls.VolumeBar;
    }
    return nullptr;
}

// Buttons that are not flat stand out by a raised border.
QString BarStyle(bool Flat) {
    return Flat ? QString() : QStringLiteral("QToolButton { border: 1px outset palette(mid); }");
}

} // namespace

// --- The bars' look and places ---------------------------------------------------------------

MainBars::MainBars(QMainWindow& Window, MainControls& Controls, TFormList& Windows)
    : FWindow(Window), FControls(Controls), FWindows(Windows) {}

void MainBars::SetMainToolBarFlat(bool Flat) {
    for (QToolBar* bar : {FControls.StandardBar, FControls.VolumeBar})
        if (bar) bar->setStyleSheet(BarStyle(Flat));
}

void MainBars::SetPlayListWindowsFlat(bool Flat) {
    for (int i = 0; i < FWindows.Count(); ++i)
        if (TfrmPlayList* window = FWindows.GetForm(i); window && window->ToolBar)
            window->ToolBar->setStyleSheet(BarStyle(Flat));
}

void MainBars::SetBarsVisible(bool Standard, bool Position, bool Volume, bool Rate) {
    FControls.StandardBar->setVisible(Standard);
    FControls.PositionBar->setVisible(Position);
    FControls.VolumeBar->setVisible(Volume);
    FControls.RateBar->setVisible(Rate);
}

QPoint MainBars::BarPosition(ControlBar Bar) {
    QToolBar* bar = StoredBar(FControls, Bar);
    return bar ? bar->pos() : QPoint(-1, -1);
}

void MainBars::MoveBar(ControlBar Bar, QPoint Position) {
    QToolBar* moved = StoredBar(FControls, Bar);
    if (!moved) return;
    // The bars' places are those of a laid-out window, even before it first shows.
    FWindow.layout()->setGeometry(FWindow.rect());
    struct Placed {
        QToolBar* Bar;
        QPoint Place;
        bool Shown;
    };
    std::vector<Placed> bars;
    for (QToolBar* bar :
         {static_cast<QToolBar*>(FControls.MenuBar), FControls.StandardBar, FControls.PositionBar,
          FControls.VolumeBar, FControls.RateBar})
        if (bar) bars.push_back({bar, bar == moved ? Position : bar->pos(), !bar->isHidden()});
    std::stable_sort(bars.begin(), bars.end(), [](const Placed& A, const Placed& B) {
        return A.Place.y() != B.Place.y() ? A.Place.y() < B.Place.y() : A.Place.x() < B.Place.x();
    });
    for (const Placed& placed : bars)
        FWindow.removeToolBar(placed.Bar);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A bar lower than its predecessor by half its height starts a new line.
        if (i > 0 && bars[i].Place.y() - bars[i - 1].Place.y() > bars[i - 1].Bar->height() / 2)
            FWindow.addToolBarBreak(Qt::TopToolBarArea);
        FWindow.addToolBar(Qt::TopToolBarArea, bars[i].Bar);
        bars[i].Bar->setVisible(bars[i].Shown);
    }
    FWindow.layout()->setGeometry(FWindow.rect());
}
