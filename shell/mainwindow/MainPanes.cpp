/*
 * Builds the divider between the main window's two panes, along with its strips of add buttons. It
 * then places the panes, the divider and the strips in the container using the rectangles
 * LayOutPanes works out from PaneLayout. LayoutEventFilter turns the divider's left-button press,
 * move, release and double click into drag steps; each step updates FRatio and lays out again
 * through ContainerResize. The layout direction and which panes show live in the preferences. The
 * view actions and pop-up items change these, then call UpdatePaneVisibility or
 * UpdateLayoutButtons before ContainerResize. Handlers run inside GuardHandler.
 */
#include "shell/mainwindow/MainPanes.h"

#include "base/GrapChg.h"
#include "base/Tilemap.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/Commands.h"
#include "shell/commands/ToolbarImages.h"
#include "shell/mainwindow/MainControls.h"
#include "shell/playlists/PaneList.h"
#include "shell/preferences/Preferences.h"

#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <utility>

namespace {

QToolButton* AddButton(QWidget* Strip, const char* Name, const QString& Caption,
                       Qt::ToolButtonStyle Style) {
    auto* button = new QToolButton(Strip);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolButtonStyle(Style);
    // The fixed size fixes the strip sizes ArrangeStrip works out. Stacked, two buttons make a 161
    // by 25 strip (81+81-1); side by side, an 81 by 49 one (25+25-1).
    button->setFixedSize(81, 25);
    return button;
}

// A strip of exactly two buttons overlaps them by one pixel: beside each other when the panes
// are stacked, one under the other when they stand side by side.
void ArrangeStrip(QWidget* Strip, bool Stacked) {
    const QList<QToolButton*> buttons =
        Strip->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Any other number of buttons leaves the strip as it is.
    if (buttons.size() != 2) return;
    QToolButton* first = buttons[0];
    QToolButton* second = buttons[1];
    first->move(0, 0);
    if (Stacked) {
        second->move(first->width() - 1, 0);
        Strip->resize(first->width() + second->width() - 1, first->height());
    } else {
        second->move(0, first->height() - 1);
        Strip->resize(first->width(), first->height() + second->height() - 1);
    }
}

} // namespace

MainPanes::MainPanes(QWidget& Window, MainControls& Controls, TPreferences& Prefs,
                     CommandControl& Commands)
    : FWindow(Window), FControls(Controls), FPrefs(Prefs), FCommands(Commands) {}

void MainPanes::CreateDivider() {
    FControls.Divider = new TGraphicChanger(FControls.Container);
    FControls.Divider->setObjectName(QStringLiteral("Divider"));
    // An initial tint; SetDividerTint replaces it.
    FControls.Divider->SetColorRed(80);
    FControls.Divider->SetColorGreen(80);
    FControls.Divider->SetColorBlue(80);
    // Its mouse reaches the window's application-wide event filter (LayoutEventFilter).
    FControls.Divider->setContextMenuPolicy(Qt::CustomContextMenu);

    FControls.DividerPopupMenu = new QMenu(&FWindow);
    FControls.DividerPopupMenu->setObjectName(QStringLiteral("DividerPopupMenu"));
    FControls.mitVert = FControls.DividerPopupMenu->addAction(QStringLiteral("&Vertical Layout"));
    FControls.mitVert->setObjectName(QStringLiteral("mitVert"));
    FControls.mitHor = FControls.DividerPopupMenu->addAction(QStringLiteral("&Horizontal Layout"));
    FControls.mitHor->setObjectName(QStringLiteral("mitHor"));
    // Checkable so that DividerPopupMenuPopup can mark the current layout each time the menu
    // opens.
    for (QAction* item : {FControls.mitVert, FControls.mitHor})
        item->setCheckable(true);
    FControls.DividerPopupMenu->addSeparator();
    QAction* properties =
        FControls.DividerPopupMenu->addAction(QStringLiteral("&Divider Properties"));
    properties->setObjectName(QStringLiteral("DividerProperties1"));
    // The properties item only signals; the window handles the rest.
    connect(properties, &QAction::triggered, this,
            [this] { GuardHandler([this] { emit DividerPropertiesAsked(); }); });
    // Vertical Layout passes false, panes side by side; Horizontal Layout passes true, panes
    // stacked.
    connect(FControls.mitVert, &QAction::triggered, this,
            [this] { GuardHandler([this] { LayoutChange(false); }); });
    connect(FControls.mitHor, &QAction::triggered, this,
            [this] { GuardHandler([this] { LayoutChange(true); }); });
    connect(FControls.DividerPopupMenu, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { DividerPopupMenuPopup(); }); });
    // The menu opens at the click point, mapped from divider to screen coordinates.
    connect(FControls.Divider, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) {
                FControls.DividerPopupMenu->popup(FControls.Divider->mapToGlobal(At));
            });

    FControls.Buttons1 = new QWidget(FControls.Container);
    FControls.Buttons1->setObjectName(QStringLiteral("Buttons1"));
    FControls.btnAddToPlayList = AddButton(FControls.Buttons1, "btnAddToPlayList",
                                           QStringLiteral("Add"), Qt::ToolButtonTextBesideIcon);
    FControls.btnAddAllToPlayList =
        AddButton(FControls.Buttons1, "btnAddAllToPlayList", QStringLiteral("Add All"),
                  Qt::ToolButtonTextBesideIcon);
    FControls.Buttons2 = new QWidget(FControls.Container);
    FControls.Buttons2->setObjectName(QStringLiteral("Buttons2"));
    // The browser's arrows point away from the text, at its pane.
    FControls.btnAddToBrowser = AddButton(FControls.Buttons2, "btnAddToBrowser",
                                          QStringLiteral("Add"), Qt::ToolButtonTextBesideIcon);
    FControls.btnAddAllToBrowser =
        AddButton(FControls.Buttons2, "btnAddAllToBrowser", QStringLiteral("Add All"),
                  Qt::ToolButtonTextBesideIcon);
    for (QToolButton* button : {FControls.btnAddToBrowser, FControls.btnAddAllToBrowser})
        button->setLayoutDirection(Qt::RightToLeft);

    // Each button runs its add action and is enabled with it; it keeps its own short caption.
    const std::pair<QToolButton*, Command> bindings[] = {
        {FControls.btnAddToPlayList, Command::EditAddToLeftWindow},
        {FControls.btnAddAllToPlayList, Command::EditAddAllToLeftWindow},
        {FControls.btnAddToBrowser, Command::EditAddToRightWindow},
        {FControls.btnAddAllToBrowser, Command::EditAddAllToRightWindow}};
    // A command without an action leaves its button enabled and unbound.
    for (const auto& [button, which] : bindings) {
        TAction* action = FCommands.Action(which);
        if (!action) continue;
        button->setEnabled(action->isEnabled());
        // The button then follows each later change of the action's enabled state.
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        connect(button, &QToolButton::clicked, this, [this, command = which] {
            GuardHandler([this, command] { FCommands.Run(command); });
        });
    }
}

PaneLayoutInput MainPanes::PaneLayout() const {
    PaneLayoutInput in;
    in.Width = FControls.Container->width();
    in.Height = FControls.Container->height();
    in.Stacked = FPrefs.StackHorisontally;
    in.PlayListVisible = FPrefs.PlayListVisible;
    in.BrowserVisible = FPrefs.BrowserVisible;
    in.Ratio = FRatio;
    // The divider's thickness is its extent across the layout axis: its height when stacked, its
    // width side by side.
    in.DividerThickness =
        FPrefs.StackHorisontally ? FControls.Divider->height() : FControls.Divider->width();
    // ListTop is the list's offset from the top of its pane. Without a list it keeps what
    // PaneLayoutInput gives it.
    if (TPlayList* list = FControls.CompoundPlayList->PlayList())
        in.ListTop = list->mapTo(FControls.CompoundPlayList, QPoint(0, 0)).y();
    in.Buttons1 = FControls.Buttons1->size();
    in.Buttons2 = FControls.Buttons2->size();
    return in;
}

void MainPanes::ContainerResize() {
    // Resizes can arrive before CreateDivider and the window's panes exist; until these four are
    // there, nothing is laid out.
    if (!FControls.Container || !FControls.Divider || !FControls.CompoundPlayList ||
        !FControls.CompoundBrowser)
        return;
    FControls.Background->setGeometry(FControls.Container->rect());
    // Every rectangle is optional: a part LayOutPanes gives none for keeps its last geometry.
    const PaneLayoutResult out = LayOutPanes(PaneLayout());
    if (out.PlayList) FControls.CompoundPlayList->setGeometry(*out.PlayList);
    if (out.Browser) FControls.CompoundBrowser->setGeometry(*out.Browser);
    if (out.Divider) FControls.Divider->setGeometry(*out.Divider);
    // The strips move only while the divider shows, which UpdatePaneVisibility allows only with
    // both panes visible. They keep their size and take just the new top-left corner.
    if (FControls.Divider->isVisibleTo(&FWindow)) {
        if (out.Buttons1) FControls.Buttons1->move(out.Buttons1->topLeft());
        if (out.Buttons2) FControls.Buttons2->move(out.Buttons2->topLeft());
    }
    // The pane that is left alone takes the focus once, when the other one went away; a plain
    // resize leaves the focus where the user put it.
    const int visibility = (FPrefs.PlayListVisible ? 1 : 0) | (FPrefs.BrowserVisible ? 2 : 0);
    const bool changed = visibility != FLaidOutVisibility;
    FLaidOutVisibility = visibility;
    if (changed && out.Single != PaneFocus::None) {
        TCompoundPL* pane = out.Single == PaneFocus::PlayList ? FControls.CompoundPlayList
                                                              : FControls.CompoundBrowser;
        if (TPlayList* list = pane->PlayList()) list->setFocus();
    }
}

void MainPanes::UpdateLayoutButtons() {
    const bool stacked = FPrefs.StackHorisontally;
    ArrangeStrip(FControls.Buttons1, stacked);
    ArrangeStrip(FControls.Buttons2, stacked);
    FControls.Divider->setCursor(stacked ? Qt::SplitVCursor : Qt::SplitHCursor);
    // The divider is the button's extent plus 16: 25+16 = 41 high when stacked, 81+16 = 97 wide
    // side by side. PaneLayout reads this back as the divider's thickness.
    if (stacked)
        FControls.Divider->resize(FControls.Divider->width(),
                                  FControls.btnAddToPlayList->height() + 16);
    else
        FControls.Divider->resize(FControls.btnAddToPlayList->width() + 16,
                                  FControls.Divider->height());
    const QIcon toPlayList = ToolbarImage(stacked ? tiAddUp : tiAddLeft);
    const QIcon toBrowser = ToolbarImage(stacked ? tiAddDown : tiAddRight);
    for (QToolButton* button : {FControls.btnAddToPlayList, FControls.btnAddAllToPlayList}) {
        button->setIcon(QIcon());
        button->setIcon(toPlayList);
    }
    for (QToolButton* button : {FControls.btnAddToBrowser, FControls.btnAddAllToBrowser}) {
        button->setIcon(QIcon());
        button->setIcon(toBrowser);
    }
    FControls.Divider->SetEdgesToSoften(stacked ? edTopAndBottom : edLeftAndRight);
    // The window actions' captions name the panes by where they stand.
    const QString left = stacked ? QStringLiteral("T&op Window") : QStringLiteral("&Left Window");
    const QString right =
        stacked ? QStringLiteral("&Bottom Window") : QStringLiteral("&Right Window");
    // Every QAction under the window is searched on each call and matched by object name.
    for (QAction* action : FWindow.findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String("ViewLeftWindow")) action->setText(left);
        if (action->objectName() == QLatin1String("ViewRightWindow")) action->setText(right);
    }
}

TTiledBitmap* MainPanes::MainBackground() {
    return FControls.Background;
}

void MainPanes::RepaintPanes() {
    // A pane not yet made is skipped.
    for (TCompoundPL* pane : {FControls.CompoundPlayList, FControls.CompoundBrowser})
        if (pane) pane->update();
}

void MainPanes::SetDividerTint(int Red, int Green, int Blue) {
    FControls.Divider->SetColorRed(Red);
    FControls.Divider->SetColorGreen(Green);
    FControls.Divider->SetColorBlue(Blue);
}

void MainPanes::UpdatePaneVisibility() {
    FControls.CompoundPlayList->setVisible(FPrefs.PlayListVisible);
    FControls.CompoundBrowser->setVisible(FPrefs.BrowserVisible);
    // The divider and both strips show only when both panes do.
    const bool both = FPrefs.PlayListVisible && FPrefs.BrowserVisible;
    FControls.Divider->setVisible(both);
    FControls.Buttons1->setVisible(both);
    FControls.Buttons2->setVisible(both);
}

void MainPanes::DividerMouseDown() {
    FDrag.Reset();
}

void MainPanes::DividerMouseMove(int Position) {
    // Extent along the layout axis: height when stacked, width side by side.
    const auto along = [this](const QWidget* Widget) {
        return FPrefs.StackHorisontally ? Widget->height() : Widget->width();
    };
    // The sum of both lists' extents goes to FDrag.Move with the position and the current ratio. A
    // pane without a list adds nothing.
    int lists = 0;
    for (TCompoundPL* pane : {FControls.CompoundPlayList, FControls.CompoundBrowser})
        if (TPlayList* list = pane->PlayList()) lists += along(list);
    bool first = false;
    // With no ratio back, nothing changes. first marks the step on which the panes must be hidden.
    const std::optional<int> ratio = FDrag.Move(Position, lists, FRatio, &first);
    if (!ratio) return;
    if (first) {
        // Only the divider moves while it is dragged.
        for (QWidget* part :
             std::initializer_list<QWidget*>{FControls.CompoundPlayList, FControls.CompoundBrowser,
                                             FControls.Buttons1, FControls.Buttons2})
            part->hide();
    }
    FRatio = *ratio;
    ContainerResize();
}

void MainPanes::DividerMouseUp() {
    // The panes and strips are shown even if no move hid them, then laid out once with the final
    // ratio.
    for (QWidget* part :
         std::initializer_list<QWidget*>{FControls.CompoundPlayList, FControls.CompoundBrowser,
                                         FControls.Buttons1, FControls.Buttons2})
        part->show();
    ContainerResize();
}

void MainPanes::DividerDblClick() {
    // Back to kDividerMiddle, the place FRatio starts at.
    FRatio = kDividerMiddle;
    ContainerResize();
}

void MainPanes::DividerPopupMenuPopup() {
    FControls.mitHor->setChecked(FPrefs.StackHorisontally);
    // Set from mitHor, so exactly one of the two is checked.
    FControls.mitVert->setChecked(!FControls.mitHor->isChecked());
}

void MainPanes::LayoutChange(bool Stacked) {
    FPrefs.StackHorisontally = Stacked;
    // The divider is resized before the layout because ContainerResize reads its new thickness
    // through PaneLayout.
    UpdateLayoutButtons();
    ContainerResize();
}

void MainPanes::ViewWindowExecute(bool PlayListPane) {
    bool& own = PlayListPane ? FPrefs.PlayListVisible : FPrefs.BrowserVisible;
    const bool other = PlayListPane ? FPrefs.BrowserVisible : FPrefs.PlayListVisible;
    // own flips unless that would hide the last visible pane. For example, with the play list
    // shown and the browser hidden, ViewWindowExecute(true) changes nothing; a hidden own pane is
    // always shown.
    if (other || !own) own = !own;
    UpdatePaneVisibility();
    ContainerResize();
}

void MainPanes::pmitHideWindowClick(TPlayList* List) {
    // The last visible pane stays, as with the view actions.
    if (List && List == FControls.CompoundPlayList->PlayList() && FPrefs.BrowserVisible)
        FPrefs.PlayListVisible = false;
    else if (List && List == FControls.CompoundBrowser->PlayList() && FPrefs.PlayListVisible)
        FPrefs.BrowserVisible = false;
    // Visibility and layout are reapplied even when nothing was hidden.
    UpdatePaneVisibility();
    ContainerResize();
}

void MainPanes::LayoutEventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FControls.Container && Event->type() == QEvent::Resize) {
        GuardHandler([this] { ContainerResize(); });
    } else if (Watched == FControls.Divider) {
        // The divider also gets moves, resizes and paints: only its mouse events count here.
        const auto* mouse = dynamic_cast<QMouseEvent*>(Event);
        if (!mouse) return;
        // Worked out only for moves: maps the event point from divider to container coordinates
        // and takes y when stacked, x side by side.
        const auto position = [&] {
            const QPoint at =
                FControls.Divider->mapTo(FControls.Container, mouse->position().toPoint());
            return FPrefs.StackHorisontally ? at.y() : at.x();
        };
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) GuardHandler([this] { DividerMouseDown(); });
            break;
        case QEvent::MouseMove:
            // A move event carries no button of its own, so buttons() tells whether the left one
            // is held; moves without it are ignored.
            if (mouse->buttons() & Qt::LeftButton)
                GuardHandler([&] { DividerMouseMove(position()); });
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton) GuardHandler([this] { DividerMouseUp(); });
            break;
        case QEvent::MouseButtonDblClick:
            if (mouse->button() == Qt::LeftButton) GuardHandler([this] { DividerDblClick(); });
            break;
        default:
            break;
        }
    }
}
