// Any bytes, read as a play-list file of either format, then every line parsed as an item line.
// What must hold for any input, beyond not crashing:
// - an item read from a line and written again reads back as the same item, and its line is then
//   written the same way again (the writer's line is a fixed point of reading and writing);
// - every entry of an M3U file is a file with an absolute path (relative ones resolve against the
//   list's folder), and an M3U file written from those entries reads back as the same paths.

#include "catalogue/Entry.h"
#include "catalogue/PlayListFile.h"

#include "base/TextFile.h"
#include "platform/app/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kFolder = QStringLiteral("/fuzz/lists");

[[noreturn]] void Fail(const char* What, const QString& Line) {
    std::fprintf(stderr, "%s: %s\n", What, Line.toUtf8().constData());
    std::abort();
}

void CheckLine(const QString& Line) {
    for (const char* key : {"FILE", "L", "P", "T", "CDID", "DIR", "=", "\""})
        (void)TEntry::GetValue(Line, QString::fromLatin1(key));
    (void)TTAVEntry::GetNormalizedValue(Line, QStringLiteral("FILE"));
    const TTAVObjectRef item = TTAVEntry::ParseLine(Line);
    if (item->Kind == mtUnknown || !TTAVEntry::CanWritePath(item->FileName)) return;
    const QString written = TTAVEntry::MakeLine(item.get());
    const TTAVObjectRef again = TTAVEntry::ParseLine(written);
    // A folder is written in the file form and comes back as a file.
    const TMediaType kind = item->Kind == mtFolder ? mtFile : item->Kind;
    if (again->Kind != kind || again->FileName != item->FileName || again->Length != item->Length ||
        again->GetPlayed() != item->GetPlayed() || again->CDID != item->CDID ||
        again->Track != item->Track)
        Fail("a written line reads back as another item", written);
    if (TTAVEntry::MakeLine(again.get()) != written)
        Fail("a line is written differently the second time", written);
}

void CheckM3U(const QStringList& FileLines) {
    QStringList written;
    QStringList paths;
    for (const QString& entry : PlayListLines(FileLines, true, kFolder)) {
        const TTAVObjectRef item = TTAVEntry::ParseLine(entry);
        if (item->Kind != mtFile || !item->FileName.startsWith(u'/'))
            Fail("an M3U entry is no file with an absolute path", entry);
        // A line break (from an address's %0A) has no place in an M3U line: such an item is
        // refused when written.
        if (item->FileName.contains(u'\r') || item->FileName.contains(u'\n')) continue;
        written.append(PlayListFileLine(item.get(), true));
        paths.append(item->FileName);
    }
    QStringList readBack;
    for (const QString& entry : PlayListLines(written, true, kFolder))
        readBack.append(TTAVEntry::ParseLine(entry)->FileName);
    if (readBack != paths) Fail("an M3U file reads back as other paths", written.join(u'|'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QStringList fileLines = SplitTextLines(DecodeText(bytes));
    for (const QString& line : fileLines)
        CheckLine(line);
    for (const QString& line : PlayListLines(fileLines, false, kFolder))
        CheckLine(line);
    CheckM3U(fileLines);
    return 0;
}
