// The floating palette's pop-up over a play list of 5,000 items, all selected:
// from the click on the list button to the pop-up's list painted (goal under 50
// ms), and from the pop-up's hiding to the list having its state, play and
// activity back (goal under 5 ms).
#include "shell/playlists/FloatingPalette.h"

#include "base/SpeedButton.h"
#include "base/ZRCustomListView.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/playlists/PlayListWindow.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

// The welcome screen would show inside the first pop-up's loop.
void SkipWelcome() {
    TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
        .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                     QStringLiteral("0"));
}

void Prepare(TfrmMain& Main) {
    // The first showing sets the panes up from the settings: the list is filled after it.
    bool shown = false;
    QObject::connect(&Main, &TfrmMain::FirstShowingDone, [&] { shown = true; });
    Main.show();
    QElapsedTimer waited;
    waited.start();
    while (!shown && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    TPlayList* list = Main.GetPlayListPL();
    list->GetLocationList()->SetLocation(lkPlayList);
    list->GetList()->BeginUpdate();
    for (int n = 0; n < 5000; ++n)
        list->GetList()->AddObject(mtFile, 60000, false,
                                   QStringLiteral("/nowhere/Song %1.mp3").arg(n), 0, 0);
    list->GetList()->EndUpdate();
    list->UpdateItems();
    list->SelectAll();
    Main.Control().Run(Command::ViewFloatingPalette);
}

} // namespace

static void BM_PalettePopupClickToPainted5000Selected(benchmark::State& State) {
    SkipWelcome();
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
        watch.HiddenNs = -1;
        // A pop-up that never paints must not hold the run: it is closed, and the run fails.
        QTimer::singleShot(5000, palette->PopupWindow, [&watch] {
            if (watch.PaintedNs < 0) watch.Popup->hide();
        });
        clock.start();
        palette->sbPlayList->click();
        if (watch.PaintedNs < 0) {
            State.SkipWithError("the pop-up's list did not paint");
            break;
        }
        const qint64 returned = clock.nsecsElapsed();
        State.SetIterationTime(double(watch.PaintedNs) / 1e9);
        handBackNs += returned - watch.HiddenNs;
    }
    // What the pop-up showed: every row of the list, all selected.
    State.counters["rows"] = double(palette->PopupWindow->GetPlayList()->GetCount());
    State.counters["selected"] = double(palette->PopupWindow->GetPlayList()->SelCount());
    State.counters["hand_back_ms"] =
        benchmark::Counter(double(handBackNs) / 1e6 / double(State.iterations()));
}
BENCHMARK(BM_PalettePopupClickToPainted5000Selected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
