// The Favourites menu and the recent play lists of the File menu. Both are built afresh each time
// they open from the registry lists, read through a temporary location list; adding, removing and
// opening entries is left to the play list, which keeps those lists.
#include "shell/mainwindow/MainWindow.h"

#include "base/EnhReg.h"
#include "base/ZRTools.h"
#include "catalogue/Folders.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/ListCommands.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/mainwindow/MainSettings.h"

#include <QFileInfo>
#include <QMenu>
#include <QSet>

namespace {

bool ShowsPlayListFile(const TPlayList* List) {
    return List && IsPlayListLocation(List->GetLocation());
}

bool ShowsFolderPath(const TPlayList* List) {
    return List && IsFolderLocation(List->GetLocation());
}

// The captions of the recent play lists (entries 1 on). Lists that share a caption ("Party.tav"
// and "Party.m3u") show their file's own name instead, and where that is shared too (one name in
// two folders) the whole path, so that each item says which list it opens.
QStringList RecentCaptions(const TLocationList& Locations) {
    QStringList captions, names, paths;
    for (int p = 1; p < Locations.Count(); ++p) {
        captions << Locations[p]->Caption;
        paths << Locations[p]->Path;
        names << QFileInfo(paths.back()).fileName();
    }
    QStringList shown = captions;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (captions.count(captions[i]) > 1)
            shown[i] = names.count(names[i]) > 1 ? paths[i] : names[i];
    return shown;
}

// A play list is named by its file's name without the extension; the cut is made on the name
// alone, so that a "." in a folder name never shortens it.
QString PaneItemName(const TPlayList* List) {
    if (ShowsPlayListFile(List)) {
        const QString name = QFileInfo(List->FileName()).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot > 0 ? name.left(dot) : name;
    }
    return LastFolderName(FavoriteFolderPath(List->FileName()));
}

// The prefix of the pane item at Index: the two main panes get accelerators of their own.
QString PaneItemPrefix(int Index, bool Favorite) {
    if (Favorite) {
        if (Index == 0) return QStringLiteral("&Remove ");
        if (Index == 1) return QStringLiteral("R&emove ");
        return QStringLiteral("Remove ");
    }
    if (Index == 0) return QStringLiteral("&Add ");
    if (Index == 1) return QStringLiteral("A&dd ");
    return QStringLiteral("Add ");
}

QAction* AddTaggedSeparator(QMenu* Menu, QAction* Before = nullptr) {
    QAction* separator = Before ? Menu->insertSeparator(Before) : Menu->addSeparator();
    SetMenuItemTag(separator, -1);
    return separator;
}

bool HasVisibleItem(const QMenu* Menu) {
    for (const QAction* item : Menu->actions())
        if (item->isVisible()) return true;
    return false;
}

} // namespace

void TfrmMain::BindFavorites() {
    // The routing table is this window's own and goes with it.
    FRoutes.BuildFavoritesMenu = [this](QMenu* Menu) { mitFavoritesClick(Menu); };
    FRoutes.BuildRecentMenu = [this](QMenu* Menu) { mitFileClick(Menu); };
    FRoutes.ToggleFavorite = [this](TPlayList* List) {
        if (List) {
            const QPointer<TPlayList> target(List);
            ToggleFavoriteClick(target);
        }
    };
}

void TfrmMain::mitFavoritesClick(QMenu* Menu) {
    ClearTaggedItems(Menu);
    // Every pane keeps its favourites below the program's root: the two lists are read once
    // here rather than searched entry by entry for each pane.
    QSet<QString> favoritePlayLists, favoriteFolders;
    {
        TEnhRegIniFile registry(kRegistryRoot);
        for (const QString& path : registry.ReadList(sFavoritePlayLists))
            favoritePlayLists.insert(path);
        for (const QString& path : registry.ReadList(sFavoriteFolders))
            favoriteFolders.insert(path);
    }
    for (int i = 0; i < FRoles.Panes().Count(); ++i) {
        TCompoundPL* pane = FRoles.Panes().GetItem(i);
        TPlayList* list = pane ? pane->PlayList() : nullptr;
        if (!list) continue;
        QAction* item = Menu->addAction(QString());
        SetMenuItemTag(item, 1);
        // The item holds its list through a guarded pointer: a pane freed while the menu is open
        // leaves an item that does nothing.
        const QPointer<TPlayList> target(list);
        item->setData(QVariant::fromValue(QPointer<QObject>(list)));
        connect(item, &QAction::triggered, this, [this, target] { ToggleFavoriteClick(target); });
        const bool visible =
            !list->FileName().isEmpty() && (ShowsPlayListFile(list) || ShowsFolderPath(list));
        item->setVisible(visible);
        if (!visible) continue;
        // The same test as the list's IsFavorite, on the lists read above.
        const bool favorite = (ShowsPlayListFile(list) ? favoritePlayLists : favoriteFolders)
                                  .contains(FavoriteFolderPath(list->FileName()));
        const QString caption =
            PaneItemPrefix(i, favorite) + PaneItemName(list) +
            (favorite ? QStringLiteral(" From Favorites") : QStringLiteral(" To Favorites"));
        item->setText(caption);
        item->setStatusTip(StripAmpersands(caption));
    }

    TLocationList locations;
    locations.RegKey = kRegistryRoot;
    struct Group {
        TLocationKind Kind;
        const char* Hint;
        bool PlayLists;
    };
    for (const Group group : {Group{lkFavoritePlayLists, "Open this Play List", true},
                              Group{lkFavoriteFolders, "Open this folder", false}}) {
        locations.Fill(group.Kind);
        if (locations.Count() == 0) continue;
        if (HasVisibleItem(Menu)) AddTaggedSeparator(Menu);
        TPlayList* shown = group.PlayLists ? GetDefaultListPL() : GetDefaultFolderPL();
        QString shownPath;
        if (group.PlayLists && ShowsPlayListFile(shown))
            shownPath = shown->FileName();
        else if (!group.PlayLists && ShowsFolderPath(shown))
            shownPath = FavoriteFolderPath(shown->FileName());
        for (int n = 0; n < locations.Count(); ++n) {
            const TLocationObject* entry = locations[n];
            // Set up before it joins the menu, so that the menu hears of it once.
            auto* item = new QAction(entry->Caption, Menu);
            const int tag = n + 1;
            SetMenuItemTag(item, tag);
            item->setData(tag);
            item->setStatusTip(QString::fromLatin1(group.Hint));
            item->setCheckable(true);
            const QString path = group.PlayLists ? entry->Path : FavoriteFolderPath(entry->Path);
            item->setChecked(!shownPath.isEmpty() && path == shownPath);
            if (group.PlayLists)
                connect(item, &QAction::triggered, this,
                        [this, tag] { OpenFavoritePlayListClick(tag); });
            else
                connect(item, &QAction::triggered, this,
                        [this, tag] { OpenFavoriteFolderClick(tag); });
            Menu->addAction(item);
        }
    }

    if (!HasVisibleItem(Menu)) {
        QAction* none = Menu->addAction(QStringLiteral("No Options Available"));
        none->setEnabled(false);
        SetMenuItemTag(none, 1);
    }
}

void TfrmMain::mitFileClick(QMenu* Menu) {
    ClearTaggedItems(Menu);
    QAction* exit = FileExit;
    if (!Menu->actions().contains(exit)) return;
    TLocationList locations;
    locations.RegKey = kRegistryRoot;
    locations.Fill(lkRecentlyOpened);
    // The first entry is "New Play List", which is no recent play list.
    if (locations.Count() <= 1) return;
    TPlayList* shown = GetDefaultListPL();
    const QString shownPath = ShowsPlayListFile(shown) ? shown->FileName() : QString();
    const QStringList captions = RecentCaptions(locations);
    for (int p = 1; p < locations.Count(); ++p) {
        const TLocationObject* entry = locations[p];
        // A path is shown as it stands: "&" is no accelerator here.
        auto* item = new QAction(DoubleAmpersands(captions[p - 1]), Menu);
        SetMenuItemTag(item, p);
        item->setData(p);
        item->setStatusTip(QStringLiteral("Open this Play List"));
        item->setCheckable(true);
        item->setChecked(!shownPath.isEmpty() && entry->Path == shownPath);
        connect(item, &QAction::triggered, this, [this, p] { OpenRecentPlayListClick(p); });
        Menu->insertAction(exit, item);
    }
    AddTaggedSeparator(Menu, exit);
}

void TfrmMain::ToggleFavoriteClick(const QPointer<TPlayList>& List) {
    if (!List) return;
    GuardHandler([&] { List->ToggleFavorite(); });
}

void TfrmMain::pmitAddToFavoritesClick() {
    ToggleFavoriteClick(PopupPL);
}

void TfrmMain::OpenFavoritePlayListClick(int Tag) {
    GuardHandler([&] {
        if (TPlayList* list = GetDefaultListPL()) list->OpenFavoritePlayList(Tag - 1);
    });
}

void TfrmMain::OpenFavoriteFolderClick(int Tag) {
    GuardHandler([&] {
        if (TPlayList* list = GetDefaultFolderPL()) list->OpenFavoriteFolder(Tag - 1);
    });
}

void TfrmMain::OpenRecentPlayListClick(int Tag) {
    GuardHandler([&] {
        if (TPlayList* list = GetDefaultListPL()) list->OpenRecentPlayList(Tag - 1);
    });
}
