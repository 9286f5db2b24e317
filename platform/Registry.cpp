/*
 * Keeps a tree of named keys, each holding named string or 32-bit integer values, in memory, and
 * stores it as one JSON file below the user's config folder. RegistryStore is a single
 * process-wide object: it loads the file on first use, is marked dirty by every change, and writes
 * the whole tree back through QSaveFile when its last user ends or when it is destroyed. Each
 * TRegistry counts as a user from construction to destruction, remembers a current key as a
 * backslash path, and resolves paths from the root under the store's mutex. TRegIniFile maps
 * sections and identifiers onto sub-keys and values of the key named by its file name.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace {

// Written into the "format" field; on load any other string there makes the file count as damaged,
// so it is moved aside.
const QString kFormat = QStringLiteral("Tavelin registry");

// A function-local static, so the callback exists before any store is used; SetProblemReporter may
// set an empty function, which ReportProblem then skips.
std::function<void(const QString&)>& Reporter() {
    static std::function<void(const QString&)> reporter = [](const QString& message) {
        std::fprintf(stderr, "Tavelin: %s\n", qPrintable(message));
    };
    return reporter;
}

// Recurses through sub-keys in their stored order; empty "values" and "keys" arrays are left out,
// so a bare key becomes just {"name": ...}.
QJsonObject KeyToJson(const RegistryStore::Key& key) {
    QJsonArray values;
    for (const auto& value : key.Values) {
        QJsonObject v{{QStringLiteral("name"), value.Name}};
        // Only integers go under "dword", as a JSON number; every other type is written as text
        // under "string".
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
    if (!values.isEmpty())
        object.insert(QStringLiteral("values"), values);
    if (!keys.isEmpty())
        object.insert(QStringLiteral("keys"), keys);
    return object;
}

// Throws a text that says what is wrong when the document is not a tree this program wrote.
void KeyFromJson(const QJsonObject& object, RegistryStore::Key& key) {
    // A missing "values" member reads as an empty array, so a key without values loads; an item
    // that is not an object fails the name check below.
    for (const QJsonValue& item : object.value(QStringLiteral("values")).toArray()) {
        const QJsonObject v = item.toObject();
        const QJsonValue name = v.value(QStringLiteral("name"));
        if (!name.isString())
            throw QStringLiteral("a value without a name");
        // AddValue returns the value already there for the same folded name, so a later duplicate
        // entry overwrites the earlier one's data.
        RegistryStore::Value& value = key.AddValue(name.toString());
        if (v.contains(QStringLiteral("dword"))) {
            // A non-number yields -1 and is refused, as is 4294967296; a fraction such as 3.7
            // passes and is cut to 3 by the cast.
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
        // Sub-key names must be usable as path parts: empty or backslash-containing names could
        // never be reached through SplitPath.
        if (!name.isString() || name.toString().isEmpty() || name.toString().contains(u'\\'))
            throw QStringLiteral("a key without a valid name");
        // Duplicate sub-key names merge into one Key, since AddKey hands back the existing one.
        KeyFromJson(k, key.AddKey(name.toString()));
    }
}

} // namespace

// --- RegistryStore::Key ------------------------------------------------------------------------

RegistryStore::Value* RegistryStore::Key::FindValue(const QString& name) {
    // ValueIndex maps the folded name to a position in Values; the returned pointer points into
    // Values, which a later AddValue or RemoveValue may move.
    auto it = ValueIndex.constFind(Fold(name));
    return it == ValueIndex.cend() ? nullptr : &Values[*it];
}

RegistryStore::Key* RegistryStore::Key::FindKey(const QString& name) {
    auto it = KeyIndex.constFind(Fold(name));
    // Sub-keys are held through unique_ptr, so a returned Key stays where it is while siblings are
    // added, until it is itself removed.
    return it == KeyIndex.cend() ? nullptr : Keys[*it].get();
}

RegistryStore::Value& RegistryStore::Key::AddValue(const QString& name) {
    if (Value* existing = FindValue(name))
        return *existing;
    // The index is set before push_back, so it records the old size, which is the new value's
    // position; the name keeps the spelling first given.
    ValueIndex.insert(Fold(name), Values.size());
    Values.push_back(Value{name, rdString, QString(), 0});
    return Values.back();
}

RegistryStore::Key& RegistryStore::Key::AddKey(const QString& name) {
    if (Key* existing = FindKey(name))
        return *existing;
    KeyIndex.insert(Fold(name), Keys.size());
    Keys.push_back(std::make_unique<Key>());
    Keys.back()->Name = name;
    return *Keys.back();
}

bool RegistryStore::Key::RemoveValue(const QString& name) {
    auto it = ValueIndex.constFind(Fold(name));
    if (it == ValueIndex.cend())
        return false;
    // Erasing shifts every later value down one place, so the whole index is rebuilt from Values
    // rather than patched.
    Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(*it));
    ValueIndex.clear();
    for (size_t i = 0; i < Values.size(); ++i)
        ValueIndex.insert(Fold(Values[i].Name), i);
    return true;
}

bool RegistryStore::Key::RemoveKey(const QString& name) {
    auto it = KeyIndex.constFind(Fold(name));
    if (it == KeyIndex.cend())
        return false;
    // Removing a key destroys its whole subtree; the index is rebuilt for the same shifting reason
    // as in RemoveValue.
    Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(*it));
    KeyIndex.clear();
    for (size_t i = 0; i < Keys.size(); ++i)
        KeyIndex.insert(Fold(Keys[i]->Name), i);
    return true;
}

// --- RegistryStore -----------------------------------------------------------------------------

RegistryStore::~RegistryStore() {
    // A handle that was never closed must not cost the user the values written through it.
    Flush();
}

// The static's destructor runs at program exit, and that destructor flushes unsaved changes.
RegistryStore& RegistryStore::Instance() {
    static RegistryStore store;
    return store;
}

// Once Load has fixed FFileName the path no longer follows the environment; a relative
// XDG_CONFIG_HOME is ignored in favour of ~/.config.
QString RegistryStore::FileName() const {
    if (!FFileName.isEmpty())
        return FFileName;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Orsvik/Tavelin/registry.json");
}

// Drops the tree and any unsaved changes without writing; the next Root or BeginUse loads again
// and recomputes the file name. The use count is left as it is.
void RegistryStore::Reset() {
    std::lock_guard lock(FMutex);
    FRoot.reset();
    FFileName.clear();
    FLoaded = false;
    FDirty = false;
    FFileSize = -1;
    FFileTime = QDateTime();
}

void RegistryStore::SetProblemReporter(std::function<void(const QString&)> reporter) {
    Reporter() = std::move(reporter);
}

void RegistryStore::ReportProblem(const QString& message) {
    if (Reporter())
        Reporter()(message);
}

// Takes no lock itself; the TRegistry methods that call it already hold Mutex().
RegistryStore::Key& RegistryStore::Root() {
    EnsureLoaded();
    return *FRoot;
}

void RegistryStore::EnsureLoaded() {
    if (!FLoaded)
        Load();
}

// Records the file's size and time so that BeginUse can tell whether another process wrote it
// later; a missing file is recorded as size -1 and gives an empty tree without any report.
void RegistryStore::Load() {
    FFileName = FileName();
    FRoot = std::make_unique<Key>();
    FLoaded = true;
    FDirty = false;
    const QFileInfo info(FFileName);
    FFileTime = info.lastModified();
    FFileSize = info.exists() ? info.size() : -1;
    if (!info.exists())
        return;

    QFile file(FFileName);
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable is not damaged: leave the file where it is and go on with defaults.
        ReportProblem(QStringLiteral("The settings file %1 cannot be read (%2); default settings are used.")
                          .arg(FFileName, file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // Three kinds of damage are told apart: JSON that does not parse, a document without the right
    // format marker, and a tree that KeyFromJson refuses.
    if (error.error != QJsonParseError::NoError)
        problem = error.errorString();
    else if (!document.isObject() || document.object().value(QStringLiteral("format")).toString() != kFormat)
        problem = QStringLiteral("not a settings file of this program");
    else {
        try {
            KeyFromJson(document.object().value(QStringLiteral("root")).toObject(), *FRoot);
        } catch (const QString& what) {
            problem = what;
        }
    }
    if (problem.isEmpty())
        return;

    // KeyFromJson may have filled part of the tree before throwing; that part is discarded so only
    // defaults remain.
    FRoot = std::make_unique<Key>();
    QString aside = FFileName + QStringLiteral(".damaged-") +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // If NAME.damaged-STAMP already exists, NAME.damaged-STAMP~2 is tried, then ~3, each time
    // cutting off the previous "~n" before adding the next.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = aside.section(u'~', 0, 0) + QStringLiteral("~%1").arg(n);
    const bool moved = QFile::rename(FFileName, aside);
    // After the move nothing lies at the path, so the recorded size matches a missing file.
    FFileSize = -1;
    ReportProblem(moved ? QStringLiteral("The settings file %1 was damaged (%2). It was kept as %3 and "
                                         "default settings are used.")
                              .arg(FFileName, problem, aside)
                        : QStringLiteral("The settings file %1 is damaged (%2); default settings are used.")
                              .arg(FFileName, problem));
}

// Takes FMutex again even when reached from EndUse, which already holds it, so FMutex must allow
// the same thread to lock it twice. A failed open or commit leaves FDirty set, so a later call
// tries again.
bool RegistryStore::Flush() {
    std::lock_guard lock(FMutex);
    if (!FLoaded || !FDirty)
        return true;
    const QFileInfo info(FFileName);
    // The config folders may not exist yet on a fresh account.
    QDir().mkpath(info.absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner read and write only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject document{{QStringLiteral("format"), kFormat},
                               {QStringLiteral("version"), 1},
                               {QStringLiteral("root"), KeyToJson(*FRoot)}};
    file.write(QJsonDocument(document).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return false;
    FDirty = false;
    // Records the size and time of this write so the next BeginUse does not take the store's own
    // file for another process's change and reload it.
    const QFileInfo written(FFileName);
    FFileTime = written.lastModified();
    FFileSize = written.size();
    return true;
}

// Only the first of several overlapping users loads or checks the file; later ones just raise the
// count.
void RegistryStore::BeginUse() {
    std::lock_guard lock(FMutex);
    if (FUseCount++ > 0)
        return;
    if (!FLoaded) {
        Load();
        return;
    }
    // Another process may have written the file since; take its values unless ours are unsaved.
    if (!FDirty) {
        const QFileInfo info(FileName());
        const qint64 size = info.exists() ? info.size() : -1;
        if (size != FFileSize || info.lastModified() != FFileTime)
            Load();
    }
}

// The last user to end writes the tree; its result is not checked here, and a still-dirty store is
// tried again by the destructor.
void RegistryStore::EndUse() {
    std::lock_guard lock(FMutex);
    if (--FUseCount == 0)
        Flush();
}

// Empty parts are dropped, so leading, trailing and doubled backslashes vanish: "\A\\B\" gives A
// and B.
QStringList RegistryStore::SplitPath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// --- TRegistry ---------------------------------------------------------------------------------

TRegistry::TRegistry() { RegistryStore::Instance().BeginUse(); }

// Pairs with the constructor's BeginUse; destroying the last TRegistry writes pending changes to
// disc.
TRegistry::~TRegistry() { RegistryStore::Instance().EndUse(); }

// A leading backslash or no open key means a path from the root. With the current path
// Software\App, "Win" gives Software\App\Win and "\Win" gives Win; the result is always normalised
// by SplitPath.
QString TRegistry::Absolute(const QString& key) const {
    if (key.startsWith(u'\\') || FCurrentPath.isEmpty())
        return RegistryStore::SplitPath(key).join(u'\\');
    return RegistryStore::SplitPath(FCurrentPath + u'\\' + key).join(u'\\');
}

// The caller must hold the store's mutex. An empty path yields the root; with create set, every
// missing key on the way is added and marks the store dirty.
RegistryStore::Key* TRegistry::Resolve(const QString& key, bool create) {
    RegistryStore& store = RegistryStore::Instance();
    RegistryStore::Key* node = &store.Root();
    for (const QString& name : RegistryStore::SplitPath(Absolute(key))) {
        RegistryStore::Key* next = node->FindKey(name);
        if (!next) {
            if (!create)
                return nullptr;
            next = &node->AddKey(name);
            store.MarkDirty();
        }
        node = next;
    }
    return node;
}

// The open key is looked up again from its path on each call, so it yields null once that key has
// been deleted, and the root when the opened path was empty.
RegistryStore::Key* TRegistry::Current() {
    if (!FOpen)
        return &RegistryStore::Instance().Root();
    return Resolve(QString(), false);
}

// Only the normalised path is kept, never the Key pointer, so a later removal of the key is
// noticed by Current instead of leaving a dangling pointer.
bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* node = Resolve(key, canCreate);
    if (!node)
        return false;
    FCurrentPath = Absolute(key);
    FOpen = true;
    return true;
}

// Differs from OpenKey only in never creating the key; writes through this object afterwards are
// still accepted.
bool TRegistry::OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }

// Touches only this object's fields, so no lock is needed.
void TRegistry::CloseKey() {
    FCurrentPath.clear();
    FOpen = false;
}

bool TRegistry::CreateKey(const QString& key) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    return Resolve(key, true) != nullptr;
}

// Every parent must already exist and the last part must name an existing sub-key; an empty path,
// the root itself, gives false. The sub-key's whole subtree goes with it.
bool TRegistry::DeleteKey(const QString& key) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    QStringList names = RegistryStore::SplitPath(Absolute(key));
    if (names.isEmpty())
        return false;
    const QString last = names.takeLast();
    RegistryStore::Key* node = &RegistryStore::Instance().Root();
    for (const QString& name : names)
        if (!(node = node->FindKey(name)))
            return false;
    if (!node->RemoveKey(last))
        return false;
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
    if (!key || !key->RemoveValue(name))
        return false;
    RegistryStore::Instance().MarkDirty();
    return true;
}

// A missing key or value gives rdUnknown rather than an exception.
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
    // Collects in stored order first; the sort below sets the final order.
    if (RegistryStore::Key* key = Current())
        for (const auto& sub : key->Keys)
            list.append(sub->Name);
    // Sub-keys are listed in alphabetical order, whatever order they were made in.
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

// Unlike the other readers, throws when the open key has been deleted meanwhile.
int TRegistry::ValueCount() {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    if (!key)
        throw ERegistryException(QStringLiteral("Invalid key"));
    return static_cast<int>(key->Values.size());
}

bool TRegistry::HasSubKeys() {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    return key && !key->Keys.empty();
}

// A missing value gives an empty string, but an integer value throws instead of being converted.
QString TRegistry::ReadString(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    RegistryStore::Value* value = key ? key->FindValue(name) : nullptr;
    if (!value)
        return QString();
    if (value->Type == rdInteger)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value->Text;
}

// AddValue reuses an existing value of the same name, so its type is switched to string and its
// number cleared.
void TRegistry::WriteString(const QString& name, const QString& text) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    if (!key)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    RegistryStore::Value& value = key->AddValue(name);
    value.Type = rdString;
    value.Text = text;
    value.Number = 0;
    RegistryStore::Instance().MarkDirty();
}

// Unlike ReadString, a missing value throws too.
int TRegistry::ReadInteger(const QString& name) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    RegistryStore::Value* value = key ? key->FindValue(name) : nullptr;
    if (!value || value->Type != rdInteger)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return static_cast<int>(value->Number);
}

void TRegistry::WriteInteger(const QString& name, int number) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Current();
    if (!key)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    RegistryStore::Value& value = key->AddValue(name);
    value.Type = rdInteger;
    value.Text.clear();
    // Negative numbers keep their bits: -1 is stored, and written to the file, as 4294967295.
    value.Number = static_cast<quint32>(number);
    RegistryStore::Instance().MarkDirty();
}

// --- TRegIniFile -------------------------------------------------------------------------------

TRegIniFile::TRegIniFile(const QString& fileName) : FFileName(fileName) { OpenKey(fileName, true); }

// An empty section means the key opened from the file name; any other section resolves relative to
// it, or from the root when it starts with a backslash.
RegistryStore::Key* TRegIniFile::Section(const QString& section, bool create) {
    if (section.isEmpty())
        return Current();
    return Resolve(section, create);
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& Default) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    RegistryStore::Value* value = key ? key->FindValue(ident) : nullptr;
    if (!value)
        return Default;
    // Integer values are turned into decimal text here, where TRegistry::ReadString would throw.
    return value->Type == rdInteger ? QString::number(static_cast<int>(value->Number)) : value->Text;
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& text) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    // Writing creates the section when it is missing.
    RegistryStore::Key* key = Section(section, true);
    if (!key)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(ident));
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
    if (!value)
        return Default;
    if (value->Type == rdInteger)
        return static_cast<int>(value->Number);
    // Text values are parsed by StrToIntDef, which receives Default for text it cannot read.
    return StrToIntDef(value->Text, Default);
}

// Stores the number as text, so TRegistry::ReadInteger on this value throws for its string type;
// the ReadInteger of this class parses it back.
void TRegIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool Default) {
    // Any non-zero integer reads as true; a missing value yields Default through 1 or 0.
    return ReadInteger(section, ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Value names come in stored order, unsorted, unlike ReadSections.
void TRegIniFile::ReadSection(const QString& section, QStringList& list) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    list.clear();
    if (RegistryStore::Key* key = Section(section, false))
        for (const auto& value : key->Values)
            list.append(value.Name);
}

// No lock here: GetKeyNames takes it itself and returns the sub-keys sorted.
void TRegIniFile::ReadSections(QStringList& list) { GetKeyNames(list); }

// Each entry is "name=value", integers in decimal.
void TRegIniFile::ReadSectionValues(const QString& section, QStringList& list) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    list.clear();
    if (RegistryStore::Key* key = Section(section, false))
        for (const auto& value : key->Values)
            list.append(value.Name + u'=' +
                        (value.Type == rdInteger ? QString::number(static_cast<int>(value.Number)) : value.Text));
}

void TRegIniFile::EraseSection(const QString& section) { TRegistry::DeleteKey(section); }

// Removes a value (ident) from a section; the store is marked dirty only when the value existed.
void TRegIniFile::DeleteKey(const QString& section, const QString& ident) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    if (key && key->RemoveValue(ident))
        RegistryStore::Instance().MarkDirty();
}

// Resolved relative to the opened key, as in Section.
bool TRegIniFile::SectionExists(const QString& section) { return KeyExists(section); }

bool TRegIniFile::ValueExists(const QString& section, const QString& ident) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    RegistryStore::Key* key = Section(section, false);
    return key && key->FindValue(ident);
}
