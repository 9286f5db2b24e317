/*
 * Makes the program the default opener for chosen file types and for audio CDs on a freedesktop
 * desktop. It edits the user's mimeapps.list, writes desktop entries into the data home's
 * applications folder and installs a shared-mime-info package for the play-list type. MimeAppsList
 * edits the list line by line, so untouched lines keep their exact bytes. The line a type had
 * before the program took it over is kept in the settings store, so that unticking can put it
 * back. Each apply gathers its writes in a Transaction, and an exception rolls them back in
 * reverse order before it is rethrown.
 */
#include "platform/desktop/Associations.h"

#include "platform/files/RegularFile.h"
#include "platform/settings/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <optional>
#include <vector>

namespace {

// Each MIME type gets its own key under this path. The value kBackupValue holds the default line
// the type had before the program was put in front of it.
const QString kBackupKey = QStringLiteral("Software\\Orsvik\\Tavelin\\Associations\\");
const QString kBackupValue = QStringLiteral("Tavelin Backup");
const QByteArray kDefaultGroup = "[Default Applications]";
// update-mime-database gets a minute to start and another minute to finish.
constexpr int kToolTimeoutMs = 60000;

QString Home() {
    return QDir::homePath();
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback.
QString XdgFolder(const char* variable, const QString& fallback) {
    // An unset variable reads as an empty string, which is not absolute, so the fallback is used.
    // A relative value is ignored in the same way: XDG_DATA_HOME=data gives ~/.local/share.
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QString DataHome() {
    return XdgFolder("XDG_DATA_HOME", Home() + QStringLiteral("/.local/share"));
}
QString ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", Home() + QStringLiteral("/.config"));
}

// Reads a whole file; an absent file reads as nothing. Raises when it exists and cannot be read.
std::optional<QByteArray> ReadOptional(const QString& path) {
    if (!QFileInfo(path).exists()) // a dangling link too: writing follows it
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw EAssociationError(path, file.errorString());
    return file.readAll();
}

// Unlike ReadForQuestion, this lets the exception through, so an unreadable file stops an apply
// before anything is written.
QByteArray ReadOrEmpty(const QString& path) {
    return ReadOptional(path).value_or(QByteArray());
}

// For the questions: what cannot be read names nothing (applying then reports why).
QByteArray ReadForQuestion(const QString& path) {
    try {
        return ReadOrEmpty(path);
    } catch (const EAssociationError&) {
        return QByteArray();
    }
}

// The desktop IDs of a default line, in order.
QList<QByteArray> Entries(const QByteArray& value) {
    QList<QByteArray> entries;
    // Blank parts are skipped, so "a.desktop;;b.desktop;" gives two entries, and a trailing ';'
    // adds none.
    for (const QByteArray& part : value.split(';'))
        if (!part.trimmed().isEmpty()) entries.append(part.trimmed());
    return entries;
}

// True only when the line exists and its first entry is DesktopId, compared byte for byte as
// UTF-8. An entry later in the line does not count.
bool NamesFirst(const std::optional<QByteArray>& value, const QString& desktopId) {
    if (!value) return false;
    const QList<QByteArray> entries = Entries(*value);
    return !entries.isEmpty() && entries.first() == desktopId.toUtf8();
}

// Ours in front of what the line named before (ours taken out of the rest).
QByteArray Prepend(const QString& desktopId, const std::optional<QByteArray>& value) {
    // Example: "a.desktop;ours.desktop;b.desktop" becomes "ours.desktop;a.desktop;b.desktop;". The
    // result always ends with ';' and leaves out blank entries.
    const QByteArray ours = desktopId.toUtf8();
    QByteArray result = ours + ';';
    if (value)
        for (const QByteArray& entry : Entries(*value))
            if (entry != ours) result += entry + ';';
    return result;
}

// The lines of a mimeapps.list, edited in place: only the lines changed are touched.
class MimeAppsList {
public:
    // Each stored line keeps its own '\n' and any '\r', so Text joins them back into the exact
    // input. A last line without a newline stays without one.
    explicit MimeAppsList(const QByteArray& text) {
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf('\n', start);
            end = end < 0 ? text.size() : end + 1;
            FLines.append(text.mid(start, end - start));
            start = end;
        }
    }

    QByteArray Text() const { return FLines.join(); }

    // The value of Type's first line in the defaults group, as written after "=".
    std::optional<QByteArray> Value(const QString& type) const {
        // Only the first line for Type within the first defaults group counts. Duplicate lines
        // after it are never read.
        const qsizetype line = Find(type);
        if (line < 0) return std::nullopt;
        return Split(FLines[line]).value;
    }

    // Every type of the defaults group, in file order.
    QStringList Types() const {
        QStringList types;
        const auto [first, last] = Group();
        for (qsizetype i = first; i < last; ++i)
            if (const Parts parts = Split(FLines[i]); !parts.key.isEmpty())
                types.append(QString::fromUtf8(parts.key));
        return types;
    }

    // Replaces Type's value (keeping how the line spelled its key), adds the line at the end of
    // the group, or with no value removes it.
    void Set(const QString& type, const std::optional<QByteArray>& value) {
        // Only the first line for the type is replaced or removed. Any later duplicates are left
        // as they are.
        const qsizetype line = Find(type);
        if (line >= 0) {
            if (value) {
                const Parts parts = Split(FLines[line]);
                // The prefix keeps the key's spelling and the blanks around '=', and the old
                // ending is kept, so a "\r\n" line stays "\r\n".
                FLines[line] = parts.prefix + *value + parts.ending;
            } else {
                FLines.removeAt(line);
                DropGroupIfEmpty();
            }
            return;
        }
        // Removing a type that has no line changes nothing.
        if (!value) return;
        auto [first, last] = Group();
        // With no defaults group yet, a header is appended after the last line, which first gets a
        // newline if it lacks one. The new line then goes straight after that header.
        if (first < 0) {
            if (!FLines.isEmpty() && !FLines.last().endsWith('\n')) FLines.last().append('\n');
            FLines.append(kDefaultGroup + '\n');
            first = last = FLines.size();
        }
        // After the group's last line that is not blank, so blank separators stay where they are.
        qsizetype at = last;
        // Example: with lines "a=x", "" and "" before the next header, at moves back from last to
        // just after "a=x", so the two blank lines still separate the groups.
        while (at > first && FLines[at - 1].trimmed().isEmpty())
            --at;
        // A line that lacked its newline gets one here, so the inserted line does not run into it.
        if (at > 0 && !FLines[at - 1].endsWith('\n')) FLines[at - 1].append('\n');
        FLines.insert(at, type.toUtf8() + '=' + *value + '\n');
    }

private:
    struct Parts {
        QByteArray key;    // trimmed; empty for a line that is not "key=value"
        QByteArray prefix; // up to the value: key, blanks, "=", blanks
        QByteArray value;
        QByteArray ending; // "\n", "\r\n" or nothing
    };

    static Parts Split(const QByteArray& line) {
        Parts parts;
        QByteArray body = line;
        // Every trailing '\r' and '\n' is moved into ending in its original order, so "k=v\r\n"
        // gives the body "k=v" and the ending "\r\n".
        while (body.endsWith('\n') || body.endsWith('\r')) {
            parts.ending.prepend(body.back());
            body.chop(1);
        }
        const qsizetype equals = body.indexOf('=');
        const QByteArray trimmed = body.trimmed();
        // After trimming, a line starting with '#' or '[' is never a key line, even when it holds
        // '='.
        if (equals < 0 || trimmed.startsWith('#') || trimmed.startsWith('[')) return parts;
        qsizetype valueStart = equals + 1;
        // Blanks after '=' go into the prefix, so a replaced value keeps the spacing that "key =
        // value" had.
        while (valueStart < body.size() && (body[valueStart] == ' ' || body[valueStart] == '\t'))
            ++valueStart;
        parts.key = body.left(equals).trimmed();
        parts.prefix = body.left(valueStart);
        parts.value = body.mid(valueStart);
        return parts;
    }

    static bool IsGroupHeader(const QByteArray& line) {
        const QByteArray trimmed = line.trimmed();
        return trimmed.startsWith('[') && trimmed.endsWith(']');
    }

    // The lines of the first defaults group, header excluded: [first, last); -1 when none.
    std::pair<qsizetype, qsizetype> Group() const {
        // The trimmed line is compared with the header, so an indented header still matches. The
        // group runs up to the next line that looks like any header, or to the end of the file.
        for (qsizetype i = 0; i < FLines.size(); ++i) {
            if (FLines[i].trimmed() != kDefaultGroup) continue;
            qsizetype end = i + 1;
            while (end < FLines.size() && !IsGroupHeader(FLines[end]))
                ++end;
            return {i + 1, end};
        }
        return {-1, -1};
    }

    qsizetype Find(const QString& type) const {
        const QByteArray key = type.toUtf8();
        const auto [first, last] = Group();
        // When there is no group, first is -1 and the i >= 0 test ends the loop at once.
        for (qsizetype i = first; i >= 0 && i < last; ++i)
            if (Split(FLines[i]).key == key) return i;
        return -1;
    }

    // A group left without a line by our own removal goes with its header.
    void DropGroupIfEmpty() {
        const auto [first, last] = Group();
        for (qsizetype i = first; i < last; ++i)
            if (!FLines[i].trimmed().isEmpty()) return;
        // The header is removed only when no line at all is left under it. A group that still
        // holds blank lines keeps its header.
        if (first > 0 && last == first) FLines.removeAt(first - 1);
    }

    QList<QByteArray> FLines;
};

std::optional<QString> ReadBackup(const QString& type) {
    // Returns nothing when the key or the value is missing, or when the value is not a string. An
    // empty stored string comes back empty, and the callers treat that like having no backup.
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kBackupKey + type) || !registry.ValueExists(kBackupValue) ||
        registry.GetDataType(kBackupValue) != rdString)
        return std::nullopt;
    return registry.ReadString(kBackupValue);
}

void WriteBackup(const QString& type, const std::optional<QString>& value) {
    TRegistry registry;
    // With a value, the key is opened for writing and the backup is stored. Without one, only the
    // stored value is deleted; the type's key stays.
    if (value) {
        if (registry.OpenKey(kBackupKey + type, true)) registry.WriteString(kBackupValue, *value);
    } else if (registry.OpenKey(kBackupKey + type, false)) {
        registry.DeleteValue(kBackupValue);
    }
}

// The value of Key in the [Desktop Entry] group of a desktop entry, as written.
std::optional<QByteArray> DesktopEntryValue(const QByteArray& text, const QByteArray& key) {
    // Lines are trimmed, so indented keys still match. Only a key inside the [Desktop Entry] group
    // counts, the first match wins, and its value is returned trimmed but not unescaped.
    bool inEntry = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inEntry && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

void RunUpdateMimeDatabase(const QString& mimeFolder) {
    QProcess process;
    // Output is merged so that the failure message can quote everything the tool printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("update-mime-database"), {mimeFolder});
    if (!process.waitForStarted(kToolTimeoutMs))
        throw EAssociationError(mimeFolder,
                                QStringLiteral("update-mime-database could not be started: ") +
                                    process.errorString());
    if (!process.waitForFinished(kToolTimeoutMs)) {
        // A tool that hangs is killed and given five more seconds to end before the error is
        // raised.
        process.kill();
        process.waitForFinished(5000);
        throw EAssociationError(mimeFolder, QStringLiteral("update-mime-database did not finish"));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw EAssociationError(mimeFolder,
                                QStringLiteral("update-mime-database failed: ") +
                                    QString::fromLocal8Bit(process.readAll()).trimmed());
}

} // namespace

// Everything one apply writes, so that a failure can put it all back.
class Associations::Transaction {
public:
    // Writes Text to Path when it differs from what is there (a link is followed).
    void WriteFile(const QString& path, const QByteArray& text) {
        // The resolved target's earlier content, or its absence, is recorded before the write, so
        // Rollback can restore the file or remove it. Content that is already identical records
        // nothing.
        const QString target = Target(path);
        const std::optional<QByteArray> old = ReadOptional(target);
        if (old && *old == text) return;
        FFiles.push_back({target, old});
        Save(target, text);
    }

    void RemoveFile(const QString& path) {
        const QString target = Target(path);
        const std::optional<QByteArray> old = ReadOptional(target);
        if (!old) return;
        // The content is recorded before the removal, so Rollback can write the file back.
        FFiles.push_back({target, old});
        if (!QFile::remove(target))
            throw EAssociationError(target, QStringLiteral("the file could not be removed"));
    }

    void SetBackup(const QString& type, const QString& value) {
        // The previous backup, or its absence, is recorded first, so rollback can restore it or
        // delete the new one.
        FBackups.push_back({type, ReadBackup(type)});
        WriteBackup(type, value);
    }

    // The MIME database of Folder must be built again, also when the apply is put back.
    void UpdateMimeDatabase(const QString& folder) {
        // The folder is recorded before the tool runs, so a failed run is repeated during
        // rollback, after the package file has been put back.
        FMimeFolder = folder;
        RunUpdateMimeDatabase(folder);
    }

    // Puts back every file and backup in reverse order; a failure here cannot be helped and
    // does not hide the first one.
    void Rollback() noexcept {
        // Files are restored newest first, so a file written twice in one apply ends up with the
        // content it had before the apply.
        for (auto it = FFiles.rbegin(); it != FFiles.rend(); ++it) {
            try {
                if (it->old)
                    Save(it->path, *it->old);
                else
                    QFile::remove(it->path);
            } catch (const Exception&) {
            }
        }
        for (auto it = FBackups.rbegin(); it != FBackups.rend(); ++it) {
            try {
                WriteBackup(it->type, it->old);
            } catch (const Exception&) {
            }
        }
        if (!FMimeFolder.isEmpty()) {
            try {
                RunUpdateMimeDatabase(FMimeFolder);
            } catch (const Exception&) {
            }
        }
    }

private:
    struct FileUndo {
        QString path;
        std::optional<QByteArray> old; // nullopt: the file did not exist
    };
    struct BackupUndo {
        QString type;
        std::optional<QString> old;
    };

    static QString Target(const QString& path) {
        const QFileInfo info(path);
        // A symlink is replaced by the file it points to, so writing and restoring change the
        // target and the link itself stays a link.
        return info.isSymLink() ? info.symLinkTarget() : path;
    }

    static void Save(const QString& path, const QByteArray& text) {
        // Creates missing parent folders, such as the mime packages folder on a first run.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw EAssociationError(path, QStringLiteral("its folder could not be made"));
        QString reason;
        if (!SaveFileAtomically(path, text, &reason)) throw EAssociationError(path, reason);
    }

    std::vector<FileUndo> FFiles;
    std::vector<BackupUndo> FBackups;
    QString FMimeFolder;
};

EAssociationError::EAssociationError(QString fileName, QString reason)
    : Exception(QStringLiteral("The associations could not be written to \"%1\": %2.")
                    .arg(fileName, reason)),
      FFileName(std::move(fileName)), FReason(std::move(reason)) {}

// An empty ProgramPath means the running program, or the launcher next to it when the program sits
// in a libexec folder.
Associations::Associations(QString ProgramPath)
    : FProgramPath(ProgramPath.isEmpty() ? LauncherOf(QCoreApplication::applicationFilePath())
                                         : std::move(ProgramPath)) {}

QString Associations::LauncherOf(const QString& ProgramFile) {
    const QFileInfo program(ProgramFile);
    // Only a program inside a folder named libexec is redirected. The launcher is looked for one
    // level up and in a bin folder beside libexec, and the first executable file found wins.
    if (program.absoluteDir().dirName() != QStringLiteral("libexec")) return ProgramFile;
    const QString folder = program.absolutePath();
    for (const QString& launcher :
         {folder + QStringLiteral("/../tavelin"), folder + QStringLiteral("/../bin/tavelin")}) {
        const QFileInfo info(launcher);
        if (info.isFile() && info.isExecutable()) return QDir::cleanPath(launcher);
    }
    return ProgramFile;
}

const QString& Associations::PlayListMimeType() {
    static const QString type = QStringLiteral("application/x-tavelin-playlist");
    return type;
}

const QString& Associations::DesktopFileName() {
    static const QString name = QStringLiteral("tavelin.desktop");
    return name;
}

const QString& Associations::CDDesktopFileName() {
    static const QString name = QStringLiteral("tavelin-playcd.desktop");
    return name;
}

const QString& Associations::CDMimeType() {
    static const QString type = QStringLiteral("x-content/audio-cdda");
    return type;
}

QString Associations::ApplicationsFolder() const {
    return DataHome() + QStringLiteral("/applications");
}
QString Associations::MimeAppsListFile() const {
    return ConfigHome() + QStringLiteral("/mimeapps.list");
}
QString Associations::MimePackageFile() const {
    return DataHome() + QStringLiteral("/mime/packages/tavelin.xml");
}

QStringList Associations::ExtensionTypes(const QString& Ext) {
    // Empty text, or text holding '/', gives no types. The play-list extension is matched in any
    // letter case and maps only to the program's own type. Every other extension takes all the
    // types the MIME database finds for a file named "x." plus the extension.
    if (Ext.isEmpty() || Ext.contains(u'/')) return {};
    if (Ext.compare(QStringLiteral("tav"), Qt::CaseInsensitive) == 0) return {PlayListMimeType()};
    QStringList types;
    for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + Ext))
        types.append(type.name());
    return types;
}

// Grows the group of extensions linked to Ext through shared MIME types until it stops growing, so
// links count directly or through other members of List. For example, if a and b share type T and
// b and c share type U, ticking a brings in both b and c.
QStringList Associations::TickedTogether(const QString& Ext, const QStringList& List) {
    QHash<QString, QStringList> types;
    for (const QString& ext : List)
        types.insert(ext, ExtensionTypes(ext));
    QStringList group{Ext};
    QStringList groupTypes = types.contains(Ext) ? types.value(Ext) : ExtensionTypes(Ext);
    for (bool grown = true; grown;) {
        grown = false;
        for (const QString& ext : List) {
            if (group.contains(ext)) continue;
            for (const QString& type : types.value(ext))
                if (groupTypes.contains(type)) {
                    group.append(ext);
                    groupTypes.append(types.value(ext));
                    grown = true;
                    break;
                }
        }
    }
    QStringList ordered; // in the list's order
    for (const QString& ext : List)
        if (group.contains(ext)) ordered.append(ext);
    // The result follows List's order, with Ext put in front when List does not hold it.
    if (!ordered.contains(Ext)) ordered.prepend(Ext);
    return ordered;
}

bool Associations::IsExtAssociated(const QString& Ext) const {
    const QStringList types = ExtensionTypes(Ext);
    // An extension with no known type is never reported as associated.
    if (types.isEmpty()) return false;
    const MimeAppsList list(ReadForQuestion(MimeAppsListFile()));
    // Every type of the extension must name the program first. A single type that names another
    // application makes the answer false.
    for (const QString& type : types)
        if (!NamesFirst(list.Value(type), DesktopFileName())) return false;
    return true;
}

QString Associations::GetCDPlayCommand() const {
    return QuoteDesktopExecArgument(FProgramPath) + QStringLiteral(" /playcd");
}

bool Associations::IsCDAssociated() const {
    const MimeAppsList list(ReadForQuestion(MimeAppsListFile()));
    if (!NamesFirst(list.Value(CDMimeType()), CDDesktopFileName())) return false;
    const QByteArray entry = ReadForQuestion(ApplicationsFolder() + u'/' + CDDesktopFileName());
    // The CD entry's Exec line must also equal the current command, so a program that has moved
    // counts as not associated. A missing Exec line never matches.
    return DesktopEntryValue(entry, "Exec") == GetCDPlayCommand().toUtf8();
}

QString Associations::DesktopEntry(const QStringList& types) const {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Tavelin\n"
                                  "GenericName=Media Player\n"
                                  "Comment=Play media files, audio CDs and play lists\n"
                                  "Exec=%1 %F\n"
                                  "Icon=multimedia-player\n"
                                  "Terminal=false\n"
                                  "Categories=AudioVideo;Audio;Video;Player;\n")
                       .arg(QuoteDesktopExecArgument(FProgramPath));
    // The MimeType line lists the types given, each followed by ';', and is left out when there
    // are none.
    if (!types.isEmpty())
        text += QStringLiteral("MimeType=") + types.join(u';') + QStringLiteral(";\n");
    return text;
}

QString Associations::CDDesktopEntry() const {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tavelin\n"
                          "Comment=Play audio CDs\n"
                          "Exec=%1\n"
                          "Icon=media-optical-audio\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=%2;\n")
        .arg(GetCDPlayCommand(), CDMimeType());
}

void Associations::WriteProgramEntry(Transaction& writes, const QStringList& associatedTypes) {
    writes.WriteFile(ApplicationsFolder() + u'/' + DesktopFileName(),
                     DesktopEntry(associatedTypes).toUtf8());
}

void Associations::WritePlayListType(Transaction& writes) {
    const QString package =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"%1\">\n"
            "    <comment>Tavelin play list</comment>\n"
            "    <sub-class-of type=\"text/plain\"/>\n"
            "    <glob pattern=\"*.tav\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n")
            .arg(PlayListMimeType());
    const QString file = MimePackageFile();
    const QString mimeFolder = DataHome() + QStringLiteral("/mime");
    // A missing mime.cache forces a rebuild of the database even when the package file is
    // unchanged. In that case WriteFile writes nothing and only the tool runs.
    const bool missingDatabase = !QFile::exists(mimeFolder + QStringLiteral("/mime.cache"));
    const std::optional<QByteArray> old = ReadOptional(file);
    if (old && *old == package.toUtf8() && !missingDatabase) return;
    writes.WriteFile(file, package.toUtf8());
    writes.UpdateMimeDatabase(mimeFolder);
}

// Refreshes the play-list package and the program's desktop entry without changing any defaults.
// The entry's MimeType line lists the types the current mimeapps.list already gives to the program
// first.
void Associations::RegisterProgID() {
    Transaction writes;
    try {
        const MimeAppsList list(ReadOrEmpty(MimeAppsListFile()));
        QStringList ours;
        for (const QString& type : list.Types())
            if (NamesFirst(list.Value(type), DesktopFileName())) ours.append(type);
        WritePlayListType(writes);
        WriteProgramEntry(writes, ours);
    } catch (...) {
        writes.Rollback();
        throw;
    }
}

bool Associations::ApplyFileTypes(const QList<TFileTypeTick>& Ticks, bool AssociateCDs) {
    Transaction writes;
    try {
        // An unreadable list stops the apply before anything is written.
        const QString listFile = MimeAppsListFile();
        const QByteArray original = ReadOrEmpty(listFile);
        // Taken from the files on disk before the list is edited.
        const bool cdAssociated = IsCDAssociated();
        MimeAppsList list(original);

        WritePlayListType(writes);

        // A type is wanted when any extension of the list that has it is ticked.
        QStringList types;
        // A type is wanted when any tick that maps to it is ticked. For example, if "a" is ticked,
        // "b" is not, and both map to type T, then T is wanted. The types list keeps the order in
        // which types were first seen.
        QHash<QString, bool> wanted;
        for (const TFileTypeTick& tick : Ticks)
            for (const QString& type : ExtensionTypes(tick.Ext)) {
                if (!wanted.contains(type)) types.append(type);
                wanted[type] = wanted.value(type) || tick.Ticked;
            }
        for (const QString& type : types) {
            const std::optional<QByteArray> line = list.Value(type);
            const bool ours = NamesFirst(line, DesktopFileName());
            if (wanted.value(type) && !ours) {
                // Only a line holding text is backed up. For an absent or blank line, any backup
                // stored earlier is left as it is.
                if (line && !line->trimmed().isEmpty())
                    writes.SetBackup(type, QString::fromUtf8(*line));
                list.Set(type, Prepend(DesktopFileName(), line));
            } else if (!wanted.value(type) && ours) {
                // Unticking restores the saved line, or removes the type's line when the stored
                // backup is absent or empty. The backup itself stays stored.
                const QString backup = ReadBackup(type).value_or(QString());
                list.Set(type, backup.isEmpty() ? std::nullopt
                                                : std::optional<QByteArray>(backup.toUtf8()));
            }
        }

        const QString cdEntry = ApplicationsFolder() + u'/' + CDDesktopFileName();
        const std::optional<QByteArray> cdLine = list.Value(CDMimeType());
        // cdAssociated also checks the Exec line, so a program that has moved gets its CD entry
        // rewritten here.
        if (AssociateCDs && !cdAssociated) {
            writes.WriteFile(cdEntry, CDDesktopEntry().toUtf8());
            // A line that already names our entry (the program was moved) keeps its backup: that
            // is still what the user had before us.
            if (!NamesFirst(cdLine, CDDesktopFileName())) {
                // An absent line is backed up as an empty string, which unassociating later turns
                // into removing the line.
                writes.SetBackup(CDMimeType(), cdLine ? QString::fromUtf8(*cdLine) : QString());
                list.Set(CDMimeType(), Prepend(CDDesktopFileName(), cdLine));
            }
        } else if (!AssociateCDs && cdAssociated) {
            const QString backup = ReadBackup(CDMimeType()).value_or(QString());
            list.Set(CDMimeType(),
                     backup.isEmpty() ? std::nullopt : std::optional<QByteArray>(backup.toUtf8()));
            writes.RemoveFile(cdEntry);
        }

        QStringList ours;
        // Collected after every edit, so the program's entry lists the types that the new list
        // gives it first.
        for (const QString& type : list.Types())
            if (NamesFirst(list.Value(type), DesktopFileName())) ours.append(type);
        WriteProgramEntry(writes, ours);

        // Last, so that the desktop sees the entries it names when it reads the defaults.
        const QByteArray text = list.Text();
        // Returns false when the list text is unchanged, even though the package or the desktop
        // entries may have been written.
        if (text == original) return false;
        writes.WriteFile(listFile, text);
        return true;
    } catch (...) {
        writes.Rollback();
        throw;
    }
}

QString QuoteDesktopExecArgument(const QString& Argument) {
    // Quoted only when it must be: some readers of desktop entries (xdg-mime) take the first
    // word of Exec as the program and cannot read quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted so that it still counts as an argument.
    bool needsQuotes = Argument.isEmpty();
    for (const QChar c : Argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted;
    if (needsQuotes) {
        quoted = QStringLiteral("\"");
        for (const QChar c : Argument) {
            // Inside the quotes, only '"', '`', '$' and '\' get a backslash in front.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
            quoted += c;
        }
        quoted += u'"';
    } else {
        quoted = Argument;
    }
    // The value is a string first: its own escapes apply before the quoting is read.
    QString value;
    // Example: /opt/a$b is quoted as "/opt/a\$b" and then becomes "/opt/a\\$b", because the
    // backslash added by quoting is doubled here. '%' is doubled so that it is not read as the
    // start of a field code such as %F.
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        case '%':
            value += QStringLiteral("%%");
            break;
        default:
            value += c;
            break;
        }
    }
    return value;
}
