#include "base/TextFile.h"

#include "base/Cp1252.h"
#include "platform/app/SysUtils.h"
#include "platform/files/RegularFile.h"

#include <QStringDecoder>

namespace {

bool IsLineBreak(char C) {
    return C == '\r' || C == '\n';
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// One line's bytes: UTF-8 when they are valid UTF-8, else Windows-1252. Only the file's first
// bytes can be a byte-order mark; a U+FEFF at the start of any line is text and stays.
void AppendLine(QString& Text, QByteArrayView Line) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8.decode(Line);
    if (utf8.hasError())
        Text.append(Cp1252ToString(Line.data(), Line.size()));
    else
        Text.append(decoded);
}

} // namespace

QString DecodeText(const QByteArray& Bytes) {
    QByteArrayView view(Bytes);
    if (view.startsWith(kUtf8Bom)) view = view.sliced(3);
    // CR and LF are never part of a multi-byte UTF-8 character, so the bytes can be cut into
    // lines before they are decoded.
    QString text;
    text.reserve(view.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (!IsLineBreak(view.at(i))) continue;
        AppendLine(text, view.sliced(start, i - start));
        text.append(QChar::fromLatin1(view.at(i)));
        start = i + 1;
    }
    AppendLine(text, view.sliced(start));
    return text;
}

QStringList SplitTextLines(const QString& Text) {
    QStringList lines;
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(Text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(Text.sliced(start));
    return lines;
}

namespace {

// Every line in UTF-8 followed by CR LF, without a byte-order mark.
QByteArray EncodeBareLines(const QStringList& Lines) {
    QByteArray bytes;
    for (const QString& line : Lines) {
        bytes.append(line.toUtf8());
        bytes.append("\r\n");
    }
    return bytes;
}

} // namespace

QByteArray EncodeTextLines(const QStringList& Lines) {
    // A first line that begins with U+FEFF would read back as a byte-order mark and lose it: a
    // real mark in front keeps it.
    if (!Lines.isEmpty() && Lines.first().startsWith(QChar(0xFEFF)))
        return kUtf8Bom + EncodeBareLines(Lines);
    return EncodeBareLines(Lines);
}

QStringList LoadTextFile(const QString& FileName) {
    return SplitTextLines(ReadTextFile(FileName));
}

QString ReadTextFile(const QString& FileName) {
    QByteArray bytes;
    QString error;
    switch (ReadRegularFile(FileName, bytes, &error)) {
    case RegularFileResult::Read:
        return DecodeText(bytes);
    case RegularFileResult::ReadFailed:
        throw EFOpenError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, error));
    case RegularFileResult::CannotOpen:
    case RegularFileResult::NotRegular:
        break;
    }
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
}

void SaveTextFile(const QString& FileName, const QStringList& Lines) {
    QString error;
    if (!SaveFileAtomically(FileName, EncodeTextLines(Lines), &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

void AppendTextFile(const QString& FileName, const QStringList& Lines,
                    const QStringList& HeaderWhenNew) {
    QString error;
    // Only the start of a file can carry a byte-order mark; lines added later never do.
    if (!AppendToRegularFile(
            FileName, EncodeBareLines(Lines),
            HeaderWhenNew.isEmpty() ? QByteArray() : EncodeTextLines(HeaderWhenNew), &error))
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\". %2").arg(FileName, error));
}
