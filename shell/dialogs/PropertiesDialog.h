#pragma once
// The item properties dialog: what the catalogue knows of the selected entry of a list (name,
// kind, played state, length, the file's facts or the CD track's), the played mark and the
// read-only state to change, and for an MP3 file its ID3v1 tag to view, edit or remove. Two small
// auto-repeating buttons under the pages step to the previous or next entry of the same list
// without closing the dialog; what was not confirmed with OK is dropped on the way.
//
// The dialog is modal, but its list is not frozen meanwhile: the folder monitor or the remote
// control may re-read or change it. So the dialog holds its entry by a reference of its own and
// the list through a QPointer, and finds the entry again before it acts (OK, Remove Tag, Previous,
// Next): the same item, else the item the list now holds for the same file or track (a folder
// read again holds new items for its files). When the list is gone or no longer holds the entry,
// tag and attributes still go to its file, the list is left alone and navigation is disabled.
//
// What the file page shows here: "Type:" is the comment of the file's MIME type; "Location:" the
// folder with a trailing "/"; "Short name:" stays empty (Linux keeps no short names);
// "Created:" is the birth time where the file system records one, else empty; "Changed:" the
// last write; "Accessed:" the date of the last access; dates are long dates in the user's locale.
// A named pipe or device is never opened. Of the attributes only "Read only" can change: it is
// the owner's write permission (ticking it clears every write bit, unticking gives the owner's
// back); "Archive" (a regular file), "Hidden" (a dot name) and "System" (a special file) say what
// the entry is and are disabled.
//
// The main window opens it through ExecuteProp with what the dialog needs of it (PropHost).

#include "catalogue/TAVList.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;
class SpeedButton;
class TID3Info;
class TImageList;
class TLinkLabel;
class TPlayList;
class TPlayer;

// What the properties dialog asks of the main window.
struct PropHost {
    // The list whose focused entry is shown: the active list when the dialog opens.
    TPlayList* ActiveList = nullptr;
    // The player, which lets go of the playing file while its tag is written or removed;
    // nullptr for none.
    TPlayer* Player = nullptr;
    // Shows the new tag of the playing item in the main window's caption and status bar.
    std::function<void()> UpdateCaption;
};

class TfrmProp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProp(const PropHost& Host, QWidget* Parent = nullptr);
    ~TfrmProp() override;

    // Shows entry AIndex of List.
    void ShowItem(int AIndex);
    // Fills the tag boxes from Item's tag (read first when it has not been); an empty title or
    // artist box takes the guess from the file name, which counts as a change.
    void ShowTag();
    // Next is enabled when the entry has one after it in List, Previous when it has one before.
    void UpdateNavButtons();
    // When Item is the playing entry of List and a file, the player stops and lets go of it;
    // ResumePlayingFile then opens it again and plays on from where it stopped.
    void ReleasePlayingFile();
    void ResumePlayingFile();

    // The handlers of the buttons and boxes.
    void btnOKClick();
    void btnRemoveTagClick();
    void btnPrevClick();
    void btnNextClick();
    void AttrChanged();
    void ID3Changed();

    // The list, the entry shown and its index in the list's entries (-1 when the list no longer
    // holds it).
    QPointer<TPlayList> List;
    int Index = -1;
    TTAVObjectRef Item;
    std::unique_ptr<TID3Info> ID3;
    std::unique_ptr<TImageList> Images;
    // An attribute box changed since the entry was shown; a tag box since the tag was shown.
    bool AttrModified = false;
    bool TagModified = false;

    QTabWidget* PageControl = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsTag = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    SpeedButton* btnNext = nullptr;
    SpeedButton* btnPrev = nullptr;

    QWidget* Icon = nullptr;
    QLineEdit* edtDisplayName = nullptr;
    QLineEdit* edtMediaType = nullptr;
    QCheckBox* cbxPlayed = nullptr;
    QLineEdit* edtLength = nullptr;
    QStackedWidget* Notebook = nullptr;
    QWidget* pgFile = nullptr;
    QWidget* pgCD = nullptr;
    QLineEdit* edtType = nullptr;
    QLineEdit* edtLocation = nullptr;
    QLineEdit* edtSize = nullptr;
    QLineEdit* edtMSDOSName = nullptr;
    QLineEdit* edtCreated = nullptr;
    QLineEdit* edtChanged = nullptr;
    QLineEdit* edtAccessed = nullptr;
    QCheckBox* cbxReadOnly = nullptr;
    QCheckBox* cbxArchive = nullptr;
    QCheckBox* cbxHidden = nullptr;
    QCheckBox* cbxSystem = nullptr;
    QLineEdit* edtCDName = nullptr;
    QLineEdit* edtTrackNumber = nullptr;

    TLinkLabel* llbTagInfo = nullptr;
    QLabel* lblLimits = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtArtist = nullptr;
    QLineEdit* edtAlbum = nullptr;
    QLineEdit* edtYear = nullptr;
    QLineEdit* edtComment = nullptr;
    QComboBox* cbxGenre = nullptr;
    QPushButton* btnRemoveTag = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    class IconBox;

    void FormCreate(TPlayList* ActiveList);
    void IconPaint(QPainter& Canvas);
    void BuildGeneralTab();
    void BuildFilePage();
    void BuildCDPage();
    void BuildTagTab();
    void FillFilePage();
    void ClearPages();
    // Finds Item in List again (see the header); answers whether the list holds it, with Index
    // its place.
    bool FindItem();
    // Item's tag read into it, through the list when the list holds it.
    void LoadItemTag();
    // The tag of Item's file read into ID3 before it is written or removed.
    void ReadFileTag();
    void ApplyAttributes();
    void WriteTagFromBoxes();
    // The entry's row shows what it now holds; nothing when the list no longer holds it.
    void RepaintList();

    QPointer<TPlayer> FPlayer;
    std::function<void()> FUpdateCaption;
    // The player let go of the file and must take it again.
    bool FFileReleased = false;
    // No suitable entry: the dialog closes as soon as it shows.
    bool FCloseOnShow = false;
};

// The dialog while it is open.
extern QPointer<TfrmProp> frmProp;

// Creates the dialog without an owner, keeps it in frmProp while it is shown modally and frees
// it afterwards, also when showing it raises.
void ExecuteProp(const PropHost& Host);
