// The palette's list buttons and its pop-up play list: a play-list window of
// its own that shows another list's contents (borrowing them), sized to show
// every row when the screen has room, shown modally under the button, and
// handing the list's state, play and activity back when it closes.
#include "shell/playlists/FloatingPalette.h"

#include "base/SpeedButton.h"
#include "base/TAVError.h"
#include "base/ZRCustomListView.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "shell/playlists/PaletteGeometry.h"
#include "shell/playlists/PlayListWindow.h"
#include "shell/playlists/QuickSelect.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace {

// The pane that holds List, and the play-list window around it; nullptr for
// either when none.
TCompoundPL* PaneOfList(TPlayList* List) {
    for (QObject* parent = List ? List->parent() : nullptr; parent; parent = parent->parent())
        if (auto* pane = qobject_cast<TCompoundPL*>(parent)) return pane;
    return nullptr;
}

TfrmPlayList* WindowOfList(TPlayList* List) {
    for (QObject* parent = List ? List->parent() : nullptr; parent; parent = parent->parent())
        if (auto* window = qobject_cast<TfrmPlayList*>(parent)) return window;
    return nullptr;
}

// While the pop-up shows, the windows that were on the screen before it take no clicks or keys,
// as under a modal window, except the palette's close button: one click there closes the palette
// and the pop-up with it, which the toolkit's own modality would not let through. Windows that
// open later (a message box, a menu, the error window of a retried start) are left alone.
class PopupInputGuard : public QObject {
public:
    PopupInputGuard(const QWidget* Popup, const QWidget* Exempt) : FExempt(Exempt) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != Popup && top->isVisible()) FBlocked.emplace_back(top);
        qApp->installEventFilter(this);
    }
    ~PopupInputGuard() override { qApp->removeEventFilter(this); }
    PopupInputGuard(const PopupInputGuard&) = delete;
    PopupInputGuard& operator=(const PopupInputGuard&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!IsInput(Event->type()) || !Watched->isWidgetType()) return false;
        const auto* widget = static_cast<const QWidget*>(Watched);
        if (FExempt && (widget == FExempt || FExempt->isAncestorOf(widget))) return false;
        const QWidget* window = widget->window();
        return std::any_of(FBlocked.begin(), FBlocked.end(),
                           [window](const QPointer<QWidget>& Blocked) { return Blocked == window; });
    }

private:
    static bool IsInput(QEvent::Type Type) {
        switch (Type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

    QPointer<const QWidget> FExempt;
    std::vector<QPointer<QWidget>> FBlocked;
};

} // namespace

void TfrmFloatingPal::CreatePopupWindow() {
    // No owner: the palette frees it. The window itself hides its menu bar,
    // cannot dock and fits its tool bar to its buttons; it is placed by
    // ShowPlayListPopup, never centred.
    PopupWindow = FHost.NewPopupPlayList();
    PopupWindow->setObjectName(QStringLiteral("PopupWindow"));
    PopupWindow->installEventFilter(this);
}

void TfrmFloatingPal::ReleasePopupWindow() {
    // The playing list never stays on the pop-up's list, which goes now: it goes
    // back to the list the pop-up showed last, or to none when that has gone too.
    TPlayList* popupList = PopupWindow ? PopupWindow->GetPlayList() : nullptr;
    if (popupList && FHost.PlayingPL() == popupList) FHost.SetPlayingPL(PopupSource.data());
    delete PopupWindow.data();
}

void TfrmFloatingPal::ClosePopupWindow() {
    // The list goes back now: the palette may be freed before the pop-up's loop sees its end.
    if (PopupShowing()) PopupWindow->CloseWindow();
    EndPopup(PopupSource);
}

bool TfrmFloatingPal::IsPopupWindow(const QObject* Object) const {
    return Object && Object == PopupWindow.data();
}

void TfrmFloatingPal::SetPopupQuickSelect(bool On) {
    if (PopupWindow) SetQuickSelect(On, PopupWindow->GetPlayList());
}

bool TfrmFloatingPal::PopupShowing() const {
    return PopupWindow && PopupWindow->isVisible();
}

TPlayList* TfrmFloatingPal::GetPLFromSB(const QWidget* Button) {
    if (Button && Button == sbPlayList) return FHost.GetPlayListPL();
    if (Button && Button == sbBrowser) return FHost.GetBrowserPL();
    throw ETAVError(QStringLiteral("TfrmFloatingPal.GetPLFromSB: An invalid TSpeedButton called "
                                   "this routine, namely ") +
                    (Button ? Button->objectName() : QString()) + QStringLiteral("."));
}

void TfrmFloatingPal::DisplayPL(SpeedButton* Button) {
    const QPoint at = Button->mapToGlobal(QPoint(0, Button->height()));
    if (Button != sbExternal) {
        ShowPlayListPopup(GetPLFromSB(Button), at.x(), at.y());
        return;
    }
    const std::vector<TPlayList*> lists = FHost.PlayListWindowLists();
    if (lists.size() == 1) {
        ShowPlayListPopup(lists.front(), at.x(), at.y());
    } else if (lists.size() > 1) {
        ExtPLPopupMenuPopup();
        ExtPLPopupMenu->exec(at);
    }
}

void TfrmFloatingPal::ExtPLPopupMenuPopup() {
    ExtPLPopupMenu->clear();
    TPlayList* playing = FHost.PlayingPL();
    for (int tag = 0; tag < FHost.PlayListWindowCount(); ++tag) {
        TfrmPlayList* form = FHost.PlayListWindow(tag);
        if (!form) continue;
        QAction* item = ExtPLPopupMenu->addAction(form->windowTitle());
        SetActionTag(item, tag);
        const bool isPlaying = playing && form->GetPlayList() == playing;
        // The main tool bar's pictures of a play-list window, playing and not.
        item->setProperty("ImageIndex", isPlaying ? 30 : 29);
        item->setIcon(QIcon(PaletteGlyph(isPlaying ? QStringLiteral("EXTERNAL_PL_PLAYING")
                                                   : QStringLiteral("EXTERNAL_PL"))));
        // The item holds its window: the window list may change before the choice
        // is made.
        const QPointer<TfrmPlayList> held(form);
        connect(item, &QAction::triggered, this, [this, held] {
            GuardHandler([this, held] {
                if (!held) return;
                const QPoint at = sbExternal->mapToGlobal(QPoint(0, sbExternal->height()));
                ShowPlayListPopup(held->GetPlayList(), at.x(), at.y());
            });
        });
    }
}

int TfrmFloatingPal::PopupHeightNeeded() {
    TPlayList* list = PopupWindow ? PopupWindow->GetPlayList() : nullptr;
    if (!list) return 0;
    PopupHeightParts parts;
    parts.HorizontalScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (PopupWindow->ToolBar) parts.ToolBar = PopupWindow->ToolBar->sizeHint().height();
    if (TCompoundPL* pane = PopupWindow->Compound) parts.ListTop = list->mapTo(pane, QPoint()).y();
    if (PopupWindow->Buffer) parts.Buffer = PopupWindow->Buffer->height();
    if (PopupWindow->StatusBar) parts.StatusBar = PopupWindow->StatusBar->sizeHint().height();
    if (QTreeView* view = list->ReportView()) {
        parts.Header = view->header()->isHidden() ? 0 : view->header()->sizeHint().height();
        const int rows = view->model() ? view->model()->rowCount() : 0;
        parts.RowHeight = rows > 0 ? view->sizeHintForRow(0) : view->fontMetrics().height() + 4;
        parts.Count = rows;
    }
    return ::PopupHeightNeeded(parts);
}

int TfrmFloatingPal::PopupWidthNeeded(TPlayList* List) {
    std::vector<int> widths;
    const TPLColumns visible = List->VisibleColumns();
    for (int column = 0; column <= List->ColumnWidths().GetHighIndex(); ++column)
        if (visible.test(static_cast<std::size_t>(column)))
            widths.push_back(List->ColumnWidths().GetWidth(column));
    return ::PopupWidthNeeded(widths,
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

void TfrmFloatingPal::ShowPlayListPopup(TPlayList* List, int X, int Y) {
    if (!List || !PopupWindow) return;
    TPlayList* popupList = PopupWindow->GetPlayList();
    if (!popupList) return;
    PopupWindow->move(X, Y);
    QRect area;
    if (!ReadWorkArea(area)) return;

    const QPointer<TPlayList> list(List);
    const QPointer<TfrmFloatingPal> self(this);
    popupList->SetExtPL(List);
    PopupSource = List;
    if (FHost.PlayingPL() == List) FHost.SetPlayingPL(popupList);

    // The frame around the client is known once the window manager has framed the window; until
    // then the style's guess stands, and the place is worked out again when the frame is known.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QSize guess(2 * border,
                      style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * border);
    const QSize needed(PopupWidthNeeded(List), PopupHeightNeeded());
    const PaletteWorkArea work = WorkAreaOf(area);
    FPlacePopup = [this, work, X, Y, needed, guess] {
        const QSize real = PopupWindow->frameGeometry().size() - PopupWindow->geometry().size();
        const bool known = !real.isEmpty();
        // Placed once with the guess, and once more when the real frame is first known.
        if (known && FPopupFrameKnown) return;
        FPopupFrameKnown = known;
        const QSize frame = known ? real : guess;
        PopupWindow->resize(PlacePopup(work, X, Y, needed, frame).Client);
        // The window may not go below its least size (its tool bar's buttons): the right edge
        // is kept on the screen for the size it really got.
        PopupWindow->move(PlacePopup(work, X, Y, PopupWindow->size(), frame).FrameTopLeft);
    };
    FPopupFrameKnown = false;
    FPlacePopup();

    // Modal until it hides: Esc, its close box, playing an item with Quick Select on, or closing
    // the palette.
    QEventLoop loop;
    FPopupLoop = &loop;
    const PopupInputGuard guard(PopupWindow, sbClose);
    PopupWindow->show();
    PopupWindow->raise();
    PopupWindow->activateWindow();
    if (PopupWindow->isVisible()) loop.exec();
    if (!self) return;
    EndPopup(list);
}

void TfrmFloatingPal::EndPopup(TPlayList* List) {
    if (!FPopupLoop) return; // ended already
    FPopupLoop->quit();
    FPopupLoop = nullptr;
    FPlacePopup = nullptr;
    if (PopupWindow && PopupWindow->isVisible()) PopupWindow->hide();
    HandBack(List);
}

void TfrmFloatingPal::HandBack(TPlayList* List) {
    TPlayList* popupList = PopupWindow ? PopupWindow->GetPlayList() : nullptr;
    if (!List) {
        // The list went while the pop-up showed it: play that went on in the pop-up
        // belongs to no list now, as when a playing window is closed.
        if (popupList && FHost.PlayingPL() == popupList) FHost.SetPlayingPL(nullptr);
        UpdatePLButtons();
        return;
    }
    if (popupList) List->AssignFromExtPL(popupList, false);
    // Paused too: left on the pop-up's list, play would follow the pop-up to the
    // next list.
    if (popupList && FHost.PlayingPL() == popupList) FHost.SetPlayingPL(List);
    UpdatePLButtons();
    FHost.SetActivePL(List);
    if (TCompoundPL* pane = PaneOfList(List)) FHost.SetActiveCompound(pane);
    if (TfrmPlayList* window = WindowOfList(List)) window->CompoundChangeButtonStatus();
}
