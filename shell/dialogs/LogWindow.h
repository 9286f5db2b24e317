#pragma once
// The log viewer: shows the play log and the error log of a play list, one at a time on two tabs,
// and can move the shown log to the trash.
//
// Logs exist only beside a saved play list: a list that shows a play-list file (a favourite or
// any other) that is on disc. An untitled play list has no logs, and neither has a folder (a
// folder "a.b" would otherwise name the logs of a play list "a" beside it). A tab shows only
// while its log is on disc; with no log at all the viewer shows no tab and no text, and Remove is
// disabled.
//
// A log can be long (a play log grows by a line for every item played, for years), so the text
// is shown in a view that lays out only the lines in sight.

#include <QDialog>
#include <QPointer>
#include <QString>

class QGroupBox;
class QPushButton;
class QTabBar;
class TPlayList;
class TextLinesView;

// The play log (".tvl") or error log (".tve") of the play list List shows; "" when List is
// nullptr or shows no play-list file that exists.
QString GetLogFileName(const TPlayList* List, bool ErrorLog);
// Whether List has a play log or an error log on disc: the View menu offers Log Files only then.
bool HasLogFiles(const TPlayList* List);

class TfrmLog : public QDialog {
    Q_OBJECT
public:
    // DefaultListPL: the main window's default list for play-list work, whose logs are shown; they
    // are looked up once, now. Owner: the main window.
    explicit TfrmLog(const TPlayList* DefaultListPL, QWidget* Owner = nullptr);
    ~TfrmLog() override;

    // The log file of the tab Index: the error log for the tab "Error Log", else the play log.
    QString TabLogFileName(int Index) const;

    QPushButton* btnClose = nullptr;
    QPushButton* btnRemove = nullptr;
    QGroupBox* GroupBox = nullptr;
    QTabBar* TabControl = nullptr;
    TextLinesView* Memo = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FormCreate();
    void TabControlChange();
    void btnRemoveClick();
    void FormResize();

    QString FPlayLog;
    QString FErrorLog;
};

// The viewer while it is shown.
extern QPointer<TfrmLog> frmLog;

// Shows the logs of DefaultListPL in a modal viewer owned by Owner, kept in frmLog while it is
// shown and freed when it closes, also when showing it raises.
void ViewLog(const TPlayList* DefaultListPL, QWidget* Owner);
