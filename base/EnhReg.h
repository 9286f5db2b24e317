#pragma once
// A registry INI file that can search numbered lists: sections whose values are named "0", "1",
// ... in list order (favourites, recent lists, remembered selections).

#include "platform/settings/Registry.h"

class TEnhRegIniFile : public TRegIniFile {
public:
    using TRegIniFile::TRegIniFile;

    // The number of the first entry of Section's list equal to Value (case-sensitive); -1 when
    // Value is empty or not in the list.
    int IndexOfListValue(const QString& Section, const QString& Value);
    bool ListValueExists(const QString& Section, const QString& Value) {
        return IndexOfListValue(Section, Value) != -1;
    }

    // The entries of Section's list in order: as many as the section has values, a missing number
    // reading as "".
    QStringList ReadList(const QString& Section);
    // Makes Entries the whole of Section's list, numbered from "0", in one step: every value of
    // the section is replaced at once, so neither another reader nor the settings file ever sees
    // the list half renumbered.
    void WriteList(const QString& Section, const QStringList& Entries);

    // Removes the first entry of Section's list equal to Value and moves every later entry one
    // number down, so the list stays numbered without gaps. False when Value is not in the list.
    bool DeleteListValue(const QString& Section, const QString& Value);
    // Writes NewValue over every entry of Section's list equal to OldValue; the number of entries
    // changed.
    int ReplaceListValue(const QString& Section, const QString& OldValue, const QString& NewValue);
};
