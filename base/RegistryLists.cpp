/*
 * Reads numbered lists through TRegIniFile: the value count of KeyPath\Section bounds how many
 * values named 0, 1, ... are read.
 */
#include "base/RegistryLists.h"

#include "platform/settings/Registry.h"

int GetRegKeyValueCount(const QString& KeyPath) {
    TRegIniFile ini(KeyPath);
    return ini.ValueCount();
}

void ReadRegistryList(const QString& KeyPath, const QString& Section, QStringList* List) {
    // Missing arguments leave List untouched.
    if (!List || KeyPath.isEmpty() || Section.isEmpty()) return;
    const int count = GetRegKeyValueCount(KeyPath + u'\\' + Section);
    TRegIniFile ini(KeyPath);
    for (int i = 0; i < count; ++i)
        List->append(ini.ReadString(Section, QString::number(i), QString()));
}
