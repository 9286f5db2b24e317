#include "shell/playlists/PlayListWindow.h"

#include "base/EditImgC.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/Commands.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/playlists/QuickSelect.h"
#include "shell/preferences/Preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

QPointer<TfrmPlayList> frmPlayList;

namespace {

constexpr int kDesignedWidth = 577;
constexpr int kDesignedHeight = 376;
constexpr int kStatusBarHeight = 19;
constexpr int kBufferHeight = 4;

} // namespace

// The frame a play-list window of the main window lives in: it floats as a tool window or docks
// into the main window. Its close box closes the window as File > Close does.
class PlayListDock : public QDockWidget {
public:
    PlayListDock(TfrmPlayList* Form, QWidget* Parent) : QDockWidget(Parent), FForm(Form) {
        setObjectName(QStringLiteral("PlayListDock"));
        setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
        setAllowedAreas(Qt::AllDockWidgetAreas);
    }

protected:
    void closeEvent(QCloseEvent* Event) override {
        if (!FForm) {
            QDockWidget::closeEvent(Event);
            return;
        }
        bool mayClose = false;
        GuardHandler([&] { mayClose = FForm->QueryClose(); });
        if (!mayClose) {
            Event->ignore();
            return;
        }
        GuardHandler([&] { FForm->CloseWindow(); });
        Event->accept();
    }

    // The window goes with its frame; it must not touch the frame from here on.
    ~PlayListDock() override {
        if (FForm) FForm->FDock = nullptr;
    }

private:
    QPointer<TfrmPlayList> FForm;
};

namespace {

// A copy of a tool button of the main tool bar that is no plain action button (the CD-database
// drop-down): the same texts, picture and menu.
QToolButton* CopyButton(const QToolButton* Model, QWidget* Parent) {
    auto* copy = new QToolButton(Parent);
    copy->setObjectName(Model->objectName());
    copy->setText(Model->text());
    copy->setIcon(Model->icon());
    copy->setToolTip(Model->toolTip());
    copy->setStatusTip(Model->statusTip());
    copy->setCheckable(Model->isCheckable());
    copy->setAutoRaise(Model->autoRaise());
    copy->setToolButtonStyle(Model->toolButtonStyle());
    copy->setMenu(Model->menu());
    copy->setPopupMode(Model->popupMode());
    if (Model->defaultAction()) copy->setDefaultAction(Model->defaultAction());
    copy->setEnabled(Model->isEnabled());
    return copy;
}

} // namespace

TfrmPlayList::TfrmPlayList(PlayListWindowHost* Host, PlayListRolesHost* Roles, bool IsPopup,
                           QWidget* Parent, PlayListDockHost* Docking)
    : QMainWindow(IsPopup ? Parent : nullptr), FHost(Host), FRoles(Roles), FDocking(Docking),
      FHostWindow(Host ? Host->HostWindow() : nullptr), FIsPopup(IsPopup) {
    setObjectName(IsPopup ? QStringLiteral("frmPlayListPopup") : QStringLiteral("frmPlayList"));
    setWindowTitle(QStringLiteral("Untitled Play List"));
    if (IsPopup) {
        setWindowFlags(Qt::Tool);
    } else if (Host && Docking) {
        FDock = new PlayListDock(this, Host->HostWindow());
        FDock->setWidget(this);
        FDock->setWindowTitle(windowTitle());
        // A frame belongs to the main window's dock layout from the start, so that it can be
        // docked; it starts hidden and floating.
        FDock->hide();
        Docking->AddDockFrame(FDock);
        FDock->setFloating(true);
        connect(FDock, &QDockWidget::topLevelChanged, this,
                [this](bool Floating) { GuardHandler([&] { DockChanged(Floating); }); });
        // Dragged into an empty dock area, the window gets half the container there.
        Docking->WatchDockMoves(FDock);
    }
    // Every key of the window passes here first (so that Esc reaches a busy window).
    qApp->installEventFilter(this);
    FormCreate();
}

TfrmPlayList::~TfrmPlayList() {
    qApp->removeEventFilter(this);
    if (frmPlayList == this) frmPlayList = nullptr;
    // The frame goes with the window it carries.
    if (FDock && FDock->widget() == this) {
        FDock->setWidget(nullptr);
        FDock->deleteLater();
    }
}

// --- Creation ----------------------------------------------------------------------------------

void TfrmPlayList::FormCreate() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Buffer = new QWidget(client);
    Buffer->setObjectName(QStringLiteral("Buffer"));
    Buffer->setFixedHeight(kBufferHeight);
    column->addWidget(Buffer);
    Compound = new TCompoundPL(client);
    Compound->setObjectName(QStringLiteral("Compound"));
    Compound->SetPlayMode(PlayModes({pmAutoPlay}));
    column->addWidget(Compound, 1);
    StatusBar = new PanelStatusBar(client);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(kStatusBarHeight);
    StatusBar->AddPanel(StatusPanelKind::Gauge, 75);
    StatusBar->AddPanel(StatusPanelKind::EllipsisText, 50, QStringLiteral("Ready"));
    StatusBar->SetGaugeIndeterminate(kGaugePanel);
    StatusBar->Gauge(kGaugePanel)->setEnabled(false);
    column->addWidget(StatusBar);
    setCentralWidget(client);
    resize(kDesignedWidth, kDesignedHeight);

    TPlayList* list = Compound->PlayList();
    list->SetVisibleColumns(PLColumns({vcName, vcPlayed, vcLength}));
    Compound->SetRegKey(kRegistryRoot);
    if (PlayListWindowHost* host = Host()) {
        if (TPlayList* model = Roles() ? Roles()->GetPlayListPL() : nullptr) {
            list->Document()->SetApp(model->Document()->AppName(), model->Document()->AppVer());
        }
        host->ApplyListAppearance(list);
        if (TAction* quickSelect = host->Control().Action(Command::ViewQuickSelect))
            SetQuickSelect(quickSelect->isChecked(), list);
        // The main menu's shortcuts work in this window as they do in the main one.
        for (TAction* action : host->ShortCutActions())
            addAction(action);
        BindPane();
    }
    CreateBars();
    if (FIsPopup) {
        MenuBar->hide();
        FitToolBarWidth(ToolBar);
    } else if (FDock) {
        FDock->resize(kDesignedWidth, kDesignedHeight);
        const QScreen* screen =
            Host() ? Host()->HostWindow()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), FDock->size());
            frame.moveCenter(screen->availableGeometry().center());
            FDock->move(frame.topLeft());
        }
    }
}

void TfrmPlayList::CreateBars() {
    MenuBar = new TMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MenuBar->setWindowTitle(QStringLiteral("Menu"));
    ToolBar = new TNoWidthChangeToolBar(QStringLiteral("Standard"), this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // The bars move within the control bar only.
    for (QToolBar* bar : {static_cast<QToolBar*>(MenuBar), static_cast<QToolBar*>(ToolBar)}) {
        bar->setAllowedAreas(Qt::TopToolBarArea);
        bar->setFloatable(false);
    }
    addToolBar(Qt::TopToolBarArea, MenuBar);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, ToolBar);
    if (!Host()) return;

    MenuBar->SetMenu(Host()->MainMenu());
    MenuBar->BeginWidthChange();
    MenuBar->setFixedWidth(ToolBarButtonsWidth(MenuBar));
    MenuBar->EndWidthChange();

    CopyToolButtons();
}

void TfrmPlayList::CopyToolButtons() {
    QToolBar* model = Host()->StandardToolBar();
    if (!model) return;
    ToolBar->setIconSize(model->iconSize());
    ToolBar->setToolButtonStyle(model->toolButtonStyle());
    ToolBar->setStyleSheet(model->styleSheet());
    for (QAction* action : model->actions()) {
        if (action->isSeparator()) {
            ToolBar->addSeparator();
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(model->widgetForAction(action));
        if (qobject_cast<QWidgetAction*>(action)) {
            // A button of its own in the main bar: copied with its menu.
            if (button)
                ToolBar->addWidget(CopyButton(button, ToolBar))->setVisible(action->isVisible());
            continue;
        }
        // The action itself: enabling, checking and running are the main bar's.
        ToolBar->addAction(action);
        auto* copy = qobject_cast<QToolButton*>(ToolBar->widgetForAction(action));
        if (copy && button) {
            copy->setPopupMode(button->popupMode());
            if (button->menu() && button->menu() != action->menu()) copy->setMenu(button->menu());
        }
    }
    ToolBar->BeginWidthChange();
    const int width = model->isVisible() ? model->width() : model->sizeHint().width();
    ToolBar->setFixedWidth(std::max(width, ToolBarButtonsWidth(ToolBar)));
    ToolBar->EndWidthChange();
}

void TfrmPlayList::BindPane() {
    // The combo box is also rebuilt without a change of the buttons (a list saved under a new
    // name): the caption follows it all the same, also through the rebuild that binding the
    // pane's CD text data makes.
    if (QComboBox* combo = Compound->ComboBox()) {
        const auto follow = [this] {
            if (Compound) SetCaption(GetSelectedItemText(Compound->ComboBox()));
        };
        connect(combo, &QComboBox::currentIndexChanged, this, follow);
        connect(combo, &QComboBox::currentTextChanged, this, follow);
    }
    // The pane's events go where the main panes' go, as the main window binds them.
    Host()->BindPane(Compound, this);
}

void TfrmPlayList::LoadStartContent() {
    TPlayList* list = GetPlayList();
    // The pop-up's creator fills it.
    if (!Host() || !list || FIsPopup) return;
    const TPreferences& prefs = Host()->Preferences();
    list->Document()->SetPlayMode(prefs.DefaultPlayMode);
    switch (prefs.StartupOption) {
    case 0:
        list->SetLocation(prefs.DefaultLocation);
        break;
    case 1:
        list->LoadFromFile(prefs.DefaultPlayList);
        break;
    case 2:
        list->OpenFolder(prefs.DefaultFolder);
        break;
    default:
        break;
    }
}

// --- State -------------------------------------------------------------------------------------

TPlayList* TfrmPlayList::GetPlayList() const {
    return Compound ? Compound->PlayList() : nullptr;
}

bool TfrmPlayList::IsDocked() const {
    return FDock && !FDock->isFloating();
}

void TfrmPlayList::SetCaption(const QString& Caption) {
    setWindowTitle(Caption);
    if (FDock) FDock->setWindowTitle(Caption);
}

void TfrmPlayList::DockChanged(bool Floating) {
    // Docked, the window is part of the main window, whose bars serve it.
    if (Floating) {
        MenuBar->setVisible(!FIsPopup);
        ToolBar->setVisible(FToolBarShown);
        StatusBar->show();
        ResizeOnShow = true;
        FormShow();
    } else {
        FToolBarShown = !ToolBar->isHidden();
        MenuBar->hide();
        ToolBar->hide();
        StatusBar->hide();
    }
}

// --- Showing, keys and drops -------------------------------------------------------------------

void TfrmPlayList::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    GuardHandler([this] { FormShow(); });
}

void TfrmPlayList::FormShow() {
    if (ResizeOnShow) {
        // A window that left a dock area lays its bars out anew.
        QWidget* frame = FDock ? static_cast<QWidget*>(FDock) : this;
        frame->resize(frame->width(), frame->height() + 1);
        frame->resize(frame->width(), frame->height() - 1);
        ResizeOnShow = false;
    }
    CompoundChangeButtonStatus();
}

bool TfrmPlayList::FormKeyPress(int Key) {
    if (Key != Qt::Key_Escape) return false;
    if (FIsPopup) CloseWindow();
    if (TPlayList* list = GetPlayList()) list->Cancel();
    // While a long operation keeps the main window disabled, Esc here stops it wherever it runs.
    if (Host() && !Host()->HostWindow()->isEnabled()) Host()->FormKeyPress(Key);
    return true;
}

bool TfrmPlayList::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(Watched);
    QWidget* frame = FDock ? static_cast<QWidget*>(FDock) : this;
    if (widget != frame && !frame->isAncestorOf(widget)) return false;
    const auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    // An editor open in the pane takes its Esc itself.
    if (TPlayList* list = GetPlayList())
        if (list->IsEditing() || (Compound->ComboBox() && Compound->ComboBox()->Editing()))
            return false;
    bool taken = false;
    GuardHandler([&] { taken = FormKeyPress(key->key()); });
    return taken;
}

bool TfrmPlayList::DropFileTargetDragOver() const {
    const TPlayList* list = GetPlayList();
    return list && IsPlayListLocation(list->GetLocation());
}

void TfrmPlayList::DropFileTargetDrop(const QStringList& Files) {
    if (TPlayList* list = GetPlayList(); list && DropFileTargetDragOver())
        list->AddFiles(Files, -1);
}

// --- The pane's events -------------------------------------------------------------------------

void TfrmPlayList::CompoundChangeButtonStatus() {
    if (Host() && Compound) Host()->ChangeButtonStatus(Compound);
    if (Compound) SetCaption(GetSelectedItemText(Compound->ComboBox()));
}

void TfrmPlayList::CompoundStatusChange(QObject* Sender, TStatus Status, const QString& Info,
                                        int Progress, bool ShowMsg) {
    MainStatus* status = Host() ? Host()->StatusDisplay() : nullptr;
    if (!status) return;
    const auto* list = qobject_cast<TPlayList*>(Sender);
    const TStatus previous = list ? list->PrevStatus() : TStatus(stReady);
    // A floating window tells of its list in its own status bar, a docked one in the main one.
    if (IsDocked())
        status->ChangeStatus(status->StatusBar, Status, previous, Info, Progress, ShowMsg,
                             MainStatus::kGaugePanel, MainStatus::kTextPanel);
    else
        status->ChangeStatus(StatusBar, Status, previous, Info, Progress, ShowMsg, kGaugePanel,
                             kTextPanel);
}

void TfrmPlayList::CompoundPlayItem(QObject* Sender, TTAVObject* Item) {
    if (!Host()) return;
    // With Quick Select a click in the palette's pop-up plays the item: the pop-up goes first.
    // Hiding it is done when CloseWindow returns, so the item plays, and a message about it
    // shows, with the pop-up gone.
    if (FIsPopup) {
        TAction* quickSelect = Host()->Control().Action(Command::ViewQuickSelect);
        if (quickSelect && quickSelect->isChecked()) CloseWindow();
    }
    Host()->PlayItem(Sender, Item);
}

// --- Closing -----------------------------------------------------------------------------------

bool TfrmPlayList::QueryClose() {
    if (FIsPopup || FClosed) return true;
    TPlayList* list = GetPlayList();
    return !list || list->QuerySave();
}

void TfrmPlayList::closeEvent(QCloseEvent* Event) {
    // Only the pop-up is a window of its own; a framed window closes through its frame, but a
    // close asked of the window itself does the same.
    bool mayClose = false;
    GuardHandler([&] { mayClose = QueryClose(); });
    if (!mayClose) {
        Event->ignore();
        return;
    }
    GuardHandler([this] { CloseWindow(); });
    Event->accept();
}

void TfrmPlayList::CloseWindow() {
    if (FClosed) return;
    FormClose();
    if (FIsPopup) {
        hide();
        return;
    }
    FClosed = true;
    if (FDock) {
        FDock->hide();
        FDock->deleteLater();
    } else {
        hide();
        deleteLater();
    }
}

void TfrmPlayList::FormClose() {
    PlayListWindowHost* host = Host();
    if (!host) return;
    TPlayList* list = GetPlayList();
    if (!FIsPopup) {
        if (frmPlayList == this) frmPlayList = nullptr;
        if (list) host->ReleasePlayingPL(list);
    }
    if (PlayListRolesHost* roles = Roles()) roles->ForgetActivePane(Compound, list);
    // Leaving the list frees the pane: the references above are released by now.
    if (!FIsPopup) host->RemovePlayListWindow(this);
    if (PlayListDockHost* docking = Docking(); docking && IsDocked()) docking->PanelUnDock(FDock);
}
