// The associations against the desktop's own tools: xdg-mime and gio read what was written, in
// private XDG folders, with a fixture player as the user's previous default.

#include "platform/desktop/Associations.h"

#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The program path written into the Exec lines; the expected Exec text below uses it as it stands,
// so it must be a path that needs no quoting.
const QString kProgram = QStringLiteral(TAVELIN_PROGRAM);

// The user's list before the program touches it: another group, a comment, CRLF on one line and
// a line of another program's type, all of which must come through untouched.
const QByteArray kOriginalList = "[Added Associations]\n"
                                 "audio/mpeg=fixtureplayer.desktop;\n"
                                 "\n"
                                 "[Default Applications]\n"
                                 "# the user's own choices\n"
                                 "audio/mpeg=fixtureplayer.desktop;\n"
                                 "audio/midi=fixtureplayer.desktop;\r\n"
                                 "x-content/audio-cdda=fixtureplayer.desktop;\n"
                                 "text/plain=vim.desktop;\n"
                                 "\n"
                                 "[Removed Associations]\n";

using tavtest::ReadFileBytes;
using tavtest::WriteFileBytes;

// Runs a desktop tool with extra environment; answers its trimmed output.
QString Tool(const QString& program, const QStringList& arguments,
             const QStringList& environment = {}) {
    // A tool that fails to start within 10 s or to finish within 60 s is killed and reported as a
    // non-fatal failure. The empty answer then fails the caller's comparison instead of hanging
    // the test.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each pair is split at its first '=' only, since section(u'=', 1) keeps the rest, so a value
    // may itself contain '='.
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        process.kill();
        process.waitForFinished(5000);
        return QString();
    }
    // Trimmed so the tool's trailing newline does not spoil the equality checks.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// xdg-mime prints the desktop file id of the default, or nothing when there is none.
QString XdgMimeDefault(const QString& type) {
    return Tool(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
}

// The default gio names ("" for none).
QString GioDefault(const QString& type) {
    const QString output = Tool(QStringLiteral("gio"), {QStringLiteral("mime"), type});
    // MultilineOption lets ^ and $ match each line of the gio report. The capture is the first
    // blank-free word after the colon.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Default application for .*: (\\S+)$"),
                           QRegularExpression::MultilineOption)
            .match(output);
    return match.hasMatch() ? match.captured(1) : QString();
}

// nullopt tells "no backup value" apart from a backup that is an empty string. The key is the type
// itself appended to the path, slash and all, e.g. ...\Associations\audio/mpeg.
std::optional<QString> Backup(const QString& type) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(QStringLiteral("Software\\Orsvik\\Tavelin\\Associations\\") +
                                  type) ||
        !registry.ValueExists(QStringLiteral("Tavelin Backup")))
        return std::nullopt;
    return registry.ReadString(QStringLiteral("Tavelin Backup"));
}

class AssociationsTest : public ::testing::Test {
protected:
    // The fixture entry lies in the private data home and claims the three types that
    // kOriginalList gives it, so the desktop tools see it as a real installed player.
    void SetUp() override {
        WriteFileBytes(home.DataHome() + QStringLiteral("/applications/fixtureplayer.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Fixture Player\nExec=/bin/true %F\n"
                       "MimeType=audio/mpeg;audio/midi;x-content/audio-cdda;\n");
        WriteFileBytes(ListFile(), kOriginalList);
    }

    QString ListFile() const { return home.ConfigHome() + QStringLiteral("/mimeapps.list"); }
    QString Entry(const QString& name) const {
        return home.DataHome() + QStringLiteral("/applications/") + name;
    }

    // Members are built in declaration order, so home exists before associations is constructed
    // and is destroyed after it.
    tavtest::ScopedXdgHome home;
    Associations associations{kProgram};
};

} // namespace

// Ticking mp3 must put our entry in front of the fixture player's on the same line, leaving every
// other line where it was. The old value is kept as the backup. Unticking must give back the list
// exactly, comment and CRLF included, while the backup stays in the registry.
TEST_F(AssociationsTest, TickingAnswersOursAndUntickingGivesTheOldDefaultBackByteForByte) {
    ASSERT_EQ(XdgMimeDefault(QStringLiteral("audio/mpeg")),
              QStringLiteral("fixtureplayer.desktop"));
    EXPECT_FALSE(associations.IsExtAssociated(QStringLiteral("mp3")));

    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("mp3"), true}}, false));
    EXPECT_TRUE(associations.IsExtAssociated(QStringLiteral("mp3")));
    EXPECT_EQ(XdgMimeDefault(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));
    EXPECT_EQ(GioDefault(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));
    // The match spans the neighbouring lines, so it proves the changed line stayed in the Default
    // Applications group at its old place, between the two fixture lines.
    EXPECT_TRUE(ReadFileBytes(ListFile())
                    .contains("\naudio/mpeg=tavelin.desktop;fixtureplayer.desktop;\naudio/midi="));
    EXPECT_EQ(Backup(QStringLiteral("audio/mpeg")), QStringLiteral("fixtureplayer.desktop;"));
    const QByteArray entry = ReadFileBytes(Entry(QStringLiteral("tavelin.desktop")));
    EXPECT_TRUE(entry.contains("\nExec=" + kProgram.toUtf8() + " %F\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=audio/mpeg;\n"));

    // The same extension with false unticks it; the bool argument stays false, so the audio CD
    // association is not asked for.
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("mp3"), false}}, false));
    EXPECT_FALSE(associations.IsExtAssociated(QStringLiteral("mp3")));
    EXPECT_EQ(ReadFileBytes(ListFile()), kOriginalList);
    EXPECT_EQ(XdgMimeDefault(QStringLiteral("audio/mpeg")),
              QStringLiteral("fixtureplayer.desktop"));
    EXPECT_EQ(GioDefault(QStringLiteral("audio/mpeg")), QStringLiteral("fixtureplayer.desktop"));
    EXPECT_EQ(Backup(QStringLiteral("audio/mpeg")), QStringLiteral("fixtureplayer.desktop;"));
    // The program no longer claims the type, so nothing falls back to it.
    EXPECT_FALSE(ReadFileBytes(Entry(QStringLiteral("tavelin.desktop"))).contains("audio/mpeg"));
}

// wav has no line in kOriginalList, so ticking adds a fresh line and records no backup. Unticking
// must then remove the line altogether rather than leave it empty.
TEST_F(AssociationsTest, WithoutAPreviousDefaultTheLineGoesAgainOrAnEarlierBackupReturns) {
    // The first type the MIME database gives for wav, so the test does not depend on which name
    // the platform uses.
    const QString wav = Associations::ExtensionTypes(QStringLiteral("wav")).value(0);
    ASSERT_FALSE(wav.isEmpty());
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("wav"), true}}, false));
    EXPECT_EQ(XdgMimeDefault(wav), QStringLiteral("tavelin.desktop"));
    EXPECT_EQ(GioDefault(wav), QStringLiteral("tavelin.desktop"));
    EXPECT_EQ(Backup(wav), std::nullopt);
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("wav"), false}}, false));
    EXPECT_EQ(ReadFileBytes(ListFile()), kOriginalList);
    // With our entry no longer claiming the type, whatever default the tools fall back to must not
    // be ours.
    EXPECT_NE(GioDefault(wav), QStringLiteral("tavelin.desktop"));
    EXPECT_NE(XdgMimeDefault(wav), QStringLiteral("tavelin.desktop"));

    // A backup left from an earlier association comes back when the last one had none.
    {
        // Kept in its own block so this registry object is destroyed before ApplyFileTypes opens
        // the key again.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(
            QStringLiteral("Software\\Orsvik\\Tavelin\\Associations\\") + wav, true));
        registry.WriteString(QStringLiteral("Tavelin Backup"),
                             QStringLiteral("fixtureplayer.desktop;"));
    }
    // Ticking finds no line to back up, so the planted backup survives. Unticking writes it back
    // as the whole line.
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("wav"), true}}, false));
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("wav"), false}}, false));
    EXPECT_TRUE(
        ReadFileBytes(ListFile()).contains("\n" + wav.toUtf8() + "=fixtureplayer.desktop;\n"));

    // A list without the group, or no list at all, gets the group made and taken away again.
    QFile::remove(ListFile());
    // With no list file at all, ticking creates one holding only the Default Applications group
    // and our line.
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("mp3"), true}}, false));
    EXPECT_EQ(ReadFileBytes(ListFile()),
              QByteArray("[Default Applications]\naudio/mpeg=tavelin.desktop;\n"));
    EXPECT_EQ(XdgMimeDefault(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));
}

// ApplyFileTypes answers false when the list did not change. A mid unticked that was never ours
// and an mp3 never ticked both leave it as it was.
TEST_F(AssociationsTest, OnlyTheTicksOfTheListShownAndOurOwnLinesAreTouched) {
    // "mid" belongs to the fixture player: unticked, it stays the fixture's. "avi" is ours but
    // not in the list shown: it stays ours.
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("avi"), true}}, false));
    // Snapshot after avi was added; the second call must leave exactly these bytes.
    const QByteArray withAvi = ReadFileBytes(ListFile());
    EXPECT_FALSE(associations.ApplyFileTypes(
        {{QStringLiteral("mid"), false}, {QStringLiteral("mp3"), false}}, false));
    EXPECT_EQ(ReadFileBytes(ListFile()), withAvi);
    EXPECT_TRUE(associations.IsExtAssociated(QStringLiteral("avi")));
    EXPECT_EQ(XdgMimeDefault(QStringLiteral("audio/midi")),
              QStringLiteral("fixtureplayer.desktop"));
    // Lines of other types and the CRLF line come through the first rewrite unchanged.
    EXPECT_TRUE(withAvi.contains("\ntext/plain=vim.desktop;\n"));
    EXPECT_TRUE(withAvi.contains("\naudio/midi=fixtureplayer.desktop;\r\n"));
}

// The list, the MIME cache and our entry are dated back an hour. A repeated identical apply and
// RegisterProgID must then leave every timestamp at that hour, which shows nothing was rewritten
// and the database was not rebuilt.
TEST_F(AssociationsTest, NoChangeLeavesTheListAloneAndTheDatabaseUnbuilt) {
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("mp3"), true}}, false));
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QString cache = home.DataHome() + QStringLiteral("/mime/mime.cache");
    for (const QString& path : {ListFile(), cache, Entry(QStringLiteral("tavelin.desktop"))}) {
        QFile file(path);
        // QFileDevice::setFileTime needs an open file, hence the open before it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(associations.ApplyFileTypes({{QStringLiteral("mp3"), true}}, false));
    associations.RegisterProgID();
    for (const QString& path : {ListFile(), cache, Entry(QStringLiteral("tavelin.desktop"))})
        EXPECT_EQ(QFileInfo(path).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch())
            << path.toStdString();
}

TEST_F(AssociationsTest, ExtensionTypesComeFromTheDatabaseAndSharedTypesTickTogether) {
    // The full list of extensions as shown to the user; TickedTogether answers the members of this
    // list that must be ticked along with the given one.
    const QStringList all = QStringLiteral("mid midi rmi wav au snd aif aiff aifc mpg mpeg mpe m1v "
                                           "mp2v mpv2 mpa dat mp1 mp2 mp3 avi "
                                           "ivf asf asx wm wma wax wmv wvx mov qt rm ram tav m3u")
                                .split(u' ');
    // Debian's database has no type for these; they show disabled.
    for (const char* ext : {"rmi", "m1v", "mp2v", "mpv2", "mpa", "dat", "mp1", "ivf", "wm"})
        EXPECT_TRUE(Associations::ExtensionTypes(QString::fromLatin1(ext)).isEmpty()) << ext;
    struct GroupCase {
        const char* ext;
        const char* together;
    };
    // Each case gives the extensions that tick together, in the order of all. An extension with no
    // type, such as rmi, ticks only itself.
    const GroupCase groups[] = {
        {"mpg", "mpg mpeg mpe mp2"},
        {"mp2", "mpg mpeg mpe mp2"},
        {"aif", "aif aiff"},
        {"mid", "mid midi"},
        {"au", "au snd"},
        {"asx", "asx wax wvx"},
        {"mov", "mov qt"},
        {"mp3", "mp3"},
        {"rmi", "rmi"},
    };
    for (const auto& g : groups)
        EXPECT_EQ(Associations::TickedTogether(QString::fromLatin1(g.ext), all).join(u' '),
                  QString::fromLatin1(g.together))
            << g.ext;

    // ".tav" is our own type: once applied, the desktop's tools type such files by it.
    EXPECT_EQ(Associations::ExtensionTypes(QStringLiteral("tav")),
              QStringList{QStringLiteral("application/x-tavelin-playlist")});
    // Ticking tav installs the play-list type, after which the desktop tools can type a .tav file
    // by it.
    EXPECT_TRUE(associations.ApplyFileTypes({{QStringLiteral("tav"), true}}, false));
    const QString list = home.Path() + QStringLiteral("/Songs.tav");
    // The content is plain text, so only the .tav name can make the tools answer the play-list
    // type.
    WriteFileBytes(list, "C:\\Music\\Song.mp3\r\n");
    // XDG_CURRENT_DESKTOP=GNOME sends xdg-mime down its GNOME path, so the type comes from the
    // shared MIME database.
    EXPECT_EQ(Tool(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("filetype"), list},
                   {QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")}),
              QStringLiteral("application/x-tavelin-playlist"));
    EXPECT_EQ(GioDefault(QStringLiteral("application/x-tavelin-playlist")),
              QStringLiteral("tavelin.desktop"));
}

// An empty list with the CD flag set touches only the audio CD type. The fixture's value becomes
// its backup and a hidden tavelin-playcd.desktop runs the play command.
TEST_F(AssociationsTest, AudioCDsFollowThePlayCommandAndAMovedProgramIsAssociatedAnew) {
    EXPECT_FALSE(associations.IsCDAssociated());
    EXPECT_EQ(associations.GetCDPlayCommand(), kProgram + QStringLiteral(" /playcd"));
    EXPECT_TRUE(associations.ApplyFileTypes({}, true));
    EXPECT_TRUE(associations.IsCDAssociated());
    const QString cd = QStringLiteral("x-content/audio-cdda");
    EXPECT_EQ(XdgMimeDefault(cd), QStringLiteral("tavelin-playcd.desktop"));
    EXPECT_EQ(GioDefault(cd), QStringLiteral("tavelin-playcd.desktop"));
    EXPECT_EQ(Backup(cd), QStringLiteral("fixtureplayer.desktop;"));
    const QByteArray entry = ReadFileBytes(Entry(QStringLiteral("tavelin-playcd.desktop")));
    EXPECT_TRUE(entry.contains("\nExec=" + kProgram.toUtf8() + " /playcd\n"));
    // NoDisplay=true keeps the CD entry out of application menus while it still serves as the
    // type's default.
    EXPECT_TRUE(entry.contains("\nNoDisplay=true\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=x-content/audio-cdda;\n"));

    // The program moved: no longer associated; ticking again writes the new path and keeps what
    // the user had before us as the backup.
    QTemporaryDir moved;
    // A working copy of the program at another path, with the same permissions so it stays
    // executable.
    const QString newPath = moved.path() + QStringLiteral("/tavelin");
    ASSERT_TRUE(QFile::copy(kProgram, newPath));
    QFile(newPath).setPermissions(QFile(kProgram).permissions());
    Associations movedProgram(newPath);
    EXPECT_FALSE(movedProgram.IsCDAssociated());
    // The list line already names tavelin-playcd.desktop, so only the entry's Exec changes and the
    // answer is false.
    EXPECT_FALSE(movedProgram.ApplyFileTypes({}, true)); // only the entry changes
    EXPECT_TRUE(movedProgram.IsCDAssociated());
    // The entry now names the new path, so the instance for the old path no longer counts as
    // associated.
    EXPECT_FALSE(associations.IsCDAssociated());
    EXPECT_TRUE(ReadFileBytes(Entry(QStringLiteral("tavelin-playcd.desktop")))
                    .contains("\nExec=" + newPath.toUtf8() + " /playcd\n"));
    EXPECT_EQ(Backup(cd), QStringLiteral("fixtureplayer.desktop;"));

    // Unticking the CD from the moved program writes the backup back, restores the list byte for
    // byte and deletes the CD entry.
    EXPECT_TRUE(movedProgram.ApplyFileTypes({}, false));
    EXPECT_FALSE(movedProgram.IsCDAssociated());
    EXPECT_EQ(ReadFileBytes(ListFile()), kOriginalList);
    EXPECT_FALSE(QFile::exists(Entry(QStringLiteral("tavelin-playcd.desktop"))));
    EXPECT_EQ(XdgMimeDefault(cd), QStringLiteral("fixtureplayer.desktop"));
}

TEST_F(AssociationsTest, AProgramPathWithBlanksReachesTheProgramAsOneFile) {
    struct QuoteCase {
        const char* path;
        const char* exec;
    };
    const QuoteCase cases[] = {
        {"/usr/bin/tavelin", "/usr/bin/tavelin"},
        {"/opt/my player/tavelin", "\"/opt/my player/tavelin\""},
        {"/opt/a$b`c\"d\\e/t", "\"/opt/a\\\\$b\\\\`c\\\\\"d\\\\\\\\e/t\""},
        {"/opt/100%/t", "/opt/100%%/t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteDesktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec));

    // A program whose path needs quoting, started by the desktop for a file with a blank.
    const QString folder = home.Path() + QStringLiteral("/my $player");
    const QString program = folder + QStringLiteral("/tavelin");
    const QString received = home.Path() + QStringLiteral("/received");
    WriteFileBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + received.toUtf8() +
                                ".part\"\n"
                                "mv \"" +
                                received.toUtf8() + ".part\" \"" + received.toUtf8() + "\"\n");
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Associations quoted(program);
    EXPECT_TRUE(quoted.ApplyFileTypes({{QStringLiteral("mp3"), true}}, false));
    EXPECT_EQ(GioDefault(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));
    const QString song = home.Path() + QStringLiteral("/a b.mp3");
    // Ten bytes opening with an ID3 header, so the content does not contradict the .mp3 name when
    // gio types the file.
    WriteFileBytes(song, QByteArray("ID3\x03\0\0\0\0\0\0", 10));
    // gio open prints nothing when the launch succeeds.
    EXPECT_EQ(Tool(QStringLiteral("gio"), {QStringLiteral("open"), song}), QString());
    ASSERT_TRUE(tavtest::WaitFor([&] { return QFile::exists(received); }, 10000));
    // A single line proves the desktop passed the path, blank and all, as one argument.
    EXPECT_EQ(ReadFileBytes(received), song.toUtf8() + '\n');
}

// A failed apply throws EAssociationError naming the file and its reason. Everything written
// before the failure is removed again.
TEST_F(AssociationsTest, AFailureIsReportedAndPutsBackEverythingTheApplyWrote) {
    // The list is a folder: nothing is written at all.
    QFile::remove(ListFile());
    // A folder in place of the list makes the very first write fail.
    ASSERT_TRUE(QDir().mkpath(ListFile()));
    // try and catch instead of EXPECT_THROW so the error's file name, reason and message can be
    // checked.
    try {
        associations.ApplyFileTypes({{QStringLiteral("mp3"), true}, {QStringLiteral("tav"), true}},
                                    true);
        ADD_FAILURE() << "no error";
    } catch (const EAssociationError& e) {
        EXPECT_EQ(e.FileName(), ListFile());
        EXPECT_FALSE(e.Reason().isEmpty());
        EXPECT_TRUE(e.Message().contains(ListFile()));
    }
    EXPECT_FALSE(QFile::exists(Entry(QStringLiteral("tavelin.desktop"))));
    EXPECT_FALSE(QFile::exists(associations.MimePackageFile()));
    EXPECT_EQ(Backup(QStringLiteral("audio/mpeg")), std::nullopt);
    EXPECT_FALSE(associations.IsExtAssociated(QStringLiteral("mp3")));

    // The list cannot be written at the very end: the entries, the play-list type and the backups
    // written before are put back.
    QDir(ListFile()).removeRecursively();
    // The list becomes a symlink to a path under a regular file, so only the final list write
    // fails. The entries, the MIME package and the CD backup have been written by then and must be
    // taken back.
    const QString blocker = home.Path() + QStringLiteral("/not-a-folder");
    WriteFileBytes(blocker, "x");
    ASSERT_TRUE(QFile::link(blocker + QStringLiteral("/mimeapps.list"), ListFile()));
    EXPECT_THROW(associations.ApplyFileTypes({{QStringLiteral("mp3"), true}}, true),
                 EAssociationError);
    EXPECT_FALSE(QFile::exists(Entry(QStringLiteral("tavelin.desktop"))));
    EXPECT_FALSE(QFile::exists(Entry(QStringLiteral("tavelin-playcd.desktop"))));
    EXPECT_FALSE(QFile::exists(associations.MimePackageFile()));
    EXPECT_EQ(Backup(QStringLiteral("x-content/audio-cdda")), std::nullopt);
    // The rollback removes what the apply wrote, but leaves the user's symlink where it was.
    EXPECT_TRUE(QFileInfo(ListFile()).isSymLink());
}
