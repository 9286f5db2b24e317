// The Favourites menu and the recent play lists of the File menu on the offscreen platform with
// the real main window: items built from the panes and the registry lists, their clicks, and a
// pane freed while its item still stands in the menu.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "shell/commands/MenuShortCuts.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;

const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

// The visible items of Menu: captions, "-" for a separator, "[x]" before a checked item.
QStringList Visible(QMenu* Menu) {
    // The text is built in a fixed order: caption or "-", then an "[x]" prefix when checked, then
    // a "(disabled)" suffix, so a checked, disabled item "gone" reads "[x]gone(disabled)".
    QStringList out;
    for (QAction* item : Menu->actions()) {
        // Hidden actions are left out, so the lists compared in the tests hold only what a user
        // would see in the menu.
        if (!item->isVisible()) continue;
        QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
        if (item->isChecked()) text.prepend(QStringLiteral("[x]"));
        if (!item->isEnabled()) text += QStringLiteral("(disabled)");
        out << text;
    }
    return out;
}

// The items built when the menu opened (a non-zero tag).
QList<QAction*> Built(QMenu* Menu) {
    QList<QAction*> out;
    for (QAction* item : Menu->actions())
        if (MenuItemTag(item) != 0) out << item;
    return out;
}

// The match is exact on the raw text, ampersands included, so "&Add rock To Favorites" and "Add
// rock To Favorites" are different captions; gives the first match, or nullptr when there is none.
QAction* ItemNamed(QMenu* Menu, const QString& Caption) {
    for (QAction* item : Menu->actions())
        if (item->text() == Caption) return item;
    return nullptr;
}

// Members are built in declaration order, so the XDG home and the temporary folder exist before
// SetUp shows the window. TearDown frees the window first, while its folders and settings home
// still exist.
class MainFavoritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
    }

    void TearDown() override { Main.reset(); }

    // mkpath also makes the folders in between, so "v1.2/jazz" creates "v1.2" as well. A failure
    // is only recorded, and the path is returned either way.
    QString SubFolder(const QString& Name) {
        EXPECT_TRUE(QDir(Folder.path()).mkpath(Name));
        return Folder.filePath(Name);
    }

    // A real, empty play-list file saved by a list of ours.
    QString PlayListFile(const QString& Name) {
        const QString path = Folder.filePath(Name);
        TPlayList* list = Main->GetPlayListPL();
        list->NewPlayList(false);
        list->SaveToFile(path);
        EXPECT_TRUE(QFileInfo::exists(path));
        return path;
    }

    // Calls the window's opening handler directly, as happens just before a menu shows, so the
    // items are rebuilt without popping anything up offscreen.
    void Open(QMenu* Menu) { Main->MenuOpening(Menu); }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Folder;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(MainFavoritesTest, PaneItemsToggleTheFavouritesAndEntriesOpenInTheDefaultLists) {
    const QString rock = SubFolder(QStringLiteral("rock"));
    // The dot in "v1.2" lets the party play list show that only the file's extension is dropped
    // from its name.
    const QString jazz = SubFolder(QStringLiteral("v1.2/jazz"));
    Main->GetPlayListPL()->OpenFolder(rock);
    ASSERT_TRUE(tavtest::WaitForLoad(Main->GetPlayListPL()));
    Main->GetBrowserPL()->OpenFolder(jazz);
    ASSERT_TRUE(tavtest::WaitForLoad(Main->GetBrowserPL()));
    Open(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(Visible(Drive(*Main).Menu({"Favorites"})),
              (QStringList{"&Add rock To Favorites", "A&dd jazz To Favorites"}));
    EXPECT_EQ(ItemNamed(Drive(*Main).Menu({"Favorites"}), "A&dd jazz To Favorites")->statusTip(),
              "Add jazz To Favorites");

    // Both become favourites; the next opening offers to remove them and lists them.
    ItemNamed(Drive(*Main).Menu({"Favorites"}), "&Add rock To Favorites")->trigger();
    ItemNamed(Drive(*Main).Menu({"Favorites"}), "A&dd jazz To Favorites")->trigger();
    EXPECT_TRUE(Main->GetBrowserPL()->IsFavorite());
    Open(Drive(*Main).Menu({"Favorites"}));
    QStringList items = Visible(Drive(*Main).Menu({"Favorites"}));
    // Five items: two Remove items, one separator and the two favourite folders, rock and jazz.
    ASSERT_EQ(items.size(), 5) << items.join('|').toStdString();
    EXPECT_EQ(items[0], "&Remove rock From Favorites");
    EXPECT_EQ(items[1], "R&emove jazz From Favorites");
    EXPECT_EQ(items[2], "-");
    // The favourite folder the default folder list shows is checked.
    EXPECT_EQ(items.filter("[x]").size(), 1);

    // A play list in the play-list pane: named without its extension, even with a dot in a
    // folder's name.
    const QString party = PlayListFile(QStringLiteral("v1.2/party.tav"));
    // Loading party replaces rock in the play-list pane, so the pane's item now names party.
    Main->GetPlayListPL()->LoadFromFile(party);
    EXPECT_TRUE(tavtest::WaitForLoad(*(Main->GetPlayListPL())));
    Open(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(Visible(Drive(*Main).Menu({"Favorites"})).first(), "&Add party To Favorites");
    ItemNamed(Drive(*Main).Menu({"Favorites"}), "&Add party To Favorites")->trigger();
    Open(Drive(*Main).Menu({"Favorites"}));
    items = Visible(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(items.first(), "&Remove party From Favorites");
    // Play lists before folders, each group after a separator.
    EXPECT_EQ(items.count("-"), 2) << items.join('|').toStdString();

    // Opening a favourite folder shows it in the default folder list.
    Main->GetBrowserPL()->OpenFolder(Folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(Main->GetBrowserPL()));
    Open(Drive(*Main).Menu({"Favorites"}));
    QAction* rockEntry = nullptr;
    // The entry is found by its status tip and a substring of its caption rather than by exact
    // text, so the check does not depend on how the entry's caption is decorated.
    for (QAction* item : Built(Drive(*Main).Menu({"Favorites"})))
        if (item->statusTip() == "Open this folder" && item->text().contains("rock"))
            rockEntry = item;
    ASSERT_NE(rockEntry, nullptr);
    rockEntry->trigger();
    EXPECT_EQ(Main->GetDefaultFolderPL()->FileName(), rock);
}

TEST_F(MainFavoritesTest, NoPaneItemAndNoFavouritesSaysSoAlone) {
    Main->GetPlayListPL()->NewPlayList(false);
    Main->GetBrowserPL()->NewPlayList(false);
    // A second opening must give the same single line, so nothing built by the first opening is
    // left behind.
    for (int round = 0; round < 2; ++round) {
        Open(Drive(*Main).Menu({"Favorites"}));
        EXPECT_EQ(Visible(Drive(*Main).Menu({"Favorites"})),
                  QStringList{"No Options Available(disabled)"});
    }
}

TEST_F(MainFavoritesTest, RecentPlayListsStandBeforeExitAndOpenInTheDefaultList) {
    Open(Drive(*Main).Menu({"File"}));
    // Counted after an opening with no recent lists, so later sizes measure only what an opening
    // adds.
    const int plain = static_cast<int>(Drive(*Main).Menu({"File"})->actions().size());
    EXPECT_TRUE(Built(Drive(*Main).Menu({"File"})).isEmpty());

    const QString a = PlayListFile(QStringLiteral("a.tav"));
    // The ampersand in the file name must appear doubled in the caption, so that it shows
    // literally rather than as an accelerator.
    const QString b = PlayListFile(QStringLiteral("b&c.tav"));
    const QString c = PlayListFile(QStringLiteral("c.tav"));
    TPlayList* list = Main->GetPlayListPL();
    for (const QString& path : {a, b, c})
        list->AddToRecent(path);
    // With the pane on a new list, no recent entry is checked until b is opened.
    list->NewPlayList(false);
    // After ten openings the menu is still exactly four items longer, so each opening replaces the
    // items built before instead of adding more.
    for (int round = 0; round < 10; ++round)
        Open(Drive(*Main).Menu({"File"}));
    const QList<QAction*> built = Built(Drive(*Main).Menu({"File"}));
    ASSERT_EQ(built.size(), 4);
    EXPECT_EQ(static_cast<int>(Drive(*Main).Menu({"File"})->actions().size()), plain + 4);
    EXPECT_TRUE(built[3]->isSeparator());
    // The separator stands just before Exit, the recent lists before it, newest first.
    const QList<QAction*> all = Drive(*Main).Menu({"File"})->actions();
    EXPECT_EQ(all.indexOf(built[3]) + 1, all.indexOf(Main->FindAction("FileExit")));
    // The lists were added as a, b, c, so newest first gives c, b, a, and built[1] is b.
    EXPECT_TRUE(built[1]->text().contains("b&&c")) << built[1]->text().toStdString();
    EXPECT_EQ(built[0]->statusTip(), "Open this Play List");

    // Opening b from the menu makes it the list shown, and the next opening checks b's item alone.
    built[1]->trigger();
    EXPECT_EQ(Main->GetDefaultListPL()->FileName(), b);
    Open(Drive(*Main).Menu({"File"}));
    for (QAction* item : Built(Drive(*Main).Menu({"File"}))) {
        if (!item->isSeparator()) {
            EXPECT_EQ(item->isChecked(), item->text().contains("b&&c"));
        }
    }
}

TEST_F(MainFavoritesTest, RecentPlayListsOfOneNameSayWhichIsWhich) {
    const QString tav = PlayListFile(QStringLiteral("Party.tav"));
    const QString m3u = PlayListFile(QStringLiteral("Party.m3u"));
    // The copy gives two recent entries with the same name and extension in different folders.
    const QString other = SubFolder(QStringLiteral("other")) + QStringLiteral("/Party.tav");
    ASSERT_TRUE(QFile::copy(tav, other));
    const QString solo = PlayListFile(QStringLiteral("Solo.tav"));
    TPlayList* list = Main->GetPlayListPL();
    // Added in the order solo, other, m3u, tav, they show newest first as tav, m3u, other, solo.
    // The two Party.tav files get full paths, the m3u file differs only by type and gets its
    // extension, and Solo is unique and shows bare.
    for (const QString& path : {solo, other, m3u, tav})
        list->AddToRecent(path);
    list->NewPlayList(false);
    Open(Drive(*Main).Menu({"File"}));
    QStringList captions;
    for (QAction* item : Built(Drive(*Main).Menu({"File"})))
        if (!item->isSeparator()) captions << item->text();
    // Newest first: one name in two folders shows the paths, the two types their extensions.
    EXPECT_EQ(captions, (QStringList{tav, "Party.m3u", other, "Solo"}));
}

TEST_F(MainFavoritesTest, AFreedPaneLeavesAnItemThatDoesNothing) {
    const QString rock = SubFolder(QStringLiteral("rock"));
    Main->GetPlayListPL()->OpenFolder(rock);
    ASSERT_TRUE(tavtest::WaitForLoad(Main->GetPlayListPL()));
    // The pane is made without a parent and handed to the pane list, which frees it when it is
    // removed.
    auto* third = new TCompoundPL(nullptr);
    third->SetRegKey(QStringLiteral("Software\\Orsvik\\Tavelin"));
    Main->ListRoles().Panes().Add(third);
    third->PlayList()->OpenFolder(SubFolder(QStringLiteral("pop")));
    ASSERT_TRUE(tavtest::WaitForLoad(third->PlayList()));
    Open(Drive(*Main).Menu({"Favorites"}));
    // The test expects this third pane item to have no ampersand in its caption.
    QAction* item = ItemNamed(Drive(*Main).Menu({"Favorites"}), "Add pop To Favorites");
    ASSERT_NE(item, nullptr) << Visible(Drive(*Main).Menu({"Favorites"})).join('|').toStdString();
    // The item stores a QPointer to the pane's play list, not a plain pointer, so freeing the list
    // nulls it.
    EXPECT_EQ(item->data().value<QPointer<QObject>>().data(),
              static_cast<QObject*>(third->PlayList()));
    Main->ListRoles().Panes().Remove(third);
    EXPECT_TRUE(item->data().value<QPointer<QObject>>().isNull());
    // With the pointer null, the trigger changes no list: in particular, the play-list pane does
    // not become a favourite.
    item->trigger();
    EXPECT_FALSE(Main->GetPlayListPL()->IsFavorite());
    Open(Drive(*Main).Menu({"Favorites"}));
    const QString items = Visible(Drive(*Main).Menu({"Favorites"})).join(u'|');
    EXPECT_TRUE(items.startsWith("&Add rock To Favorites")) << items.toStdString();
    // The next opening is built from the remaining panes only, so pop is gone and, with nothing
    // marked as a favourite, no Remove item appears.
    EXPECT_FALSE(items.contains("pop") || items.contains("Remove")) << items.toStdString();
}

TEST_F(MainFavoritesTest, ThePopupItemTogglesItsListAndTheCdGivesNoPaneItem) {
    const QString rock = SubFolder(QStringLiteral("rock"));
    TPlayList* browser = Main->GetBrowserPL();
    browser->OpenFolder(rock);
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    Main->PopupMenuPopup(Drive(*Main).Browser());
    Drive(*Main).PopupItem({"Add To Favorites"})->trigger();
    EXPECT_TRUE(browser->IsFavorite());
    Main->PopupMenuPopup(Drive(*Main).Browser());
    // The item is looked up without an ampersand, while its text, checked next, carries "&F".
    QAction* remove = Drive(*Main).PopupItem({"Remove From Favorites"});
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Remove From &Favorites");
    remove->trigger();
    EXPECT_FALSE(browser->IsFavorite());

    // A pane showing the list of locations offers nothing for itself.
    Main->GetPlayListPL()->NewPlayList(false);
    // The play-list pane is empty and rock is no longer a favourite, so a browser on the list of
    // locations leaves only the disabled line.
    browser->SetLocation(lkRoot);
    Open(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(Visible(Drive(*Main).Menu({"Favorites"})),
              QStringList{"No Options Available(disabled)"});
}

TEST_F(MainFavoritesTest, AVanishedFavouriteFolderOpensEmptyAndStaysAFavourite) {
    const QString gone = SubFolder(QStringLiteral("gone"));
    TPlayList* browser = Main->GetBrowserPL();
    browser->OpenFolder(gone);
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    browser->ToggleFavorite();
    // The browser leaves gone before the folder is deleted, so the entry has to open it again.
    browser->OpenFolder(Folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    Open(Drive(*Main).Menu({"Favorites"}));
    QAction* entry = nullptr;
    for (QAction* item : Built(Drive(*Main).Menu({"Favorites"})))
        if (item->statusTip() == "Open this folder") entry = item;
    ASSERT_NE(entry, nullptr);
    // Given no answers, the recorder only records boxes, so the test can check that none was
    // raised.
    tavtest::MessageBoxRecorder boxes;
    entry->trigger();
    // The list shows the folder as it is now, empty, without a box; the entry is kept, so a
    // folder on a drive mounted later is found again.
    EXPECT_EQ(Main->GetDefaultFolderPL()->FileName(), gone);
    EXPECT_EQ(Main->GetDefaultFolderPL()->GetCount(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    Open(Drive(*Main).Menu({"Favorites"}));
    // "[x]gone" shows that the entry is both kept and checked, because the default folder list
    // shows it.
    EXPECT_TRUE(Visible(Drive(*Main).Menu({"Favorites"})).join(u'|').contains("[x]gone"));
}

} // namespace
