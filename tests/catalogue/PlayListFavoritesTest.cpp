// A play list's favourites, recent play lists and remembered focus in the settings, without any
// window; what a list does with them (the combo box, opening an entry) is in
// PlayListFavoritesGuiTest.cpp.
#include "catalogue/PlayListFavorites.h"

#include "base/EnhReg.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin\\Favourites test");

class FavoritesStore : public ::testing::Test {
protected:
    tavtest::ScopedXdgHome Home;
};

TEST_F(FavoritesStore, AFavouriteIsStoredReadBackAndRemovedAgain) {
    PlayListFavorites favorites(kRegKey);
    const QString folder = QStringLiteral("/music/jazz/");
    EXPECT_FALSE(favorites.Contains(sFavoriteFolders, folder));
    EXPECT_FALSE(favorites.Toggle(sFavoriteFolders, FavoriteFolderPath(folder))) << "added";
    EXPECT_FALSE(favorites.Toggle(sFavoriteFolders, QStringLiteral("/")));
    // Read back by a new reader, with or without the trailing separator.
    EXPECT_TRUE(PlayListFavorites(kRegKey).Contains(sFavoriteFolders, folder));
    EXPECT_TRUE(
        PlayListFavorites(kRegKey).Contains(sFavoriteFolders, QStringLiteral("/music/jazz")));
    EXPECT_TRUE(PlayListFavorites(kRegKey).Contains(sFavoriteFolders, QStringLiteral("/")));
    EXPECT_FALSE(PlayListFavorites(kRegKey).Contains(sFavoritePlayLists, folder))
        << "each list is its own";
    EXPECT_EQ(TEnhRegIniFile(kRegKey).ReadList(sFavoriteFolders),
              (QStringList{QStringLiteral("/music/jazz"), QStringLiteral("/")}));
    EXPECT_EQ(favorites.EntryPath(0, lkFavoriteFolders, 1), QStringLiteral("/"));
    EXPECT_THROW(favorites.EntryPath(0, lkFavoriteFolders, 2), EPlayListError);
    EXPECT_THROW(favorites.EntryPath(0, lkFavoriteFolders, -1), EPlayListError);

    EXPECT_TRUE(favorites.Toggle(sFavoriteFolders, FavoriteFolderPath(folder))) << "removed";
    EXPECT_EQ(TEnhRegIniFile(kRegKey).ReadList(sFavoriteFolders), QStringList{QStringLiteral("/")})
        << "the rest keeps its place, without a gap";

    // Without a key there are no favourites, and nothing is written.
    PlayListFavorites none{QString()};
    EXPECT_FALSE(none.Toggle(sFavoriteFolders, QStringLiteral("/tmp")));
    EXPECT_FALSE(none.Contains(sFavoriteFolders, QStringLiteral("/tmp")));
}

TEST_F(FavoritesStore, TheRecentPlayListsKeepTheNewestFour) {
    PlayListFavorites favorites(kRegKey);
    for (const char* path : {"/a.tav", "/b.tav", "/c.tav", "/d.tav", "/e.tav", "/c.tav"})
        favorites.AddToRecent(QString::fromLatin1(path));
    EXPECT_EQ(TEnhRegIniFile(kRegKey).ReadList(sRecentPlayLists),
              (QStringList{"/c.tav", "/e.tav", "/d.tav", "/b.tav"}));
    // The recently opened locations start with "New Play List".
    EXPECT_EQ(favorites.EntryPath(1, lkRecentlyOpened, 0), QStringLiteral("/c.tav"));
}

TEST_F(FavoritesStore, TheRememberedFocusIsAnIndexOfTheListOrNone) {
    PlayListFavorites favorites(kRegKey);
    const QString file = QStringLiteral("/lists/party.tav");
    favorites.WriteIndex(file, 7);
    struct Case {
        QString File;
        int Count;
        int Want;
    } cases[] = {
        {file, 8, 7},
        {file, 7, 0}, // the list got shorter since
        {QStringLiteral("/lists/other.tav"), 20, 0},
        {QString(), 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayListFavorites(kRegKey).ReadIndex(c.File, c.Count), c.Want)
            << c.File.toStdString() << " of " << c.Count;
    favorites.WriteIndex(file, -1);
    EXPECT_EQ(favorites.ReadIndex(file, 8), 0) << "no focus remembered";
}

} // namespace
