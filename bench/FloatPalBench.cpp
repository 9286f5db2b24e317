// The floating palette's pop-up over a play list of 5,000 items, all selected:
// from the click on the list button to the pop-up's list painted (goal under 50
// ms), and from the pop-up's hiding to the list having its state, play and
// activity back (goal under 5 ms).
#include "shell/FloatPal.h"

#include "base/SpeedButton.h"
#include "base/ZRCustomListView.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "shell/Main.h"
#include "shell/PLWnd.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Ends the pop-up once its list has painted, and notes when.
class PaintWatch : public QObject {
public:
    QElapsedTimer* Clock = nullptr;
    qint64 PaintedNs = -1;
    qint64 HiddenNs = -1;
    QWidget* Popup = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && PaintedNs < 0) {
            // Measured after the paint has run.
            const bool handled = Watched->event(Event);
            PaintedNs = Clock->nsecsElapsed();
            QTimer::singleShot(0, Popup, [this] {
                HiddenNs = Clock->nsecsElapsed();
                Popup->hide();
            });
            return handled;
        }
        return false;
    }
};

void Prepare(TfrmMain& Main) {
    TPlayList* list = Main.GetPlayListPL();
    list->GetLocationList()->SetLocation(lkPlayList);
    list->GetList()->BeginUpdate();
    for (int n = 0; n < 5000; ++n)
        list->GetList()->AddObject(mtCDTrack, 60000, false, QString(), 1, n % 99 + 1);
    list->GetList()->EndUpdate();
    list->UpdateItems();
    list->SelectAll();
    Main.show();
    RunAction(*Main.FindAction(QStringLiteral("ViewFloatingPalette")));
}

} // namespace

static void BM_PalettePopupClickToPainted5000Selected(benchmark::State& State) {
    TfrmMain main;
    Prepare(main);
    TfrmFloatingPal* palette = frmFloatingPal;
    QAbstractItemView* view = palette->PopupWindow->GetPlayList()->ActiveView();
    PaintWatch watch;
    QElapsedTimer clock;
    watch.Clock = &clock;
    watch.Popup = palette->PopupWindow;
    view->viewport()->installEventFilter(&watch);
    qint64 handBackNs = 0;
    for (auto _ : State) {
        watch.PaintedNs = -1;
        clock.start();
        palette->sbPlayList->click();
        const qint64 returned = clock.nsecsElapsed();
        State.SetIterationTime(double(watch.PaintedNs) / 1e9);
        handBackNs += returned - watch.HiddenNs;
    }
    State.counters["hand_back_ms"] =
        benchmark::Counter(double(handBackNs) / 1e6 / double(State.iterations()));
}
BENCHMARK(BM_PalettePopupClickToPainted5000Selected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
