/*
 * Finds the two logs beside a saved play list and shows them on tabs over one text view that is
 * not for editing. The constructor works out both log file names once. FormCreate then drops each
 * tab whose log is missing, and each tab change reads the chosen file again into the view. Remove
 * asks first and then closes the dialog. A resize lays out the group box, view and buttons again
 * from the window size. ViewLog owns the dialog for the length of its modal run.
 */
#include "shell/dialogs/LogWindow.h"

#include "base/SHHelp.h"
#include "base/TextFile.h"
#include "base/TextLinesView.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "shell/mainwindow/FormPlacement.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <memory>

QPointer<TfrmLog> frmLog;

namespace {

const QString sPlayLogTab = QStringLiteral("Play Log");
const QString sErrorLogTab = QStringLiteral("Error Log");
const QString sConfirmRemove = QStringLiteral("Are you sure you want to delete the log?");

constexpr int kClientWidth = 633;
constexpr int kClientHeight = 388;

} // namespace

QString GetLogFileName(const TPlayList* List, bool ErrorLog) {
    // Folders are refused here. A list with no file name, or whose file is not a regular file on
    // disc, also gives an empty string, so neither log is looked for.
    if (!List || !IsPlayListLocation(List->GetLocation())) return QString();
    const QString& playList = List->FileName();
    if (playList.isEmpty() || !QFileInfo(playList).isFile()) return QString();
    return PlayListLogFileName(playList, ErrorLog);
}

bool HasLogFiles(const TPlayList* List) {
    // The play log is checked first, then the error log; the first one found on disc ends the
    // search.
    for (bool errorLog : {false, true}) {
        const QString log = GetLogFileName(List, errorLog);
        if (!log.isEmpty() && QFileInfo::exists(log)) return true;
    }
    return false;
}

TfrmLog::TfrmLog(const TPlayList* DefaultListPL, QWidget* Owner)
    : QDialog(Owner), FPlayLog(GetLogFileName(DefaultListPL, false)),
      FErrorLog(GetLogFileName(DefaultListPL, true)) {
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("View Log"));
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPixelSize(11);
    setFont(formFont);
    setMinimumSize(350, 200);
    resize(kClientWidth, kClientHeight);
    CentreOnScreen(this);

    GroupBox = new QGroupBox(QStringLiteral("Logs"), this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupBox->setGeometry(8, 8, 534, 372);

    TabControl = new QTabBar(GroupBox);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setExpanding(false);
    TabControl->setGeometry(8, 18, 518, 22);
    TabControl->addTab(sPlayLogTab);
    TabControl->addTab(sErrorLogTab);

    Memo = new TextLinesView(GroupBox);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(8, 40, 518, 324);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text is there to be read, not edited: it stands on the colour of the buttons.
    QPalette memoPalette = Memo->palette();
    memoPalette.setBrush(QPalette::Base, memoPalette.button());
    Memo->setPalette(memoPalette);

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(550, 14, 75, 25);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    btnRemove = new QPushButton(QStringLiteral("&Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setGeometry(550, 46, 75, 25);
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        GuardHandler([this] { btnRemoveClick(); });
        // Remove closes the viewer whatever was answered.
        reject();
    });

    setTabOrder(btnClose, btnRemove);
    setTabOrder(btnRemove, TabControl);
    setTabOrder(TabControl, Memo);

    // FormCreate runs before currentChanged is connected, so its tab removals and selection
    // trigger no handler; it calls TabControlChange itself instead.
    FormCreate();
    connect(TabControl, &QTabBar::currentChanged, this,
            [this] { GuardHandler([this] { TabControlChange(); }); });
    FormResize();
}

TfrmLog::~TfrmLog() = default;

QString TfrmLog::TabLogFileName(int Index) const {
    // Tabs are matched by caption, not by position. Once FormCreate removes the Play Log tab, the
    // Error Log tab sits at index 0 and must still map to FErrorLog.
    return TabControl->tabText(Index) == sErrorLogTab ? FErrorLog : FPlayLog;
}

void TfrmLog::FormCreate() {
    // A tab stays only while its log is on disc; with neither log there is nothing to show and
    // nothing to remove.
    for (int i = TabControl->count() - 1; i >= 0; --i) {
        // The loop counts down, so removing a tab never shifts a tab still to be visited.
        const QString log = TabLogFileName(i);
        if (log.isEmpty() || !QFileInfo::exists(log)) TabControl->removeTab(i);
    }
    btnRemove->setEnabled(TabControl->count() > 0);
    if (TabControl->count() > 0) TabControl->setCurrentIndex(0);
    // This is called directly because no change handler is connected yet; with no tab left, it
    // clears the view.
    TabControlChange();
}

void TfrmLog::TabControlChange() {
    const int tab = TabControl->currentIndex();
    if (tab < 0) {
        Memo->Clear();
        return;
    }
    try {
        // The whole file is read on each tab change, so a log that grew while the dialog was open
        // shows its new lines.
        Memo->SetText(ReadTextFile(TabLogFileName(tab)));
    } catch (const EFOpenError& error) {
        // A log that went or cannot be read shows no text; the box says why.
        Memo->Clear();
        MessageDlg(error.Message(), mtError, mbOK);
    }
}

void TfrmLog::btnRemoveClick() {
    const int tab = TabControl->currentIndex();
    // No current tab means no log, so there is nothing to confirm or delete.
    if (tab < 0) return;
    if (MessageDlg(sConfirmRemove, mtConfirmation, mbYes | mbNo) != mrYes) return;
    // Neither the tab nor the view is updated here; the Remove button's handler closes the dialog
    // straight afterwards.
    ShellDeleteFile(TabLogFileName(tab), true, true);
}

void TfrmLog::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    FormResize();
}

void TfrmLog::FormResize() {
    // resize() in the constructor comes before the child widgets are made, so until GroupBox
    // exists there is nothing to lay out.
    if (!GroupBox) return;
    // The group box takes the width left of the buttons, with 8-pixel margins. At 633 x 388 it is
    // 633 - 75 - 24 = 534 wide and 388 - 16 = 372 high, and the view is 518 x 324. The buttons
    // move to x = 8 + 534 + 8 = 550, which is the geometry the constructor sets.
    GroupBox->resize(width() - btnClose->width() - 24, height() - 16);
    Memo->resize(GroupBox->width() - 16, GroupBox->height() - 48);
    TabControl->resize(Memo->width(), TabControl->height());
    const int left = GroupBox->x() + GroupBox->width() + 8;
    btnClose->move(left, btnClose->y());
    btnRemove->move(left, btnRemove->y());
}

void TfrmLog::keyPressEvent(QKeyEvent* Event) {
    // Esc works the Close button, as Enter does: both close the viewer the same way.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        // Clicking Close takes the accept() path, so Esc ends with the Accepted result rather than
        // the reject() a plain QDialog gives for Esc.
        btnClose->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void ViewLog(const TPlayList* DefaultListPL, QWidget* Owner) {
    // The unique_ptr frees the viewer when ExecDialog returns or raises, and frmLog, being a
    // QPointer, turns null as the viewer goes.
    const std::unique_ptr<TfrmLog> viewer = std::make_unique<TfrmLog>(DefaultListPL, Owner);
    frmLog = viewer.get();
    ExecDialog(*viewer);
}
