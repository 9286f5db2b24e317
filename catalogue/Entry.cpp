#include "catalogue/Entry.h"

#include "platform/app/SysUtils.h"

#include <algorithm>
#include <memory>

namespace {

constexpr QChar kQuote = u'"';
// CR LF inside a value travels as these two characters.
const QString kLineBreakCode = QStringLiteral("\x0E\x0B");
const QString kCRLF = QStringLiteral("\r\n");

bool CountsAsKeyStart(QChar Before) {
    return Before == u'[' || Before == u' ' || Before == u',';
}

// The index of the quotation mark that closes the quoted value opened at Open, a doubled mark
// ("") standing for one mark inside the value; -1 when the value is never closed.
qsizetype ClosingQuote(const QString& Line, qsizetype Open) {
    const qsizetype n = Line.size();
    for (qsizetype i = Open + 1; i < n; ++i) {
        if (Line.at(i) != kQuote) continue;
        if (i + 1 < n && Line.at(i + 1) == kQuote) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// The start of the first occurrence of Key in Line that counts: not at the very start, right
// after "[", a blank or ",", and outside any quoted value (an even number of quotation marks
// before it). -1 when there is none.
qsizetype FindKey(const QString& Line, const QString& Key) {
    qsizetype quotes = 0;
    qsizetype counted = 0; // quotation marks counted in Line[0, counted)
    for (qsizetype p = Line.indexOf(Key); p >= 0; p = Line.indexOf(Key, p + 1)) {
        for (; counted < p; ++counted)
            if (Line.at(counted) == kQuote) ++quotes;
        if (p > 0 && CountsAsKeyStart(Line.at(p - 1)) && quotes % 2 == 0) return p;
    }
    return -1;
}

// Text with every doubled quotation mark ("") as one, read from left to right. One pass: a
// replace moves the rest of the text again for every thousand marks, which made a value of a
// megabyte of them cost a third of a second.
QString UndoubleQuotes(QStringView Text) {
    QString result;
    result.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        result.append(Text.at(i));
        if (Text.at(i) == kQuote && i + 1 < n && Text.at(i + 1) == kQuote) ++i;
    }
    return result;
}

// Appends Value as a quoted value holds it: every quotation mark doubled and every CR LF pair as
// its code. One pass, for the reason above.
void AppendEscaped(QString& Line, QStringView Value) {
    const qsizetype n = Value.size();
    qsizetype plain = 0; // Value[plain, i) is still to be copied as it stands
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Value.at(i);
        if (c == kQuote) {
            Line.append(Value.sliced(plain, i + 1 - plain)).append(kQuote);
            plain = i + 1;
        } else if (c == u'\r' && i + 1 < n && Value.at(i + 1) == u'\n') {
            Line.append(Value.sliced(plain, i - plain)).append(kLineBreakCode);
            plain = ++i + 1;
        }
    }
    Line.append(Value.sliced(plain));
}

} // namespace

QString TEntry::GetValue(const QString& Line, const QString& Key) {
    if (Key.isEmpty()) return Line;
    const qsizetype p = FindKey(Line, Key);
    if (p < 0) return Line;
    const qsizetype equals = Line.indexOf(u'=', p);
    if (equals < 0) return QString();
    const qsizetype s = equals + 1;
    qsizetype e = p;
    if (s < Line.size() && Line.at(s) == kQuote) {
        e = ClosingQuote(Line, s);
        if (e < 0) e = s;
    }
    // The value ends at the next "," after it, or at the closing "]"; a line cut short ends it.
    qsizetype t = Line.indexOf(u',', e);
    if (t < 0) t = Line.indexOf(u']', e);
    if (t < 0) t = Line.size();
    if (t <= s) return QString();
    QString raw = Line.sliced(s, t - s);

    const bool quoted = raw.size() >= 2 && raw.front() == kQuote && raw.back() == kQuote;
    if (!quoted && raw.contains(u' ')) return QString();
    if (quoted) {
        raw = raw.sliced(1, raw.size() - 2);
        // Looked for first: most values hold no quotation mark, and a play list reads thousands.
        if (raw.contains(kQuote)) raw = UndoubleQuotes(raw);
    } else {
        // A lone mark at either end, as an unclosed value leaves it.
        if (raw.startsWith(kQuote)) raw.remove(0, 1);
        if (raw.endsWith(kQuote)) raw.chop(1);
    }
    if (raw.contains(kLineBreakCode.front())) raw.replace(kLineBreakCode, kCRLF);
    return raw;
}

bool TTAVEntry::CanWritePath(const QString& FileName, QString* Reason) {
    // Nearly every name holds no control character at all; play lists ask of thousands.
    if (std::none_of(FileName.cbegin(), FileName.cend(),
                     [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\x0E'; })) {
        if (Reason) Reason->clear();
        return true;
    }
    QString why;
    if (FileName.contains(kLineBreakCode)) {
        why = QStringLiteral("its name holds the characters 0E 0B, which a play list reads as a "
                             "line break");
    } else {
        // Only CR LF pairs have a code; any other CR or LF would end the line.
        QString rest = FileName;
        rest.remove(kCRLF);
        if (rest.contains(u'\r') || rest.contains(u'\n'))
            why = QStringLiteral("its name holds a line break");
    }
    if (Reason) *Reason = why;
    return why.isEmpty();
}

QString TTAVEntry::MakeFileLine(const QString& FileName, qint64 Length, bool Played) {
    QString reason;
    if (!CanWritePath(FileName, &reason))
        throw EConvertError(
            QStringLiteral("The file \"%1\" cannot be kept in a play list: %2. Rename it and try "
                           "again.")
                .arg(FileName, reason));
    // Built in one piece: a play list makes a line for each of thousands of entries.
    const QString length = QString::number(Length);
    QString line;
    line.reserve(FileName.size() + length.size() + 18);
    line.append(u"[FILE=\"");
    AppendEscaped(line, FileName);
    line.append(u"\", L=").append(length).append(u", P=");
    line.append(Played ? u'1' : u'0').append(u']');
    return line;
}

QString TTAVEntry::MakeLine(TTAVObject* Item) {
    if (!Item) return QString();
    switch (Item->Kind) {
    case mtFile:
    case mtFolder:
        return MakeFileLine(Item->FileName, Item->Length, Item->GetPlayed());
    case mtCDTrack:
        return QStringLiteral("[CDID=%1, T=%2, L=%3, P=%4]")
            .arg(Item->CDID)
            .arg(Item->Track)
            .arg(Item->Length)
            .arg(Item->GetPlayed() ? 1 : 0);
    case mtUnknown:
        break;
    }
    return QString();
}

TMediaType TTAVEntry::GetKind(const QString& Line) {
    if (!Line.startsWith(u'[')) return mtUnknown;
    const qsizetype equals = Line.indexOf(u'=');
    const QStringView keyword =
        QStringView(Line).sliced(1, (equals < 0 ? Line.size() : equals) - 1);
    if (keyword == u"FILE") return mtFile;
    if (keyword == u"CDID") return mtCDTrack;
    if (keyword == u"DIR") return mtFolder;
    return mtUnknown;
}

QString TTAVEntry::NormalizeLine(const QString& Line) {
    if (!Line.startsWith(u'/')) return Line;
    // A path read from a line holds no line break; one that holds the 0E 0B pair cannot travel
    // and stays a bare line, which names no kind and is skipped.
    if (!CanWritePath(Line)) return Line;
    return MakeFileLine(Line, -1, false);
}

QString TTAVEntry::GetNormalizedValue(const QString& Line, const QString& Key) {
    return GetValue(NormalizeLine(Line), Key);
}

TTAVObjectRef TTAVEntry::ParseLine(const QString& Line) {
    TTAVObjectRef item = TTAVObjectRef::Adopt(new TTAVObject);
    item->Kind = GetKind(Line);
    // Any negative length means the same: not measured yet.
    const int length = StrToIntDef(GetValue(Line, QStringLiteral("L")), -1);
    item->Length = length < 0 ? -1 : length;
    const auto played =
        std::make_shared<bool>(StrToIntDef(GetValue(Line, QStringLiteral("P")), 0) != 0);
    item->OnGetPlayed = [played](TTAVObject*, bool& Played) { Played = *played; };
    item->OnSetPlayed = [played](TTAVObject*, bool Played) { *played = Played; };
    switch (item->Kind) {
    case mtFile:
        item->FileName = GetValue(Line, QStringLiteral("FILE"));
        break;
    case mtFolder:
        item->FileName = GetValue(Line, QStringLiteral("DIR"));
        break;
    case mtCDTrack:
        item->CDID = StrToIntDef(GetValue(Line, QStringLiteral("CDID")), -1);
        item->Track = StrToIntDef(GetValue(Line, QStringLiteral("T")), -1);
        break;
    case mtUnknown:
        break;
    }
    return item;
}
