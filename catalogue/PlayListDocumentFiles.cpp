// The document's play-list files: the items a file's lines name, the lines a save writes, and
// the entries of a long file that the document cannot hold but a save must keep.
#include "catalogue/PlayListDocument.h"

#include "catalogue/Entry.h"
#include "catalogue/PlayListFile.h"

namespace {

// Reports Status with the progress of step I of N whenever the percentage changes, so that a
// list of thousands of items tells the owner about a hundred times, not once an item. Saving
// reports through it; reading reports from its worker.
class ProgressReport {
public:
    ProgressReport(TTAVListOwner* Owner, TStatus Status) : FOwner(Owner), FStatus(Status) {}
    void Step(qint64 I, qint64 N) {
        const int percent = Progress(I, N);
        if (percent == FShown || !FOwner) return;
        FShown = percent;
        FOwner->SetStatus(FStatus, QString(), percent, true);
    }

private:
    TTAVListOwner* FOwner;
    TStatus FStatus;
    int FShown = -1;
};

// The entries among Lines (own-format lines), those that name an item.
QStringList UnreadEntries(const QStringList& Lines) {
    QStringList entries;
    for (const QString& line : Lines)
        if (TTAVEntry::GetKind(line) != mtUnknown) entries.append(line);
    return entries;
}

} // namespace

void PlayListDocument::AddLines(const QStringList& Lines, const QString& File) {
    TTAVList* list = List();
    qsizetype i = 0;
    // Lines that name no item are skipped without a word.
    for (; i < Lines.size() && list->Count() < kMaxCreatedItems; ++i)
        list->AddLine(Lines[i]);
    FUnreadEntries = UnreadEntries(Lines.sliced(i));
    FUnreadEntriesFile = File;
}

void PlayListDocument::ForgetUnreadEntries() {
    FUnreadEntries.clear();
    FUnreadEntriesFile.clear();
}

void PlayListDocument::TakeUnreadEntries() {
    if (FUnreadEntries.isEmpty() || FUnreadEntriesFile != FLoadedFile) return;
    TTAVList* list = List();
    qsizetype taken = 0;
    while (taken < FUnreadEntries.size() && list->Count() < kMaxCreatedItems)
        list->AddLine(FUnreadEntries[taken++]);
    FUnreadEntries.remove(0, taken);
}

void PlayListDocument::FileLines(bool M3U, TStatus Status, QStringList& Lines) {
    TTAVList* list = List();
    Lines.clear();
    Lines.reserve(list->Count());
    ProgressReport progress(FOwner, Status);
    for (int i = 0; i < list->Count(); ++i) {
        const QString line = PlayListFileLine(list->GetItem(i), M3U);
        if (!line.isNull()) Lines.append(line);
        progress.Step(i, list->Count());
    }
    // The entries of the file that the document could not hold follow its items, wherever it is
    // saved.
    if (FUnreadEntriesFile == FLoadedFile)
        for (const QString& entry : std::as_const(FUnreadEntries)) {
            const QString line = PlayListFileLine(TTAVEntry::ParseLine(entry).get(), M3U);
            if (!line.isNull()) Lines.append(line);
        }
}

void PlayListDocument::Saved(const QString& File) {
    // A list saved once under the name of a file it no longer holds (after New, or a folder
    // saved over it) must not take that file's old entries up again.
    if (FUnreadEntriesFile == FLoadedFile)
        FUnreadEntriesFile = File;
    else
        ForgetUnreadEntries();
    SetLoadedFile(File);
    List()->Modified = false;
}
