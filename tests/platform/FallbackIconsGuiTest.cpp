// The icons of files and folders: the desktop's theme where it has one, the standard theme where
// the desktop names none, and pictures of our own that tell the kinds apart where no theme helps.
#include "platform/desktop/FallbackIcons.h"

#include "platform/desktop/IconCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FallbackIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Albums")));
        for (const char* name : {"song.mp3", "tune.WAV", "film.avi", "clip.mpg", "Party.tav",
                                 "Party.M3U", "notes.txt", "data", "midi.mid"}) {
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(FSearchPaths);
        QIcon::setThemeName(FTheme);
        QIcon::setFallbackThemeName(FFallback);
    }
    QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
    static QImage Picture(int index) {
        return IconCache::Instance().Icon(index).pixmap(16, 16).toImage();
    }

    QTemporaryDir Dir;
    const QString FTheme = QIcon::themeName();
    const QString FFallback = QIcon::fallbackThemeName();
    const QStringList FSearchPaths = QIcon::themeSearchPaths();
};

TEST_F(FallbackIconsTest, EachPathIsOfItsKind) {
    const struct {
        const char* name;
        FallbackIconKind kind;
    } cases[] = {
        {"Albums", FallbackIconKind::Folder},      {"song.mp3", FallbackIconKind::Audio},
        {"tune.WAV", FallbackIconKind::Audio},     {"midi.mid", FallbackIconKind::Audio},
        {"film.avi", FallbackIconKind::Video},     {"clip.mpg", FallbackIconKind::Video},
        {"Party.tav", FallbackIconKind::PlayList}, {"Party.M3U", FallbackIconKind::PlayList},
        {"notes.txt", FallbackIconKind::Unknown},  {"data", FallbackIconKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FallbackIconKindOf(QFileInfo(Path(c.name))), c.kind) << c.name;
}

TEST_F(FallbackIconsTest, WhereTheDesktopNamesNoThemeTheStandardOneAnswers) {
    // The offscreen platform knows no icon folders; a desktop's platform names the system's.
    QIcon::setThemeSearchPaths(FSearchPaths + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    UseStandardIconThemeWhereNoneIsSet();
    ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("audio-x-generic")))
        << "the standard icon theme (scripts/packages.txt) is missing";
    IconCache& icons = IconCache::Instance();
    for (const char* name : {"song.mp3", "film.avi", "Albums"})
        EXPECT_FALSE(icons.Icon(icons.IndexOfPath(Path(name), false)).name().isEmpty()) << name;
}

TEST_F(FallbackIconsTest, WithoutAnyThemeEveryKindHasAPictureOfItsOwn) {
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    IconCache& icons = IconCache::Instance();
    // One of each kind: folder, open folder, sound, video, play list, unknown; and the disc.
    const QList<int> indexes{
        icons.IndexOfPath(Path("Albums"), false),
        icons.IndexOfPath(Path("Albums"), true),
        icons.IndexOfPath(Path("song.mp3"), false),
        icons.IndexOfPath(Path("film.avi"), false),
        icons.IndexOfPath(Path("Party.tav"), false),
        icons.IndexOfPath(Path("notes.txt"), false),
        icons.IndexOfIcon(QStringLiteral("test:disc"), FallbackIcon(FallbackIconKind::CdTrack))};
    QSet<QByteArray> pictures;
    for (const int index : indexes) {
        const QImage picture = Picture(index);
        ASSERT_FALSE(picture.isNull()) << index;
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                                   static_cast<qsizetype>(picture.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), indexes.size());
    // Files of one kind share their picture; a path that does not exist is unknown.
    EXPECT_EQ(icons.IndexOfPath(Path("tune.WAV"), false), indexes[2]);
    EXPECT_EQ(icons.IndexOfPath(Path("Party.M3U"), false), indexes[4]);
    EXPECT_EQ(Picture(icons.IndexOfPath(Path("nothing"), false)), Picture(indexes[5]));
}

} // namespace
