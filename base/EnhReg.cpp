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
