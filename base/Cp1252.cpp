/*
 * Converts between Windows-1252 bytes and QString with a single 32-entry table for the bytes 0x80
 * to 0x9F; every other byte and character maps to the number of its own value, in both directions.
 */
#include "base/Cp1252.h"

#include <QList>
#include <array>

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString Cp1252ToString(const char* Bytes, qsizetype Size) {
    // One QChar per byte, so the string is exactly Size long and the loop writes every slot.
    QString result(Size, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < Size; ++i) {
        const auto b = static_cast<unsigned char>(Bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return result;
}

QString Cp1252ToString(const QByteArray& Bytes) {
    return Cp1252ToString(Bytes.constData(), Bytes.size());
}

char CharToCp1252(char32_t C) {
    // Anything outside these two ranges is looked up in the table by linear search.
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return static_cast<char>(C);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == C) return static_cast<char>(0x80 + i);
    return '?';
}

QByteArray StringToCp1252(const QString& S) {
    QByteArray result;
    result.reserve(S.size());
    // toUcs4 joins surrogate pairs first, so a character outside the basic plane arrives as one
    // value and yields one '?'.
    for (char32_t c : S.toUcs4())
        result.append(CharToCp1252(c));
    return result;
}
