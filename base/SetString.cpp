/*
 * Converts sets held as 256-bit masks to bracketed text and back, guided by TTypeInfo records from
 * EnumTypeInfo, SubRangeTypeInfo and SetTypeInfo. SetToString walks the member type's range and
 * writes each present value through OrdToString. StringToSet clears the mask, then reads names for
 * enumerations and integers or hands character sets to StringToCharSet. Both first require,
 * through RequireSet, a set type with a member type, and every failure raises EConvertError.
 */
#include "base/SetString.h"

namespace {

bool IsNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Blanks are every character up to and including the space.
bool IsBlank(QChar c) {
    return c.unicode() <= 32;
}

// Rejects a null pointer, a kind other than tkSet, or a set without a member type, naming the kind
// received.
void RequireSet(const TTypeInfo* info) {
    if (!info || info->Kind != tkSet || !info->CompType)
        throw EConvertError(
            QStringLiteral("SetToString: argument must be a set type; %1 not allowed")
                .arg(TypeKindName(info ? info->Kind : tkUnknown)));
}

// Enumeration values outside Names give "" through QStringList::value; characters below 32 or from
// 128 up are written as #code, e.g. 9 becomes "#9", others quoted, e.g. 65 becomes "'A'".
QString OrdToString(const TTypeInfo* info, int value) {
    switch (info->Kind) {
    case tkEnumeration:
        return info->Names.value(value);
    case tkInteger:
        return QString::number(value);
    case tkChar:
        if (value < 32 || value >= 128) return QStringLiteral("#%1").arg(value);
        return QStringLiteral("'") + QChar(value) + u'\'';
    default:
        throw EConvertError(QStringLiteral("OrdToString: type kind must be ordinal, not %1")
                                .arg(TypeKindName(info->Kind)));
    }
}

// Items are #decimal, #$hex or one quoted character with '' standing for a quote, e.g.
// "['a',#66,#$43]" sets 97, 66 and 67. Errors quote the text from the item's start up to the next
// blank, cut to ten characters.
void StringToCharSet(const QString& text, const TTypeInfo* comp, TIntegerSet& set) {
    const qsizetype n = text.size();
    qsizetype p = 0;
    const auto invalid = [&](qsizetype from) {
        qsizetype end = from;
        while (end < n && !IsBlank(text[end]))
            ++end;
        return EConvertError(QStringLiteral("StringToSet: Not a valid character (%1)")
                                 .arg(text.mid(from, end - from).left(10)));
    };
    while (p < n) {
        while (p < n && IsBlank(text[p]))
            ++p;
        // One separator: any character that cannot begin an item.
        if (p < n && text[p] != u'#' && text[p] != u'\'') ++p;
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p >= n) break;
        const qsizetype start = p;
        int code = -1;
        if (text[p] == u'#') {
            ++p;
            const bool hex = p < n && text[p] == u'$';
            if (hex) ++p;
            const qsizetype digits = p;
            while (p < n && (hex ? QStringLiteral("0123456789abcdefABCDEF").contains(text[p])
                                 : text[p].isDigit()))
                ++p;
            bool ok = false;
            // No digits leaves an empty string, which toInt rejects, so a lone "#" or "#$" raises
            // the error.
            code = text.mid(digits, p - digits).toInt(&ok, hex ? 16 : 10);
            if (!ok) throw invalid(start);
        } else if (text[p] == u'\'') {
            ++p;
            QString chars;
            bool closed = false;
            while (p < n) {
                if (text[p] == u'\'') {
                    if (p + 1 < n && text[p + 1] == u'\'') {
                        chars += u'\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                chars += text[p++];
            }
            // An unclosed quote or a quoted text of zero or several characters, such as 'ab', is
            // not an item.
            if (!closed || chars.size() != 1) throw invalid(start);
            code = chars[0].unicode();
        } else {
            // A character that starts no item: quietly the end when only blanks follow it.
            qsizetype rest = p + 1;
            while (rest < n && IsBlank(text[rest]))
                ++rest;
            if (rest >= n) break;
            throw invalid(start);
        }
        // The member type's range, not just 0..255, decides, so a sub-range of characters rejects
        // codes outside it.
        if (code < comp->MinValue || code > comp->MaxValue)
            throw EConvertError(
                QStringLiteral("StringToSet: Character #%1 is out of range [#%2..#%3]")
                    .arg(code)
                    .arg(comp->MinValue)
                    .arg(comp->MaxValue));
        set.set(static_cast<size_t>(code));
    }
}

} // namespace

QString TypeKindName(TTypeKind kind) {
    // The entries follow TTypeKind's order, so a kind indexes its own name.
    static const char* const names[] = {
        "tkUnknown", "tkInteger", "tkChar",   "tkEnumeration", "tkFloat",   "tkString",
        "tkSet",     "tkClass",   "tkMethod", "tkWChar",       "tkLString", "tkWString",
        "tkVariant", "tkArray",   "tkRecord", "tkInterface",   "tkInt64",   "tkDynArray",
    };
    return QString::fromLatin1(names[kind]);
}

TTypeInfo EnumTypeInfo(const QString& name, const QStringList& names) {
    TTypeInfo info;
    info.Kind = tkEnumeration;
    info.Name = name;
    info.MinValue = 0;
    // An empty list gives MaxValue -1, a range with no values.
    info.MaxValue = static_cast<int>(names.size()) - 1;
    info.Names = names;
    return info;
}

TTypeInfo SubRangeTypeInfo(const QString& name, const TTypeInfo& base, int minValue, int maxValue) {
    // The copy keeps the base's kind and Names, so sub-range values still index the base
    // enumeration's names.
    TTypeInfo info = base;
    info.Name = name;
    info.MinValue = minValue;
    info.MaxValue = maxValue;
    return info;
}

TTypeInfo SetTypeInfo(const QString& name, const TTypeInfo* compType) {
    TTypeInfo info;
    info.Kind = tkSet;
    info.Name = name;
    info.CompType = compType;
    return info;
}

QString SetToString(const TTypeInfo* TypeInfo, const TIntegerSet& Set) {
    RequireSet(TypeInfo);
    const TTypeInfo* comp = TypeInfo->CompType;
    QString result = QStringLiteral("[");
    bool first = true;
    // Values are clamped to the mask's 0..255 and visited in ascending order, which fixes the
    // written order of members.
    for (int value = std::max(comp->MinValue, 0); value <= std::min(comp->MaxValue, 255); ++value) {
        if (!Set.test(static_cast<size_t>(value))) continue;
        if (!first) result += u',';
        result += OrdToString(comp, value);
        first = false;
    }
    return result + u']';
}

void StringToSet(const QString& Text, const TTypeInfo* TypeInfo, TIntegerSet& Set) {
    RequireSet(TypeInfo);
    // Clearing first means the result holds only what Text names, even after an exception part-way
    // through.
    Set.reset();
    const TTypeInfo* comp = TypeInfo->CompType;
    if (comp->Kind == tkChar) {
        StringToCharSet(Text, comp, Set);
        return;
    }
    const qsizetype n = Text.size();
    qsizetype p = 0;
    while (p < n) {
        while (p < n && IsBlank(Text[p]))
            ++p;
        // One character that cannot be in a name is taken as the separator, so "[", "," and "]"
        // each pass here; "[vcName,vcSize]" yields vcName, vcSize, then an empty name at "]".
        if (p < n && !IsNameChar(Text[p])) ++p;
        while (p < n && IsBlank(Text[p]))
            ++p;
        const qsizetype start = p;
        while (p < n && IsNameChar(Text[p]))
            ++p;
        const QString name = Text.mid(start, p - start);
        // An empty name, as after a closing bracket or a doubled comma, is passed over rather than
        // an error.
        if (name.isEmpty()) continue;
        int value = -1;
        if (comp->Kind == tkEnumeration) {
            // Names match without regard to case, and the first match wins, its index being the
            // value.
            for (qsizetype i = 0; i < comp->Names.size(); ++i)
                if (comp->Names[i].compare(name, Qt::CaseInsensitive) == 0) {
                    value = static_cast<int>(i);
                    break;
                }
        } else if (comp->Kind == tkInteger) {
            bool ok = false;
            value = name.toInt(&ok);
            if (!ok) value = -1;
        } else {
            throw EConvertError(QStringLiteral("OrdToString: type kind must be ordinal, not %1")
                                    .arg(TypeKindName(comp->Kind)));
        }
        // -1 marks both an unknown enumeration name and text that is not an integer, so a negative
        // integer literal is reported as invalid too.
        if (value < 0)
            throw EConvertError(
                QStringLiteral("StringToSet: '%1' is not a valid literal for the set type")
                    .arg(name));
        if (value < comp->MinValue || value > comp->MaxValue)
            throw EConvertError(QStringLiteral("StringToSet: %1 is out of range [%2..%3]")
                                    .arg(value)
                                    .arg(comp->MinValue)
                                    .arg(comp->MaxValue));
        Set.set(static_cast<size_t>(value));
    }
}
