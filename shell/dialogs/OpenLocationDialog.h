#pragma once
// The open-location dialog: opens a folder in the folder browser, or plays one file at once
// without adding it to any list, and remembers the last 17 files played this way ("recent
// places", newest first) in the settings under "MRULocations".
//
// A place is an absolute path. Anything else names nothing here: a relative path, "~" and
// addresses such as "http://..." are never looked up or fetched, and the dialog closes without a
// word, as it does for a path that does not exist. A file must be a regular file: a named pipe or
// a device would hang or feed the player endlessly. Recent places are told apart by their exact
// spelling: on this system "Song.wav" and "song.wav" are two files.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class TLinkLabel;
class TPlayList;
class TPlayer;
class TTAVObject;

// What the dialog needs of the main window.
struct OpenLocationHost {
    // The settings key that holds the recent places as its section "MRULocations"
    // ("Software\Orsvik\Tavelin").
    QString RegistryRoot;
    // The default folder list, asked when needed: a browse for a file starts in the folder it
    // shows. May answer nullptr.
    std::function<TPlayList*()> DefaultFolderPL;
    // Opens Folder in the default folder list.
    std::function<void(const QString& Folder)> OpenFolder;
    // Plays Item at once; false when it could not be loaded (the player has said so).
    std::function<bool(TTAVObject* Item)> PlayItem;
};

// The main window's PlayItem: hands Item to Player, which takes a reference of its own, starts it
// unless loading failed, and clears the player's error flag, which the dialog has read. The
// player loads the file into the video window's control itself when it plays through it.
bool PlayLocationItem(TPlayer& Player, TTAVObject* Item);

class TfrmOpenLocation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpenLocation(OpenLocationHost Host, QWidget* Parent = nullptr);
    ~TfrmOpenLocation() override;

    // Puts the combo box's text first in its list: an entry spelt exactly so moves there,
    // otherwise the text is added there.
    void AddToMRU();

    // At most this many recent places outlive the dialog.
    static constexpr int kMaxRecentPlaces = 17;

    QFrame* Panel = nullptr;
    TLinkLabel* lblSpecify = nullptr;
    QComboBox* ComboBox = nullptr;
    QPushButton* btnBrowse = nullptr;
    TLinkLabel* lblTip = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* ForFile1 = nullptr;
    QAction* ForFolder1 = nullptr;

protected:
    // Every way of closing the dialog ends here.
    void done(int Result) override;

private:
    void FormCreate();
    void FormClose();
    void ComboBoxChange();
    void btnBrowseClick();
    void ForFile1Click();
    void ForFolder1Click();
    void btnOKClick();

    OpenLocationHost FHost;
};

// The dialog while it is shown.
extern QPointer<TfrmOpenLocation> frmOpenLocation;

// Shows the dialog modally without an owner, kept in frmOpenLocation while it is shown and freed
// afterwards, also when showing it raises.
void ExecuteOpenLocation(const OpenLocationHost& Host);
