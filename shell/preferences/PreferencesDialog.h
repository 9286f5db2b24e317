#pragma once
// The preferences dialog. A tree of sixteen pages on the left chooses the page shown on the right;
// the dialog fills its controls from the main window's settings record when it is shown, and OK
// and Apply write them back and ask the main window to apply the record. Apply keeps the dialog
// open; closing it any other way than OK after an Apply (Cancel, Esc, the title bar) puts back
// the record as it was when the dialog opened, except the folder that remote commands set
// meanwhile, and applies it again.
//
// Besides the record the dialog drives the desktop's file-type and audio-CD associations (written
// on every OK and Apply and never undone by a later Cancel), the CD-database service's own dialogs
// and the remote-control server's Start and Stop buttons. "&Start Server" takes the port and
// password typed on its page at once, as if applied, so that the server never runs with values
// the page no longer shows; a later Cancel puts them back with the rest.
//
// When the associations cannot be written, everything that OK or Apply wrote of them is put back,
// the record is applied all the same, a box names the file and the reason, and the ticks show
// again what the desktop really has; OK still closes the dialog.
//
// Every control carries a help number: the title bar's "?" and the "What's This?" item of the
// right-click menu show its text.
//
// The main window opens the dialog through ShowPreferences and answers what the dialog reaches
// beyond itself through PreferencesHost. One dialog exists at a time, reached through frmPref.

#include "base/ShortCuts.h"
#include "platform/app/Classes.h"
#include "shell/preferences/Preferences.h"

#include <QAction>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Associations;
class ColorButton;
class FileNameEdit;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidgetItem;
class TCDDB2;
class TGraphicChanger;
class THTTPAutoServer;
class TLinkLabel;
class ShortCutEditor;
class TPLComboBox;
class TTiledBitmap;
class TZRTrackBar;
class TZRTreeView;

// What the preferences dialog reaches of the main window.
class PreferencesHost {
public:
    // The settings record, edited in place.
    virtual TPreferences& Prefs() = 0;
    // Pushes the record into the running program. May raise (a background picture that cannot
    // be read) after everything else was applied.
    virtual void ApplySettings() = 0;
    // Writes the preferences of the record to the settings store at once: what the user confirmed
    // is kept also when the program then ends without saving its settings.
    virtual void SavePreferences() = 0;
    // The remote-control server; nullptr when it could not be created.
    virtual THTTPAutoServer* HTTPAutoServer() = 0;
    // The CD-database client; nullptr when there is none.
    virtual TCDDB2* CDDB() = 0;
    // Repaints the main window's two panes (after Apply).
    virtual void RepaintPanes() = 0;
    // The kinds of file the open-play-list dialog offers, as a file edit's filter
    // (kPlayListFileFilter below for the program's own play lists).
    virtual QString OpenPlayListFilter() = 0;
    // The stored remote-control password could not be read back, and no new one has been set.
    virtual bool PasswordUnreadable() = 0;
    // The CD text list (nullptr for none) and the disc in the drive (CDID -1 and no tracks for
    // none), for the discs among the start-up locations.
    virtual void GetCDDBData(QStringList*& List) = 0;
    virtual void GetCDInfo(int& CDID, int& Tracks) = 0;
    // The program the desktop is to start for associated files; "" for the running program.
    virtual QString ProgramPath() = 0;
    // The main menu's items (a menu bar's actions) and the design-time shortcut of each counted
    // one, for the shortcut page.
    virtual QList<QAction*> MenuItems() = 0;
    virtual std::vector<TShortCut> DefaultShortCuts() = 0;

protected:
    ~PreferencesHost() = default;
};

// The play lists the program opens, as a file edit's filter.
extern const QString kPlayListFileFilter;

// Opens the dialog modally on the page whose tree node reads PageName ("General", "Divider"),
// or on the first page when none does; the dialog is gone when this returns, also when it raised.
void ShowPreferences(PreferencesHost& Host, const QString& PageName);
// Edit > Preferences: the dialog on "General".
void EditPreferencesExecute(PreferencesHost& Host);

class TfrmPref : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPref(PreferencesHost& Host, QWidget* Parent = nullptr);
    ~TfrmPref() override;

    // The record as it was when the dialog was last shown, the remote folder aside.
    TPreferences PrefsBackup;
    // Apply (or "&Start Server") has been pressed since the dialog was created.
    bool Applied = false;

    // Moves every setting the dialog shows between the record and the controls: false shows the
    // record, true stores the controls into it.
    void ProcessPrefs(bool Save);
    void LoadPrefs();
    // Stores the controls, then writes the associations (which may raise EAssociationError).
    void SavePrefs();
    // Keeps the default location from naming one play list or folder.
    void SyncPLComboBox();
    void UpdateServerButtons();

    // --- Pages ---
    // The page of a tree node: its place in a walk of the tree, each node before its children.
    int AbsoluteIndex(const QTreeWidgetItem* Node) const;
    QTreeWidgetItem* NodeOfPage(int Index) const;
    // "General", "General, Tray", ... by page.
    QString PageCaption(int Index) const;
    int PageCount() const;

    // --- File types and audio CDs ---
    bool IsExtAssociated(const QString& Ext) const;
    QString GetCDPlayCommand() const;
    bool IsCDAssociated() const;
    // Lists the extensions (all of them, or the common ones) with the associated ones ticked;
    // ticks not yet written are dropped.
    void FillExtList(bool ShowAll);
    void ApplyFileTypes();

    // --- Shortcuts page ---
    void BuildShortCutTree();
    void ProcessShortCuts(bool Save);

    // --- Handlers ---
    void FormCreate();
    void FormShow();
    void FormClose();
    // Both refuse input the record cannot take (see CheckInput) and then store nothing; OK answers
    // whether the dialog may close.
    bool btnOKClick();
    void btnApplyClick();
    // Input the record cannot take: a box names the setting, its page shows and the control gets
    // the focus. Answers whether everything can be stored.
    bool CheckInput();
    void TreeViewChange(QTreeWidgetItem* Node);
    void TreeViewChanging(QTreeWidgetItem* Node, bool& AllowChange);
    void NotebookPageChanged();
    void tbrRedChange();
    void tbrGreenChange();
    void tbrBlueChange();
    void cbxUseTrayClick();
    void cbxIntervalClick();
    void cbxEncounteringErrorsClick();
    void PLComboBoxChange();
    void DefPLRadioButtonClick(QObject* Sender);
    void llbDisplayStringSamplesLinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void PopupMenuPopup(const QPoint& GlobalPos);
    void pmitWhatsThisClick();
    void LinkLabel6LinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void LinkLabel4LinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void LinkLabel13LinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void LinkLabel16LinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void btnCDDBRegClick();
    void btnCDDBAboutClick();
    void btnCDDBStatusClick();
    void btnCDDBUpdateClick();
    void btnCDDBCacheClick();
    void btnCDDBProxyClick();
    void ServerButtonClick(QObject* Sender);
    void btnCheckAllClick();
    void btnCheckNoneClick();
    void cbxShowAllExtsClick();

    // --- Controls ---
    TZRTreeView* TreeView = nullptr;
    QLabel* Title = nullptr;
    QFrame* Bevel = nullptr;
    QStackedWidget* Notebook = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* pmitWhatsThis = nullptr;
    // The control the right-click menu was opened on.
    QPointer<QWidget> PopupComponent;

    // General
    TLinkLabel* lblWelcome = nullptr;
    QCheckBox* cbxWelcomeScreen = nullptr;
    QCheckBox* cbxTips = nullptr;
    FileNameEdit* fneMixer = nullptr;
    // General, Tray
    QCheckBox* cbxUseTray = nullptr;
    QCheckBox* cbxMinimizeToTray = nullptr;
    // General, File Types
    QGroupBox* gbxExtensions = nullptr;
    QListWidget* lbxExt = nullptr;
    QCheckBox* cbxShowAllExts = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnCheckNone = nullptr;
    // General, Shortcuts: the shortcut editor fills the page.
    QWidget* tsShortCuts = nullptr;
    ShortCutEditor* ShortCutEdit = nullptr;
    // Appearance
    QCheckBox* cbxFlatButtons = nullptr;
    // Appearance, Backgrounds
    FileNameEdit* fneMainWindowBitmap = nullptr;
    FileNameEdit* fneFloatingPalBitmap = nullptr;
    // Appearance, Divider
    QGroupBox* gbxColor = nullptr;
    TZRTrackBar* tbrRed = nullptr;
    TZRTrackBar* tbrGreen = nullptr;
    TZRTrackBar* tbrBlue = nullptr;
    QCheckBox* cbxSynchronize = nullptr;
    TTiledBitmap* imgPreview = nullptr;
    TGraphicChanger* gcPreview = nullptr;
    // Play List
    QCheckBox* cbxStartPlaying = nullptr;
    QCheckBox* cbxGridLines = nullptr;
    QCheckBox* cbxRowSelect = nullptr;
    QCheckBox* cbxFlatScrollBars = nullptr;
    QRadioButton* rbtnHorizontally = nullptr;
    QRadioButton* rbtnVertically = nullptr;
    QDoubleSpinBox* speInterval = nullptr;
    QCheckBox* cbxInterval = nullptr;
    QCheckBox* cbxOpeningPlayLists = nullptr;
    QCheckBox* cbxEncounteringErrors = nullptr;
    QCheckBox* cbxAttemptToKeepPlaying = nullptr;
    // Play List, Defaults
    TLinkLabel* LinkLabel6 = nullptr;
    QRadioButton* rbtnLocation = nullptr;
    QRadioButton* rbtnPlayList = nullptr;
    QRadioButton* rbtnFolder = nullptr;
    TPLComboBox* PLComboBox = nullptr;
    FileNameEdit* fnePlayList = nullptr;
    FileNameEdit* fneFolder = nullptr;
    QCheckBox* cbxLoopPlayList = nullptr;
    QCheckBox* cbxRandomPlay = nullptr;
    QCheckBox* cbxAutoPlay = nullptr;
    // Play List, Font
    QCheckBox* cbxNormalBold = nullptr;
    QCheckBox* cbxNormalItalic = nullptr;
    QCheckBox* cbxNormalUnderline = nullptr;
    QCheckBox* cbxNormalStrikeOut = nullptr;
    ColorButton* cbtnNormal = nullptr;
    QCheckBox* cbxPlayingBold = nullptr;
    QCheckBox* cbxPlayingItalic = nullptr;
    QCheckBox* cbxPlayingUnderline = nullptr;
    QCheckBox* cbxPlayingStrikeOut = nullptr;
    ColorButton* cbtnPlaying = nullptr;
    QCheckBox* cbxPlayedBold = nullptr;
    QCheckBox* cbxPlayedItalic = nullptr;
    QCheckBox* cbxPlayedUnderline = nullptr;
    QCheckBox* cbxPlayedStrikeOut = nullptr;
    ColorButton* cbtnPlayed = nullptr;
    QFontComboBox* cbxFont = nullptr;
    QSpinBox* speFont = nullptr;
    // CD Audio
    QCheckBox* cbxAssociateCDs = nullptr;
    QCheckBox* cbxDisplayContentsOfCDIfPlaying = nullptr;
    QCheckBox* cbxStopPlaybackOnExit = nullptr;
    QCheckBox* cbxStopPlaybackWhenBrowsing = nullptr;
    QComboBox* cbxDrives = nullptr;
    // CD Audio, Internet
    TLinkLabel* LinkLabel16 = nullptr;
    QGroupBox* gbxCDDB = nullptr;
    QCheckBox* cbxCDDBAutoConnect = nullptr;
    QPushButton* btnCDDBReg = nullptr;
    QPushButton* btnCDDBAbout = nullptr;
    QPushButton* btnCDDBStatus = nullptr;
    QPushButton* btnCDDBUpdate = nullptr;
    QPushButton* btnCDDBCache = nullptr;
    QPushButton* btnCDDBProxy = nullptr;
    // Advanced, Internet Control
    TLinkLabel* LinkLabel13 = nullptr;
    QSpinBox* spePort = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* cbxStartServerAutomatically = nullptr;
    QPushButton* btnStartServer = nullptr;
    QPushButton* btnStopServer = nullptr;
    // Advanced, Log Files
    TLinkLabel* LinkLabel4 = nullptr;
    QCheckBox* cbxLogPlayOps = nullptr;
    QCheckBox* cbxLogErrors = nullptr;
    // Advanced, MP3 Title
    QLineEdit* edtDisplayString = nullptr;
    TLinkLabel* llbDisplayStringSamples = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    // Every way of closing the dialog ends here.
    void done(int Result) override;

private:
    void BuildForm();
    void BuildPages();
    // A page of the book; answers the widget its controls go on.
    QWidget* AddPage(const QString& Caption);
    // Makes each page as tall as its controls need.
    void FitPages();
    // Makes the form as tall as its tallest page needs, so that no page scrolls and the
    // shortcut tree shows a useful number of rows.
    void FitFormToPages();
    void BuildGeneralPages();
    void BuildAppearancePages();
    void BuildPlayListPages();
    void BuildCDPages();
    void BuildAdvancedPages();
    void BindHandlers();
    void BindPageHandlers();
    void SetHelpContexts();
    void SetupPLComboBox();
    void FillDrives();
    void ShowDividerPreview();
    static QString DisplayStringSamplesCaption();
    void AttachPopupMenu(QWidget* Control);
    // The extension list's ticks, for the desktop.
    void ExtensionTicked(QListWidgetItem* Item);
    void TickAll(bool Ticked);
    // Reads the ticks of both pages again from the desktop.
    void RereadAssociations();
    // OK and Apply: stores, writes the associations and applies; an association failure is
    // reported after the record was applied.
    void StoreAndApply();
    void TrackBarChange(TZRTrackBar* Bar);
    bool Refuse(QWidget* Control, const QString& Message);
    bool CheckPort();

    PreferencesHost& FHost;
    std::unique_ptr<Associations> FAssociations;
    QStringList FShownExtensions;
    bool FTicking = false;
    bool FClosedByOK = false;
    // Closing has run for this showing.
    bool FFormClosed = false;
    bool FShown = false;
    QPoint FPopupPos;
};

// The dialog while it exists.
extern QPointer<TfrmPref> frmPref;
