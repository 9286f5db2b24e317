// The panes' layout: the divider between the two panes, its drag, double click and pop-up menu,
// the strips of add buttons inside it, the panes' visibility and ContainerResize, which applies
// the rectangles LayOutPanes works out.
#include "shell/mainwindow/MainWindow.h"

#include "base/GrapChg.h"
#include "base/Tilemap.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/ToolbarImages.h"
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
    button->setFixedSize(81, 25);
    return button;
}

// A strip of exactly two buttons overlaps them by one pixel: beside each other when the panes
// are stacked, one under the other when they stand side by side.
void ArrangeStrip(QWidget* Strip, bool Stacked) {
    const QList<QToolButton*> buttons =
        Strip->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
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

// Builds the divider, its pop-up menu and the two strips of add buttons inside the container, and
// wires them to the layout handlers and the add commands. It needs Container to exist already,
// because the divider and both strips are made as its children.
void TfrmMain::CreateDivider() {
    Divider = new TGraphicChanger(Container);
    Divider->setObjectName(QStringLiteral("Divider"));
    Divider->SetColorRed(80);
    Divider->SetColorGreen(80);
    Divider->SetColorBlue(80);
    // Its mouse reaches the window's application-wide event filter (LayoutEventFilter).
    Divider->setContextMenuPolicy(Qt::CustomContextMenu);

    DividerPopupMenu = new QMenu(this);
    DividerPopupMenu->setObjectName(QStringLiteral("DividerPopupMenu"));
    mitVert = DividerPopupMenu->addAction(QStringLiteral("&Vertical Layout"));
    mitVert->setObjectName(QStringLiteral("mitVert"));
    mitHor = DividerPopupMenu->addAction(QStringLiteral("&Horizontal Layout"));
    mitHor->setObjectName(QStringLiteral("mitHor"));
    // Both layout items are checkable, but a click does not decide their marks:
    // DividerPopupMenuPopup runs on aboutToShow and sets them from Prefs.StackHorisontally each
    // time the menu opens.
    for (QAction* item : {mitVert, mitHor})
        item->setCheckable(true);
    DividerPopupMenu->addSeparator();
    QAction* properties = DividerPopupMenu->addAction(QStringLiteral("&Divider Properties"));
    properties->setObjectName(QStringLiteral("DividerProperties1"));
    connect(properties, &QAction::triggered, this,
            [this] { GuardHandler([this] { DividerPropertiesClick(); }); });
    connect(mitVert, &QAction::triggered, this,
            [this] { GuardHandler([this] { LayoutChange(false); }); });
    connect(mitHor, &QAction::triggered, this,
            [this] { GuardHandler([this] { LayoutChange(true); }); });
    connect(DividerPopupMenu, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { DividerPopupMenuPopup(); }); });
    // With the CustomContextMenu policy a right click emits this signal with a point local to the
    // divider, so it is mapped to screen coordinates before the menu pops up.
    connect(Divider, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { DividerPopupMenu->popup(Divider->mapToGlobal(At)); });

    Buttons1 = new QWidget(Container);
    Buttons1->setObjectName(QStringLiteral("Buttons1"));
    btnAddToPlayList = AddButton(Buttons1, "btnAddToPlayList", QStringLiteral("Add"),
                                 Qt::ToolButtonTextBesideIcon);
    btnAddAllToPlayList = AddButton(Buttons1, "btnAddAllToPlayList", QStringLiteral("Add All"),
                                    Qt::ToolButtonTextBesideIcon);
    Buttons2 = new QWidget(Container);
    Buttons2->setObjectName(QStringLiteral("Buttons2"));
    // The browser's arrows point away from the text, at its pane.
    btnAddToBrowser =
        AddButton(Buttons2, "btnAddToBrowser", QStringLiteral("Add"), Qt::ToolButtonTextBesideIcon);
    btnAddAllToBrowser = AddButton(Buttons2, "btnAddAllToBrowser", QStringLiteral("Add All"),
                                   Qt::ToolButtonTextBesideIcon);
    // Right-to-left direction puts the icon after the caption, so the arrow sits on the browser's
    // side of the strip.
    for (QToolButton* button : {btnAddToBrowser, btnAddAllToBrowser})
        button->setLayoutDirection(Qt::RightToLeft);

    // Each button runs its add action and is enabled with it; it keeps its own short caption.
    const std::pair<QToolButton*, Command> bindings[] = {
        {btnAddToPlayList, Command::EditAddToLeftWindow},
        {btnAddAllToPlayList, Command::EditAddAllToLeftWindow},
        {btnAddToBrowser, Command::EditAddToRightWindow},
        {btnAddAllToBrowser, Command::EditAddAllToRightWindow}};
    // A command whose action is missing is skipped, so its button gets neither the action's
    // enabled state nor a click handler.
    for (const auto& [button, which] : bindings) {
        TAction* action = Action(which);
        if (!action) continue;
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        // The loop's binding is copied into the capture as command, so the lambda keeps its own
        // copy of the value after the loop moves on.
        connect(button, &QToolButton::clicked, this, [this, command = which] {
            GuardHandler([this, command] { FCommands.Run(command); });
        });
    }
}

// Gathers what LayOutPanes needs, read from live widget sizes and Prefs. DividerThickness is
// measured across the divider in the stacking direction: its height when stacked, its width side
// by side. ListTop is set only when the play-list pane has a list, and is otherwise left as
// PaneLayoutInput gives it.
PaneLayoutInput TfrmMain::PaneLayout() const {
    PaneLayoutInput in;
    in.Width = Container->width();
    in.Height = Container->height();
    in.Stacked = Prefs.StackHorisontally;
    in.PlayListVisible = Prefs.PlayListVisible;
    in.BrowserVisible = Prefs.BrowserVisible;
    in.Ratio = DividerRatio;
    in.DividerThickness = Prefs.StackHorisontally ? Divider->height() : Divider->width();
    if (TPlayList* list = CompoundPlayList->PlayList())
        in.ListTop = list->mapTo(CompoundPlayList, QPoint(0, 0)).y();
    in.Buttons1 = Buttons1->size();
    in.Buttons2 = Buttons2->size();
    return in;
}

void TfrmMain::ContainerResize() {
    // The method does nothing until the container, the divider and both panes exist.
    if (!Container || !Divider || !CompoundPlayList || !CompoundBrowser) return;
    Background->setGeometry(Container->rect());
    const PaneLayoutResult out = LayOutPanes(PaneLayout());
    if (out.PlayList) CompoundPlayList->setGeometry(*out.PlayList);
    if (out.Browser) CompoundBrowser->setGeometry(*out.Browser);
    if (out.Divider) Divider->setGeometry(*out.Divider);
    // The strips are moved only while the divider would be shown, which UpdatePaneVisibility
    // allows only when both panes are visible. Each rectangle in out is optional, and a missing
    // one leaves its widget where it is.
    if (Divider->isVisibleTo(this)) {
        if (out.Buttons1) Buttons1->move(out.Buttons1->topLeft());
        if (out.Buttons2) Buttons2->move(out.Buttons2->topLeft());
    }
    // The pane that is left alone takes the focus once, when the other one went away; a plain
    // resize leaves the focus where the user put it.
    const int visibility = (Prefs.PlayListVisible ? 1 : 0) | (Prefs.BrowserVisible ? 2 : 0);
    const bool changed = visibility != FLaidOutVisibility;
    FLaidOutVisibility = visibility;
    if (changed && out.Single != PaneFocus::None) {
        TCompoundPL* pane = out.Single == PaneFocus::PlayList ? CompoundPlayList : CompoundBrowser;
        if (TPlayList* list = pane->PlayList()) list->setFocus();
    }
}

// Turns the strips, the divider cursor, the divider size, the arrow icons, the softened edges and
// the window actions' captions to match Prefs.StackHorisontally. The divider's thickness is the
// button size plus 16: 25+16=41 when stacked, and 81+16=97 when the panes stand side by side.
void TfrmMain::UpdateLayoutButtons() {
    const bool stacked = Prefs.StackHorisontally;
    ArrangeStrip(Buttons1, stacked);
    ArrangeStrip(Buttons2, stacked);
    Divider->setCursor(stacked ? Qt::SplitVCursor : Qt::SplitHCursor);
    if (stacked)
        Divider->resize(Divider->width(), btnAddToPlayList->height() + 16);
    else
        Divider->resize(btnAddToPlayList->width() + 16, Divider->height());
    const QIcon toPlayList = ToolbarImage(stacked ? tiAddUp : tiAddLeft);
    const QIcon toBrowser = ToolbarImage(stacked ? tiAddDown : tiAddRight);
    for (QToolButton* button : {btnAddToPlayList, btnAddAllToPlayList}) {
        button->setIcon(QIcon());
        button->setIcon(toPlayList);
    }
    for (QToolButton* button : {btnAddToBrowser, btnAddAllToBrowser}) {
        button->setIcon(QIcon());
        button->setIcon(toBrowser);
    }
    Divider->SetEdgesToSoften(stacked ? edTopAndBottom : edLeftAndRight);
    // The window actions' captions name the panes by where they stand.
    const QString left = stacked ? QStringLiteral("T&op Window") : QStringLiteral("&Left Window");
    const QString right =
        stacked ? QStringLiteral("&Bottom Window") : QStringLiteral("&Right Window");
    // Every QAction child of the window with a matching object name is renamed, wherever it sits.
    for (QAction* action : findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String("ViewLeftWindow")) action->setText(left);
        if (action->objectName() == QLatin1String("ViewRightWindow")) action->setText(right);
    }
}

// The divider and both add strips show only when both panes are visible; with a single pane,
// nothing is left between panes.
void TfrmMain::UpdatePaneVisibility() {
    CompoundPlayList->setVisible(Prefs.PlayListVisible);
    CompoundBrowser->setVisible(Prefs.BrowserVisible);
    const bool both = Prefs.PlayListVisible && Prefs.BrowserVisible;
    Divider->setVisible(both);
    Buttons1->setVisible(both);
    Buttons2->setVisible(both);
}

void TfrmMain::DividerMouseDown() {
    Drag.Reset();
}

// Position is the mouse coordinate in the container along the stacking axis. The two lists'
// extents along that axis are summed and passed to Drag.Move with the current ratio. When
// Drag.Move returns no ratio, the layout is left as it is.
void TfrmMain::DividerMouseMove(int Position) {
    const auto along = [this](const QWidget* Widget) {
        return Prefs.StackHorisontally ? Widget->height() : Widget->width();
    };
    int lists = 0;
    for (TCompoundPL* pane : {CompoundPlayList, CompoundBrowser})
        if (TPlayList* list = pane->PlayList()) lists += along(list);
    bool first = false;
    const std::optional<int> ratio = Drag.Move(Position, lists, DividerRatio, &first);
    if (!ratio) return;
    // The panes and strips hidden on the first move are all shown again by DividerMouseUp.
    if (first) {
        // Only the divider moves while it is dragged.
        for (QWidget* part :
             std::initializer_list<QWidget*>{CompoundPlayList, CompoundBrowser, Buttons1, Buttons2})
            part->hide();
    }
    DividerRatio = *ratio;
    ContainerResize();
}

void TfrmMain::DividerMouseUp() {
    for (QWidget* part :
         std::initializer_list<QWidget*>{CompoundPlayList, CompoundBrowser, Buttons1, Buttons2})
        part->show();
    ContainerResize();
}

// A double click sets the ratio back to kDividerMiddle and lays the panes out at once.
void TfrmMain::DividerDblClick() {
    DividerRatio = kDividerMiddle;
    ContainerResize();
}

void TfrmMain::DividerPopupMenuPopup() {
    mitHor->setChecked(Prefs.StackHorisontally);
    // Vertical is always marked as the opposite of Horizontal, so exactly one of the two is
    // checked.
    mitVert->setChecked(!mitHor->isChecked());
}

// UpdateLayoutButtons runs first because it resizes the divider, and ContainerResize then reads
// the new thickness through PaneLayout.
void TfrmMain::LayoutChange(bool Stacked) {
    Prefs.StackHorisontally = Stacked;
    UpdateLayoutButtons();
    ContainerResize();
}

void TfrmMain::ViewWindowExecute(bool PlayListPane) {
    bool& own = PlayListPane ? Prefs.PlayListVisible : Prefs.BrowserVisible;
    const bool other = PlayListPane ? Prefs.BrowserVisible : Prefs.PlayListVisible;
    // A pane flips its visibility unless it is the only one showing. Own shown with the other
    // hidden: it stays shown. Both hidden: own becomes shown. Both shown: own is hidden.
    if (other || !own) own = !own;
    UpdatePaneVisibility();
    ContainerResize();
}

// A null list, a list that belongs to neither pane, or a request to hide the last visible pane
// changes no flag, and still refreshes the visibility and the layout.
void TfrmMain::pmitHideWindowClick(TPlayList* List) {
    // The last visible pane stays, as with the view actions.
    if (List && List == CompoundPlayList->PlayList() && Prefs.BrowserVisible)
        Prefs.PlayListVisible = false;
    else if (List && List == CompoundBrowser->PlayList() && Prefs.PlayListVisible)
        Prefs.BrowserVisible = false;
    UpdatePaneVisibility();
    ContainerResize();
}

// Never consumes an event: it only reacts, and the event goes on as usual. Resize events of the
// container lay out the panes again.
void TfrmMain::LayoutEventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Container && Event->type() == QEvent::Resize) {
        GuardHandler([this] { ContainerResize(); });
    } else if (Watched == Divider) {
        // The divider also gets moves, resizes and paints: only its mouse events count here.
        const auto* mouse = dynamic_cast<QMouseEvent*>(Event);
        if (!mouse) return;
        const auto position = [&] {
            // Maps the press point into container coordinates, taking y when the panes are stacked
            // and x when they stand side by side.
            const QPoint at = Divider->mapTo(Container, mouse->position().toPoint());
            return Prefs.StackHorisontally ? at.y() : at.x();
        };
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) GuardHandler([this] { DividerMouseDown(); });
            break;
        case QEvent::MouseMove:
            // A move counts only while the left button is held. Press, release and double click
            // check the button that changed instead.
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
