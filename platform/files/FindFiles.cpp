/*
 * Searches a folder for matching names on a single worker thread and shows the hits in a sortable
 * list that can be dragged out as files. FindNow reads the settings on the window's thread and
 * starts FindFilesIn in the pool. The worker sends rows back in batches through the gate, tagged
 * with the search's generation, and then posts its end. Stop and the destructor set the search's
 * shared cancel flag, which the worker checks at each entry; Stop also moves the gate to a new
 * generation, so the old search's pending rows and end are dropped.
 */
#include "platform/files/FindFiles.h"

#include "platform/app/Collation.h"
#include "platform/app/FileDialogs.h"
#include "platform/files/FileSize.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUrl>
#include <utility>

bool FindFilesIn(const QString& Folder, const QString& Patterns, bool Recursive,
                 const std::function<bool(const QString& path)>& Found) {
    QStringList filters =
        Patterns.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    // Separators alone, such as " ; , ", split to nothing, so the search falls back to every name.
    if (filters.isEmpty()) filters << QStringLiteral("*");
    QDirIterator it(Folder, filters,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    // Stops at the first false from Found and reports the search as incomplete.
    while (it.hasNext())
        if (!Found(it.next())) return false;
    return true;
}

namespace {

// Custom data roles: the full path, kept on column 0, and the number a size or time column sorts
// by.
enum { kPathRole = Qt::UserRole + 1, kSortRole };

// The order matches the header labels set in the constructor.
enum { kNameColumn, kFolderColumn, kSizeColumn, kModifiedColumn };

// A result row sorts by what its cells stand for: names and folders as people read them, sizes
// and times by their numbers rather than their texts.
class ResultItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& Other) const override {
        // An item outside a tree sorts by name.
        const int column = treeWidget() ? treeWidget()->sortColumn() : kNameColumn;
        if (column == kSizeColumn || column == kModifiedColumn) {
            // Compares the stored bytes or milliseconds, so a 900-byte file and a 1000-byte file,
            // both shown as "1 kB", still sort by their real sizes.
            const qint64 mine = data(column, kSortRole).toLongLong();
            const qint64 theirs = Other.data(column, kSortRole).toLongLong();
            if (mine != theirs) return mine < theirs;
        } else {
            const int order =
                TextCollation::ForProgramLocale()->Compare(text(column), Other.text(column));
            if (order != 0) return order < 0;
        }
        // Equal cells fall back to the full path, so tied rows keep a fixed order between sorts.
        return data(0, kPathRole).toString() < Other.data(0, kPathRole).toString();
    }
};

// The result list hands its selection to a drag as a file list.
class FileDragList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        // Each dragged row's path becomes a file URL; the drag that asked for it takes the
        // returned object.
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QTreeWidgetItem* item : items)
            urls << QUrl::fromLocalFile(item->data(0, kPathRole).toString());
        data->setUrls(urls);
        return data;
    }
};

QPointer<FindFilesWindow>& TheWindow() {
    // Becomes null when the window is deleted on close, so the next show builds a new one.
    static QPointer<FindFilesWindow> window;
    return window;
}

} // namespace

FindFilesWindow::FindFilesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // One thread: a search started right after Stop waits in the pool's queue until the stopped
    // worker returns.
    FWorker.setMaxThreadCount(1);
    setWindowTitle(tr("Find Files"));
    // Closing deletes the window, and its destructor then waits for the worker.
    setAttribute(Qt::WA_DeleteOnClose);
    FFolder = new QLineEdit(this);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    FPattern = new QLineEdit(QStringLiteral("*"), this);
    FRecursive = new QCheckBox(tr("Include &subfolders"), this);
    FRecursive->setChecked(true);
    FFind = new QPushButton(tr("&Find Now"), this);
    FFind->setDefault(true);
    FStop = new QPushButton(tr("S&top"), this);
    FStop->setEnabled(false);
    FResults = new FileDragList(this);
    FResults->setColumnCount(4);
    FResults->setHeaderLabels({tr("Name"), tr("In Folder"), tr("Size"), tr("Modified")});
    FResults->setRootIsDecorated(false);
    // Results come in the order the disk gives them; they are shown sorted, by name at first.
    FResults->setSortingEnabled(true);
    FResults->sortByColumn(kNameColumn, Qt::AscendingOrder);
    FResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FResults->setDragEnabled(true);
    FResults->setDragDropMode(QAbstractItemView::DragOnly);
    FStatus = new QLabel(this);

    auto* layout = new QGridLayout(this);
    auto* folderLabel = new QLabel(tr("&Look in:"), this);
    folderLabel->setBuddy(FFolder);
    auto* patternLabel = new QLabel(tr("&Named:"), this);
    patternLabel->setBuddy(FPattern);
    layout->addWidget(patternLabel, 0, 0);
    layout->addWidget(FPattern, 0, 1);
    layout->addWidget(FFind, 0, 2);
    layout->addWidget(folderLabel, 1, 0);
    layout->addWidget(FFolder, 1, 1);
    layout->addWidget(browse, 1, 2);
    layout->addWidget(FRecursive, 2, 1);
    layout->addWidget(FStop, 2, 2);
    layout->addWidget(FResults, 3, 0, 1, 3);
    layout->addWidget(FStatus, 4, 0, 1, 3);
    resize(640, 420);

    connect(FFind, &QPushButton::clicked, this, &FindFilesWindow::FindNow);
    connect(FPattern, &QLineEdit::returnPressed, this, &FindFilesWindow::FindNow);
    connect(FStop, &QPushButton::clicked, this, &FindFilesWindow::Stop);
    connect(browse, &QPushButton::clicked, this, [this] {
        QString folder = Folder();
        if (SelectDirectory(tr("Look in"), folder, this)) SetFolder(folder);
    });
}

void FindFilesWindow::SetFolder(const QString& folder) {
    FFolder->setText(folder);
}
QString FindFilesWindow::Folder() const {
    return FFolder->text();
}
void FindFilesWindow::SetPattern(const QString& pattern) {
    FPattern->setText(pattern);
}
void FindFilesWindow::SetRecursive(bool recursive) {
    FRecursive->setChecked(recursive);
}

QStringList FindFilesWindow::Results() const {
    QStringList paths;
    for (int i = 0; i < FResults->topLevelItemCount(); ++i)
        paths << FResults->topLevelItem(i)->data(0, kPathRole).toString();
    return paths;
}

// What the worker learns of a file it found; the list's row is made of it on the window's
// thread.
struct FindFilesWindow::Found {
    QString Path, Name, Folder;
    bool IsDir = false;
    qint64 Size = 0;
    QDateTime Modified;
};

FindFilesWindow::~FindFilesWindow() {
    // FCancelled is null until the first search. Waiting for the pool ensures that the worker,
    // whose task uses this window, has returned before the members go.
    if (FCancelled) *FCancelled = true;
    FGate.Close();
    FWorker.waitForDone();
}

void FindFilesWindow::Stop() {
    if (!FSearching) return;
    *FCancelled = true;
    // What the worker found and has not handed over yet, and its end, are dropped.
    FGate.NextGeneration();
    // The status shows the stop at once, counting the rows already in the list.
    SearchEnded(false);
}

void FindFilesWindow::FindNow() {
    if (FSearching) return;
    FResults->clear();
    const QString folder = Folder();
    // The list is already cleared; a missing folder only sets the status and starts nothing.
    if (!QFileInfo(folder).isDir()) {
        FStatus->setText(tr("The folder \"%1\" does not exist.").arg(folder));
        return;
    }
    FSearching = true;
    FFind->setEnabled(false);
    FStop->setEnabled(true);
    FStatus->setText(tr("Searching..."));
    // Each search gets a fresh flag, and the worker holds its own share, so a later search's flag
    // never reaches an older worker.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    FCancelled = cancelled;
    // This is the generation the worker's posts carry; Stop or the next search moves the gate past
    // it.
    const quint64 search = FGate.NextGeneration();
    // The patterns and the switch are read here, on the window's thread, so the worker touches no
    // widget.
    FWorker.start([this, search, cancelled, folder, patterns = FPattern->text(),
                   recursive = FRecursive->isChecked()] {
        // Found files go over in batches: the list takes many rows at once, and a slow disk's
        // few finds still show soon.
        constexpr size_t kBatch = 64;
        // The time is checked only when a match arrives, so a part batch waits for the next match
        // or the end of the walk.
        constexpr qint64 kBatchMs = 100;
        std::vector<Found> batch;
        QElapsedTimer sent;
        sent.start();
        const auto send = [&] {
            if (batch.empty()) return;
            // std::exchange leaves the batch empty for the next matches.
            FGate.Post(search, [this, found = std::exchange(batch, {})] { AddResults(found); });
            sent.restart();
        };
        const bool complete = FindFilesIn(folder, patterns, recursive, [&](const QString& path) {
            // The flag is checked before the entry is examined and again after, so a stop ends the
            // walk at the next entry.
            if (*cancelled) return false;
            const QFileInfo info(path);
            batch.push_back({info.absoluteFilePath(), info.fileName(), info.absolutePath(),
                             info.isDir(), info.isDir() ? 0 : info.size(), info.lastModified()});
            if (batch.size() >= kBatch || sent.elapsed() >= kBatchMs) send();
            return !*cancelled;
        });
        // Sends the matches left when the walk ends or stops, then posts the end with whether the
        // walk ran to completion.
        send();
        FGate.Post(search, [this, complete] { SearchEnded(complete); });
    });
}

void FindFilesWindow::AddResults(const std::vector<Found>& Batch) {
    const QLocale locale;
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(Batch.size()));
    for (const Found& found : Batch) {
        auto* item = new ResultItem;
        item->setText(kNameColumn, found.Name);
        item->setText(kFolderColumn, found.Folder);
        item->setText(kSizeColumn, found.IsDir ? QString() : FormatKilobytes(found.Size));
        // A folder shows no size text, and its -1 sorts it before every file in ascending order.
        item->setData(kSizeColumn, kSortRole, found.IsDir ? qint64(-1) : found.Size);
        item->setText(kModifiedColumn, locale.toString(found.Modified, QLocale::ShortFormat));
        // The column sorts by milliseconds since the epoch, not by the locale's text.
        item->setData(kModifiedColumn, kSortRole, found.Modified.toMSecsSinceEpoch());
        // The path sits on column 0, where sorting, dragging and Results read it.
        item->setData(kNameColumn, kPathRole, found.Path);
        items << item;
    }
    // All rows of a batch go in with one call; with sorting on, they take their sorted places.
    FResults->addTopLevelItems(items);
}

void FindFilesWindow::SearchEnded(bool Complete) {
    FSearching = false;
    FFind->setEnabled(true);
    FStop->setEnabled(false);
    // Counts the rows in the list, so after Stop the count is what was shown at that moment.
    const int count = FResults->topLevelItemCount();
    FStatus->setText(Complete ? tr("%n file(s) found", nullptr, count)
                              : tr("Search stopped: %n file(s) found", nullptr, count));
}

void FindFilesWindow::closeEvent(QCloseEvent* event) {
    // Ends a running search before the close; the deletion that follows waits for the worker.
    Stop();
    QWidget::closeEvent(event);
}

FindFilesWindow* ShowFindFilesWindow(const QString& StartFolder) {
    QPointer<FindFilesWindow>& window = TheWindow();
    if (!window) window = new FindFilesWindow;
    // A running search keeps its folder field unchanged.
    if (!window->Searching()) window->SetFolder(StartFolder);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
