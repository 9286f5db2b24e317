#include "catalogue/PlayListLoader.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListDocument.h"
#include "platform/app/GuardHandler.h"

#include <QScopeGuard>
#include <utility>

namespace {

// A folder read while a list was busy lands once none is; it looks again this often.
constexpr int kLandRetryMs = 50;

} // namespace

PlayListLoader::PlayListLoader(PlayListDocument& Doc, std::unique_ptr<PlayListLoaderHost> Host)
    : FDoc(Doc), FHostObject(std::move(Host)), FHost(*FHostObject) {
    connect(&FFileReader, &PlayListReader::Progress, this,
            [this](int Percent) { FHost.FileProgress(Percent); });
    connect(&FFileReader, &PlayListReader::Finished, this,
            [this](const QString& File, bool Read, const QString&, const QStringList& Lines) {
                GuardHandler([&] { FileRead(File, Read, Lines); });
            });
    connect(&FFolderReader, &FolderReader::Finished, this, [this](const FolderListing& Listing) {
        GuardHandler([this, &Listing] { FolderRead(Listing); });
    });
    FRetry.setSingleShot(true);
    FRetry.setInterval(kLandRetryMs);
    connect(&FRetry, &QTimer::timeout, this, [this] {
        GuardHandler([this] {
            if (std::optional<FolderListing> waiting = std::exchange(FWaiting, {}))
                FolderRead(*waiting);
        });
    });
}

PlayListLoader::~PlayListLoader() {
    // What is being read is dropped with what was read of it.
    FFileReader.Cancel();
    FFolderReader.Cancel();
}

// --- Play-list files -------------------------------------------------------------------------

void PlayListLoader::OpenFile(QString File) {
    // A load that runs now supersedes the one that waited.
    DropWaitingFile();
    FDoc.SetFileName(File);
    FDoc.ForgetUnreadEntries();
    // Until the file is read the list is the empty play list of that name, which is also what it
    // stays when the file cannot be read: the user may fill it and save it again.
    TTAVList* list = FDoc.List();
    list->BeginUpdate();
    list->Clear();
    list->EndUpdate();
    list->Modified = false;
    FDoc.SetLoadedFile(QString());
    FHost.FileOpening();
    FFileReader.Start(File);
}

void PlayListLoader::FileRead(const QString& File, bool Read, const QStringList& Lines) {
    // The result may arrive while another list's long operation runs: the load then runs again
    // once no list is busy. This list's own Opening does not count.
    FDoc.SetBusy(false);
    const bool othersBusy = PlayListDocument::AnyBusy();
    FDoc.SetBusy(true);
    if (othersBusy) {
        FHost.FileLoadPostponed(File);
        WaitToOpen(File);
        return;
    }
    TTAVList* list = FDoc.List();
    list->BeginUpdate();
    {
        const auto end = qScopeGuard([&] {
            list->EndUpdate();
            // What the file holds is no edit of the user's, nor is the empty list of a missing
            // file.
            list->Modified = false;
            FDoc.SetLoadedFile(File);
            FHost.ItemsReplaced();
        });
        list->Clear();
        FDoc.AddLines(Lines, File);
    }
    // The boxes come last, once the list is there to see, and nothing of the list is touched
    // after them: a box runs the event loop, in which the list may go.
    const int unread = FDoc.UnreadEntryCount();
    const int count = FDoc.List()->Count();
    const TUserHostLink user = FHost.User();
    FHost.FileLanded(File);
    emit Loaded();
    if (!Read)
        user->Ask(QStringLiteral("Unable to open specified file. Please check the filename "
                                 "and try again.\r\n\r\nFilename: ") +
                      File,
                  mtError, mbOK);
    if (unread > 0)
        // A save keeps what the list cannot show.
        user->Ask(QStringLiteral("The play list %1 holds %2 entries, more than the %3 a play list "
                                 "can show. Only the first %3 are shown; the other %4 are kept "
                                 "and saved with the play list.")
                      .arg(File)
                      .arg(count + unread)
                      .arg(kMaxCreatedItems)
                      .arg(unread),
                  mtWarning, mbOK);
}

void PlayListLoader::WaitToOpen(const QString& File) {
    FWaitingFile = File;
    if (FWaitingTurn) return;
    // Queued: the busy list's operation is still on the stack when it turns ready.
    FWaitingTurn = connect(
        &PlayListDocument::BusyWatch(), &PlayListBusyWatch::NoneBusy, this,
        [this] { GuardHandler([this] { OpenWaitingFile(); }); }, Qt::QueuedConnection);
    // Asked while none is busy, it need not wait for a report that would not come.
    if (!PlayListDocument::AnyBusy())
        QMetaObject::invokeMethod(
            this, [this] { GuardHandler([this] { OpenWaitingFile(); }); }, Qt::QueuedConnection);
}

void PlayListLoader::OpenWaitingFile() {
    // Another list's waiting load may have run first and made its list busy: this one waits on.
    if (FWaitingFile.isEmpty() || PlayListDocument::AnyBusy()) return;
    const QString file = FWaitingFile;
    DropWaitingFile();
    FHost.OpenWaitingFile(file);
}

void PlayListLoader::DropWaitingFile() {
    FWaitingFile.clear();
    disconnect(std::exchange(FWaitingTurn, {}));
}

// --- Folders ---------------------------------------------------------------------------------

void PlayListLoader::ListFolder(const QString& Folder, const QString& Filter) {
    // A new listing replaces the read in progress; what waited for that one is dropped with it.
    StopFolder();
    const QString folder = Folder;
    // The list stands empty until the folder's items land.
    TTAVList* list = FDoc.List();
    list->BeginUpdate();
    list->Clear();
    list->Modified = false;
    list->EndUpdate();
    FHost.FolderOpening(folder);
    FFolderReader.Start(folder, Filter, kMaxCreatedItems);
}

void PlayListLoader::WhenListed(std::function<void()> Then) {
    if (!Then) return;
    if (ReadingFolder())
        FAfter.push_back(std::move(Then));
    else
        Then();
}

bool PlayListLoader::StopFolder() {
    if (!ReadingFolder()) return false;
    FFolderReader.Cancel();
    FWaiting.reset();
    FRetry.stop();
    FAfter.clear();
    return true;
}

void PlayListLoader::FolderRead(const FolderListing& Listing) {
    // No list may change while another one's long operation runs, nor this one inside its update
    // bracket: the listing waits for them.
    if (PlayListDocument::AnyBusy() || FHost.Updating()) {
        FWaiting = Listing;
        FRetry.start();
        return;
    }
    const QString& folder = Listing.Folder;
    TTAVList* list = FDoc.List();
    list->BeginUpdate();
    {
        // The list is closed and Ready reported also when making an item fails.
        auto fail = qScopeGuard([this, list] {
            list->EndUpdate();
            FHost.ListingFailed();
        });
        list->Clear();
        const QString prefix = IncludeTrailingBackslash(folder);
        for (const FolderEntry& entry : Listing.Entries) {
            list->AddObject(entry.Folder ? mtFolder : mtFile, -1, false, prefix + entry.Name, -1,
                            -1);
            // Every later one would be refused.
            if (list->Count() >= kMaxCreatedItems) break;
        }
        if (Listing.Exists) list->Sort();
        fail.dismiss();
    }
    // A folder's contents are no edits of the user's.
    list->Modified = false;
    list->EndUpdate();
    FDoc.SetLoadedFile(folder);
    FHost.FolderLanded(Listing);
    // What waited for the rows, then the news that they are there.
    for (const std::function<void()>& then : std::exchange(FAfter, {}))
        then();
    emit Loaded();
}
