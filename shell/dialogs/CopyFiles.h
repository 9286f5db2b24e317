#pragma once
// The copy and move dialog of File > "Cop&y To Folder..." and "&Move To Folder...": the user picks
// the folder that receives the selected files and folders of the active list, in a tree of the
// computer's folders, among likely folders (the one the other pane shows, the favourite folders)
// or by typing its path. A typed folder that does not exist is made on request, one level below
// an existing folder. The copying and moving are the list's (TPlayList::CopySelectionTo and
// MoveSelectionTo), with the desktop's confirmations and progress.
//
// A typed path must be a full one: it begins with "/" (or "~", the home folder) and is cleaned
// ("a//b/../c" is "a/c") before it is used. Anything else is never resolved against some current
// folder and never made; the user is asked for the full path instead.
//
// The main window opens it through CopyOrMoveSelection with what the dialog needs of it
// (CopyFilesHost).

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <cstdint>

class FolderTree;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TLinkLabel;
class TPlayList;

// What the copy and move dialog asks of the main window.
struct CopyFilesHost {
    // The list whose selection is copied or moved: the active list.
    TPlayList* ActiveList = nullptr;
    // The list of the other main pane; nullptr for none.
    TPlayList* OtherList = nullptr;
    // The settings key whose "Favorite Folders" the combo box offers.
    QString RegKey;
};

// The dialog's geometry for a client area of ClientSize, from the heights of the controls that
// keep theirs. No height comes out negative: a window too small for the texts gives the tree none.
struct CopyFilesLayout {
    QRect Panel, BtnOK, BtnCancel;
    QRect TreeView, Label2, ComboBox, LinkLabel1, LinkLabel2;
};
struct CopyFilesMeasures {
    QSize ClientSize;
    QSize ButtonSize{73, 25};
    int Label2Height = 13;
    int ComboBoxHeight = 21;
    int LinkLabel1Height = 26;
    int LinkLabel2Height = 26;
};
CopyFilesLayout LayoutCopyFiles(const CopyFilesMeasures& Measures);

class TfrmCopyFiles : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCopyFiles(const CopyFilesHost& Host, QWidget* Parent = nullptr);
    ~TfrmCopyFiles() override;

    // 0 copy, 1 move; set before the dialog shows.
    std::uint8_t Mode = 0;

    // The folder the text names, cleaned, with "~" for the home folder; "" when the text is not
    // a full path.
    static QString TypedFolder(const QString& Text);

    void FormShow();
    void FormResize();
    void PanelResize();
    void TreeViewChange(QTreeWidgetItem* Node);
    void ComboBoxChange();
    void btnOKClick();
    void LinkLabel1LinkClick();

    QFrame* Panel = nullptr;
    QLabel* Label1 = nullptr;
    FolderTree* TreeView = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox = nullptr;
    TLinkLabel* LinkLabel1 = nullptr;
    TLinkLabel* LinkLabel2 = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();

    QPointer<TPlayList> FActiveList;
    QPointer<TPlayList> FOtherList;
    QString FRegKey;
    // The tree is following the typed text, which stays as typed.
    bool FSelectingFromText = false;
};

// The dialog while it is open.
extern QPointer<TfrmCopyFiles> frmCopyFiles;

// Whether the selection of List holds a file or a folder, which the dialog can copy or move.
bool SelectionHasFiles(TPlayList& List);
// File > "Cop&y To Folder..." (Mode 0) and "&Move To Folder..." (Mode 1): the dialog on the active
// list's selection, created without an owner and freed afterwards, also when showing it raises;
// without a file or folder selected, a box says so instead.
void CopyOrMoveSelection(const CopyFilesHost& Host, std::uint8_t Mode);
// The two actions are enabled exactly when the active list has a selected entry.
bool CopyOrMoveSelectionEnabled(const TPlayList* ActiveList);
