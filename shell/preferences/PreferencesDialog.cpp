// The preferences dialog: the form, the page tree, OK, Apply and closing, help, and the buttons
// that act at once (the CD-database service's dialogs and the remote-control server).
#include "shell/preferences/PreferencesDialog.h"

#include "base/FileNameEdit.h"
#include "base/LnkLabel.h"
#include "base/ZRTools.h"
#include "base/ZRTreeVw.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "platform/desktop/Associations.h"
#include "playback/CDDB2.h"
#include "shell/preferences/ShortCutEditor.h"
#include "shell/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <exception>
#include <optional>

// Set only while ShowPreferences runs the dialog; being a guarded pointer, it also clears itself
// if the dialog is freed some other way.
QPointer<TfrmPref> frmPref;

namespace {

// The form's client size in pixels; FitFormToPages may later grow the height, but never the width.
constexpr int kClientWidth = 401;
constexpr int kClientHeight = 425;
// The page book's design height, and the rows the shortcut tree shows at least.
constexpr int kPageHeight = 337;
constexpr int kShortCutRows = 12;

// The page tree: each node's text, its parent's index (-1 for a top node) and the caption of its
// page, in the order of a walk of the tree, which is the order of the pages.
struct PageNode {
    const char* Text;
    int Parent;
    const char* Caption;
};
// Each parent index points to an earlier entry, so BuildForm finds the parent among the nodes
// already made; the table's order must be the order in which pages join the book, since
// AbsoluteIndex maps a node to its page by its place in the walk.
const PageNode kPageNodes[] = {
    {"General", -1, "General"},
    {"Tray", 0, "General, Tray"},
    {"File Types", 0, "General, File Types"},
    {"Shortcuts", 0, "General, Shortcuts"},
    {"Appearance", -1, "Appearance"},
    {"Backgrounds", 4, "Appearance, Backgrounds"},
    {"Divider", 4, "Appearance, Divider"},
    {"Play List", -1, "Play List"},
    {"Defaults", 7, "Play List, Defaults"},
    {"Font", 7, "Play List, Font"},
    {"CD Audio", -1, "CD Audio"},
    {"Internet CDDB", 10, "CD Audio, Internet"},
    {"Advanced", -1, "Advanced"},
    {"Internet Control", 12, "Advanced, Internet Control"},
    {"Log Files", 12, "Advanced, Log Files"},
    {"MP3 Title", 12, "Advanced, MP3 Title"},
};
// One page per node, so this node count is also what PageCount answers.
constexpr int kPageCount = static_cast<int>(std::size(kPageNodes));

// The help topics the pages' links open.
constexpr int kHelpCDDB = 20005;
constexpr int kHelpPlayListWindows = 20009;
constexpr int kHelpAdvanced = 20010;

const QString kCDDBMissing = QStringLiteral(
    "Tavelin cannot find the CDDB² control. You will not be able to access any CDDB² related "
    "features. Re-install Tavelin to correct this problem.");
const QString kFlushCacheQuestion = QStringLiteral(
    "Tavelin only stores the names of tracks in its internal database. \r\nAdditional fields, "
    "accessible from the View CD menu item, are only stored \r\nin CDDB's cache. Thus, if you "
    "flushe the cache, you must download this \r\ninformation from the Internet to get access "
    "to it; it will no longer be stored \r\nlocally.\r\n\r\nAre you sure you want to flush "
    "CDDB's cache?");

} // namespace

// Pairs of description and patterns separated by '|', with the patterns within one pair separated
// by ';'.
const QString kPlayListFileFilter =
    QStringLiteral("Tavelin And M3U Play Lists|*.tav;*.m3u|All Files|*.*");

// Runs the dialog modally on PageName's page; frmPref names it only for this run. Forget is
// declared after the unique_ptr, so it is destroyed first: frmPref is cleared on every exit,
// exceptions included, before the dialog is freed.
void ShowPreferences(PreferencesHost& Host, const QString& PageName) {
    auto dialog = std::make_unique<TfrmPref>(Host);
    frmPref = dialog.get();
    struct Forget {
        ~Forget() { frmPref = nullptr; }
    } forget;
    // An unknown page name leaves the dialog on the first page, which FormCreate selected.
    if (QTreeWidgetItem* node = dialog->TreeView->IndexOf(PageName))
        dialog->TreeView->setCurrentItem(node);
    ExecDialog(*dialog);
}

void EditPreferencesExecute(PreferencesHost& Host) {
    ShowPreferences(Host, QStringLiteral("General"));
}

// The order matters: BindHandlers connects buttons such as btnStartServer that BuildForm does not
// make, and FormCreate fills controls that live on the pages.
TfrmPref::TfrmPref(PreferencesHost& Host, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      FHost(Host), FAssociations(std::make_unique<Associations>(Host.ProgramPath())) {
    BuildForm();
    BuildPages();
    BindHandlers();
    SetHelpContexts();
    FormCreate();
}

TfrmPref::~TfrmPref() = default;

// Places the fixed controls by pixel geometry and builds the page tree from kPageNodes; the pages
// themselves are made afterwards.
void TfrmPref::BuildForm() {
    setObjectName(QStringLiteral("frmPref"));
    setWindowTitle(tr("Preferences"));
    // The form is laid out in pixels for this font and is not scaled.
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPixelSize(11);
    setFont(formFont);
    setFixedSize(kClientWidth, kClientHeight);

    TreeView = new TZRTreeView(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    // The tree's bottom edge is at 417, level with the buttons' bottom (392 + 25), so
    // FitFormToPages can grow both by the same amount.
    TreeView->setGeometry(8, 8, 121, 409);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hot tracking: the node under the mouse is drawn as hovered.
    TreeView->setMouseTracking(true);
    TreeView->setAttribute(Qt::WA_Hover);
    TreeView->setAutoScroll(true);
    TreeView->setIndentation(12);
    // Holds every item in table order, so a child finds its parent by the parent's table index;
    // for example Tray, with parent 0, hangs under General.
    std::vector<QTreeWidgetItem*> nodes;
    for (const PageNode& page : kPageNodes) {
        const QString text = QString::fromUtf8(page.Text);
        auto* node = page.Parent < 0 ? new QTreeWidgetItem(TreeView, {text})
                                     : new QTreeWidgetItem(nodes[page.Parent], {text});
        nodes.push_back(node);
    }

    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = formFont;
    titleFont.setPixelSize(19);
    Title->setFont(titleFont);
    // 401 − 136 − 8 = 257 pixels wide, the bevel's width, which leaves an 8-pixel right margin.
    Title->setGeometry(136, 8, kClientWidth - 136 - 8, 24);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Bevel->setGeometry(136, 32, 257, 353);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    // Inset 8 pixels inside the bevel on every side: 136 + 8 = 144, 257 − 16 = 241, and 353 − 16 =
    // 337 high.
    Notebook->setGeometry(144, 40, 241, kPageHeight);

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(136, 392, 81, 25);
    // Enter presses OK, which runs the input checks before anything closes.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(224, 392, 81, 25);
    btnApply = new QPushButton(tr("&Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setGeometry(312, 392, 81, 25);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    pmitWhatsThis = PopupMenu->addAction(tr("What's This?"));
    pmitWhatsThis->setObjectName(QStringLiteral("pmitWhatsThis"));
    // Every one of these controls gets the same What's This menu; the control actually under the
    // pointer is looked up when the menu opens.
    for (QWidget* control : {static_cast<QWidget*>(TreeView), static_cast<QWidget*>(Notebook),
                             static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel),
                             static_cast<QWidget*>(btnApply)})
        AttachPopupMenu(control);
}

// Each page is a scroll area around a content widget. The caption is kept as a property for
// PageCaption and NotebookPageChanged, and the caller places the page's controls on the returned
// content.
QWidget* TfrmPref::AddPage(const QString& Caption) {
    // The pages are laid out in pixels for the form's font; where the desktop's fonts need more
    // lines, the page scrolls rather than cutting its last controls off.
    auto* page = new QScrollArea(Notebook);
    // Named by the book's count at the time of adding, so the pages are Page0, Page1 and so on in
    // their order.
    page->setObjectName(QStringLiteral("Page%1").arg(Notebook->count()));
    page->setProperty("caption", Caption);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->setBackgroundRole(QPalette::Window);
    auto* content = new QWidget;
    // Starts at the book's size; FitPages later makes it tall enough for its controls.
    content->resize(Notebook->size());
    page->setWidget(content);
    Notebook->addWidget(page);
    return content;
}

// Makes each content at least as tall as the book and tall enough for its lowest child. For
// example, a child spanning y 380 to 399 gives content 400 high in a 337-high book, and that page
// then scrolls.
void TfrmPref::FitPages() {
    for (int index = 0; index < Notebook->count(); ++index) {
        // The cast relies on every page in the book being a scroll area made by AddPage.
        auto* page = static_cast<QScrollArea*>(Notebook->widget(index));
        QWidget* content = page->widget();
        content->resize(Notebook->width(),
                        std::max(Notebook->height(), content->childrenRect().bottom() + 1));
    }
}

void TfrmPref::FitFormToPages() {
    // The form is drawn for its design size at its own font; the desktop's style may need more
    // height for a page (its boxes and groups are larger than where the form comes from), and
    // then the whole form grows downwards rather than let that page scroll and cut its right
    // edge off under the scroll bar.
    int needed = std::max(kPageHeight, ShortCutEdit->HeightForTreeRows(kShortCutRows));
    for (int index = 0; index < Notebook->count(); ++index) {
        const QWidget* content = static_cast<QScrollArea*>(Notebook->widget(index))->widget();
        if (content != tsShortCuts)
            needed = std::max(needed, content->childrenRect().bottom() + 1);
    }
    // For example, 380 needed against a 337-high book gives 43, which is added to the book, the
    // bevel, the tree, the buttons' places and the form.
    const int extra = needed - Notebook->height();
    // The form never shrinks: one whose pages already fit keeps its design size.
    if (extra <= 0) return;
    Notebook->resize(Notebook->width(), needed);
    Bevel->resize(Bevel->width(), Bevel->height() + extra);
    TreeView->resize(TreeView->width(), TreeView->height() + extra);
    for (QPushButton* button : {btnOK, btnCancel, btnApply})
        button->move(button->x(), button->y() + extra);
    setFixedSize(width(), height() + extra);
    // The editor and the contents are resized after the book, because FitPages sizes each content
    // to the book's new height.
    ShortCutEdit->resize(Notebook->width(), needed);
    FitPages();
}

void TfrmPref::AttachPopupMenu(QWidget* Control) {
    Control->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is remembered before the menu shows, so What's This later acts on the control that
    // was under it.
    connect(Control, &QWidget::customContextMenuRequested, this, [this, Control](QPoint pos) {
        const QPoint global = Control->mapToGlobal(pos);
        GuardHandler([&] { PopupMenuPopup(global); });
        PopupMenu->popup(global);
    });
}

void TfrmPref::BindHandlers() {
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Like a button that closes its dialog: the dialog closes also when storing failed, but
        // not over input it refused.
        bool close = true;
        GuardHandler([&] { close = btnOKClick(); });
        if (close) accept();
    });
    // QDialog::reject goes through done, just as OK does, so FormClose also runs on Cancel and
    // takes back any Apply.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { btnApplyClick(); }); });
    // Selecting a node shows the page at that node's place in the walk of the tree.
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        GuardHandler([&] {
            bool allow = true;
            TreeViewChanging(node, allow);
            TreeViewChange(node);
        });
    });
    connect(Notebook, &QStackedWidget::currentChanged, this,
            [this] { GuardHandler([this] { NotebookPageChanged(); }); });
    connect(pmitWhatsThis, &QAction::triggered, this,
            [this] { GuardHandler([this] { pmitWhatsThisClick(); }); });
    // Both server buttons share one handler, which tells them apart by the button it is passed.
    for (QPushButton* button : {btnStartServer, btnStopServer})
        connect(button, &QPushButton::clicked, this,
                [this, button] { GuardHandler([&] { ServerButtonClick(button); }); });
    // Each CD-database button runs its own member through a member-function pointer, inside the
    // same guard as the other handlers.
    const std::pair<QPushButton*, void (TfrmPref::*)()> cddb[] = {
        {btnCDDBReg, &TfrmPref::btnCDDBRegClick},
        {btnCDDBAbout, &TfrmPref::btnCDDBAboutClick},
        {btnCDDBStatus, &TfrmPref::btnCDDBStatusClick},
        {btnCDDBUpdate, &TfrmPref::btnCDDBUpdateClick},
        {btnCDDBCache, &TfrmPref::btnCDDBCacheClick},
        {btnCDDBProxy, &TfrmPref::btnCDDBProxyClick},
    };
    for (const auto& [button, handler] : cddb)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { GuardHandler([&] { (this->*handler)(); }); });
    BindPageHandlers();
}

// --- Creation, showing and closing -----------------------------------------------------------

void TfrmPref::FormCreate() {
    // Only these three top nodes start expanded; CD Audio and Advanced start collapsed.
    for (const char* top : {"General", "Appearance", "Play List"})
        if (QTreeWidgetItem* node = TreeView->IndexOf(QString::fromUtf8(top)))
            node->setExpanded(true);
    fnePlayList->Filter = FHost.OpenPlayListFilter();
    SetupPLComboBox();
    // The box builds its items anew when it is first polished; done now, that cannot happen when
    // its page is first shown and drop the location the record chose.
    PLComboBox->ensurePolished();
    llbDisplayStringSamples->SetCaption(DisplayStringSamplesCaption());
    // FitFormToPages runs after the shortcut tree and the extension list are filled, so it
    // measures the pages at their full content, and it calls FitPages again for a grown book.
    FitPages();
    BuildShortCutTree();
    FillExtList(false);
    FitFormToPages();
    cbxAssociateCDs->setChecked(IsCDAssociated());
    // Nothing has been applied yet, so closing straight away takes nothing back.
    Applied = false;
    fneMainWindowBitmap->InitialDir = FHost.Prefs().DefaultBackgrDir;
    fneFloatingPalBitmap->InitialDir = FHost.Prefs().DefaultBackgrDir;
    FillDrives();
    cbxUseTrayClick();
    cbxIntervalClick();
    cbxEncounteringErrorsClick();
    // The first page is selected last; ShowPreferences may then choose another.
    TreeView->setCurrentItem(TreeView->topLevelItem(0));
}

void TfrmPref::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Spontaneous shows come from the window system, for example restoring from minimised; they
    // are skipped, so the record is reloaded only when the program itself shows the dialog.
    if (Event->spontaneous()) return;
    if (!FShown) {
        FShown = true;
        // Centred on its screen only the first time it shows; later showings keep the place where
        // the user left it.
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Cleared on each showing, so that the next call to done runs FormClose again.
    FFormClosed = false;
    GuardHandler([this] { FormShow(); });
}

void TfrmPref::FormShow() {
    PLComboBox->Fill();
    // The backup is taken on every showing, before the controls are loaded, so FormClose can
    // restore the record as it stood when the dialog opened.
    PrefsBackup = FHost.Prefs();
    LoadPrefs();
    NotebookPageChanged();
}

// Every way of closing ends in done: OK, Cancel, Esc and the close button. FFormClosed makes
// FormClose run once per showing even if done is called again.
void TfrmPref::done(int Result) {
    if (!FFormClosed) {
        FFormClosed = true;
        FClosedByOK = Result == QDialog::Accepted;
        GuardHandler([this] { FormClose(); });
    }
    QDialog::done(Result);
}

void TfrmPref::FormClose() {
    TPreferences& prefs = FHost.Prefs();
    // OK keeps what it stored; otherwise only an Apply or a server start has written anything, and
    // both set Applied.
    if (!FClosedByOK && Applied) {
        // The remote commands may have set the folder meanwhile; it is not the dialog's to undo.
        const QString rootFolder = prefs.RootFolder;
        prefs = PrefsBackup;
        prefs.RootFolder = rootFolder;
        // What Apply wrote is taken back in the store too.
        FHost.SavePreferences();
        FHost.ApplySettings();
    }
    // The next picture is looked for where the last one was taken from.
    const QString picture = fneMainWindowBitmap->Text().trimmed();
    if (!picture.isEmpty()) {
        const QString folder = QFileInfo(picture).path();
        // A relative name says nothing about its folder, so the default then stays as it was; for
        // /pics/a.png the folder is /pics.
        if (QFileInfo(picture).isAbsolute())
            prefs.DefaultBackgrDir = IncludeTrailingBackslash(folder);
    }
}

// --- OK and Apply ----------------------------------------------------------------------------

bool TfrmPref::btnOKClick() {
    // False keeps the dialog open on the control that was refused.
    if (!CheckInput()) return false;
    StoreAndApply();
    return true;
}

void TfrmPref::btnApplyClick() {
    if (!CheckInput()) return;
    // Set before storing, so that even a store that fails is taken back if the dialog is then
    // cancelled; RepaintPanes runs only when storing did not raise.
    Applied = true;
    StoreAndApply();
    FHost.RepaintPanes();
}

// An association failure does not stop the rest: the record is still saved and applied, and its
// message box appears only after ApplySettings. A failure of ApplySettings is raised last, after
// that box.
void TfrmPref::StoreAndApply() {
    std::optional<EAssociationError> associationFailure;
    try {
        SavePrefs();
    } catch (const EAssociationError& error) {
        // Associations has put back what it wrote; the ticks show what the desktop has.
        associationFailure.emplace(error);
        RereadAssociations();
    }
    // Confirmed: kept in the store before anything else can fail.
    FHost.SavePreferences();
    std::exception_ptr applyFailure;
    try {
        FHost.ApplySettings();
    } catch (...) {
        applyFailure = std::current_exception();
    }
    if (associationFailure) ShowExceptionBox(associationFailure->Message());
    if (applyFailure) std::rethrow_exception(applyFailure);
}

bool TfrmPref::CheckPort() {
    // The server cannot listen on port 0, and a stored 0 would be read back as the default.
    if (spePort->value() != 0) return true;
    return Refuse(spePort,
                  tr("The port of the remote-control server must be a number from 1 to 65535."));
}

bool TfrmPref::CheckInput() {
    // The port is checked before the font, so when both are wrong only the port's message shows.
    if (!CheckPort()) return false;
    if (cbxFont->currentText().trimmed().isEmpty())
        return Refuse(cbxFont, tr("Choose the type face of the play lists."));
    return true;
}

// Switches to the page that holds Control, so the message and the focus land on a field the user
// can see; it always answers false, so callers can return its answer directly.
bool TfrmPref::Refuse(QWidget* Control, const QString& Message) {
    for (int page = 0; page < Notebook->count(); ++page)
        if (Notebook->widget(page)->isAncestorOf(Control))
            TreeView->setCurrentItem(NodeOfPage(page));
    MessageDlg(Message, mtError, mbOK);
    Control->setFocus(Qt::OtherFocusReason);
    return false;
}

// --- Pages -----------------------------------------------------------------------------------

int TfrmPref::PageCount() const {
    return kPageCount;
}

QString TfrmPref::PageCaption(int Index) const {
    // Empty for an index outside the book, such as -1 when no page is current.
    if (Index < 0 || Index >= Notebook->count()) return QString();
    return Notebook->widget(Index)->property("caption").toString();
}

// Counts nodes in pre-order, which the iterator follows through collapsed branches as well; this
// is the order of kPageNodes, so Play List, Font is 9. Answers -1 for null or for a node not in
// the tree.
int TfrmPref::AbsoluteIndex(const QTreeWidgetItem* Node) const {
    if (!Node) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it, ++index)
        if (*it == Node) return index;
    return -1;
}

// The inverse of AbsoluteIndex: NodeOfPage(5) is Backgrounds under Appearance, and an index past
// the last node gives nullptr.
QTreeWidgetItem* TfrmPref::NodeOfPage(int Index) const {
    int index = 0;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it, ++index)
        if (index == Index) return *it;
    return nullptr;
}

void TfrmPref::TreeViewChanging(QTreeWidgetItem*, bool& AllowChange) {
    AllowChange = true;
}

void TfrmPref::TreeViewChange(QTreeWidgetItem* Node) {
    if (!Node) return;
    // A child node's title reads "Parent, Node", for example "General, Tray"; a top node shows
    // only its own text.
    Title->setText(Node->parent() ? Node->parent()->text(0) + QStringLiteral(", ") + Node->text(0)
                                  : Node->text(0));
    Notebook->setCurrentIndex(AbsoluteIndex(Node));
}

// Chosen by the page's caption. It runs on every page switch and again on each showing, so the
// page that is current when the dialog opens gets prepared too.
void TfrmPref::NotebookPageChanged() {
    const QString caption = PageCaption(Notebook->currentIndex());
    if (caption == QStringLiteral("Appearance, Divider")) {
        ShowDividerPreview();
    } else if (caption == QStringLiteral("CD Audio, Internet")) {
        TCDDB2* cddb = FHost.CDDB();
        // The message shows on every visit to this page while the service object or its control is
        // missing.
        if (!cddb || cddb->IsControlMissing()) {
            for (QWidget* control : gbxCDDB->findChildren<QWidget*>())
                control->setEnabled(false);
            ShowMessage(kCDDBMissing);
        }
    } else if (caption == QStringLiteral("Advanced, Internet Control")) {
        UpdateServerButtons();
    }
}

// --- Help ------------------------------------------------------------------------------------

void TfrmPref::PopupMenuPopup(const QPoint& GlobalPos) {
    FPopupPos = GlobalPos;
    // Where no control lies under the point, PopupComponent keeps the control from the previous
    // menu.
    if (QWidget* control = GetWinControlFromScreenPoint(this, GlobalPos)) PopupComponent = control;
}

void TfrmPref::pmitWhatsThisClick() {
    // Help is shown for the control found when the menu opened, at the point where it opened.
    if (PopupComponent) ShowWhatsThis(PopupComponent, FPopupPos);
}

// The page links open help topics by number; LinkLabel4 and LinkLabel13 both open the advanced
// topic.
void TfrmPref::LinkLabel6LinkClick(QObject*, const QString&, int) {
    HelpContext(kHelpPlayListWindows);
}

void TfrmPref::LinkLabel4LinkClick(QObject*, const QString&, int) {
    HelpContext(kHelpAdvanced);
}

void TfrmPref::LinkLabel13LinkClick(QObject*, const QString&, int) {
    HelpContext(kHelpAdvanced);
}

void TfrmPref::LinkLabel16LinkClick(QObject*, const QString&, int) {
    HelpContext(kHelpCDDB);
}

// --- CD-database service ---------------------------------------------------------------------

void TfrmPref::btnCDDBRegClick() {
    // Each CD-database button does nothing while the host has no service object.
    if (TCDDB2* cddb = FHost.CDDB()) cddb->ShowRegistration();
}

void TfrmPref::btnCDDBAboutClick() {
    if (TCDDB2* cddb = FHost.CDDB()) cddb->ShowAbout();
}

void TfrmPref::btnCDDBStatusClick() {
    if (TCDDB2* cddb = FHost.CDDB()) cddb->ShowStatus();
}

void TfrmPref::btnCDDBUpdateClick() {
    if (TCDDB2* cddb = FHost.CDDB()) cddb->CheckForUpdate();
}

void TfrmPref::btnCDDBCacheClick() {
    TCDDB2* cddb = FHost.CDDB();
    if (!cddb) return;
    // Declining leaves both the cache and the button as they were.
    if (MessageDlg(kFlushCacheQuestion, mtConfirmation, mbYes | mbNo) != mrYes) return;
    cddb->FlushCache();
    btnCDDBCache->setEnabled(false);
}

void TfrmPref::btnCDDBProxyClick() {
    if (TCDDB2* cddb = FHost.CDDB()) cddb->ShowOptions();
}

// --- Remote-control server -------------------------------------------------------------------

void TfrmPref::ServerButtonClick(QObject* Sender) {
    // The guard brings the buttons up to date on every way out: a refused port, a missing server,
    // a start or stop that raises, or normal completion.
    struct Update {
        TfrmPref* Form;
        ~Update() { Form->UpdateServerButtons(); }
    } update{this};
    THTTPAutoServer* server = FHost.HTTPAutoServer();
    if (!server) return;
    if (Sender == btnStartServer) {
        // An invalid port is refused before anything is written to the record.
        if (!CheckPort()) return;
        // The server starts with what the page shows, taken as if applied: Cancel puts it back.
        TPreferences& prefs = FHost.Prefs();
        prefs.Port = spePort->value();
        prefs.Password = edtPassword->text();
        Applied = true;
        // The port and password are set before activation, so the server starts with them.
        server->SetPort(prefs.Port);
        server->SetPassword(prefs.Password);
        server->SetActive(true);
    } else if (Sender == btnStopServer) {
        server->SetActive(false);
    }
}

void TfrmPref::UpdateServerButtons() {
    THTTPAutoServer* server = FHost.HTTPAutoServer();
    btnStartServer->setEnabled(server && !server->Active());
    // With a server, exactly one button is enabled: Stop while it runs, Start while it is stopped.
    // Without a server, both are disabled.
    btnStopServer->setEnabled(server && !btnStartServer->isEnabled());
}
