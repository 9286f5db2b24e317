#include "base/EnhReg.h"

#include "base/RegistryLists.h"

#include <mutex>

int TEnhRegIniFile::IndexOfListValue(const QString& Section, const QString& Value) {
    if (Value.isEmpty()) return -1;
    // Every value of the section counts, so as many numbered entries are read as it has values.
    const int count = GetRegKeyValueCount(FileName() + u'\\' + Section);
    for (int i = 0; i < count; ++i)
        if (ReadString(Section, QString::number(i), QString()) == Value) return i;
    return -1;
}

QStringList TEnhRegIniFile::ReadList(const QString& Section) {
    // The count and the entries from one state of the list, should another thread rewrite it.
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    QStringList list;
    ReadRegistryList(FileName(), Section, &list);
    return list;
}

void TEnhRegIniFile::WriteList(const QString& Section, const QStringList& Entries) {
    // This object keeps the store in use, so nothing is saved before the list is whole again;
    // the store's lock keeps other threads from reading it in between.
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    EraseSection(Section);
    for (int i = 0; i < Entries.size(); ++i)
        WriteString(Section, QString::number(i), Entries[i]);
}

bool TEnhRegIniFile::DeleteListValue(const QString& Section, const QString& Value) {
    const int index = IndexOfListValue(Section, Value);
    if (index < 0) return false;
    QStringList list = ReadList(Section);
    list.removeAt(index);
    WriteList(Section, list);
    return true;
}

int TEnhRegIniFile::ReplaceListValue(const QString& Section, const QString& OldValue,
                                     const QString& NewValue) {
    if (OldValue.isEmpty()) return 0;
    const int count = GetRegKeyValueCount(FileName() + u'\\' + Section);
    int replaced = 0;
    for (int i = 0; i < count; ++i)
        if (ReadString(Section, QString::number(i), QString()) == OldValue) {
            WriteString(Section, QString::number(i), NewValue);
            ++replaced;
        }
    return replaced;
}
