#pragma once
// Locations: the places the browser and the play lists can show. A location is the desktop root,
// My Computer, a drive or folder, the favourite folders, the play-list branch with its recent and
// favourite play lists, or the "Compact Discs" branch with the disc in the drive and the discs of
// the CD text database.
//
// A TLocationList fills itself with the children of one location kind and remembers the kind it
// shows (Location); a play list owns one and follows its kind, the location combo box builds its
// tree from short-lived ones, and the favourites and recent menus fill one to read its entries.
//
// Drives are the places of My Computer (platform/desktop/Volumes.h): "/", the home folder, the
// mounted volumes, and the CD drive. A folder belongs to the drive that holds it most closely, and
// the chain of folders below a drive starts after that drive's path (LocationRootOf). Paths are
// compared case-sensitively. The paths of drive and chain entries end in "/"; favourites keep
// the path as stored.

#include "base/UserHost.h"
#include "catalogue/TAVList.h"
#include "catalogue/TAVTextFile.h"
#include "platform/app/Classes.h"
#include "platform/app/SysUtils.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What a list shows. Stored and passed as one byte; a value above lkRefresh counts like lkNone
// for ParentLocation and as virtual, not a play list, not a folder, not media, with children.
enum TLocationKind : std::uint8_t {
    lkRoot = 0,              // the desktop: My Computer, Play Lists, Compact Discs
    lkMyComputer = 1,        // the drives, then the favourite folders
    lkFavoriteFolders = 2,   // the favourite folders
    lkPlayLists = 3,         // Recently Opened, Favorite Play Lists
    lkCD = 4,                // the tracks of one disc
    lkNone = 5,              // nothing; Fill(lkNone) leaves the list as it was
    lkRecentlyOpened = 6,    // New Play List, the recent play lists
    lkFavoritePlayLists = 7, // the favourite play lists
    lkCompactDiscs = 8,      // Current Disc, the discs of the CD text database
    lkFolder = 9,            // a drive or a folder
    lkFolderNoParent = 10,   // a folder without parent folder
    lkFavoritePlayList = 11, // a favourite play-list file
    lkPlayList = 12,         // a play-list file, or a new play list
    lkNewPlayList = 13,      // a request for a new play list (the play list turns it into 12)
    lkRefresh = 14,          // Fill argument only: the children of the current kind again
};

TLocationKind ParentLocation(TLocationKind Kind);
// Virtual locations show location entries rather than items.
bool IsVirtualLocation(TLocationKind Kind);
bool IsPlayListLocation(TLocationKind Kind);
bool IsFolderLocation(TLocationKind Kind);
// Media locations show catalogue items: a folder, a play list or a disc.
bool IsMediaLocation(TLocationKind Kind);

// The caption and image of the desktop, the root entry of the location combo box.
QString GetDesktopName();
int GetDesktopIconIndex();

// The drive of My Computer that holds Path most closely, with a trailing "/" ("/home/ann/" for
// "/home/ann/Music/Rock"); "" for a path that is not absolute. The folder chain of Path starts
// after it.
QString LocationRootOf(const QString& Path);

// A name that cannot be one component of a path: empty, ".", "..", or holding "/" or NUL.
bool IsBadNameComponent(const QString& Name);

// Raised for a location that an operation does not support; the message is the detail alone.
class EFolderError : public Exception {
public:
    using Exception::Exception;
};

// Names of the numbered registry lists below a list's RegKey.
extern const QString sFavoriteFolders;
extern const QString sFavoritePlayLists;
extern const QString sRecentPlayLists;

// Writes NewPath over every entry OldPath of the favourite folders, the favourite play lists and
// the recent play lists under RegKey; nothing without a key or an old path.
void RenameInRegistryLists(const QString& RegKey, const QString& OldPath, const QString& NewPath);

// One entry of a location list.
class TLocationObject {
public:
    QString Caption;
    int ImageIndex = 0; // in the IconCache
    // Folder path (drives and chain folders with a trailing "/"), play-list file path, or empty.
    QString Path;
    // The disc of a disc entry; -1 for every other entry and for "Current Disc".
    int CDID = -1;
    TLocationKind Kind = lkNone;
    // How the location combo box draws the entry: bold for "New Play List" and "Current Disc",
    // italic for the disc in the drive and the current folder or play list.
    TFontStyles FontStyle = 0;
};

// Asked before a change of Location is accepted; Sender already shows the new kind.
using TChangeLocationEvent =
    std::function<void(QObject* Sender, TLocationKind OldKind, bool& Allow)>;

class TLocationList : public QObject {
public:
    TLocationList() = default;
    ~TLocationList() override;
    TLocationList(const TLocationList&) = delete;
    TLocationList& operator=(const TLocationList&) = delete;

    // Registry key (below the user's root) of the lists "Favorite Folders", "Favorite Play Lists"
    // and "Recent Play Lists".
    QString RegKey;
    // The folder whose chain Fill(lkFolder) walks, and which level of it is added: level 1 is the
    // first folder below its drive; at level 0 nothing is added.
    QString Path;
    int Level = 0;

    TGetCDDBDataEvent OnGetCDDBData;
    TNotifyEvent OnSaveCDDBData;
    TGetCDInfoEvent OnGetCDInfo;
    TChangeLocationEvent OnChangeLocation;
    // Who sees the rename and delete boxes (nullptr: the program's boxes).
    void SetUserHost(TUserHost* Host) { FUser.Set(Host); }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside the list.
    TLocationObject* GetItem(int Index) const;
    TLocationObject* operator[](int Index) const { return GetItem(Index); }

    void Clear();
    void AddLocation(const QString& Caption, int ImageIndex, TLocationKind Kind,
                     const QString& Path, int CDID, TFontStyles FontStyle);

    TLocationKind Location() const { return FLocation; }
    // Changes Location after asking OnChangeLocation; a veto restores the old kind and ends the
    // whole operation through Abort().
    void SetLocation(TLocationKind Kind);

    // Replaces the entries by the children of Kind (lkRefresh: of the current kind) and makes
    // Kind the current one. Fill(lkNone) changes nothing. A veto of the change leaves the entries
    // as they were.
    void Fill(TLocationKind Kind);
    static bool HasChildren(TLocationKind Kind);

    // Whether the entry can take a new name: a play list with a file, or a disc of the CD text
    // database (not "Current Disc", not "Unknown Disc").
    bool CanRename(int Index) const;
    // Renames the play list or disc at Index. A play list's file is renamed through the shell,
    // together with its logs and its entries in the registry lists, and NewPath is its new path;
    // NewPath is "" when no file was renamed. A name that is empty, holds "/", or is "." or ".."
    // is refused with a message, as is an empty disc name.
    void Rename(int Index, const QString& NewName, QString& NewPath);
    // Removes the folder or play list at Index from its registry list, or, after asking, the disc
    // at Index from the CD text database. Raises EFolderError for a folder without parent.
    void DeleteVirtualItem(int Index);

private:
    TUserHostLink FUser;
    void AddRegistryList(const QString& Section, TLocationKind Kind, int ImageIndex);
    void AddDiscs();
    void AddFolderChain();
    void RenamePlayList(int Index, const QString& NewName, QString& NewPath);
    void RenameDisc(int CDID, const QString& NewName);
    QStringList* CDDBData() const;

    std::vector<std::unique_ptr<TLocationObject>> FItems;
    TLocationKind FLocation = lkRoot;
};
