#include "base/FileNameEdit.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QUrl>

namespace {

// Folders and the files the user may run.
class ExecutablesProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QFileInfo info = files->fileInfo(files->index(Row, 0, Parent));
        return info.isDir() || info.isExecutable();
    }
};

} // namespace

FileNameEdit::FileNameEdit(Kind EditKind, QWidget* Parent) : QWidget(Parent), FKind(EditKind) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    // The edit's own drop would insert a dropped URL as text; the whole control takes the path
    // instead.
    FEdit->setAcceptDrops(false);
    setAcceptDrops(true);
    layout->addWidget(FEdit, 1);
    FButton = new QToolButton(this);
    FButton->setObjectName(QStringLiteral("Button"));
    FButton->setText(QStringLiteral("..."));
    FButton->setToolTip(EditKind == Folder ? tr("Browse for a folder") : tr("Browse for a file"));
    FButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FButton);
    setFocusProxy(FEdit);
    connect(FButton, &QToolButton::clicked, this, [this] { Browse(); });
    connect(FEdit, &QLineEdit::textEdited, this, [this] {
        if (OnChange) OnChange(this);
    });
}

QString FileNameEdit::Text() const {
    return FEdit->text();
}

void FileNameEdit::SetText(const QString& Value) {
    FEdit->setText(Value);
}

QStringList FileNameEdit::NameFilters(const QString& Filter) {
    QStringList filters;
    const QStringList parts = Filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*")
                                                                    : pattern.trimmed());
        if (!patterns.isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(u' '));
    }
    return filters;
}

QString FileNameEdit::StartFolder() const {
    const QString text = FEdit->text().trimmed();
    if (!text.isEmpty() && QDir::isAbsolutePath(text)) {
        const QFileInfo info(text);
        if (FKind == Folder && info.isDir()) return info.absoluteFilePath();
        if (info.absoluteDir().exists()) return info.absolutePath();
    }
    if (!InitialDir.isEmpty() && QFileInfo(InitialDir).isDir()) return InitialDir;
    return QDir::homePath();
}

void FileNameEdit::Browse() {
    QFileDialog dialog(window(), DialogTitle, StartFolder());
    dialog.setObjectName(QStringLiteral("dlgBrowse"));
    if (FKind == Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = NameFilters(Filter);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
        if (ExecutablesOnly) {
            // The desktop's own dialog cannot be told to show programs only.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setProxyModel(new ExecutablesProxy(&dialog));
        }
        const QString text = FEdit->text().trimmed();
        if (QFileInfo(text).isFile()) dialog.selectFile(text);
    }
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    FEdit->setText(QDir::toNativeSeparators(chosen.first()));
    if (OnChange) OnChange(this);
}

QString FileNameEdit::DroppedPath(const QMimeData* Data) const {
    if (!Data || !Data->hasUrls()) return QString();
    for (const QUrl& url : Data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (!info.exists()) continue;
        if (FKind == Folder ? info.isDir()
                            : !info.isDir() && (!ExecutablesOnly || info.isExecutable()))
            return info.absoluteFilePath();
    }
    return QString();
}

void FileNameEdit::dragEnterEvent(QDragEnterEvent* Event) {
    if (FEdit->isEnabled() && !FEdit->isReadOnly() && !DroppedPath(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void FileNameEdit::dragMoveEvent(QDragMoveEvent* Event) {
    if (FEdit->isEnabled() && !FEdit->isReadOnly() && !DroppedPath(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void FileNameEdit::dropEvent(QDropEvent* Event) {
    const QString path = DroppedPath(Event->mimeData());
    if (path.isEmpty() || !FEdit->isEnabled() || FEdit->isReadOnly()) return;
    Event->acceptProposedAction();
    FEdit->setText(path);
    if (OnChange) OnChange(this);
}
