#pragma once
// Set text: the members of a set as "[" + names separated by "," + "]", and back. The program
// stores the visible columns of a list this way ("[vcName,vcSize,vcLength]").
//
// C++ has no run-time type information for enumerations, so each type that is written as set text
// describes itself with a TTypeInfo: its kind, its name, its range and, for enumerations, the
// names of its members.

#include "platform/app/SysUtils.h"

#include <QString>
#include <QStringList>
#include <bitset>

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
};

// The name of a kind as written in messages ("tkInteger").
QString TypeKindName(TTypeKind kind);

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    QString Name;
    // Ordinal types: the range of the type.
    int MinValue = 0;
    int MaxValue = 0;
    // Enumerations: the names of every member of the base enumeration, by value.
    QStringList Names;
    // Sets: the type of the members.
    const TTypeInfo* CompType = nullptr;
};

// A set of ordinal values 0..255.
using TIntegerSet = std::bitset<256>;

// Builds the type information of an enumeration, of a sub-range of one, and of a set.
TTypeInfo EnumTypeInfo(const QString& name, const QStringList& names);
TTypeInfo SubRangeTypeInfo(const QString& name, const TTypeInfo& base, int minValue, int maxValue);
TTypeInfo SetTypeInfo(const QString& name, const TTypeInfo* compType);

// Raise EConvertError with the messages the settings code and its users rely on.
QString SetToString(const TTypeInfo* TypeInfo, const TIntegerSet& Set);
void StringToSet(const QString& Text, const TTypeInfo* TypeInfo, TIntegerSet& Set);
