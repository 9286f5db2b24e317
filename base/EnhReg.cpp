#include "base/EnhReg.h"

#include "base/ZRTools.h"

int TEnhRegIniFile::IndexOfListValue(const QString& Section, const QString& Value) {
    if (Value.isEmpty())
        return -1;
    // Every value of the section counts, so as many numbered entries are read as it has values.
    const int count = GetRegKeyValueCount(FileName() + u'\\' + Section);
    for (int i = 0; i < count; ++i)
        if (ReadString(Section, QString::number(i), QString()) == Value)
            return i;
    return -1;
}

bool TEnhRegIniFile::DeleteListValue(const QString& Section, const QString& Value) {
    const int index = IndexOfListValue(Section, Value);
    if (index < 0)
        return false;
    const int count = GetRegKeyValueCount(FileName() + u'\\' + Section);
    DeleteKey(Section, QString::number(index));
    for (int i = index + 1; i < count; ++i) {
        const QString value = ReadString(Section, QString::number(i), QString());
        DeleteKey(Section, QString::number(i));
        WriteString(Section, QString::number(i - 1), value);
    }
    return true;
}

int TEnhRegIniFile::ReplaceListValue(const QString& Section, const QString& OldValue,
                                     const QString& NewValue) {
    if (OldValue.isEmpty())
        return 0;
    const int count = GetRegKeyValueCount(FileName() + u'\\' + Section);
    int replaced = 0;
    for (int i = 0; i < count; ++i)
        if (ReadString(Section, QString::number(i), QString()) == OldValue) {
            WriteString(Section, QString::number(i), NewValue);
            ++replaced;
        }
    return replaced;
}
