#pragma once
// The tips window: a tool window that shows one short tip about the program at a time, docked
// into the main window (at the bottom by default) or floating. Every tip the user pages to becomes
// the stored tip, so the next run goes on from there. Links in a tip open a help topic or the
// preferences dialog.
//
// The main window makes it with itself as parent, picks the stored tip, advances once per run
// (except on the very first run) and docks it with ShowDocked; closing the window frees it.

#include <QDockWidget>
#include <QPointer>
#include <functional>

class QMainWindow;
class TTipControl;

// What the tips window asks of the main window.
struct TipsHost {
    // Stores Index, the tip now shown, as the setting CurrentTip.
    std::function<void(int Index)> SetCurrentTip;
    // Opens the preferences dialog on the page named PageName.
    std::function<void(const QString& PageName)> ShowPreferences;
};

class TfrmTips : public QDockWidget {
    Q_OBJECT
public:
    explicit TfrmTips(QWidget* Parent = nullptr, TipsHost Host = {});
    ~TfrmTips() override;

    // Shows the next tip, or the first after the last.
    void ShowNextTip();
    // Docks the window into the bottom area of MainWindow and shows it there; it never shows as a
    // floating window on the way.
    void ShowDocked(QMainWindow* MainWindow);

    // The number of built-in tips.
    static int BuiltInTipCount();

    TTipControl* TipControl = nullptr;
    // True while the window fills its tips: the first tip shown then is not a choice of the
    // user's and is not stored.
    bool Loading = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void TipControlLinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void TipControlTipChanged(QObject* Sender);

    TipsHost FHost;
};

// The tips window while it exists.
extern QPointer<TfrmTips> frmTips;
