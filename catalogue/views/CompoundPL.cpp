// The play-list pane: header, location combo box, list and buttons.

#include "base/LnkLabel.h"
#include "base/SpeedButton.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QListView>
#include <QMenu>
#include <QMetaMethod>
#include <QTreeView>
#include <utility>

namespace {

// The buttons' size, the class library's for a speed button.
constexpr int kButtonWidth = 23;
// Resize lays out by the buttons' width only; the height is applied once, in setUp.
constexpr int kButtonHeight = 22;

} // namespace

TCompoundPL::TCompoundPL(QWidget* Parent) : TTransparentContainer(Parent) {
    // A starting size; the Resize call at the end fits the children into it.
    resize(200, 200);

    FHeader = new TLinkLabel(this);
    FHeader->setObjectName(QStringLiteral("Header"));
    FHeader->SetTransparent(true);
    // Gives the header its one-line height now, because Resize reads that height.
    FitHeader();

    FComboBox = new TPLComboBox(this);
    FComboBox->setObjectName(QStringLiteral("ComboBox"));
    FComboBox->SetFlat(false);

    FPlayList = new TPlayList(this);
    FPlayList->setObjectName(QStringLiteral("PlayList"));
    FPlayList->SetComboBox(FComboBox);
    // The list's info changes refresh the counts in the header.
    connect(FPlayList, &TPlayList::InfoChange, this, [this] { InfoChange(); });
    // Must come after both the list and the combo box exist, since it connects signals from each.
    ForwardListSignals();
    connect(FPlayList, &TPlayList::Entered, this, [this] { DoEnter(); });
    // Focusing the pane focuses its list; Tab goes from the combo box to the list.
    setFocusProxy(FPlayList);
    setTabOrder(FComboBox, FPlayList);

    // The short hint goes to the tooltip and the accessible name, and the long hint to the status
    // tip.
    const auto setUp = [this](SpeedButton* Button, const char* Name, const QString& Hint,
                              const QString& Glyph, void (TCompoundPL::*Click)()) {
        Button->setObjectName(QLatin1String(Name));
        Button->setToolTip(GetShortHint(Hint));
        Button->setStatusTip(GetLongHint(Hint));
        Button->setAccessibleName(GetShortHint(Hint));
        const QPixmap glyph = LoadGlyph(Glyph);
        Button->setIcon(QIcon(glyph));
        // The icon is shown at the glyph's own pixel size, so it is not scaled.
        Button->setIconSize(glyph.size());
        // Every button gets the same fixed size; Resize reads it back as bw.
        Button->resize(kButtonWidth, kButtonHeight);
        // The click runs the given member function on this pane, inside GuardHandler.
        connect(Button, &QAbstractButton::clicked, this,
                [this, Click] { GuardHandler([this, Click] { (this->*Click)(); }); });
    };
    FUpButton = new SpeedButton(this);
    setUp(FUpButton, "UpButton", QStringLiteral("Move up one level|"), QStringLiteral("UP"),
          &TCompoundPL::UpButtonClick);
    FNewFolderButton = new SpeedButton(this);
    setUp(FNewFolderButton, "NewFolderButton", QStringLiteral("Create new folder|"),
          QStringLiteral("NEWFOLDER"), &TCompoundPL::NewFolderButtonClick);
    FMoveUpButton = new TTimerSpeedButton(this);
    FMoveUpButton->SetAllowTimer(true);
    setUp(FMoveUpButton, "MoveUpButton", QStringLiteral("Move selected items up|"),
          QStringLiteral("MOVEUP"), &TCompoundPL::MoveUpButtonClick);
    FMoveDownButton = new TTimerSpeedButton(this);
    FMoveDownButton->SetAllowTimer(true);
    setUp(FMoveDownButton, "MoveDownButton", QStringLiteral("Move selected items down|"),
          QStringLiteral("MOVEDOWN"), &TCompoundPL::MoveDownButtonClick);
    FRemoveButton = new SpeedButton(this);
    setUp(FRemoveButton, "RemoveButton", QStringLiteral("Remove selected items|"),
          QStringLiteral("REMOVE"), &TCompoundPL::RemoveButtonClick);

    // The combo box, its in-place editor or its drop-down taking the focus enters the pane.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        // Now is null when the focus leaves the application. Handlers that fire during destruction
        // do nothing.
        if (FDestroying || !FComboBox || !Now) return;
        // Counts the combo box itself and any widget inside it, such as its in-place editor.
        const auto inCombo = [this](QWidget* W) {
            return W && (W == FComboBox || FComboBox->isAncestorOf(W));
        };
        // Enter is raised only when the focus arrives from outside. A move from the list to the
        // editor raises it; a move from the editor to the combo box does not.
        if (inCombo(Now) && !inCombo(Old)) GuardHandler([this] { DoEnter(); });
    });

    // The context menu over either view of the list, from the mouse or the keyboard.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FPlayList->ReportView()),
                                    static_cast<QAbstractItemView*>(FPlayList->IconView())}) {
        if (!view) continue;
        // The filter goes on both the view and its viewport, so a menu event is caught wherever it
        // is delivered.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    Resize();
}

TCompoundPL::~TCompoundPL() {
    // Set first, so signals and focus changes that fire while the children are deleted are
    // ignored.
    FDestroying = true;
    // Each pointer is nulled before its widget is deleted, so a handler reached during the
    // deletion sees null. The list goes first, so its signals stop before the rest are deleted.
    delete std::exchange(FPlayList, nullptr);
    delete std::exchange(FComboBox, nullptr);
    delete std::exchange(FHeader, nullptr);
    delete std::exchange(FUpButton, nullptr);
    delete std::exchange(FNewFolderButton, nullptr);
    delete std::exchange(FMoveUpButton, nullptr);
    delete std::exchange(FMoveDownButton, nullptr);
    delete std::exchange(FRemoveButton, nullptr);
}

void TCompoundPL::CreateWnd() {
    if (!FPlayList) return;
    // Drops the previous connection, so calling CreateWnd again does not connect twice.
    disconnect(FButtonStatus);
    FButtonStatus =
        connect(FPlayList, &TPlayList::ChangeButtonStatus, this, [this] { UpdateButtons(); });
    // Keeps the one-line height that FitHeader gave the header.
    FHeader->SetAutoHeight(false);
    // Lays out first, then fills the header and the button states from the list.
    Resize();
    UpdateHeader();
    UpdateButtons();
}

// One line of text; the header keeps that height, whatever its text.
void TCompoundPL::FitHeader() {
    // One line's height plus one pixel; the width follows the pane.
    if (FHeader) FHeader->resize(width(), QFontMetrics(FHeader->font()).height() + 1);
}

void TCompoundPL::changeEvent(QEvent* Event) {
    TTransparentContainer::changeEvent(Event);
    if (Event->type() != QEvent::FontChange) return;
    // FitHeader comes before Resize, because Resize places the combo box below the header's
    // height.
    FitHeader();
    Resize();
}

void TCompoundPL::Resize() {
    // Returns until every child exists, and again once the destructor has nulled them.
    if (!FPlayList || !FComboBox || !FHeader || !FUpButton || !FNewFolderButton || !FMoveUpButton ||
        !FMoveDownButton || !FRemoveButton)
        return;
    const int bw = FUpButton->width();
    FHeader->setGeometry(0, 0, width(), FHeader->height());
    const int comboTop = FHeader->height();
    // Leaves room for five buttons and 12 pixels of gaps. With a pane 200 wide and bw 23, the
    // combo box is 73 wide and the buttons sit at 77, 100, 127, 150 and 177, so the last one ends
    // at 200.
    FComboBox->setGeometry(0, comboTop, width() - 5 * bw - 12, FComboBox->sizeHint().height());
    // Places Button at Left on the combo box's top and answers its right edge, where the next
    // button goes.
    const auto place = [comboTop](QWidget* Button, int Left) {
        Button->move(Left, comboTop);
        return Left + Button->width();
    };
    int left = place(FUpButton, FComboBox->x() + FComboBox->width() + 4);
    left = place(FNewFolderButton, left);
    // Move down sits to the left of Move up, each group 4 pixels from the last.
    left = place(FMoveDownButton, left + 4);
    left = place(FMoveUpButton, left);
    place(FRemoveButton, left + 4);
    // The list starts 4 pixels below the combo box and fills the rest of the pane.
    const int listTop = comboTop + FComboBox->height() + 4;
    FPlayList->setGeometry(0, listTop, width(), height() - listTop);
}

// --- Forwarded properties ------------------------------------------------------------------------

void TCompoundPL::SetRegKey(const QString& Key) {
    FRegKey = Key;
    // The key is kept even without a list and is passed to both the list and the combo box.
    if (FPlayList) FPlayList->SetRegKey(Key);
    if (FComboBox) FComboBox->SetRegKey(Key);
}

QString TCompoundPL::FileName() const {
    return FPlayList ? FPlayList->FileName() : QString();
}

void TCompoundPL::SetFileName(const QString& Path) {
    if (FPlayList) FPlayList->SetFileName(Path);
}

TPlayModes TCompoundPL::PlayMode() const {
    // The play mode is kept in the list's document; with no list, the set is empty.
    return FPlayList ? FPlayList->Document()->PlayMode() : TPlayModes();
}

void TCompoundPL::SetPlayMode(TPlayModes Value) {
    if (FPlayList) FPlayList->Document()->SetPlayMode(Value);
}

// --- Header and buttons --------------------------------------------------------------------------

void TCompoundPL::SetActive(bool Value) {
    FActive = Value;
    // Being active shows the header prefix in bold.
    UpdateHeader();
}

QString TCompoundPL::HeaderText() const {
    if (!FPlayList) return QString();
    QString prefix = IsPlayListLocation(FPlayList->GetLocation()) ? QStringLiteral("Play List:")
                                                                  : QStringLiteral("Browser:");
    // The header caption is rich text, so <B> makes the prefix bold.
    if (FActive) prefix = QStringLiteral("<B>") + prefix + QStringLiteral("</B>");
    const int focused = FPlayList->GetItemIndex();
    // Focused index 4 of 10 items with 2 selected gives "Play List: 5 of 10, 2 selected"; no focus
    // (-1) shows 0.
    return QStringLiteral("%1 %2 of %3, %4 selected")
        .arg(prefix)
        .arg(focused < 0 ? 0 : focused + 1)
        .arg(FPlayList->GetCount())
        .arg(FPlayList->SelCount());
}

void TCompoundPL::UpdateHeader() {
    if (!FHeader || !FPlayList || FDestroying) return;
    FHeader->SetCaption(HeaderText());
}

void TCompoundPL::UpdateButtons() {
    if (FPlayList) {
        const TLocationKind location = FPlayList->GetLocation();
        const int focused = FPlayList->GetItemIndex();
        // Moving needs a location that is not virtual, a selection, and a valid focused row.
        const bool canMoveSelection = !IsVirtualLocation(location) && FPlayList->SelCount() > 0 &&
                                      FPlayList->IsValidIndex(focused);
        if (FUpButton) FUpButton->setEnabled(location != lkRoot);
        if (FMoveUpButton) FMoveUpButton->setEnabled(canMoveSelection && focused != 0);
        // With 5 items and row 4 focused, Move down is off; with row 0 focused, Move up is off.
        if (FMoveDownButton)
            FMoveDownButton->setEnabled(canMoveSelection && focused + 1 != FPlayList->GetCount());
        if (FRemoveButton)
            FRemoveButton->setEnabled(canMoveSelection && IsPlayListLocation(location));
        if (FNewFolderButton) FNewFolderButton->setEnabled(IsFolderLocation(location));
    }
    // Emitted even without a list, so the host can update its own controls.
    emit ChangeButtonStatus(this);
}

void TCompoundPL::InfoChange() {
    if (!FDestroying) UpdateHeader();
}

void TCompoundPL::DoEnter() {
    if (!FDestroying) emit Enter(this);
}

// --- Buttons ------------------------------------------------------------------------------------

void TCompoundPL::UpButtonClick() {
    if (FPlayList) FPlayList->UpOneLevel();
}

void TCompoundPL::NewFolderButtonClick() {
    if (FPlayList) FPlayList->NewFolder();
}

void TCompoundPL::MoveUpButtonClick() {
    if (FPlayList) FPlayList->MoveSelectionUp();
}

void TCompoundPL::MoveDownButtonClick() {
    if (FPlayList) FPlayList->MoveSelectionDown();
}

// The selected entries only, and only in a play list.
void TCompoundPL::RemoveButtonClick() {
    if (FPlayList) FPlayList->RemoveItems(false, false);
}

// --- Context menu -------------------------------------------------------------------------------

QMenu* TCompoundPL::PopupMenu() const {
    return FPopupMenu;
}

void TCompoundPL::SetPopupMenu(QMenu* Menu) {
    FPopupMenu = Menu;
}

bool TCompoundPL::eventFilter(QObject* Watched, QEvent* Event) {
    // Takes over context menus from the filtered views. From the mouse, the menu opens at the
    // pointer's global position.
    if (Event->type() == QEvent::ContextMenu && !FDestroying && FPlayList) {
        auto* event = static_cast<QContextMenuEvent*>(Event);
        QPoint pos = event->globalPos();
        if (event->reason() == QContextMenuEvent::Keyboard) {
            // From the keyboard the menu opens at the focused row, or at the list's corner.
            QAbstractItemView* view = FPlayList->ActiveView();
            const QModelIndex current = view ? view->currentIndex() : QModelIndex();
            const QRect row = current.isValid() ? view->visualRect(current) : QRect();
            // From the keyboard, the menu opens at the bottom-left of the current row, or at the
            // viewport's top-left when no row is current.
            pos = view ? view->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft()
                                                                     : QPoint(0, 0))
                       : pos;
        }
        GuardHandler([this, pos] { PopupContextMenu(pos); });
        // Returning true stops the view's own context-menu handling.
        return true;
    }
    return TTransparentContainer::eventFilter(Watched, Event);
}

void TCompoundPL::PopupContextMenu(const QPoint& Pos) {
    // A ContextPopup handler may delete the pane or change its menu, so self and the menu are
    // checked after the emit.
    const QPointer<TCompoundPL> self(this);
    emit ContextPopup(this, Pos);
    if (!self || FDestroying || !FPopupMenu) return;
    // exec blocks until the menu closes.
    FPopupMenu->exec(Pos);
}

// --- The list's events --------------------------------------------------------------------------

void TCompoundPL::ForwardListSignals() {
    // The list's notifications go on as the pane's own, the list staying the sender.
    connect(FPlayList, &TPlayList::StatusChange, this, &TCompoundPL::StatusChange);
    connect(FPlayList, &TPlayList::SaveCDDBData, this, &TCompoundPL::SaveCDDBData);
    // The combo box's SaveCDDBData leaves as the same pane signal.
    connect(FComboBox, &TPLComboBox::SaveCDDBData, this, &TCompoundPL::SaveCDDBData);
    connect(FPlayList, &TPlayList::ItemToPlay, this, &TCompoundPL::ItemToPlay);
    connect(FPlayList, &TPlayList::DisplaySaveDialog, this, &TCompoundPL::DisplaySaveDialog);
    connect(FPlayList, &TPlayList::AudioChange, this, &TCompoundPL::AudioChange);
    connect(FPlayList, &TPlayList::GetLengthDone, this, &TCompoundPL::GetLengthDone);
    connect(FPlayList, &TPlayList::Interval, this, &TCompoundPL::Interval);
    connect(FPlayList, &TPlayList::IntervalDone, this, &TCompoundPL::IntervalDone);
    connect(FPlayList, &TPlayList::NewCD, this, &TCompoundPL::NewCD);
    connect(FPlayList, &TPlayList::CDChange, this, &TCompoundPL::CDChange);
    connect(FPlayList, &TPlayList::StopPlaybackAndReleaseFileHandle, this,
            &TCompoundPL::StopPlaybackAndReleaseFileHandle);
    connect(FPlayList, &TPlayList::ResumePlaybackAndLockFile, this,
            &TCompoundPL::ResumePlaybackAndLockFile);
}

bool TCompoundPL::HearsItemToPlay() const {
    // True when anything is connected to the pane's ItemToPlay.
    return isSignalConnected(QMetaMethod::fromSignal(&TCompoundPL::ItemToPlay));
}

namespace {

template <typename Event> const Event& NoEvent() {
    // One empty event for each event type, so a pane with no list still answers a valid reference.
    static const Event none;
    return none;
}

} // namespace

// The host's questions reach the combo box's location lists too.

const BoundEvent<TGetCDDBDataEvent>& TCompoundPL::OnGetCDDBData() const {
    return FPlayList ? FPlayList->OnGetCDDBData : NoEvent<BoundEvent<TGetCDDBDataEvent>>();
}

void TCompoundPL::SetOnGetCDDBData(QObject* Context, TGetCDDBDataEvent Handler) {
    // The list gets a copy of Handler before the combo box is given the moved one, so the order of
    // these two lines matters.
    if (FPlayList) FPlayList->OnGetCDDBData.Set(Context, Handler);
    if (FComboBox) FComboBox->SetOnGetCDDBData(Context, std::move(Handler));
}

const BoundEvent<TGetLengthEvent>& TCompoundPL::OnGetLength() const {
    return FPlayList ? FPlayList->OnGetLength : NoEvent<BoundEvent<TGetLengthEvent>>();
}

void TCompoundPL::SetOnGetLength(QObject* Context, TGetLengthEvent Handler) {
    // Only the list asks for lengths; the combo box is not given this handler.
    if (FPlayList) FPlayList->OnGetLength.Set(Context, std::move(Handler));
}

const BoundEvent<TGetCDInfoEvent>& TCompoundPL::OnGetCDInfo() const {
    return FPlayList ? FPlayList->OnGetCDInfo : NoEvent<BoundEvent<TGetCDInfoEvent>>();
}

void TCompoundPL::SetOnGetCDInfo(QObject* Context, TGetCDInfoEvent Handler) {
    // Copied here for the same reason as in SetOnGetCDDBData: Handler is moved on the next line.
    if (FPlayList) FPlayList->OnGetCDInfo.Set(Context, Handler);
    if (FComboBox) FComboBox->SetOnGetCDInfo(Context, std::move(Handler));
}
