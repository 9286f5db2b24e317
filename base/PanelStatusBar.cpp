#include "base/PanelStatusBar.h"

#include "base/ZRTools.h"
#include "platform/app/Application.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <algorithm>
#include <utility>

namespace {

// Room kept free between a panel's frame and what sits at its right end.
constexpr int kEndGap = 2;
const char* const kAtRightEnd = "tavelinRightEnd";

} // namespace

PanelStatusBar::PanelStatusBar(QWidget* Parent) : QFrame(Parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

const PanelStatusBar::PanelData& PanelStatusBar::At(int Panel) const {
    return FPanels.at(static_cast<std::size_t>(Panel));
}

PanelStatusBar::PanelData& PanelStatusBar::At(int Panel) {
    return FPanels.at(static_cast<std::size_t>(Panel));
}

int PanelStatusBar::AddPanel(StatusPanelKind Kind, int Width, const QString& Text) {
    PanelData panel{.Kind = Kind, .Frame = new QFrame(this), .Text = Text};
    panel.Frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel.Frame->installEventFilter(this);
    auto* inner = new QHBoxLayout(panel.Frame);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    if (Kind == StatusPanelKind::Gauge) {
        panel.Gauge = new QProgressBar(panel.Frame);
        panel.Gauge->setTextVisible(false);
        panel.Gauge->setAlignment(Qt::AlignCenter);
        // The gauge is drawn in the window's text colour rather than the selection colour; a
        // disabled gauge (nothing going on) shows empty, even in its busy style.
        QPalette colours = panel.Gauge->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            colours.setColor(group, QPalette::Highlight,
                             colours.color(group, QPalette::WindowText));
        colours.setColor(QPalette::Disabled, QPalette::Highlight,
                         colours.color(QPalette::Disabled, QPalette::Base));
        panel.Gauge->setPalette(colours);
        // Its enabled state (set by the program) decides whether the busy style runs.
        panel.Gauge->installEventFilter(this);
        inner->addWidget(panel.Gauge);
    } else {
        panel.Label = new QLabel(panel.Frame);
        // A long text must not widen a panel of fixed width: it is cut (or shortened) instead.
        panel.Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panel.Label->setTextFormat(Qt::PlainText);
        inner->addWidget(panel.Label);
    }
    if (Kind == StatusPanelKind::EllipsisText) {
        panel.Frame->setMinimumWidth(8);
        panel.Frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        static_cast<QHBoxLayout*>(layout())->addWidget(panel.Frame, 1);
    } else {
        panel.Frame->setFixedWidth(Width);
        static_cast<QHBoxLayout*>(layout())->addWidget(panel.Frame);
    }
    FPanels.push_back(panel);
    ShowText(FPanels.back());
    return PanelCount() - 1;
}

StatusPanelKind PanelStatusBar::PanelKind(int Panel) const {
    return At(Panel).Kind;
}

QRect PanelStatusBar::PanelRect(int Panel) const {
    return At(Panel).Frame->geometry();
}

QString PanelStatusBar::PanelText(int Panel) const {
    return At(Panel).Text;
}

void PanelStatusBar::SetPanelText(int Panel, const QString& Text) {
    PanelData& panel = At(Panel);
    if (panel.Kind == StatusPanelKind::Gauge) return;
    panel.Text = Text;
    ShowText(panel);
}

QString PanelStatusBar::ShownText(int Panel) const {
    const PanelData& panel = At(Panel);
    return panel.Label ? panel.Label->text() : QString();
}

QProgressBar* PanelStatusBar::Gauge(int Panel) const {
    return At(Panel).Gauge;
}

void PanelStatusBar::SetGaugeIndeterminate(int Panel) {
    PanelData& panel = At(Panel);
    if (!panel.Gauge) return;
    panel.Indeterminate = true;
    ShowGauge(panel);
}

void PanelStatusBar::SetGaugePercent(int Panel, int Percent) {
    PanelData& panel = At(Panel);
    if (!panel.Gauge) return;
    panel.Indeterminate = false;
    panel.Gauge->setRange(0, 100);
    panel.Gauge->setValue(std::clamp(Percent, 0, 100));
}

bool PanelStatusBar::GaugeIndeterminate(int Panel) const {
    const PanelData& panel = At(Panel);
    return panel.Gauge && panel.Indeterminate;
}

void PanelStatusBar::ShowGauge(PanelData& P) {
    if (!P.Indeterminate) return;
    // The busy style animates (the style redraws it many times a second) as long as it is shown:
    // only a gauge that is on (something is going on) shows it; one the program turned off shows
    // empty. A window disabled during a search leaves its gauge running.
    if (!P.Gauge->testAttribute(Qt::WA_ForceDisabled)) {
        P.Gauge->setRange(0, 0);
    } else {
        P.Gauge->setRange(0, 100);
        P.Gauge->setValue(0);
        // The style keeps its running animation (a child of the gauge) going until it paints a
        // filled bar, which an empty gauge never is: stop it here; the next busy spell starts one.
        for (QAbstractAnimation* running : P.Gauge->findChildren<QAbstractAnimation*>())
            running->stop();
    }
}

void PanelStatusBar::PlaceAtRightEnd(int Panel, QWidget* Widget) {
    PanelData& panel = At(Panel);
    Widget->setParent(panel.Frame);
    Widget->setProperty(kAtRightEnd, true);
    Widget->show();
    LayOutEnds();
}

void PanelStatusBar::ShowText(PanelData& P) {
    if (!P.Label) return;
    if (P.Kind != StatusPanelKind::EllipsisText) {
        P.Label->setText(P.Text);
        return;
    }
    const int room = P.Label->contentsRect().width();
    P.Label->setText(EllipsizeText(room, P.Label->fontMetrics(), P.Text));
}

void PanelStatusBar::LayOutEnds() {
    for (PanelData& panel : FPanels) {
        int right = panel.Frame->contentsRect().right() - kEndGap + 1;
        int used = 0;
        for (QObject* child : panel.Frame->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || !widget->property(kAtRightEnd).toBool()) continue;
            const QSize size = widget->size();
            const int top = panel.Frame->contentsRect().top() +
                            (panel.Frame->contentsRect().height() - size.height()) / 2;
            widget->move(right - size.width(), top);
            right -= size.width() + kEndGap;
            used += size.width() + kEndGap;
        }
        // The text stops short of the widgets at the end.
        if (panel.Label && panel.Label->contentsMargins().right() != used)
            panel.Label->setContentsMargins(0, 0, used, 0);
        ShowText(panel);
    }
}

int PanelStatusBar::PanelAt(const QPoint& Point) const {
    for (int i = 0; i < PanelCount(); ++i)
        if (PanelRect(i).contains(Point)) return i;
    return -1;
}

void PanelStatusBar::mousePressEvent(QMouseEvent* Event) {
    FPressed = Event->button() == Qt::LeftButton ? PanelAt(Event->position().toPoint()) : -1;
    QFrame::mousePressEvent(Event);
}

void PanelStatusBar::mouseReleaseEvent(QMouseEvent* Event) {
    const int pressed = std::exchange(FPressed, -1);
    QFrame::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton || pressed == -1) return;
    if (PanelAt(Event->position().toPoint()) != pressed) return;
    GuardHandler([&] { emit PanelClick(pressed); });
}

void PanelStatusBar::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    LayOutEnds();
}

bool PanelStatusBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::EnabledChange) {
        for (PanelData& panel : FPanels)
            if (panel.Gauge == Watched) ShowGauge(panel);
    }
    if (Event->type() == QEvent::Resize) {
        for (const PanelData& panel : FPanels)
            if (panel.Frame == Watched) {
                LayOutEnds();
                break;
            }
    }
    return QFrame::eventFilter(Watched, Event);
}
