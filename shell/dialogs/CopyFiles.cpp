/*
 * Builds the copy and move dialog, fills its folder choices and keeps its tree and combo box in
 * step. The constructor makes the controls, FormCreate fills the box and opens the tree at a
 * starting folder, and showEvent applies Mode's texts through FormShow. Layout runs in two stages
 * through LayoutCopyFiles: FormResize places the panel and the buttons from the window size, and
 * the panel's resize, seen by eventFilter, lets PanelResize place the controls inside it. Picking
 * a tree node writes its path into the box, and typing the full path of an existing folder selects
 * it in the tree. OK checks the text, may make the folder, and hands it to the active list.
 */
#include "shell/dialogs/CopyFiles.h"

#include "base/FolderTree.h"
#include "base/LnkLabel.h"
#include "base/SHHelp.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "platform/app/SysUtils.h"
#include "shell/mainwindow/FormPlacement.h"
#include "shell/startup/ShellResources.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>

// A guarded pointer: it turns null once the dialog is destroyed, so it names the dialog only while
// CopyOrMoveSelection runs it.
QPointer<TfrmCopyFiles> frmCopyFiles;

namespace {

constexpr int kHelpClipboard = 20004;
constexpr int kMinWidth = 200;
constexpr int kMinHeight = 300;

struct ModeTexts {
    const char* Button;
    const char* Caption;
    const char* Label;
};
// Index 0 holds the copy texts and index 1 the move texts. FormShow picks by Mode, and any Mode
// other than 1 gets the copy texts.
constexpr ModeTexts kModeTexts[] = {
    {"&Copy", "Copy Files", "Copy the selected files to this folder:"},
    {"&Move", "Move Files", "Move the selected files to this folder:"},
};

} // namespace

CopyFilesLayout LayoutCopyFiles(const CopyFilesMeasures& M) {
    // The panel and the tree keep their left and top; everything else follows the client size.
    constexpr int panelLeft = 8, panelTop = 8, treeLeft = 8, treeTop = 24;
    const int clientWidth = M.ClientSize.width(), clientHeight = M.ClientSize.height();
    CopyFilesLayout L;
    L.Panel = QRect(panelLeft, panelTop, std::max(0, clientWidth - 2 * panelLeft),
                    std::max(0, clientHeight - panelTop - M.ButtonSize.height() - 16));
    // Worked through for a 402 by 404 client and the default measures: the panel is 8, 8, 386 by
    // 355, the buttons' top is 371, OK's left is 321 and Cancel's left is 240.
    const int buttonTop = L.Panel.y() + L.Panel.height() + 8;
    const int okLeft = clientWidth - M.ButtonSize.width() - 8;
    L.BtnOK = QRect(QPoint(okLeft, buttonTop), M.ButtonSize);
    L.BtnCancel = QRect(QPoint(okLeft - M.ButtonSize.width() - 8, buttonTop), M.ButtonSize);

    const int innerWidth = std::max(0, L.Panel.width() - 2 * treeLeft);
    // 54 is the tree's top of 24, plus the gaps of 4, 4, 8 and 8 between the controls below it,
    // plus 6 left under the last label. With the defaults, fixed is 140, so a 355-high panel gives
    // the tree 215.
    const int fixed =
        M.LinkLabel1Height + M.LinkLabel2Height + M.ComboBoxHeight + M.Label2Height + 54;
    L.TreeView = QRect(treeLeft, treeTop, innerWidth, std::max(0, L.Panel.height() - fixed));
    const int treeBottom = L.TreeView.y() + L.TreeView.height();
    L.Label2 = QRect(treeLeft, treeBottom + 4, innerWidth, M.Label2Height);
    // QRect::bottom() is one less than top plus height, hence the + 1. Label2 at 243 with height
    // 13 ends at 255, so the box starts at 260.
    L.ComboBox = QRect(treeLeft, L.Label2.bottom() + 1 + 4, innerWidth, M.ComboBoxHeight);
    L.LinkLabel1 = QRect(treeLeft, L.ComboBox.bottom() + 1 + 8, innerWidth, M.LinkLabel1Height);
    L.LinkLabel2 = QRect(treeLeft, L.LinkLabel1.bottom() + 1 + 8, innerWidth, M.LinkLabel2Height);
    return L;
}

TfrmCopyFiles::TfrmCopyFiles(const CopyFilesHost& Host, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FActiveList(Host.ActiveList), FOtherList(Host.OtherList), FRegKey(Host.RegKey) {
    InitShellResources();
    setObjectName(QStringLiteral("frmCopyFiles"));
    setWindowTitle(QStringLiteral("Copy Files"));
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSize(8);
    setFont(formFont);
    setMinimumSize(kMinWidth, kMinHeight);
    // This size and the geometries below are only starting values; FormResize at the end of the
    // constructor, and every later resize, recomputes them.
    resize(402, 404);
    CentreOnScreen(this);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setLineWidth(2);
    Panel->setGeometry(8, 8, 377, 329);
    // The panel's resizes reach PanelResize through eventFilter, which lays out the controls
    // inside the panel.
    Panel->installEventFilter(this);

    TreeView = new FolderTree(Panel);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setGeometry(8, 24, 361, 185);

    Label1 = new QLabel(QString::fromLatin1(kModeTexts[0].Label), Panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(TreeView);
    Label1->move(8, 8);
    Label1->adjustSize();

    Label2 = new QLabel(QStringLiteral("&Folder"), Panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 216);
    Label2->adjustSize();

    ComboBox = new QComboBox(Panel);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setEditable(true);
    // The list offers places; what is typed must not join it.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    ComboBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ComboBox->setGeometry(8, 232, 361, 21);
    Label2->setBuddy(ComboBox);

    LinkLabel1 =
        MakeNoteLabel(QStringLiteral("LinkLabel1"),
                      QStringLiteral("<B>Tip:</B> You can also do this using the "
                                     "clipboard. Click <LINK>here</LINK> to find out how."),
                      Panel);
    LinkLabel1->OnLinkClick = [this](QObject*, const QString&, int) { LinkLabel1LinkClick(); };
    LinkLabel2 = MakeNoteLabel(QStringLiteral("LinkLabel2"),
                               QStringLiteral("<B>Note: </B> If you enter the name of a "
                                              "non-existent folder, that folder will be created "
                                              "for you."),
                               Panel);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(232, 344, 73, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    btnOK = new QPushButton(QString::fromLatin1(kModeTexts[0].Button), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(312, 344, 73, 25);
    btnOK->setDefault(true);
    // ComboBoxChange enables it once the box holds text.
    btnOK->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { GuardHandler([this] { btnOKClick(); }); });

    // Only the new current item is taken; the previous item that the signal also passes is
    // ignored.
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Node) {
        GuardHandler([this, Node] { TreeViewChange(Node); });
    });
    connect(ComboBox, &QComboBox::editTextChanged, this,
            [this] { GuardHandler([this] { ComboBoxChange(); }); });

    FormCreate();
    FormResize();
}

TfrmCopyFiles::~TfrmCopyFiles() = default;

void TfrmCopyFiles::FormCreate() {
    Mode = 0;
    {
        // Filling the list must not put its first entry into the box: the box starts empty.
        const QSignalBlocker quiet(ComboBox);
        // The other pane's folder comes first, and only when that pane is a different list that
        // shows a folder.
        if (FOtherList && FOtherList != FActiveList && IsFolderLocation(FOtherList->GetLocation()))
            ComboBox->addItem(FavoriteFolderPath(FOtherList->FileName()));
        TLocationList favourites;
        favourites.RegKey = FRegKey;
        favourites.Fill(lkFavoriteFolders);
        for (int i = 0; i < favourites.Count(); ++i) {
            const QString path = FavoriteFolderPath(favourites[i]->Path);
            // Empty paths, and entries already present with exactly the same case, are skipped, so
            // the other pane's folder is not listed twice.
            if (!path.isEmpty() &&
                ComboBox->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                ComboBox->addItem(path);
        }
        // The box starts empty, so OK stays disabled until a folder is chosen or typed.
        ComboBox->setCurrentIndex(-1);
        ComboBox->clearEditText();
    }
    // When the active list shows a folder, the tree opens there and the desktop node is left
    // alone.
    if (FActiveList && IsFolderLocation(FActiveList->GetLocation())) {
        TreeView->SelectPath(QDir::cleanPath(FActiveList->FileName()));
        return;
    }
    // Otherwise, when the desktop node's caption matches GetSpecialFolderDisplayName(0), the first
    // child captioned GetSpecialFolderDisplayName(17) is expanded. Without such nodes, nothing is
    // expanded.
    QTreeWidgetItem* desktop = TreeView->DesktopNode();
    if (!desktop || desktop->text(0) != GetSpecialFolderDisplayName(0)) return;
    for (int i = 0; i < desktop->childCount(); ++i)
        if (desktop->child(i)->text(0) == GetSpecialFolderDisplayName(17)) {
            desktop->child(i)->setExpanded(true);
            break;
        }
}

QString TfrmCopyFiles::TypedFolder(const QString& Text) {
    QString path = Text;
    // Only "~" alone or "~/..." is expanded. "~/Music" becomes the home folder plus "/Music",
    // while "~user" stays as typed and fails the next test.
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    // Relative text gives "", so "music/a" is never resolved against a current folder.
    // "/a//b/../c" comes back as "/a/c".
    if (!path.startsWith(u'/')) return QString();
    return QDir::cleanPath(path);
}

void TfrmCopyFiles::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Spontaneous shows come from the window system, such as a restore from minimised; only a show
    // the program requests reapplies the texts.
    if (!Event->spontaneous()) FormShow();
}

void TfrmCopyFiles::FormShow() {
    const ModeTexts& texts = kModeTexts[Mode == 1 ? 1 : 0];
    btnOK->setText(QString::fromLatin1(texts.Button));
    setWindowTitle(QString::fromLatin1(texts.Caption));
    Label1->setText(QString::fromLatin1(texts.Label));
    // The label is sized again to fit its new text, since the copy and move texts differ in
    // length.
    Label1->adjustSize();
}

void TfrmCopyFiles::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    FormResize();
}

bool TfrmCopyFiles::eventFilter(QObject* Watched, QEvent* Event) {
    // The event always goes on to the base class; the filter only watches.
    if (Watched == Panel && Event->type() == QEvent::Resize) PanelResize();
    return QDialog::eventFilter(Watched, Event);
}

void TfrmCopyFiles::FormResize() {
    CopyFilesMeasures measures;
    // The panel and the buttons depend only on the client and button sizes. The other measures
    // keep their defaults here, and PanelResize supplies the real ones.
    measures.ClientSize = size();
    measures.ButtonSize = btnCancel->size();
    const CopyFilesLayout layout = LayoutCopyFiles(measures);
    Panel->setGeometry(layout.Panel);
    btnOK->setGeometry(layout.BtnOK);
    btnCancel->setGeometry(layout.BtnCancel);
}

void TfrmCopyFiles::PanelResize() {
    // The mark-up labels take the height their text needs at the new width, so they are
    // widened first and measured afterwards.
    const int width = std::max(0, Panel->width() - 2 * LinkLabel1->x());
    for (TLinkLabel* label : {LinkLabel1, LinkLabel2}) {
        const QSize old = label->size();
        label->resize(width, old.height());
        // A hidden label would lay its text out only when shown.
        if (!label->isVisible() && old != label->size()) {
            QResizeEvent resized(label->size(), old);
            QCoreApplication::sendEvent(label, &resized);
        }
        // A text that stays on one line leaves the label's height alone: it gets one line's.
        const int needed = label->Layout().AutoHeight();
        label->resize(width, needed > 0 ? needed : label->fontMetrics().height() + 1);
    }
    CopyFilesMeasures measures;
    measures.ClientSize = size();
    measures.ButtonSize = btnCancel->size();
    // The measured heights replace the defaults, so taller note labels take their extra height
    // from the tree.
    measures.Label2Height = Label2->height();
    measures.ComboBoxHeight = ComboBox->height();
    measures.LinkLabel1Height = LinkLabel1->height();
    measures.LinkLabel2Height = LinkLabel2->height();
    const CopyFilesLayout layout = LayoutCopyFiles(measures);
    TreeView->setGeometry(layout.TreeView);
    Label2->setGeometry(layout.Label2);
    ComboBox->setGeometry(layout.ComboBox);
    LinkLabel1->setGeometry(layout.LinkLabel1);
    LinkLabel2->setGeometry(layout.LinkLabel2);
}

void TfrmCopyFiles::TreeViewChange(QTreeWidgetItem* Node) {
    // While the tree follows typed text, its change must not write the node's path over what was
    // typed, such as "~/Music".
    if (FSelectingFromText) return;
    {
        // Blocked so that setting the text does not also run ComboBoxChange through
        // editTextChanged; the direct call below runs it exactly once.
        const QSignalBlocker quiet(ComboBox);
        ComboBox->setEditText(FolderTree::NodePath(Node));
    }
    ComboBoxChange();
}

void TfrmCopyFiles::ComboBoxChange() {
    const QString text = ComboBox->currentText();
    // Any non-empty text enables OK, even text that is not a full path; btnOKClick then asks for a
    // full path.
    btnOK->setEnabled(!text.isEmpty());
    const QString folder = TypedFolder(text);
    // The tree follows only the full path of an existing folder, so a path still being typed
    // leaves it where it is.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // The tree follows what is typed; the text stays as the user typed it.
    FSelectingFromText = true;
    TreeView->SelectPath(folder);
    FSelectingFromText = false;
}

void TfrmCopyFiles::btnOKClick() {
    // The checks run in order: text that is not a full path gets a warning, a missing folder may
    // be made, and the path is then checked once more.
    const QString folder = TypedFolder(ComboBox->currentText());
    if (folder.isEmpty()) {
        MessageDlg(QStringLiteral("Type the full path of the folder, beginning with \"/\"."),
                   mtWarning, mbOK);
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        if (MessageDlg(QStringLiteral("The specified folder does not exist. Would you like to "
                                      "create it?"),
                       mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        // One level only: a mistyped parent must not become a chain of new folders.
        if (!QDir().mkdir(folder)) throw Exception(QStringLiteral("Could not create folder"));
    }
    // This check also runs after a successful creation; the dialog goes on only when a folder
    // stands at the path.
    if (!QFileInfo(folder).isDir()) {
        MessageDlg(QStringLiteral("The specified folder does not exist."), mtWarning, mbOK);
        return;
    }
    // The lists are held by guarded pointers. A list destroyed while the dialog was open yields
    // null, and the dialog then closes without copying.
    if (TPlayList* list = FActiveList.data()) {
        // Mode 1 moves; any other value copies, as in FormShow.
        if (Mode == 1)
            list->MoveSelectionTo(folder, nullptr);
        else
            list->CopySelectionTo(folder, nullptr);
    }
    accept();
}

void TfrmCopyFiles::LinkLabel1LinkClick() {
    HelpContext(kHelpClipboard);
}

bool SelectionHasFiles(TPlayList& List) {
    // A list at a virtual location never counts, whatever it has selected.
    if (IsVirtualLocation(List.GetLocation())) return false;
    TTAVList* items = List.GetList();
    for (int i = 0; i < items->Count(); ++i) {
        if (!List.ItemSelected(i)) continue;
        const TMediaType kind = items->GetItem(i)->Kind;
        // The scan stops at the first selected file or folder; selected items of other kinds are
        // passed over.
        if (kind == mtFile || kind == mtFolder) return true;
    }
    return false;
}

void CopyOrMoveSelection(const CopyFilesHost& Host, std::uint8_t Mode) {
    // Without an active list, the same box shows as for a selection that holds no files.
    if (!Host.ActiveList || !SelectionHasFiles(*Host.ActiveList)) {
        MessageDlg(QStringLiteral("At least one of the selected items must be a file or a folder."),
                   mtInformation, mbOK);
        return;
    }
    // The dialog has no parent. When the unique_ptr frees it, frmCopyFiles turns null.
    auto dialog = std::make_unique<TfrmCopyFiles>(Host);
    frmCopyFiles = dialog.get();
    // Mode is set before ExecDialog shows the dialog, so the FormShow that runs on showing picks
    // the right texts.
    dialog->Mode = Mode;
    ExecDialog(*dialog);
}

bool CopyOrMoveSelectionEnabled(const TPlayList* ActiveList) {
    // Only the count of selected entries is checked here. Whether one of them is a file or a
    // folder is left to CopyOrMoveSelection, which reports it in a box.
    return ActiveList && ActiveList->SelCount() > 0;
}
