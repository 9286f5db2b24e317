/*
 * Keeps the program's settings as a tree of named keys and typed values in one per-user JSON file,
 * and offers them through two path-based interfaces, TRegistry and TRegIniFile. RegistryStore is a
 * process-wide object that holds FRoot, the tree this process reads and changes; FBase, a copy of
 * what the file held when it was last read or written; and FBaseBytes, those exact bytes. The
 * first TRegistry in use loads the file or catches up with another process's save, and the last
 * one to go flushes. A save takes a lock file, rereads the file and applies on top of it only what
 * this process changed since FBase, so a concurrent process keeps the values it alone changed.
 */
#include "platform/settings/Registry.h"

#include "platform/files/FileLock.h"
#include "platform/files/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Written as the document's "format" field and checked on every read. A JSON file with any other
// value is treated as damaged and moved aside.
const QString kFormat = QStringLiteral("Tavelin registry");

// A function-local static, so it exists before its first use in any order of start-up. It prints
// to standard error until SetProblemReporter replaces it; an empty replacement silences reports.
std::function<void(const QString&)>& Reporter() {
    static std::function<void(const QString&)> reporter = [](const QString& message) {
        std::fprintf(stderr, "Tavelin: %s\n", qPrintable(message));
    };
    return reporter;
}

// Values and sub-keys are written in their stored order, and empty arrays are left out. JSON
// numbers are doubles, which hold every 32-bit unsigned number exactly.
QJsonObject KeyToJson(const RegistryStore::Key& key) {
    QJsonArray values;
    for (const auto& value : key.Values) {
        QJsonObject v{{QStringLiteral("name"), value.Name}};
        if (value.Type == rdInteger)
            v.insert(QStringLiteral("dword"), static_cast<double>(value.Number));
        else
            v.insert(QStringLiteral("string"), value.Text);
        values.append(v);
    }
    QJsonArray keys;
    for (const auto& sub : key.Keys)
        keys.append(KeyToJson(*sub));
    QJsonObject object{{QStringLiteral("name"), key.Name}};
    if (!values.isEmpty()) object.insert(QStringLiteral("values"), values);
    if (!keys.isEmpty()) object.insert(QStringLiteral("keys"), keys);
    return object;
}

// Throws a text that says what is wrong when the document is not a tree this program wrote.
void KeyFromJson(const QJsonObject& object, RegistryStore::Key& key) {
    // A missing "values" or "keys" array reads as empty. An item that is no object reads as an
    // empty one and fails for lack of a name. Two names that are the same key reach the same value
    // through AddValue, and the later one wins.
    for (const QJsonValue& item : object.value(QStringLiteral("values")).toArray()) {
        const QJsonObject v = item.toObject();
        const QJsonValue name = v.value(QStringLiteral("name"));
        if (!name.isString()) throw QStringLiteral("a value without a name");
        RegistryStore::Value& value = key.AddValue(name.toString());
        if (v.contains(QStringLiteral("dword"))) {
            // A non-number gives -1 and fails the range check, whose upper end is the largest
            // 32-bit unsigned number.
            const double number = v.value(QStringLiteral("dword")).toDouble(-1);
            if (number < 0 || number > 4294967295.0)
                throw QStringLiteral("a DWORD value out of range");
            value.Type = rdInteger;
            value.Number = static_cast<quint32>(number);
        } else if (v.value(QStringLiteral("string")).isString()) {
            value.Type = rdString;
            value.Text = v.value(QStringLiteral("string")).toString();
        } else {
            throw QStringLiteral("a value without data");
        }
    }
    for (const QJsonValue& item : object.value(QStringLiteral("keys")).toArray()) {
        const QJsonObject k = item.toObject();
        const QJsonValue name = k.value(QStringLiteral("name"));
        // SplitPath cuts paths at backslashes and drops empty parts, so a key with an empty name
        // or a backslash in it could never be reached by any path.
        if (!name.isString() || name.toString().isEmpty() || name.toString().contains(u'\\'))
            throw QStringLiteral("a key without a valid name");
        KeyFromJson(k, key.AddKey(name.toString()));
    }
}

} // namespace

// --- RegistryStore::Key ------------------------------------------------------------------------

RegistryStore::Value* RegistryStore::Key::FindValue(const QString& name) {
    // The index maps Fold of a name to its position in Values, so two names that Fold maps alike
    // are one value.
    auto it = ValueIndex.constFind(Fold(name));
    return it == ValueIndex.cend() ? nullptr : &Values[*it];
}

const RegistryStore::Value* RegistryStore::Key::FindValue(const QString& name) const {
    // The const overloads reuse the non-const lookup, which changes nothing.
    return const_cast<Key*>(this)->FindValue(name);
}

RegistryStore::Key* RegistryStore::Key::FindKey(const QString& name) {
    auto it = KeyIndex.constFind(Fold(name));
    return it == KeyIndex.cend() ? nullptr : Keys[*it].get();
}

const RegistryStore::Key* RegistryStore::Key::FindKey(const QString& name) const {
    return const_cast<Key*>(this)->FindKey(name);
}

RegistryStore::Value& RegistryStore::Key::AddValue(const QString& name) {
    // An existing value keeps the spelling of its name. A new one starts as an empty string.
    // Values is a vector, so a reference handed out earlier must not be kept across a later
    // AddValue; sub-keys are held by unique_ptr and stay in place as others are added.
    if (Value* existing = FindValue(name)) return *existing;
    ValueIndex.insert(Fold(name), Values.size());
    Values.push_back(Value{name, rdString, QString(), 0});
    return Values.back();
}

RegistryStore::Key& RegistryStore::Key::AddKey(const QString& name) {
    if (Key* existing = FindKey(name)) return *existing;
    KeyIndex.insert(Fold(name), Keys.size());
    Keys.push_back(std::make_unique<Key>());
    Keys.back()->Name = name;
    return *Keys.back();
}

bool RegistryStore::Key::RemoveValue(const QString& name) {
    auto it = ValueIndex.constFind(Fold(name));
    if (it == ValueIndex.cend()) return false;
    // Erasing shifts every later value down one place, so the whole index is rebuilt from the new
    // positions. Removing position 1 of 3 moves the value at 2 to 1.
    Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(*it));
    ValueIndex.clear();
    for (size_t i = 0; i < Values.size(); ++i)
        ValueIndex.insert(Fold(Values[i].Name), i);
    return true;
}

bool RegistryStore::Key::RemoveKey(const QString& name) {
    auto it = KeyIndex.constFind(Fold(name));
    if (it == KeyIndex.cend()) return false;
    // Erasing destroys the sub-key with its whole sub-tree; the positions of later keys shift as
    // for values.
    Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(*it));
    KeyIndex.clear();
    for (size_t i = 0; i < Keys.size(); ++i)
        KeyIndex.insert(Fold(Keys[i]->Name), i);
    return true;
}

// --- Merging one process's changes into another's file ----------------------------------------

namespace {

using Key = RegistryStore::Key;
using Value = RegistryStore::Value;

// A deep copy. The indices are copied as they are, since every position stays the same.
std::unique_ptr<Key> CloneKey(const Key& key) {
    auto copy = std::make_unique<Key>();
    copy->Name = key.Name;
    copy->Values = key.Values;
    copy->ValueIndex = key.ValueIndex;
    copy->KeyIndex = key.KeyIndex;
    copy->Keys.reserve(key.Keys.size());
    for (const auto& sub : key.Keys)
        copy->Keys.push_back(CloneKey(*sub));
    return copy;
}

// Names are not compared, since callers pair values by name. Writers reset the field that the type
// does not use, so equal settings compare equal.
bool SameData(const Value& a, const Value& b) {
    return a.Type == b.Type && a.Text == b.Text && a.Number == b.Number;
}

// Whether Ours differs from Base anywhere in or below it; a key that Base lacks is a change.
bool Differs(const Key* base, const Key& ours) {
    // The counts are compared first. With equal counts, any added or removed name leaves some
    // value or key of Ours without a match in Base.
    if (!base || base->Values.size() != ours.Values.size() || base->Keys.size() != ours.Keys.size())
        return true;
    for (const Value& value : ours.Values) {
        const Value* was = base->FindValue(value.Name);
        if (!was || !SameData(*was, value)) return true;
    }
    for (const auto& sub : ours.Keys)
        if (Differs(base->FindKey(sub->Name), *sub)) return true;
    return false;
}

// Applies to Target what Ours changed since Base: values added or changed are set, values and keys
// deleted are deleted, keys added come with all they hold. What Ours left as Base had it stays as
// Target has it, so another process's change there survives.
void Merge(const Key* base, const Key& ours, Key& target) {
    // Only values that are new or changed in Ours are written to Target. Base A=1 B=2, Ours A=5
    // B=2 and a file now holding A=1 B=7 merge to A=5 B=7.
    for (const Value& value : ours.Values) {
        const Value* was = base ? base->FindValue(value.Name) : nullptr;
        if (was && SameData(*was, value)) continue;
        Value& merged = target.AddValue(value.Name);
        merged.Type = value.Type;
        merged.Text = value.Text;
        merged.Number = value.Number;
    }
    for (const auto& sub : ours.Keys) {
        const Key* was = base ? base->FindKey(sub->Name) : nullptr;
        // An unchanged sub-key is skipped, so another process's changes inside it stay. A sub-key
        // new in Ours is merged with a null base: all it holds is set and nothing is deleted.
        if (was && !Differs(was, *sub)) continue;
        Merge(was, *sub, target.AddKey(sub->Name));
    }
    // A key that Base lacks has nothing that could have been deleted from it.
    if (!base) return;
    // What Ours deleted is deleted from Target, even when another process changed it since.
    for (const Value& value : base->Values)
        if (!ours.FindValue(value.Name)) target.RemoveValue(value.Name);
    for (const auto& sub : base->Keys)
        if (!ours.FindKey(sub->Name)) target.RemoveKey(sub->Name);
}

// Another process holds the lock for one read and one write of the file.
constexpr int kLockTimeoutMs = 10000;

} // namespace

// --- RegistryStore -----------------------------------------------------------------------------

RegistryStore::~RegistryStore() {
    // A handle that was never closed must not cost the user the values written through it. The
    // reporter may be gone by now: problems go to standard error.
    FClosing = true;
    // Runs when the static store is destroyed at exit.
    Flush();
}

RegistryStore& RegistryStore::Instance() {
    // Made on first use and destroyed at exit, which is when the destructor's flush runs.
    static RegistryStore store;
    return store;
}

QString RegistryStore::FileName() const {
    // Load fixes the name and Reset clears it, so the environment is read again at the next load.
    if (!FFileName.isEmpty()) return FFileName;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Orsvik/Tavelin/registry.json");
}

// Drops the tree and every unsaved change without saving, so that the next access loads afresh.
// FUseCount is left as it is.
void RegistryStore::Reset() {
    std::lock_guard lock(FMutex);
    FRoot.reset();
    FBase.reset();
    FBaseBytes.clear();
    FStamp = FileStamp();
    FFileName.clear();
    FLoaded = false;
    FDirty = false;
    FSaveFailureReported = false;
}

void RegistryStore::SetProblemReporter(std::function<void(const QString&)> reporter) {
    Reporter() = std::move(reporter);
}

// While closing, the reporter is bypassed, since what it reports to may no longer exist.
void RegistryStore::ReportProblem(const QString& message) {
    if (FClosing)
        std::fprintf(stderr, "Tavelin: %s\n", qPrintable(message));
    else if (Reporter())
        Reporter()(message);
}

RegistryStore::Key& RegistryStore::Root() {
    EnsureLoaded();
    return *FRoot;
}

void RegistryStore::EnsureLoaded() {
    if (!FLoaded) Load();
}

// Device and inode catch a file replaced by rename, and size and both times catch a file written
// in place. Times are in nanoseconds. A stat that fails gives the default stamp.
RegistryStore::FileStamp RegistryStore::StampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true,
            static_cast<quint64>(info.st_dev),
            static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size),
            ns(info.st_mtim),
            ns(info.st_ctim)};
}

// Missing is told apart from Unreadable by whether the file exists once opening has failed. A read
// error leaves no partial bytes behind.
RegistryStore::FileState RegistryStore::ReadFileBytes(QByteArray& bytes, QString& error) {
    bytes.clear();
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists()) return FileState::Missing;
        error = file.errorString();
        return FileState::Unreadable;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        bytes.clear();
        return FileState::Unreadable;
    }
    return FileState::Read;
}

// The tree in Bytes. A file this program did not write, or cannot have written, is moved aside
// (its bytes kept as they are) and reported, and gives no tree.
std::unique_ptr<RegistryStore::Key> RegistryStore::ParseOrMoveAside(const QByteArray& bytes) {
    auto root = std::make_unique<Key>();
    QString problem;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Three checks in turn: JSON syntax, the format mark, then the tree's own rules in
    // KeyFromJson. A missing "root" reads as an empty tree and is accepted; "version" is not
    // checked.
    if (error.error != QJsonParseError::NoError)
        problem = error.errorString();
    else if (!document.isObject() ||
             document.object().value(QStringLiteral("format")).toString() != kFormat)
        problem = QStringLiteral("not a settings file of this program");
    else {
        try {
            KeyFromJson(document.object().value(QStringLiteral("root")).toObject(), *root);
            return root;
        } catch (const QString& what) {
            problem = what;
        }
    }

    // Only the file name takes the mark: the folders above it may hold any character.
    const QString first = FFileName + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name ends in ".damaged-" with the local time, then "~2", "~3" and so on, until a name is
    // free, so an earlier damaged copy is never overwritten.
    QString aside = first;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = first + QStringLiteral("~%1").arg(n);
    // A failed rename leaves the damaged file in place; no tree is given either way.
    const bool moved = QFile::rename(FFileName, aside);
    ReportProblem(
        moved ? QStringLiteral("The settings file %1 was damaged (%2). It was kept as %3 and "
                               "default settings are used.")
                    .arg(FFileName, problem, aside)
              : QStringLiteral("The settings file %1 is damaged (%2); default settings are used.")
                    .arg(FFileName, problem));
    return nullptr;
}

// Makes what the file holds now (Bytes; nothing when it is Missing) the store's tree, with this
// process's unsaved changes applied to it. A damaged file, moved aside, leaves the tree as this
// process knew it.
void RegistryStore::TakeFile(FileState state, const QByteArray& bytes) {
    // A missing file means an empty tree, as when another process has removed it.
    std::unique_ptr<Key> tree =
        state == FileState::Missing ? std::make_unique<Key>() : ParseOrMoveAside(bytes);
    // The tree stays as this process knew it. Clearing FBaseBytes makes the now-missing file match
    // what was last seen, so the next catch-up keeps this tree instead of taking an empty one.
    if (!tree) {
        FBaseBytes.clear();
        FStamp = StampOf(FFileName);
        return;
    }
    // The copy is taken before the merge, so FBase is what the file holds, not this process's
    // changes.
    auto base = CloneKey(*tree);
    // Without unsaved changes, the file's tree replaces this process's tree whole.
    if (FDirty) Merge(FBase.get(), *FRoot, *tree);
    FRoot = std::move(tree);
    FBase = std::move(base);
    FBaseBytes = bytes;
}

// False only when the file cannot be read, and the tree is then left alone. A file with the same
// bytes as last seen is not parsed again.
bool RegistryStore::CatchUp(QString& error) {
    QByteArray bytes;
    const FileState state = ReadFileBytes(bytes, error);
    if (state == FileState::Unreadable) return false;
    // An empty file is a damaged one, although its bytes equal those of no file.
    if (bytes != FBaseBytes || (state == FileState::Read && bytes.isEmpty()))
        TakeFile(state, bytes);
    return true;
}

void RegistryStore::Load() {
    FFileName = FileName();
    // FLoaded is set before the file is read, so a failed or damaged read is not retried at every
    // access.
    FLoaded = true;
    FDirty = false;
    FRoot = std::make_unique<Key>();
    FBase = std::make_unique<Key>();
    FBaseBytes.clear();
    // The stamp is taken before the read. A save by another process between the two leaves an
    // older stamp, and the next BeginUse then simply reads again.
    FStamp = StampOf(FFileName);
    QByteArray bytes;
    QString error;
    const FileState state = ReadFileBytes(bytes, error);
    // A missing file leaves the empty tree and empty FBaseBytes, so a file that appears later
    // differs and is taken on the next catch-up.
    if (state == FileState::Read) {
        TakeFile(state, bytes);
    } else if (state == FileState::Unreadable) {
        // Unreadable is not damaged: the file stays where it is, and no save replaces it with
        // settings that never saw what it holds. This message also stands for the saves that
        // fail for that reason.
        FSaveFailureReported = true;
        // CatchUp fails while the file cannot be read, so every save fails too and the file is
        // never overwritten.
        ReportProblem(
            QStringLiteral("The settings file %1 cannot be read (%2). Default settings are used, "
                           "and changed settings cannot be saved while it cannot be read.")
                .arg(FFileName, error));
    }
}

bool RegistryStore::Save(QString& error) {
    const QFileInfo info(FFileName);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("the folder %1 cannot be made").arg(info.absolutePath());
        return false;
    }
    // A separate lock file is locked, not the settings file, which the atomic save replaces.
    QFile lockFile(FFileName + QStringLiteral(".lock"));
    if (!lockFile.open(QIODevice::ReadWrite)) {
        error = lockFile.errorString();
        return false;
    }
    // Owner-only, like the settings file itself.
    lockFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FileLock lock;
    // Waits up to kLockTimeoutMs for other processes that are saving.
    if (!lock.Lock(lockFile, kLockTimeoutMs)) {
        error = lock.ErrorString();
        return false;
    }

    // What other processes saved since this one last read or wrote the file comes first; this
    // process's changes go on top of it.
    if (!CatchUp(error)) return false;

    // The fields that ParseOrMoveAside checks when the file is read back.
    const QJsonObject document{{QStringLiteral("format"), kFormat},
                               {QStringLiteral("version"), 1},
                               {QStringLiteral("root"), KeyToJson(*FRoot)}};
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
    if (!SaveFileAtomically(FFileName, text, &error,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The base is what the file now holds. With the exact bytes written, the next catch-up finds
    // no change unless another process has saved since.
    FBase = CloneKey(*FRoot);
    FBaseBytes = text;
    FStamp = StampOf(FFileName);
    return true;
}

bool RegistryStore::Flush() {
    std::lock_guard lock(FMutex);
    if (!FLoaded || !FDirty) return true;
    // A flag with no real difference, such as a value written back unchanged, skips the lock and
    // the file altogether.
    if (!Differs(FBase.get(), *FRoot)) {
        FDirty = false;
        return true;
    }
    QString error;
    if (Save(error)) {
        FDirty = false;
        FSaveFailureReported = false;
        return true;
    }
    // Reported once per run of failures. A later success re-arms the report.
    if (!FSaveFailureReported)
        ReportProblem(
            QStringLiteral("The settings cannot be saved to %1 (%2). Changed settings are kept "
                           "while the program runs and saved as soon as the file can be "
                           "written.")
                .arg(FFileName, error));
    FSaveFailureReported = true;
    // FDirty stays set, so the next flush tries again.
    return false;
}

void RegistryStore::BeginUse() {
    std::lock_guard lock(FMutex);
    // Only the first of overlapping uses reads the file.
    if (FUseCount++ > 0) return;
    if (!FLoaded) {
        Load();
        return;
    }
    // Another process may have saved since: take what it wrote, with this process's unsaved
    // changes on top.
    const FileStamp stamp = StampOf(FFileName);
    // Reading the file only when its stamp changed keeps short-lived handles cheap.
    if (stamp == FStamp) return;
    FStamp = stamp;
    QString error;
    // An unreadable file leaves the tree as it was. The failure shows when a save is tried.
    CatchUp(error);
}

void RegistryStore::EndUse() {
    std::lock_guard lock(FMutex);
    // The last handle to go saves. A failed save keeps the changes for the next one.
    if (--FUseCount == 0) Flush();
}

QStringList RegistryStore::SplitPath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// --- TRegistry ---------------------------------------------------------------------------------

TRegistry::TRegistry() {
    RegistryStore::Instance().BeginUse();
}

TRegistry::~TRegistry() {
    RegistryStore::Instance().EndUse();
}

// A leading backslash starts from the root, and anything else goes below the open key. With A\B
// open, C gives A\B\C. The result never has a leading backslash.
QString TRegistry::Absolute(const QString& key) const {
    if (key.startsWith(u'\\') || FCurrentPath.isEmpty())
        return RegistryStore::SplitPath(key).join(u'\\');
    return RegistryStore::SplitPath(FCurrentPath + u'\\' + key).join(u'\\');
}

RegistryStore::Key* TRegistry::Resolve(const QString& key, bool create) {
    RegistryStore& store = RegistryStore::Instance();
    RegistryStore::Key* node = &store.Root();
    // No names, as for an empty path with no key open, gives the root.
    const QStringList names = RegistryStore::SplitPath(Absolute(key));
    // The file nests two levels a key: a tree much deeper than this could not be read back, and
    // every other setting would go with it.
    if (names.size() > RegistryStore::kMaxKeyDepth) {
        // A lookup of a path too deep to exist simply finds nothing.
        if (!create) return nullptr;
        throw ERegistryException(
            QStringLiteral("The settings key \"%1\" cannot be created: keys may be nested at "
                           "most %2 deep.")
                .arg(names.join(u'\\'))
                .arg(RegistryStore::kMaxKeyDepth));
    }
    for (const QString& name : names) {
        RegistryStore::Key* next = node->FindKey(name);
        if (!next) {
            if (!create) return nullptr;
            next = &node->AddKey(name);
            // Each key made marks the store, so that even an empty key is saved.
            store.MarkDirty();
        }
        node = next;
    }
    return node;
}

RegistryStore::Key* TRegistry::Current() {
    // A handle with no key open works on the root.
    if (!FOpen) return &RegistryStore::Instance().Root();
    // The open path is looked up again at every call, so a key deleted meanwhile, by another
    // handle or by a catch-up, gives null instead of a stale pointer.
    return Resolve(QString(), false);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* node = Resolve(key, canCreate);
    if (!node) return false;
    // The path is kept absolute, so that later relative paths resolve below it.
    FCurrentPath = Absolute(key);
    FOpen = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    return OpenKey(key, false);
}

// Returns to the root without saving; saving happens when the last handle goes.
void TRegistry::CloseKey() {
    FCurrentPath.clear();
    FOpen = false;
}

bool TRegistry::CreateKey(const QString& key) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    return Resolve(key, true) != nullptr;
}

bool TRegistry::DeleteKey(const QString& key) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    QStringList names = RegistryStore::SplitPath(Absolute(key));
    // An empty path would name the root, which cannot be deleted.
    if (names.isEmpty()) return false;
    const QString last = names.takeLast();
    RegistryStore::Key* node = &RegistryStore::Instance().Root();
    for (const QString& name : names)
        if (!(node = node->FindKey(name))) return false;
    if (!node->RemoveKey(last)) return false;
    RegistryStore::Instance().MarkDirty();
    return true;
}

bool TRegistry::KeyExists(const QString& key) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    return Resolve(key, false) != nullptr;
}

bool TRegistry::ValueExists(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    return key && key->FindValue(name);
}

bool TRegistry::DeleteValue(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    if (!key || !key->RemoveValue(name)) return false;
    RegistryStore::Instance().MarkDirty();
    return true;
}

TRegDataType TRegistry::GetDataType(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    RegistryStore::Value* value = key ? key->FindValue(name) : nullptr;
    return value ? value->Type : rdUnknown;
}

void TRegistry::GetValueNames(QStringList& list) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    list.clear();
    if (RegistryStore::Key* key = Current())
        for (const auto& value : key->Values)
            list.append(value.Name);
}

void TRegistry::GetKeyNames(QStringList& list) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    list.clear();
    if (RegistryStore::Key* key = Current())
        for (const auto& sub : key->Keys)
            list.append(sub->Name);
    // Sub-keys are listed in alphabetical order, whatever order they were made in.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

int TRegistry::ValueCount() {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    // Unlike the other readers, a key that no longer exists is an error here, not an empty answer.
    if (!key) throw ERegistryException(QStringLiteral("Invalid key"));
    return static_cast<int>(key->Values.size());
}

bool TRegistry::HasSubKeys() {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    return key && !key->Keys.empty();
}

QString TRegistry::ReadString(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    RegistryStore::Value* value = key ? key->FindValue(name) : nullptr;
    // A missing value reads as an empty string, but a number stored under the name is an error.
    if (!value) return QString();
    if (value->Type == rdInteger)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value->Text;
}

void TRegistry::WriteString(const QString& name, const QString& text) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    if (!key) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    RegistryStore::Value& value = key->AddValue(name);
    value.Type = rdString;
    value.Text = text;
    // Number is reset so that SameData sees only the text.
    value.Number = 0;
    RegistryStore::Instance().MarkDirty();
}

int TRegistry::ReadInteger(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    RegistryStore::Value* value = key ? key->FindValue(name) : nullptr;
    // Unlike ReadString, a missing value is an error too.
    if (!value || value->Type != rdInteger)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    // A stored number above the int range comes back negative: 4294967295 gives -1.
    return static_cast<int>(value->Number);
}

void TRegistry::WriteInteger(const QString& name, int number) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    if (!key) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    RegistryStore::Value& value = key->AddValue(name);
    value.Type = rdInteger;
    value.Text.clear();
    // A negative number is kept as its 32-bit pattern: -1 is stored as 4294967295 and reads back
    // as -1.
    value.Number = static_cast<quint32>(number);
    RegistryStore::Instance().MarkDirty();
}

// --- TRegIniFile -------------------------------------------------------------------------------

TRegIniFile::TRegIniFile(const QString& fileName) : FFileName(fileName) {
    // The file name is used as a key path from the root and made when missing, so every section
    // below is relative to it.
    OpenKey(fileName, true);
}

RegistryStore::Key* TRegIniFile::Section(const QString& section, bool create) {
    // An empty section is the file's own key; any other is resolved below it, unless it starts
    // with a backslash.
    if (section.isEmpty()) return Current();
    return Resolve(section, create);
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident,
                                const QString& Default) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    RegistryStore::Value* value = key ? key->FindValue(ident) : nullptr;
    if (!value) return Default;
    // A number stored through TRegistry reads as its decimal text.
    return value->Type == rdInteger ? QString::number(static_cast<int>(value->Number))
                                    : value->Text;
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& text) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, true);
    if (!key) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(ident));
    RegistryStore::Value& value = key->AddValue(ident);
    value.Type = rdString;
    value.Text = text;
    value.Number = 0;
    RegistryStore::Instance().MarkDirty();
}

int TRegIniFile::ReadInteger(const QString& section, const QString& ident, int Default) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    RegistryStore::Value* value = key ? key->FindValue(ident) : nullptr;
    if (!value) return Default;
    if (value->Type == rdInteger) return static_cast<int>(value->Number);
    // Text that StrToIntDef cannot read gives Default.
    return StrToIntDef(value->Text, Default);
}

void TRegIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    // Stored as text, unlike TRegistry::WriteInteger, so GetDataType reports a string for it.
    WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool Default) {
    // Any nonzero number reads as true. WriteBool writes "1" or "0".
    return ReadInteger(section, ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegIniFile::ReadSection(const QString& section, QStringList& list) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    list.clear();
    if (RegistryStore::Key* key = Section(section, false))
        for (const auto& value : key->Values)
            list.append(value.Name);
}

void TRegIniFile::ReadSections(QStringList& list) {
    // The sub-keys of the file's key, sorted as GetKeyNames sorts them.
    GetKeyNames(list);
}

void TRegIniFile::ReadSectionValues(const QString& section, QStringList& list) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    list.clear();
    if (RegistryStore::Key* key = Section(section, false))
        for (const auto& value : key->Values)
            list.append(value.Name + u'=' +
                        (value.Type == rdInteger ? QString::number(static_cast<int>(value.Number))
                                                 : value.Text));
}

void TRegIniFile::EraseSection(const QString& section) {
    // Deletes the section's key with everything below it, resolved relative to the file's key.
    TRegistry::DeleteKey(section);
}

void TRegIniFile::DeleteKey(const QString& section, const QString& ident) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    // Removes one value of the section, not a key. The store is marked only when something was
    // removed.
    if (key && key->RemoveValue(ident)) RegistryStore::Instance().MarkDirty();
}

bool TRegIniFile::SectionExists(const QString& section) {
    return KeyExists(section);
}

bool TRegIniFile::ValueExists(const QString& section, const QString& ident) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    return key && key->FindValue(ident);
}
