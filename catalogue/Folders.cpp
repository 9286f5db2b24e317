#include "catalogue/Folders.h"

#include "base/EnhReg.h"
#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "platform/app/MessageBoxes.h"
#include "platform/desktop/Volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <array>

const QString sFavoriteFolders = QStringLiteral("Favorite Folders");
const QString sFavoritePlayLists = QStringLiteral("Favorite Play Lists");
const QString sRecentPlayLists = QStringLiteral("Recent Play Lists");

namespace {

const QString sPlayLists = QStringLiteral("Play Lists");
const QString sRecentlyOpened = QStringLiteral("Recently Opened");
const QString sCompactDiscs = QStringLiteral("Compact Discs");
const QString sNewPlayList = QStringLiteral("New Play List");
const QString sCurrentDisc = QStringLiteral("Current Disc");
const QString sUnknownDisc = QStringLiteral("Unknown Disc");
const QString sFavorites = QStringLiteral("Favorites");

// What each kind is, by value: the kind tests and the parent.
struct KindTraits {
    bool Virtual, PlayList, Folder, Media, Children;
    TLocationKind Parent;
};

constexpr KindTraits kNoneTraits{true, false, false, false, true, lkNone};

constexpr std::array<KindTraits, 15> kKindTraits{{
    {true, false, false, false, true, lkNone},              // lkRoot
    {true, false, false, false, true, lkRoot},              // lkMyComputer
    {true, false, false, false, true, lkMyComputer},        // lkFavoriteFolders
    {true, false, false, false, true, lkRoot},              // lkPlayLists
    {false, false, false, true, false, lkCompactDiscs},     // lkCD
    kNoneTraits,                                            // lkNone
    {true, false, false, false, true, lkPlayLists},         // lkRecentlyOpened
    {true, false, false, false, true, lkPlayLists},         // lkFavoritePlayLists
    {true, false, false, false, true, lkRoot},              // lkCompactDiscs
    {false, false, true, true, true, lkMyComputer},         // lkFolder
    {true, false, true, true, true, lkNone},                // lkFolderNoParent
    {false, true, false, true, false, lkFavoritePlayLists}, // lkFavoritePlayList
    {false, true, false, true, false, lkRecentlyOpened},    // lkPlayList
    {true, false, false, false, true, lkNone},              // lkNewPlayList
    {true, false, false, false, true, lkNone},              // lkRefresh
}};

const KindTraits& Traits(TLocationKind Kind) {
    return Kind < kKindTraits.size() ? kKindTraits[Kind] : kNoneTraits;
}

// The image of the program's own file, which stands for play lists.
int ProgramIconIndex() {
    return GetShellIconIndex(QCoreApplication::applicationFilePath(), false);
}

// The favourites live in the settings, not in a folder of the desktop, so the desktop may have no
// name or icon for them.
QString FavoritesCaption() {
    const QString name = GetSpecialFolderDisplayName(CSIDL_FAVORITES);
    return name.isEmpty() ? sFavorites : name;
}

int FavoritesIconIndex() {
    const int icon = GetSpecialFolderIconIndex(CSIDL_FAVORITES, false);
    if (icon != 0) return icon;
    return GetThemeIconIndex(QStringLiteral("folder-favorites"),
                             GetShellIconIndex(QDir::homePath(), false));
}

// The caption of a registry-list entry: its last name, without the extension for a play-list
// file (a folder's name has no extension, so a "." in it stays). "/" is shown as it is.
QString RegistryCaption(const QString& Entry, bool IsFile) {
    const QString name = LastFolderName(Entry);
    return IsFile ? name.left(name.size() - ExtractFileExt(name).size()) : name;
}

} // namespace

bool IsBadNameComponent(const QString& Name) {
    return Name.isEmpty() || Name == u"." || Name == u".." || Name.contains(u'/') ||
           Name.contains(QChar(0));
}

void RenameInRegistryLists(const QString& RegKey, const QString& OldPath, const QString& NewPath) {
    if (RegKey.isEmpty() || OldPath.isEmpty()) return;
    TEnhRegIniFile registry(RegKey);
    for (const QString& section : {sFavoriteFolders, sFavoritePlayLists, sRecentPlayLists})
        registry.ReplaceListValue(section, OldPath, NewPath);
}

// --- Kinds -------------------------------------------------------------------------------------

TLocationKind ParentLocation(TLocationKind Kind) {
    return Traits(Kind).Parent;
}

bool IsVirtualLocation(TLocationKind Kind) {
    return Traits(Kind).Virtual;
}

bool IsPlayListLocation(TLocationKind Kind) {
    return Traits(Kind).PlayList;
}

bool IsFolderLocation(TLocationKind Kind) {
    return Traits(Kind).Folder;
}

bool IsMediaLocation(TLocationKind Kind) {
    return Traits(Kind).Media;
}

bool TLocationList::HasChildren(TLocationKind Kind) {
    return Traits(Kind).Children;
}

QString GetDesktopName() {
    return GetSpecialFolderDisplayName(CSIDL_DESKTOP);
}

int GetDesktopIconIndex() {
    return GetSpecialFolderIconIndex(CSIDL_DESKTOP, false);
}

QString LocationRootOf(const QString& Path) {
    if (!Path.startsWith(u'/')) return QString();
    const QString path = IncludeTrailingBackslash(Path);
    QString best;
    for (const QString& folder : ShellMyComputerEntries()) {
        const QString root = IncludeTrailingBackslash(folder);
        if (root.size() > best.size() && path.startsWith(root)) best = root;
    }
    return best;
}

// --- The list ----------------------------------------------------------------------------------

TLocationList::~TLocationList() {
    Clear();
}

TLocationObject* TLocationList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[static_cast<size_t>(Index)].get();
}

void TLocationList::Clear() {
    FItems.clear();
}

void TLocationList::AddLocation(const QString& Caption, int ImageIndex, TLocationKind Kind,
                                const QString& Path, int CDID, TFontStyles FontStyle) {
    auto entry = std::make_unique<TLocationObject>();
    entry->Caption = Caption;
    entry->ImageIndex = ImageIndex;
    entry->Kind = Kind;
    entry->Path = Path;
    entry->CDID = CDID;
    entry->FontStyle = FontStyle;
    FItems.push_back(std::move(entry));
}

void TLocationList::SetLocation(TLocationKind Kind) {
    const TLocationKind old = FLocation;
    FLocation = Kind;
    bool allow = true;
    if (OnChangeLocation) OnChangeLocation(this, old, allow);
    if (!allow) {
        FLocation = old;
        Abort();
    }
}

void TLocationList::Fill(TLocationKind Kind) {
    if (Kind == lkNone) return;
    if (Kind == lkRefresh) Kind = FLocation;
    SetLocation(Kind);
    Clear();
    switch (Kind) {
    case lkRoot:
        AddLocation(GetSpecialFolderDisplayName(CSIDL_DRIVES),
                    GetSpecialFolderIconIndex(CSIDL_DRIVES, false), lkMyComputer, QString(), -1, 0);
        AddLocation(sPlayLists, ProgramIconIndex(), lkPlayLists, QString(), -1, 0);
        AddLocation(sCompactDiscs, CdDriveIconIndex(), lkCompactDiscs, QString(), -1, 0);
        break;
    case lkMyComputer:
        for (const ComputerPlace& place : ComputerPlaces()) {
            // A CD drive whose disc is not a mounted folder opens as the disc in the drive.
            if (place.CdDrive)
                AddLocation(place.DisplayName, place.IconIndex, lkCD, QString(), -1, 0);
            else
                AddLocation(place.DisplayName, place.IconIndex, lkFolder,
                            IncludeTrailingBackslash(place.Path), -1, 0);
        }
        AddLocation(FavoritesCaption(), FavoritesIconIndex(), lkFavoriteFolders, QString(), -1, 0);
        break;
    case lkFavoriteFolders:
        AddRegistryList(sFavoriteFolders, lkFolder, FavoritesIconIndex());
        break;
    case lkFavoritePlayLists:
        AddRegistryList(sFavoritePlayLists, lkFavoritePlayList, ProgramIconIndex());
        break;
    case lkRecentlyOpened:
        AddLocation(sNewPlayList, ProgramIconIndex(), lkPlayList, QString(), -1, fsBold);
        AddRegistryList(sRecentPlayLists, lkPlayList, ProgramIconIndex());
        break;
    case lkPlayLists:
        AddLocation(sRecentlyOpened, FavoritesIconIndex(), lkRecentlyOpened, QString(), -1, 0);
        AddLocation(FavoritesCaption(), FavoritesIconIndex(), lkFavoritePlayLists, QString(), -1,
                    0);
        break;
    case lkCompactDiscs:
        AddDiscs();
        break;
    case lkFolder:
        AddFolderChain();
        break;
    default:
        break;
    }
}

void TLocationList::AddRegistryList(const QString& Section, TLocationKind Kind, int ImageIndex) {
    QStringList entries;
    ReadRegistryList(RegKey, Section, &entries);
    const bool files = IsPlayListLocation(Kind);
    for (const QString& entry : entries)
        AddLocation(RegistryCaption(entry, files), ImageIndex, Kind, entry, -1, 0);
}

QStringList* TLocationList::CDDBData() const {
    QStringList* list = nullptr;
    if (OnGetCDDBData) OnGetCDDBData(const_cast<TLocationList*>(this), list);
    return list;
}

void TLocationList::AddDiscs() {
    const int image = CdDriveIconIndex();
    AddLocation(sCurrentDisc, image, lkCD, QString(), -1, fsBold);
    QStringList* data = CDDBData();
    if (!data) return;
    const TTAVTextFile database(data);
    int driveCDID = -1;
    int tracks = -1;
    if (OnGetCDInfo) OnGetCDInfo(this, driveCDID, tracks);
    const TFontStyles inDrive = driveCDID != -1 ? TFontStyles(fsItalic) : 0;
    // Names and identities are taken block by block, so that each entry leads to its own disc
    // even when two discs share a name (every new block starts as "Unknown Disc").
    QStringList names;
    QList<int> ids;
    database.GetDiscNames(&names);
    database.GetCDIDs(&ids);
    for (qsizetype i = 0; i < names.size() && i < ids.size(); ++i)
        AddLocation(names[i], image, lkCD, QString(), ids[i], ids[i] == driveCDID ? inDrive : 0);
    if (!database.CDExists(driveCDID))
        AddLocation(sUnknownDisc, image, lkCD, QString(), driveCDID, inDrive);
}

void TLocationList::AddFolderChain() {
    if (Level <= 0) return;
    const QString root = LocationRootOf(Path);
    if (root.isEmpty() || IncludeTrailingBackslash(Path).size() <= root.size()) return;
    QStringList names;
    SplitString(Path.mid(root.size()), u'/', &names);
    if (Level > names.size()) return;
    QString path = root;
    for (int i = 0; i < Level; ++i)
        path += names[i] + u'/';
    const bool last = Level == names.size();
    AddLocation(names[Level - 1], GetShellIconIndex(path, last), lkFolder, path, -1, 0);
}

// --- Renaming and deleting ---------------------------------------------------------------------

bool TLocationList::CanRename(int Index) const {
    const TLocationObject* entry = GetItem(Index);
    if (IsPlayListLocation(entry->Kind)) return !entry->Path.isEmpty();
    // "Current Disc" stands for whatever the drive holds; a disc has its own identity.
    if (entry->Kind != lkCD || entry->CDID == -1) return false;
    QStringList* data = CDDBData();
    if (!data) return false;
    // A disc the database does not know gets its block when named, which needs the drive.
    return TTAVTextFile(data).CDExists(entry->CDID) || static_cast<bool>(OnGetCDInfo);
}

void TLocationList::Rename(int Index, const QString& NewName, QString& NewPath) {
    NewPath.clear();
    TLocationObject* entry = GetItem(Index);
    if (IsPlayListLocation(entry->Kind) && QFileInfo(entry->Path).isFile())
        RenamePlayList(Index, NewName, NewPath);
    else if (entry->Kind == lkCD)
        RenameDisc(entry->CDID, NewName);
}

// The shell's boxes and progress window run the event loop, in which the list may be refilled or
// freed: what is needed is copied first, and the entry is looked up again at the end.
void TLocationList::RenamePlayList(int Index, const QString& NewName, QString& NewPath) {
    const TUserHostLink user = FUser;
    // The new name goes between the folder and the extension; anything that would put the file
    // (and its logs) into another folder is refused.
    if (IsBadNameComponent(NewName)) {
        user->Ask(QStringLiteral("\"%1\" cannot be the name of a play list. A name must not be "
                                 "empty, contain \"/\", or be \".\" or \"..\".")
                      .arg(NewName),
                  mtWarning, mbOK);
        return;
    }
    const QString oldPath = GetItem(Index)->Path;
    const QString newPath = ParentFolder(oldPath) + NewName + ExtractFileExt(oldPath);
    const QString regKey = RegKey;
    const QPointer<TLocationList> self(this);
    if (!ShellRenameFile(oldPath, newPath, true, false)) return;
    NewPath = newPath;
    RenameInRegistryLists(regKey, oldPath, newPath);
    for (const QString& extension : {QStringLiteral(".tvl"), QStringLiteral(".tve")}) {
        const QString oldLog = ChangeFileExt(oldPath, extension);
        if (!QFileInfo::exists(oldLog)) continue;
        if (!ShellRenameFile(oldLog, ChangeFileExt(newPath, extension), true, false))
            user->Ask(QStringLiteral("This program failed to rename one of the log files "
                                     "associated with this Play List."),
                      mtWarning, mbOK);
    }
    if (self && Index < Count() && GetItem(Index)->Path == oldPath) GetItem(Index)->Path = newPath;
}

void TLocationList::RenameDisc(int CDID, const QString& NewName) {
    // "Current Disc" stands for whatever is in the drive, not for one disc.
    if (CDID == -1) return;
    QStringList* data = CDDBData();
    if (!data) return;
    if (NewName.trimmed().isEmpty()) {
        FUser->Ask(QStringLiteral("A disc name cannot be empty."), mtWarning, mbOK);
        return;
    }
    // A disc the database does not know gets a block with as many tracks as the drive reports,
    // but only while that disc is still the one in the drive: another disc's track count would
    // give this one a wrong block.
    QStringList updated = *data;
    TTAVTextFile database(&updated);
    bool gone = false;
    database.OnGetCDInfo = [this, CDID, &gone](QObject* Sender, int& DriveCDID, int& Tracks) {
        if (OnGetCDInfo) OnGetCDInfo(Sender, DriveCDID, Tracks);
        if (DriveCDID != CDID) {
            gone = true;
            Tracks = -1;
        }
    };
    if (!database.CDExists(CDID) && !OnGetCDInfo) return;
    try {
        database.SetDiscName(CDID, NewName, true);
    } catch (const Exception&) {
        if (!gone) throw;
        FUser->Ask(QStringLiteral("The disc is no longer in the drive, so it cannot be named."),
                   mtWarning, mbOK);
        return;
    }
    // Written whole only once the name is in, so a refused name leaves the database untouched.
    *data = updated;
    if (OnSaveCDDBData) OnSaveCDDBData(this);
}

void TLocationList::DeleteVirtualItem(int Index) {
    // Copied: the confirmation box runs the event loop, in which the list may be refilled.
    const TLocationObject entry = *GetItem(Index);
    const TUserHostLink user = FUser;
    switch (entry.Kind) {
    case lkFolderNoParent:
        throw EFolderError(QStringLiteral(
            "TLocationList.DeleteVirtualItem -> UpdateRegistry: This Location is not supported"));
    case lkFolder:
    case lkFavoritePlayList:
    case lkPlayList: {
        if (RegKey.isEmpty()) return;
        const QString& section = entry.Kind == lkFolder             ? sFavoriteFolders
                                 : entry.Kind == lkFavoritePlayList ? sFavoritePlayLists
                                                                    : sRecentPlayLists;
        TEnhRegIniFile(RegKey).DeleteListValue(section, entry.Path);
        return;
    }
    case lkCD: {
        const QPointer<TLocationList> self(this);
        if (user->Ask(QStringLiteral("Are you sure you want to delete this CD from the database?"),
                      mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        QStringList* data = self ? CDDBData() : nullptr;
        if (!data) return;
        try {
            TTAVTextFile(data).DeleteCD(entry.CDID);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            user->Tell(QStringLiteral("You cannot delete this CD."));
        }
        if (self && OnSaveCDDBData) OnSaveCDDBData(this);
        return;
    }
    default:
        return;
    }
}
