#pragma once
// Windows-1252, the "ANSI" code page of the tags and old text files that the program reads and
// writes. Qt has no codec for it, so the table is our own.
//
// Every byte decodes to one character: the five bytes that the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters of the same number, as Windows does,
// so that any byte string survives a decode and encode unchanged. A character that the code page
// cannot hold encodes to "?" (one "?" per character, also for a character outside the basic
// plane).

#include <QByteArray>
#include <QString>

QString Cp1252ToString(const char* Bytes, qsizetype Size);
QString Cp1252ToString(const QByteArray& Bytes);
QByteArray StringToCp1252(const QString& S);
// The byte for one character; '?' when the code page cannot hold it.
char CharToCp1252(char32_t C);
