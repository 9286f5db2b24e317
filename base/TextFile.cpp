#include "base/TextFile.h"

#include "base/Cp1252.h"
#include "platform/SysUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString DecodeText(const QByteArray& Bytes) {
    QByteArrayView view(Bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) return text;
    return Cp1252ToString(view.data(), view.size());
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

QByteArray EncodeTextLines(const QStringList& Lines) {
    QByteArray bytes;
    for (const QString& line : Lines) {
        bytes.append(line.toUtf8());
        bytes.append("\r\n");
    }
    return bytes;
}

QStringList LoadTextFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
    return SplitTextLines(DecodeText(bytes));
}

void SaveTextFile(const QString& FileName, const QStringList& Lines) {
    QSaveFile file(FileName);
    const QByteArray bytes = EncodeTextLines(Lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}
