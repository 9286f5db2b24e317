#pragma once
// The per-user settings store: a tree of keys holding named string and DWORD values.
//
// Keys are addressed by paths with "\" between the names ("Software\Orsvik\Tavelin\Preferences").
// Key and value names are compared without regard to case and keep the spelling they were first
// written with; a value name may hold any character, "\" and "/" included (full file paths are
// value names). The tree lives in memory and is written to
// $XDG_CONFIG_HOME/Orsvik/Tavelin/registry.json in one piece, through a temporary file and a
// rename, when the last open TRegistry or TRegIniFile of a top-level operation closes.
//
// Several processes of the program may share the file. A save holds a lock (the file
// "registry.json.lock" beside it), reads what other processes wrote since this one last read or
// wrote, applies to that only what this process changed (values set, values and keys deleted) and
// writes the result, so no process's change is lost to another's save. A file another process
// wrote is also read again when the next top-level operation starts; it is told from the one this
// process knows by its identity (device and inode: every save makes a new file), size and times.
//
// A damaged file is moved aside, the store starts empty and the problem is reported once. A save
// that fails (a read-only folder, a full disc) is reported once, until a save succeeds again; the
// changes stay in memory and every later save tries again.

#include "platform/app/SysUtils.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The one store of the process. TRegistry and TRegIniFile are views on it.
class RegistryStore {
public:
    struct Value {
        QString Name;
        TRegDataType Type = rdString;
        QString Text;
        quint32 Number = 0;
    };
    struct Key {
        QString Name;
        std::vector<Value> Values;
        std::vector<std::unique_ptr<Key>> Keys;
        QHash<QString, size_t> ValueIndex; // case-folded name -> position in Values
        QHash<QString, size_t> KeyIndex;   // case-folded name -> position in Keys

        Value* FindValue(const QString& name);
        const Value* FindValue(const QString& name) const;
        Key* FindKey(const QString& name);
        const Key* FindKey(const QString& name) const;
        Value& AddValue(const QString& name);
        Key& AddKey(const QString& name);
        bool RemoveValue(const QString& name);
        bool RemoveKey(const QString& name);
    };

    static RegistryStore& Instance();

    // The deepest a key may lie below the root; creating a deeper one raises ERegistryException.
    static constexpr int kMaxKeyDepth = 64;

    // The file behind the store, from XDG_CONFIG_HOME (or ~/.config) at the first use.
    QString FileName() const;

    // Forgets everything in memory and reads the file again (after XDG_CONFIG_HOME changed, say).
    void Reset();

    // Writes the tree to its file now when it changed. False when it could not be written; the
    // memory keeps the changes and the next flush tries again.
    bool Flush();

    // Receives the one message about a damaged, unreadable or unwritable file; the default writes
    // it to standard error.
    static void SetProblemReporter(std::function<void(const QString&)> reporter);

    // A top-level operation opens the store once and closes it once; nested opens count.
    void BeginUse();
    void EndUse();

    std::recursive_mutex& Mutex() { return FMutex; }
    Key& Root();
    void MarkDirty() { FDirty = true; }

    // Splits a key path at "\"; empty names (leading, doubled or trailing "\") are dropped.
    static QStringList SplitPath(const QString& path);
    static QString Fold(const QString& name) { return name.toCaseFolded(); }

private:
    // What tells one version of the file from another without reading it.
    struct FileStamp {
        bool Exists = false;
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 Size = 0;
        qint64 ModifiedNs = 0;
        qint64 ChangedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    enum class FileState { Missing, Read, Unreadable };

    RegistryStore() = default;
    ~RegistryStore();
    void EnsureLoaded();
    void Load();
    static FileStamp StampOf(const QString& path);
    FileState ReadFileBytes(QByteArray& bytes, QString& error);
    std::unique_ptr<Key> ParseOrMoveAside(const QByteArray& bytes);
    void TakeFile(FileState state, const QByteArray& bytes);
    // Takes what other processes saved since this one last read or wrote the file, with this
    // process's unsaved changes on top. False when the file cannot be read.
    bool CatchUp(QString& error);
    bool Save(QString& error);
    void ReportProblem(const QString& message);

    std::recursive_mutex FMutex;
    std::unique_ptr<Key> FRoot;
    // The tree as the file held it when this process last read or wrote it: what differs from it
    // in FRoot is this process's change.
    std::unique_ptr<Key> FBase;
    QByteArray FBaseBytes;
    FileStamp FStamp;
    QString FFileName;
    bool FLoaded = false;
    bool FDirty = false;
    int FUseCount = 0;
    bool FSaveFailureReported = false;
    bool FClosing = false;
};

// A view on the store with a current key, as the class library's registry object.
class TRegistry {
public:
    TRegistry();
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens Key below the current key (below the root when it begins with "\"); creates the
    // missing keys when CanCreate. False when the key does not exist and may not be created.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool CreateKey(const QString& key);
    bool DeleteKey(const QString& key);
    bool KeyExists(const QString& key);
    QString CurrentPath() const { return FCurrentPath; }

    bool ValueExists(const QString& name);
    bool DeleteValue(const QString& name);
    TRegDataType GetDataType(const QString& name);
    void GetValueNames(QStringList& list);
    void GetKeyNames(QStringList& list);
    int ValueCount();
    bool HasSubKeys();

    // A missing value reads as an empty text; a DWORD value raises ERegistryException.
    QString ReadString(const QString& name);
    void WriteString(const QString& name, const QString& value);
    // A missing value or a value of another type raises ERegistryException.
    int ReadInteger(const QString& name);
    void WriteInteger(const QString& name, int value);
    bool ReadBool(const QString& name) { return ReadInteger(name) != 0; }
    void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

protected:
    RegistryStore::Key* Current();
    RegistryStore::Key* Resolve(const QString& key, bool create);
    QString Absolute(const QString& key) const;

private:
    QString FCurrentPath;
    bool FOpen = false;
};

// A key whose sub-keys act as sections and whose string values act as entries. The key is
// opened, and created when missing, with the object.
class TRegIniFile : public TRegistry {
public:
    explicit TRegIniFile(const QString& fileName);

    using TRegistry::DeleteKey;
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::ValueExists;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;

    QString FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& Default);
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // A string value is read as decimal text, a bad or missing one gives Default; integers are
    // written as text.
    int ReadInteger(const QString& section, const QString& ident, int Default);
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool Default);
    void WriteBool(const QString& section, const QString& ident, bool value);

    void ReadSection(const QString& section, QStringList& list);       // value names
    void ReadSections(QStringList& list);                              // sub-key names
    void ReadSectionValues(const QString& section, QStringList& list); // "name=value"
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    bool SectionExists(const QString& section);
    bool ValueExists(const QString& section, const QString& ident);

private:
    RegistryStore::Key* Section(const QString& section, bool create);
    QString FFileName;
};
