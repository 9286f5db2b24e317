#include "platform/files/FindFiles.h"

#include "platform/app/Collation.h"
#include "platform/app/FileDialogs.h"
#include "platform/files/FileSize.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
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

bool FindFilesIn(const QString& Folder, const QString& Patterns, bool Recursive,
                 const std::function<bool(const QString& path)>& Found) {
    QStringList filters =
        Patterns.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    if (filters.isEmpty()) filters << QStringLiteral("*");
    QDirIterator it(Folder, filters,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        if (!Found(it.next())) return false;
    return true;
}

namespace {

enum { kPathRole = Qt::UserRole + 1, kSortRole };

enum { kNameColumn, kFolderColumn, kSizeColumn, kModifiedColumn };

// A result row sorts by what its cells stand for: names and folders as people read them, sizes
// and times by their numbers rather than their texts.
class ResultItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& Other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : kNameColumn;
        if (column == kSizeColumn || column == kModifiedColumn) {
            const qint64 mine = data(column, kSortRole).toLongLong();
            const qint64 theirs = Other.data(column, kSortRole).toLongLong();
            if (mine != theirs) return mine < theirs;
        } else {
            const int order =
                TextCollation::ForProgramLocale()->Compare(text(column), Other.text(column));
            if (order != 0) return order < 0;
        }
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
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QTreeWidgetItem* item : items)
            urls << QUrl::fromLocalFile(item->data(0, kPathRole).toString());
        data->setUrls(urls);
        return data;
    }
};

QPointer<FindFilesWindow>& TheWindow() {
    static QPointer<FindFilesWindow> window;
    return window;
}

} // namespace

FindFilesWindow::FindFilesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Find Files"));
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

void FindFilesWindow::Stop() {
    FStopRequested = true;
}

void FindFilesWindow::FindNow() {
    if (FSearching) return;
    FResults->clear();
    const QString folder = Folder();
    if (!QFileInfo(folder).isDir()) {
        FStatus->setText(tr("The folder \"%1\" does not exist.").arg(folder));
        return;
    }
    FSearching = true;
    FStopRequested = false;
    FFind->setEnabled(false);
    FStop->setEnabled(true);
    FStatus->setText(tr("Searching..."));
    QPointer<FindFilesWindow> self(this);
    int seen = 0;
    const QLocale locale;
    const bool complete =
        FindFilesIn(folder, FPattern->text(), FRecursive->isChecked(), [&](const QString& path) {
            const QFileInfo info(path);
            auto* item = new ResultItem;
            item->setText(kNameColumn, info.fileName());
            item->setText(kFolderColumn, info.absolutePath());
            item->setText(kSizeColumn, info.isDir() ? QString() : FormatKilobytes(info.size()));
            item->setData(kSizeColumn, kSortRole, info.isDir() ? qint64(-1) : info.size());
            const QDateTime modified = info.lastModified();
            item->setText(kModifiedColumn, locale.toString(modified, QLocale::ShortFormat));
            item->setData(kModifiedColumn, kSortRole, modified.toMSecsSinceEpoch());
            item->setData(kNameColumn, kPathRole, info.absoluteFilePath());
            FResults->addTopLevelItem(item);
            // Stay responsive on big trees: the user may stop or close the window meanwhile.
            if (++seen % 64 == 0) QCoreApplication::processEvents();
            return self && !FStopRequested;
        });
    if (!self) return;
    FSearching = false;
    FFind->setEnabled(true);
    FStop->setEnabled(false);
    const int count = FResults->topLevelItemCount();
    FStatus->setText(complete ? tr("%n file(s) found", nullptr, count)
                              : tr("Search stopped: %n file(s) found", nullptr, count));
}

void FindFilesWindow::closeEvent(QCloseEvent* event) {
    FStopRequested = true;
    QWidget::closeEvent(event);
}

FindFilesWindow* ShowFindFilesWindow(const QString& StartFolder) {
    QPointer<FindFilesWindow>& window = TheWindow();
    if (!window) window = new FindFilesWindow;
    if (!window->Searching()) window->SetFolder(StartFolder);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
