#pragma once
// A status bar made of panels side by side: text panels of a fixed width, progress-gauge panels
// and one text panel that takes the rest of the width and shortens its text with "..." when it
// does not fit. Small widgets (such as time scope buttons) can sit at a panel's right end.
// A click on a panel (press and release on the same panel, not on a widget that sits in it)
// is reported with the panel's number; what it means is the owner's business.
//
// It is a plain widget, not a QStatusBar: a main window with a QStatusBar shows every hint as a
// temporary message that hides the panels, and the owner decides where hints go instead.

#include <QFrame>
#include <QString>
#include <vector>

class QLabel;
class QProgressBar;

enum class StatusPanelKind {
    Text,
    Gauge,
    // Takes what is left of the width; its text is shortened with "..." to fit.
    EllipsisText,
};

class PanelStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget* Parent = nullptr);

    // Adds a panel at the right; Width in pixels, ignored for the ellipsis panel. Answers its
    // number, counted from 0.
    int AddPanel(StatusPanelKind Kind, int Width, const QString& Text = QString());
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    StatusPanelKind PanelKind(int Panel) const;
    // The panel's frame, in the bar's coordinates.
    QRect PanelRect(int Panel) const;

    // The whole text of a text panel, before any shortening; empty for a gauge.
    QString PanelText(int Panel) const;
    void SetPanelText(int Panel, const QString& Text);
    // What the panel shows now: the ellipsis panel's text shortened to its width.
    QString ShownText(int Panel) const;

    // A gauge panel's progress bar; nullptr for a text panel.
    QProgressBar* Gauge(int Panel) const;
    // The gauge turns busy (no percentage), or shows Percent (0..100). A busy gauge shows its
    // running style only while it is on; turned off (setEnabled(false)), it shows empty and draws
    // nothing more.
    void SetGaugeIndeterminate(int Panel);
    void SetGaugePercent(int Panel, int Percent);
    bool GaugeIndeterminate(int Panel) const;

    // Puts Widget at the right end of Panel, vertically centred, in front of the text. The bar
    // becomes its parent.
    void PlaceAtRightEnd(int Panel, QWidget* Widget);

signals:
    void PanelClick(int Panel);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct PanelData {
        StatusPanelKind Kind;
        QFrame* Frame;
        QString Text;
        QLabel* Label = nullptr;
        QProgressBar* Gauge = nullptr;
        bool Indeterminate = false;
    };
    const PanelData& At(int Panel) const;
    PanelData& At(int Panel);
    int PanelAt(const QPoint& Point) const;
    void ShowText(PanelData& P);
    void ShowGauge(PanelData& P);
    void LayOutEnds();

    std::vector<PanelData> FPanels;
    // The panel a press began on; -1 for none.
    int FPressed = -1;
};
