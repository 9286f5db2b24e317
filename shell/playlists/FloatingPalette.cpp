/*
 * Builds the floating palette: a frameless tool window that stays on top and carries a thin copy
 * of the player's transport buttons, three list buttons, a progress bar, a progress text and a
 * time button. Construction builds the controls and menus, then FormCreate reads the stored place,
 * takes over the Quick Select action, lays out the controls and fits the palette onto a screen.
 * The first show pulls the progress type, background and playing item from FloatingPaletteHost.
 * Closing closes the pop-up, stores the progress type and schedules deletion, and the destructor's
 * FormDestroy writes the place, restores what FormCreate changed and reports to the host. The main
 * window pushes state in through ShowProgress, ShowTimes, StateChanged, PauseDown and SetBusy,
 * while eventFilter turns mouse and key events on the parts into drags, seeks and type changes.
 */
#include "shell/playlists/FloatingPalette.h"

#include "base/SpeedButton.h"
#include "base/TAVError.h"
#include "base/TAVSB.h"
#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/commands/Commands.h"
#include "shell/mainwindow/FormPlacement.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/play/VideoWindow.h"
#include "shell/playlists/PaletteGeometry.h"
#include "shell/startup/ShellResources.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <optional>

// Points at the palette while it exists; FormDestroy clears it only when it still points at this
// palette, and QPointer also goes null once the object is deleted.
QPointer<TfrmFloatingPal> frmFloatingPal;

namespace {

// Registry section under PlacementKey() that holds the palette's Left and Top, written by
// FormDestroy and read by FormCreate.
const QString sFloatingPalette = QStringLiteral("FloatingPalette");
// Shown by Info and Progress until real values arrive; EnableProgress(false) writes the same text
// back.
const QString kNotAvailable = QStringLiteral("N / A");
// Width of the drag handle at the left; Container starts right after it, and ArrangeControls
// passes Panel's width to the layout.
constexpr int kPanelWidth = 13;
// One height for the whole palette, its buttons and Container; FormCreate and ArrangeControls
// shrink the window to it.
constexpr int kHeight = 18;

// The transport glyphs, drawn when the action brings no picture of its own.
enum class Glyph { Play, Pause, Stop, Rewind, Previous, Next, Close };

// Paints a 16 x 14 picture, the same size as the buttons' icon size. triangle points right with
// its upright side at Left and its tip at Right, halfway between y 2 and 12; for example
// triangle(4, 13) is the Play arrow from x 4 to x 13. backTriangle is its mirror, so Rewind is a
// bar at x 2 followed by two left-pointing triangles spanning x 4 to 9 and 9 to 14.
QIcon TransportGlyph(Glyph Kind) {
    QPixmap picture(16, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 58, 120));
    const auto triangle = [&](qreal Left, qreal Right) {
        const QPointF points[] = {{Left, 2}, {Left, 12}, {Right, 7}};
        painter.drawPolygon(points, 3);
    };
    const auto backTriangle = [&](qreal Left, qreal Right) {
        const QPointF points[] = {{Right, 2}, {Right, 12}, {Left, 7}};
        painter.drawPolygon(points, 3);
    };
    switch (Kind) {
    case Glyph::Play:
        triangle(4, 13);
        break;
    case Glyph::Pause:
        painter.drawRect(QRectF(4, 2, 3, 10));
        painter.drawRect(QRectF(9, 2, 3, 10));
        break;
    case Glyph::Stop:
        painter.drawRect(QRectF(4, 3, 8, 8));
        break;
    case Glyph::Rewind:
        painter.drawRect(QRectF(2, 2, 2, 10));
        backTriangle(4, 9);
        backTriangle(9, 14);
        break;
    case Glyph::Previous:
        painter.drawRect(QRectF(3, 2, 2, 10));
        backTriangle(5, 13);
        break;
    case Glyph::Next:
        triangle(3, 11);
        painter.drawRect(QRectF(11, 2, 2, 10));
        break;
    case Glyph::Close:
        // The cross alone is stroked, since the pen set above is NoPen and the other glyphs are
        // filled shapes.
        painter.setPen(QPen(QColor(32, 58, 120), 1.6));
        painter.drawLine(QPointF(4, 3), QPointF(11, 10));
        painter.drawLine(QPointF(11, 3), QPointF(4, 10));
        break;
    }
    return QIcon(picture);
}

// Callers build Hint as a short part, a "|", then a long part; the short part becomes the tool tip
// and the long part the status tip.
void SetHint(QWidget* Control, const QString& Hint) {
    Control->setToolTip(GetShortHint(Hint));
    Control->setStatusTip(GetLongHint(Hint));
}

// A 2 px sunken upright line, 17 px high, set at y 1; ArrangeControls later moves only its x.
QFrame* NewBevel(QWidget* Parent, const QString& Name) {
    auto* bevel = new QFrame(Parent);
    bevel->setObjectName(Name);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, 1, 2, 17);
    return bevel;
}

} // namespace

// Only the six list-button names are looked up; any other name gives a null pixmap without
// touching the resources, which are made ready just before the first load.
QPixmap PaletteGlyph(const QString& Name) {
    static const QStringList names = {
        QStringLiteral("LEFT_PL"),     QStringLiteral("LEFT_PL_PLAYING"),
        QStringLiteral("RIGHT_PL"),    QStringLiteral("RIGHT_PL_PLAYING"),
        QStringLiteral("EXTERNAL_PL"), QStringLiteral("EXTERNAL_PL_PLAYING")};
    if (!names.contains(Name)) return {};
    InitShellResources();
    return QPixmap(QStringLiteral(":/glyphs/") + Name);
}

// --- Creation ------------------------------------------------------------------------------------

TfrmFloatingPal::TfrmFloatingPal(FloatingPaletteHost& Host)
    : QWidget(Host.PaletteOwner(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FHost(Host) {
    // The palette is a child of Host.PaletteOwner(), so it is freed with that window if it was not
    // closed first.
    setObjectName(QStringLiteral("frmFloatingPal"));
    setWindowTitle(QStringLiteral("Floating Palette"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    // A starting size only: FormCreate cuts the height to kHeight and ArrangeControls fixes the
    // width.
    resize(349, 55);
    // This order is needed: FormCreate reads the buttons, Info and the menus, so they must exist
    // before it runs.
    CreateControls();
    CreateMenus();
    FormCreate();
}

TfrmFloatingPal::~TfrmFloatingPal() {
    // Runs FormDestroy however the palette goes, whether by closing or with its owner, so the
    // place is always written and the host told.
    FormDestroy();
}

SpeedButton* TfrmFloatingPal::ActionButton(TAction* Action, const QString& Name,
                                           const QString& GlyphName) {
    auto* button = new SpeedButton(Container);
    button->setObjectName(Name);
    button->setAutoRaise(true);
    button->setFixedSize(20, kHeight);
    button->setIconSize(QSize(16, 14));
    static const QHash<QString, Glyph> glyphs = {
        {QStringLiteral("PLAY"), Glyph::Play},         {QStringLiteral("PAUSE"), Glyph::Pause},
        {QStringLiteral("STOP"), Glyph::Stop},         {QStringLiteral("REWIND"), Glyph::Rewind},
        {QStringLiteral("PREVIOUS"), Glyph::Previous}, {QStringLiteral("NEXT"), Glyph::Next}};
    // An unknown GlyphName gives the enum's zero value from QHash::value, which draws the Play
    // arrow; the drawn icon is used only while the action has no icon of its own.
    const QIcon own = TransportGlyph(glyphs.value(GlyphName));
    // The button shows the action's state and runs it as a menu item would.
    const auto follow = [button, Action, own] {
        button->setEnabled(Action->isEnabled());
        button->setIcon(Action->icon().isNull() ? own : Action->icon());
        if (Action->isCheckable()) button->setChecked(Action->isChecked());
    };
    button->setCheckable(Action->isCheckable());
    follow();
    connect(Action, &QAction::changed, button, follow);
    // Action is the connection's context, so clicks stop reaching a deleted action.
    connect(button, &QToolButton::clicked, Action, [button, Action] {
        // A checkable button has toggled itself; the action decides what it shows.
        if (Action->isCheckable()) button->setChecked(Action->isChecked());
        // Triggering lets the action's own handler change its checked state, and the changed
        // signal then brings the button into step through follow.
        Action->trigger();
    });
    return button;
}

// List buttons have no action: a click passes the button itself to DisplayPL so it can tell which
// list was asked for.
SpeedButton* TfrmFloatingPal::ListButton(const QString& Name, const QString& Hint) {
    auto* button = new SpeedButton(Container);
    button->setObjectName(Name);
    button->setAutoRaise(true);
    button->setFixedSize(20, kHeight);
    button->setIconSize(QSize(16, 14));
    SetHint(button, Hint);
    // Runs through GuardHandler, as every handler in this palette does.
    connect(button, &QToolButton::clicked, this,
            [this, button] { GuardHandler([this, button] { DisplayPL(button); }); });
    return button;
}

void TfrmFloatingPal::CreateControls() {
    // The drag handle: the size-all cursor marks it, and eventFilter turns presses and moves on it
    // into window moves.
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(0, 0, kPanelWidth, kHeight);
    Panel->setAutoFillBackground(true);
    Panel->setCursor(Qt::SizeAllCursor);
    Panel->installEventFilter(this);

    Container = new QWidget(this);
    Container->setObjectName(QStringLiteral("Container"));
    // 13 px of handle plus 336 px of container gives the 349 px the constructor starts with.
    Container->setGeometry(kPanelWidth, 0, 336, kHeight);

    TiledBitmap = new TTiledBitmap(Container);
    TiledBitmap->setObjectName(QStringLiteral("TiledBitmap"));
    // Lowered so the tiled background lies behind every other child of Container.
    TiledBitmap->lower();

    Info = new QLabel(kNotAvailable, Container);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setTextFormat(Qt::PlainText);
    Info->setGeometry(0, 2, 175, 13);
    // Info takes the buttons' place while something plays and the pointer is outside the palette;
    // ShowControls switches between the two.
    Info->hide();

    // Each control goes where ArrangeControls puts it, not where it is made, so the order here
    // does not set the layout.
    sbPlay =
        ActionButton(Action(Command::AudioPlay), QStringLiteral("sbPlay"), QStringLiteral("PLAY"));
    sbPlayList = ListButton(QStringLiteral("sbPlayList"),
                            QStringLiteral("Display contents of left window|"));
    sbBrowser = ListButton(QStringLiteral("sbBrowser"),
                           QStringLiteral("Display contents of right window|"));
    sbExternal = ListButton(QStringLiteral("sbExternal"),
                            QStringLiteral("Display contents of an external window|"));
    Bevel1 = NewBevel(Container, QStringLiteral("Bevel1"));
    sbPause = ActionButton(Action(Command::AudioPause), QStringLiteral("sbPause"),
                           QStringLiteral("PAUSE"));
    sbStop =
        ActionButton(Action(Command::AudioStop), QStringLiteral("sbStop"), QStringLiteral("STOP"));
    sbRewind = ActionButton(Action(Command::AudioRewind), QStringLiteral("sbRewind"),
                            QStringLiteral("REWIND"));
    Bevel2 = NewBevel(Container, QStringLiteral("Bevel2"));
    sbPrevious = ActionButton(Action(Command::AudioPrevious), QStringLiteral("sbPrevious"),
                              QStringLiteral("PREVIOUS"));
    sbNext =
        ActionButton(Action(Command::AudioNext), QStringLiteral("sbNext"), QStringLiteral("NEXT"));

    ProgressBar = new QProgressBar(Container);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(0, 3, 47, 12);
    // Holds a percentage: SetProgressPosition clamps every value into 0 to 100.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    // Presses on the bar are taken by eventFilter and turned into seeks.
    ProgressBar->installEventFilter(this);

    Progress = new QLabel(kNotAvailable, Container);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextFormat(Qt::PlainText);
    Progress->setGeometry(0, 2, 49, 14);
    Progress->setAlignment(Qt::AlignCenter);
    Progress->setCursor(Qt::PointingHandCursor);
    QFont underlined = Progress->font();
    underlined.setUnderline(true);
    Progress->setFont(underlined);
    QPalette highlight = Progress->palette();
    // The underline and the highlight colour make the progress text look like a link; a left click
    // releasing inside it cycles the progress type.
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    Progress->setPalette(highlight);
    Progress->setContextMenuPolicy(Qt::CustomContextMenu);
    Progress->installEventFilter(this);
    connect(Progress, &QWidget::customContextMenuRequested, this, [this](QPoint At) {
        // The check marks are set to the current type before the menu opens, and exec blocks until
        // the user chooses or dismisses it.
        GuardHandler([this] { ProgressTypePopupMenuPopup(); });
        ProgressTypePopupMenu->exec(Progress->mapToGlobal(At));
    });

    mpcGeneric = new TTAVSpeedButton(Container);
    mpcGeneric->setObjectName(QStringLiteral("mpcGeneric"));
    mpcGeneric->setGeometry(0, 3, 15, 12);
    // Starts in the Length state; mpcGenericPopup sets the state that matches the progress type
    // each time it pops up.
    mpcGeneric->SetState(ssLength);
    // The time button's callbacks are forwarded to the host's status-bar time controls through the
    // handlers below.
    mpcGeneric->OnSenderEvent = [this](QObject*& Sender) { mpcGenericSenderEvent(Sender); };
    mpcGeneric->OnGetPLChecked = [this](QObject* Sender, bool& Checked) {
        mpcGenericGetPLChecked(Sender, Checked);
    };
    mpcGeneric->OnSetPLChecked = [this](QObject* Sender, bool Checked) {
        mpcGenericSetPLChecked(Sender, Checked);
    };
    mpcGeneric->OnPopup = [this](QObject*) { mpcGenericPopup(); };

    sbClose = new SpeedButton(Container);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    sbClose->setAutoRaise(true);
    sbClose->setGeometry(0, 2, 16, 14);
    sbClose->setIconSize(QSize(16, 14));
    sbClose->setIcon(TransportGlyph(Glyph::Close));
    SetHint(sbClose, QStringLiteral("Close|"));
    connect(sbClose, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { sbCloseClick(); }); });
}

void TfrmFloatingPal::CreateMenus() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    mitClose = PopupMenu->addAction(QStringLiteral("&Close"));
    mitClose->setObjectName(QStringLiteral("mitClose"));
    // Esc closes the palette, but SetBusy clears this shortcut while the main window is busy.
    mitClose->setShortcut(Qt::Key_Escape);
    // The palette's own windows only: Esc in the main window's lists cancels their work.
    mitClose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the window as well, so the shortcut works while the menu is closed.
    addAction(mitClose);
    connect(mitClose, &QAction::triggered, this,
            [this] { GuardHandler([this] { sbCloseClick(); }); });
    PopupMenu->addAction(Action(Command::FileExit));
    mitMinimize = PopupMenu->addAction(QStringLiteral("&Minimize"));
    mitMinimize->setObjectName(QStringLiteral("mitMinimize"));
    connect(mitMinimize, &QAction::triggered, this,
            [this] { GuardHandler([this] { Minimize1Click(); }); });
    PopupMenu->addSeparator();
    // Commands whose action the host's controller does not provide are left out of the menu.
    for (Command which :
         {Command::AudioLoopPlayList, Command::AudioRandomPlay, Command::AudioAutoPlay})
        if (TAction* action = Action(which)) PopupMenu->addAction(action);
    PopupMenu->addSeparator();
    for (Command which : {Command::AudioLoopItemOnce, Command::AudioLoopItemForever})
        if (TAction* action = Action(which)) PopupMenu->addAction(action);
    // The host refreshes the audio actions' enabled and checked states just before the menu shows.
    connect(PopupMenu, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { PopupMenuPopup(); }); });

    ProgressTypePopupMenu = new QMenu(this);
    ProgressTypePopupMenu->setObjectName(QStringLiteral("ProgressTypePopupMenu"));
    const char* captions[] = {"&Position (%)", "&Length", "P&osition", "&Remaining"};
    // Each item's tag is its progress type, 0 to 3 in the order of the captions; the items are not
    // grouped, so ProgressTypePopupMenuPopup sets every check mark each time.
    for (int tag = 0; tag < 4; ++tag) {
        QAction* item = ProgressTypePopupMenu->addAction(QString::fromLatin1(captions[tag]));
        item->setCheckable(true);
        SetActionTag(item, tag);
        connect(item, &QAction::triggered, this,
                [this, tag] { GuardHandler([this, tag] { mitProgressClick(tag); }); });
    }

    ExtPLPopupMenu = new QMenu(this);
    ExtPLPopupMenu->setObjectName(QStringLiteral("ExtPLPopupMenu"));
}

void TfrmFloatingPal::FormCreate() {
    // Creation: no captions on the buttons, the short bar at the top of the screen at the spot in
    // a maximised window's title bar, unless the user left it elsewhere.
    resize(width(), kHeight);
    // Set only when both Left and Top parse as whole numbers; a missing or empty value fails
    // toInt, so for example Left "120" with no Top falls back to the snap spot.
    std::optional<QPoint> stored;
    {
        TRegIniFile registry(PlacementKey());
        bool leftOk = false;
        bool topOk = false;
        const int left = registry.ReadString(sFloatingPalette, QStringLiteral("Left"), QString())
                             .trimmed()
                             .toInt(&leftOk);
        const int top = registry.ReadString(sFloatingPalette, QStringLiteral("Top"), QString())
                            .trimmed()
                            .toInt(&topOk);
        if (leftOk && topOk) stored = QPoint(left, top);
    }

    // The handle shows whether the program has the focus.
    const auto caption = [this](bool Active) {
        // The handle's background takes the highlight colour while the program has the focus and
        // the mid colour otherwise.
        QPalette colours = Panel->palette();
        colours.setColor(QPalette::Window, QApplication::palette().color(
                                               Active ? QPalette::Highlight : QPalette::Mid));
        Panel->setPalette(colours);
    };
    caption(QGuiApplication::applicationState() == Qt::ApplicationActive);
    // The palette is the connection's context, and FormDestroy also disconnects everything from
    // qApp to this palette.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this, caption](Qt::ApplicationState State) {
                const bool active = State == Qt::ApplicationActive;
                caption(active);
                // Another program took the focus: the palette stays above it.
                if (!active && isVisible()) raise();
            });

    // Starts the Pause button in step with the action; PauseDown keeps it there afterwards.
    if (sbPause->isCheckable()) sbPause->setChecked(Action(Command::AudioPause)->isChecked());

    // Hints: an action's caption without "&"; Play, Next and Previous take the tool buttons'
    // hints, which name the item they would play.
    for (SpeedButton* button : {sbPlay, sbPause, sbStop, sbRewind, sbPrevious, sbNext}) {
        const TAction* action = button == sbPlay       ? Action(Command::AudioPlay)
                                : button == sbPause    ? Action(Command::AudioPause)
                                : button == sbStop     ? Action(Command::AudioStop)
                                : button == sbRewind   ? Action(Command::AudioRewind)
                                : button == sbPrevious ? Action(Command::AudioPrevious)
                                                       : Action(Command::AudioNext);
        const QString hint = StripAmpersands(action->text());
        if (!hint.isEmpty()) SetHint(button, hint + u'|');
    }
    // Runs after the loop so Play, Next and Previous take their tool tips, naming the item they
    // would play, wherever those tips are not empty.
    UpdateButtonHints();

    // The pointing cursor shows that a click on the bar seeks, which ProgressBarMouseDown allows
    // only while playing or paused.
    ProgressBar->setCursor(PlayerActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // The pop-up must exist before the Quick Select block below passes its setting on through
    // QuickSelectExecute.
    CreatePopupWindow();

    // Quick Select concerns the pop-up alone while the palette exists, and starts on.
    if (TAction* quick = Action(Command::ViewQuickSelect)) {
        // Both the checked state and the handler are kept so FormDestroy can put them back;
        // meanwhile the action only feeds the pop-up.
        SavedQuickSelect = quick->isChecked();
        FSavedQuickSelectExecute = quick->OnExecute;
        quick->OnExecute = [this](TAction*) { QuickSelectExecute(); };
        quick->setChecked(true);
        QuickSelectExecute();
    }

    UpdatePLButtons();
    // The external button is shown only while the host has playlist windows; when it shows, Info
    // widens by the button's width.
    const bool external = IsButtonAvailable(sbExternal);
    sbExternal->setVisible(external);
    if (external) Info->resize(Info->width() + sbExternal->width(), Info->height());
    // Must run before the place is chosen, because GetSpecialXPos reads the arranged width.
    ArrangeControls();

    // Without a stored place the palette starts at the spot it snaps to on the top edge, for
    // its width as arranged. A stored place may lie on a screen that is gone.
    const QPoint place = stored ? *stored : QPoint(GetSpecialXPos(), 0);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    // The rectangle is fitted against every screen's free area, so a place stored on a screen that
    // has since gone is brought back onto one.
    move(FitOnScreens(QRect(place, size()), areas).topLeft());

    // The menu command that opens the palette is hidden while it exists; FormDestroy shows it
    // again.
    if (TAction* view = Action(Command::ViewFloatingPalette)) view->setVisible(false);
}

void TfrmFloatingPal::ArrangeControls() {
    using K = PaletteControlKind;
    // Every control in left-to-right order with the kind the layout function spaces it by; the
    // indexes of Lefts match this list.
    const std::vector<std::pair<QWidget*, K>> order = {
        {sbPlay, K::Button},     {sbPlayList, K::Button},     {sbBrowser, K::Button},
        {sbExternal, K::Button}, {Bevel1, K::Bevel},          {sbPause, K::Button},
        {sbStop, K::Button},     {sbRewind, K::Button},       {Bevel2, K::Bevel},
        {sbPrevious, K::Button}, {sbNext, K::Button},         {ProgressBar, K::ProgressBar},
        {Progress, K::Label},    {mpcGeneric, K::TimeButton}, {sbClose, K::CloseButton}};
    std::vector<PaletteControl> controls;
    for (const auto& [control, kind] : order)
        controls.push_back({kind, control->width(), !control->isHidden()});
    const PaletteArrangement arranged = ArrangePaletteControls(controls, Panel->width());
    for (std::size_t i = 0; i < order.size(); ++i)
        if (arranged.Lefts[i] >= 0) order[i].first->move(arranged.Lefts[i], order[i].first->y());
    resize(arranged.ClientWidth, kHeight);
    // Fixed, so the palette cannot be resized by hand; only ArrangeControls changes its width.
    setFixedSize(arranged.ClientWidth, kHeight);
    Container->resize(arranged.ContainerWidth, kHeight);
    TiledBitmap->setGeometry(Container->rect());
}

// --- Showing and closing -------------------------------------------------------------------------

void TfrmFloatingPal::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // FormShow runs only on the first show; later shows, such as after a minimise, reload nothing.
    if (FFirstShow) {
        FFirstShow = false;
        GuardHandler([this] { FormShow(); });
    }
}

void TfrmFloatingPal::FormShow() {
    // The stored type passes through SetProgressType, so a value out of range becomes the percent
    // type.
    SetProgressType(FHost.StoredProgressType());
    // A picture that cannot be read leaves the palette plain.
    const QString background = FHost.PaletteBackgroundFile();
    // An empty path keeps the palette plain; a picture that cannot be read does too.
    if (!background.isEmpty()) TiledBitmap->LoadBitmap(background);
    TiledBitmap->update();
    if (PlayerActive()) {
        const QString text = FHost.PlayingItemText();
        // The item text gets a leading space and is cut with an ellipsis to Info's width.
        Info->setText(
            EllipsizeText(Info->width(), Info->fontMetrics(), QStringLiteral(" ") + text));
        // A negative percent means the host has no position, so the bar keeps its value.
        if (const int percent = FHost.PositionPercent(); percent >= 0)
            ProgressBar->setValue(percent);
        UpdateProgress();
    }
    mpcGeneric->UpdateGlyph();
    // Passing false still shows the buttons when nothing plays or the pointer is over the palette.
    ShowControls(false);
}

void TfrmFloatingPal::closeEvent(QCloseEvent* Event) {
    QWidget::closeEvent(Event);
    // FClosing makes a second close event do nothing more, so the pop-up is closed, the type
    // stored and deletion scheduled once.
    if (FClosing) return;
    FClosing = true;
    // The pop-up goes with the palette; its loop then ends and hands its list back.
    GuardHandler([this] { ClosePopupWindow(); });
    GuardHandler([this] { FormClose(); });
    // Freed once the close has run to its end; the window is gone from the screen already.
    deleteLater();
}

void TfrmFloatingPal::FormClose() {
    // Read back by the next palette's FormShow through StoredProgressType.
    FHost.StoreProgressType(FProgressType);
}

void TfrmFloatingPal::FormDestroy() {
    // The position only: the size is the palette's own.
    {
        TRegIniFile registry(PlacementKey());
        // Written as text, which FormCreate trims and parses back.
        registry.WriteString(sFloatingPalette, QStringLiteral("Left"), QString::number(x()));
        registry.WriteString(sFloatingPalette, QStringLiteral("Top"), QString::number(y()));
    }
    if (TAction* quick = Action(Command::ViewQuickSelect)) {
        quick->OnExecute = FSavedQuickSelectExecute;
        quick->setChecked(SavedQuickSelect);
    }
    if (TAction* view = Action(Command::ViewFloatingPalette)) view->setVisible(true);
    // Removes the application-state connection made in FormCreate.
    disconnect(qApp, nullptr, this, nullptr);
    // Removed here too, in case the palette is destroyed while SetBusy(true) still has the filter
    // installed.
    qApp->removeEventFilter(this);

    ReleasePopupWindow();

    // Cleared only when it still points at this palette, so a newer palette keeps its pointer.
    if (frmFloatingPal == this) frmFloatingPal = nullptr;
    // The second argument is true only when the application is neither closing down nor
    // terminated.
    FHost.PaletteClosed(this, !QCoreApplication::closingDown() &&
                                  !(Application() && Application()->Terminated()));
}

// --- Controls ------------------------------------------------------------------------------------

TAction* TfrmFloatingPal::Action(Command Which) const {
    // Every command goes through the host's controller; callers that may meet a missing action
    // check the pointer for null.
    return FHost.Control().Action(Which);
}

bool TfrmFloatingPal::PlayerActive() const {
    // No player counts as inactive; only playing and paused count as active.
    TPlayer* player = FHost.Player();
    if (!player) return false;
    const TPlayState state = player->GetPlayState();
    return state == psPlaying || state == psPaused;
}

bool TfrmFloatingPal::ReadWorkArea(QRect& Area) const {
    // Takes the screen under the mouse, then the palette's own, then the primary one; false only
    // when there is no screen at all.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    Area = screen->availableGeometry();
    return true;
}

int TfrmFloatingPal::GetSpecialXPos() {
    QRect area;
    // No screen means no snap spot, so creation fails with ETAVError instead of placing the
    // palette.
    if (!ReadWorkArea(area))
        throw ETAVError(
            QStringLiteral("TfrmFloatingPal.GetSpecialXPos: SystemParametersInfo failed"));
    // The width of a title bar's button: as high as the title bar itself.
    const int button = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return PaletteSpecialXPos(WorkAreaOf(area), button, width());
}

void TfrmFloatingPal::ShowControls(bool ShowButtons) {
    // The buttons show whenever nothing is playing or paused, since Info would then have nothing
    // to tell.
    if (!PlayerActive()) ShowButtons = true;
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    // The edges count as inside.
    if (pointer.x() >= 0 && pointer.y() >= 0 && pointer.x() <= width() && pointer.y() <= height())
        ShowButtons = true;
    for (SpeedButton* button :
         {sbPlay, sbPlayList, sbBrowser, sbExternal, sbPause, sbStop, sbRewind, sbPrevious, sbNext})
        button->setVisible(ShowButtons && IsButtonAvailable(button));
    Bevel1->setVisible(ShowButtons);
    Bevel2->setVisible(ShowButtons);
    // Info shows exactly when the buttons do not.
    Info->setVisible(!ShowButtons);
}

bool TfrmFloatingPal::IsButtonAvailable(const QWidget* Button) const {
    // Only the external button is conditional: it needs at least one playlist window in the host.
    if (Button == sbExternal) return FHost.PlayListWindowCount() > 0;
    return true;
}

void TfrmFloatingPal::SetProgressType(int Type) {
    // Any type outside the known range falls back to the percent type; for example a stored 7
    // becomes percent.
    FProgressType = Type >= ptPercent && Type <= ptRemaining ? Type : ptPercent;
}

void TfrmFloatingPal::UpdateProgress() {
    QString text;
    if (FProgressType == ptPercent) {
        text = FHost.PositionPercentText();
    } else {
        // The time types are passed to StatusTimeText one below their own value.
        text = FHost.StatusTimeText(FProgressType - 1);
    }
    Progress->setText(text);
    SetHint(Progress, ProgressTypeHint(FProgressType));
}

void TfrmFloatingPal::UpdatePLButtons() {
    TPlayList* playing = FHost.PlayingPL();
    const auto load = [playing](SpeedButton* Button, const QString& Name, bool Playing) {
        // The glyph name gets "_PLAYING" when its list is the one playing, and the name is also
        // kept in the "Glyph" property.
        Button->setIcon(QIcon(PaletteGlyph(Playing ? Name + QStringLiteral("_PLAYING") : Name)));
        Button->setProperty("Glyph", Playing ? Name + QStringLiteral("_PLAYING") : Name);
    };
    bool external = false;
    // With no playing list all three buttons show their plain glyphs; otherwise the external
    // button lights when any playlist window holds the playing list.
    if (playing)
        for (TPlayList* list : FHost.PlayListWindowLists())
            external = external || list == playing;
    load(sbPlayList, QStringLiteral("LEFT_PL"), playing && playing == FHost.GetPlayListPL());
    load(sbBrowser, QStringLiteral("RIGHT_PL"), playing && playing == FHost.GetBrowserPL());
    load(sbExternal, QStringLiteral("EXTERNAL_PL"), external);
}

void TfrmFloatingPal::UpdateButtonHints() {
    const std::pair<SpeedButton*, TAction*> buttons[] = {
        {sbPlay, Action(Command::AudioPlay)},
        {sbNext, Action(Command::AudioNext)},
        {sbPrevious, Action(Command::AudioPrevious)}};
    for (const auto& [button, action] : buttons) {
        // The tool button shows the action's hint: the short part as its tip.
        const QString hint = StripAmpersands(action->toolTip()) + u'|' + action->statusTip();
        if (!action->toolTip().isEmpty()) SetHint(button, hint);
    }
}

void TfrmFloatingPal::SuppressEscShortCut(bool Flag) {
    // While busy, Esc must not close the palette; eventFilter sends it on to the main window.
    mitClose->setShortcut(Flag ? QKeySequence() : QKeySequence(Qt::Key_Escape));
}

void TfrmFloatingPal::SetProgressText(const QString& Text) {
    Progress->setText(Text);
}

void TfrmFloatingPal::SetProgressPosition(int Percent) {
    // For example 130 shows as 100 and -5 as 0.
    ProgressBar->setValue(std::clamp(Percent, 0, 100));
    // A bar this short repaints by itself only when its fill grows by a whole chunk of the
    // style (a fifth of the bar here), so that its fill would trail the percentage beside it.
    ProgressBar->update();
}

void TfrmFloatingPal::SetProgressEnabled(bool Enabled) {
    ProgressBar->setEnabled(Enabled);
}

void TfrmFloatingPal::SetBusy(bool Busy) {
    // Disables the whole palette, its buttons included, while the main window works.
    setEnabled(!Busy);
    SuppressEscShortCut(Busy);
    // A disabled window gets no keys: Esc must still reach the cancel handling.
    if (Busy)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TfrmFloatingPal::StateChanged(bool StopEnabled) {
    // Only the cursor follows the Stop state; seeking itself is still gated by PlayerActive.
    ProgressBar->setCursor(StopEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    UpdatePLButtons();
}

void TfrmFloatingPal::PauseDown(bool Down) {
    if (sbPause->isCheckable()) sbPause->setChecked(Down);
}

void TfrmFloatingPal::ShowProgress(int Percent, const QString& PercentText) {
    // The bar always follows; the text changes only in percent mode, and ShowTimes covers the
    // other modes.
    SetProgressPosition(Percent);
    if (ProgressType() == ptPercent) SetProgressText(PercentText);
}

void TfrmFloatingPal::ShowTimes(qint64 Length, qint64 Position, qint64 Remaining) {
    // Slot 0 is -1, so percent mode never writes a time; a time of -1 means unknown and leaves the
    // text. For example in Remaining mode with Remaining 65000, the text becomes
    // MSecsToHMS(65000).
    const qint64 times[] = {-1, Length, Position, Remaining};
    const int type = ProgressType();
    if (type >= ptLength && type <= ptRemaining && times[type] != -1)
        SetProgressText(MSecsToHMS(times[type]));
}

void TfrmFloatingPal::EnableProgress(bool Enabled) {
    // Disabling resets the bar and the text; enabling leaves both until the next ShowProgress or
    // ShowTimes.
    if (!Enabled) {
        SetProgressPosition(0);
        SetProgressText(QStringLiteral("N / A"));
    }
    SetProgressEnabled(Enabled);
}

// --- Handlers
// --------------------------------------------------------------------------------------

void TfrmFloatingPal::ProgressClick() {
    // Cycles to the next type, then refreshes the text and the time button's glyph so the two
    // agree.
    SetProgressType(NextProgressType(FProgressType));
    UpdateProgress();
    mpcGeneric->UpdateGlyph();
}

void TfrmFloatingPal::mitProgressClick(int Tag) {
    // The tag comes from the menu item and still passes through SetProgressType.
    SetProgressType(Tag);
    UpdateProgress();
    mpcGeneric->UpdateGlyph();
}

void TfrmFloatingPal::ProgressTypePopupMenuPopup() {
    for (QAction* item : ProgressTypePopupMenu->actions())
        item->setChecked(ActionTag(item) == FProgressType);
}

void TfrmFloatingPal::mpcGenericSenderEvent(QObject*& Sender) {
    // The time button acts for the host's status time button of the current type when the host has
    // one; otherwise the sender stays as it was.
    if (QObject* button = FHost.StatusTimeButton(FProgressType)) Sender = button;
}

void TfrmFloatingPal::mpcGenericGetPLChecked(QObject* Sender, bool& Checked) {
    FHost.GetStatusTimeChecked(Sender, Checked);
}

void TfrmFloatingPal::mpcGenericSetPLChecked(QObject* Sender, bool Checked) {
    FHost.SetStatusTimeChecked(Sender, Checked);
}

void TfrmFloatingPal::mpcGenericPopup() {
    // Indexed by the progress type in the order of the menu's tags: the percent slot and the
    // position slot both show the position state.
    static const TItemState states[] = {ssPosition, ssLength, ssPosition, ssRemaining};
    mpcGeneric->SetState(states[FProgressType]);
}

void TfrmFloatingPal::ProgressBarMouseDown(Qt::MouseButton Button, int X) {
    // Other buttons, or a click while nothing plays or is paused, do nothing.
    if (Button != Qt::LeftButton || !PlayerActive()) return;
    // The click's x is turned into a percentage of the bar's width, and the host seeks there.
    FHost.SeekToPercent(PaletteSeekPercent(X, ProgressBar->width()));
}

void TfrmFloatingPal::PanelMouseDown(QPoint Local) {
    // The press point inside the handle, kept so the palette moves with the pointer at the same
    // grip.
    DragOffset = Local;
}

void TfrmFloatingPal::PanelMouseMove(QPoint Screen) {
    QRect area;
    // Without a screen the move is dropped and the palette stays put.
    if (!ReadWorkArea(area)) return;
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int special = PaletteSpecialXPos(WorkAreaOf(area), caption, width());
    // The new place comes from the pointer, the grip offset, the work area and the snap spot on
    // the top edge that FormCreate also uses.
    move(PaletteDragPosition(Screen, DragOffset, WorkAreaOf(area), caption, size(), special));
}

void TfrmFloatingPal::PopupMenuPopup() {
    FHost.UpdateAudioActions();
}

void TfrmFloatingPal::QuickSelectExecute() {
    // Passes the action's current checked state to the pop-up; FormCreate sent Quick Select's own
    // executes here.
    if (TAction* quick = Action(Command::ViewQuickSelect)) SetPopupQuickSelect(quick->isChecked());
}

void TfrmFloatingPal::Minimize1Click() {
    showMinimized();
}

void TfrmFloatingPal::sbCloseClick() {
    // Goes through closeEvent, which does the closing work once.
    close();
}

// --- Events
// ----------------------------------------------------------------------------------------

void TfrmFloatingPal::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    // Entering while Info shows brings the buttons back; leaving hides them again only if
    // ShowControls still finds the player active.
    if (Info->isVisible()) GuardHandler([this] { ShowControls(true); });
}

void TfrmFloatingPal::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    if (!Info->isVisible()) GuardHandler([this] { ShowControls(false); });
}

void TfrmFloatingPal::contextMenuEvent(QContextMenuEvent* Event) {
    // The main menu opens wherever the user right-clicks on the palette.
    PopupMenu->exec(Event->globalPos());
}

bool TfrmFloatingPal::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (Watched == Panel) {
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->button() == Qt::LeftButton) {
                // FDragging is set only by a left press on the handle; moves are taken only while
                // it is set and the left button is held, and any release clears it.
                FDragging = true;
                GuardHandler([this, mouse] { PanelMouseDown(mouse->position().toPoint()); });
                // Taking the press keeps the handle from handling it further.
                return true;
            }
        } else if (type == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (FDragging && (mouse->buttons() & Qt::LeftButton)) {
                GuardHandler([this, mouse] { PanelMouseMove(mouse->globalPosition().toPoint()); });
                return true;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            FDragging = false;
        }
    } else if (Watched == ProgressBar && type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        GuardHandler([this, mouse] {
            ProgressBarMouseDown(mouse->button(), mouse->position().toPoint().x());
        });
        return true;
    } else if (Watched == Progress && type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // A left release counts as a click only inside the label, so dragging off it cancels.
        if (mouse->button() == Qt::LeftButton &&
            Progress->rect().contains(mouse->position().toPoint())) {
            GuardHandler([this] { ProgressClick(); });
            return true;
        }
    } else if (type == QEvent::Hide && FPopupLoop && IsPopupWindow(Watched)) {
        // The pop-up's local event loop ends when the pop-up hides.
        FPopupLoop->quit();
    } else if ((type == QEvent::Move || type == QEvent::Show) && FPlacePopup &&
               IsPopupWindow(Watched)) {
        // The window manager frames the pop-up after it is mapped and tells its frame without
        // an event of the window's own: the place is looked at again a moment later.
        const std::function<void()> place = FPlacePopup;
        // Called through a copy, so the function stays alive even if the call replaces or clears
        // FPlacePopup.
        place();
        if (type == QEvent::Show)
            for (int delay : {50, 250})
                QTimer::singleShot(delay, this, [this] {
                    if (FPlacePopup) GuardHandler([this] { FPlacePopup(); });
                });
    } else if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !isEnabled()) {
        // While the main window is busy, Esc in the palette goes to the main window, whose
        // handling cancels the lists' work; the palette stays.
        auto* key = static_cast<QKeyEvent*>(Event);
        auto* widget = qobject_cast<QWidget*>(Watched);
        // Only Esc from a widget inside this palette is caught; a press becomes a new Esc press
        // sent to the owner, and the release is swallowed without being sent.
        if (key->key() == Qt::Key_Escape && widget && widget->window() == this) {
            if (type == QEvent::KeyPress) {
                QKeyEvent forwarded(QEvent::KeyPress, Qt::Key_Escape, key->modifiers());
                QCoreApplication::sendEvent(FHost.PaletteOwner(), &forwarded);
            }
            key->accept();
            return true;
        }
    }
    // Everything else goes on to normal handling.
    return QWidget::eventFilter(Watched, Event);
}
