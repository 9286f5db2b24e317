#include "platform/app/FileDialogs.h"

#include "platform/app/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

QStringList NameFiltersOf(const QString& Filter) {
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            // "*.*" means every file, as it does on the desktop the filters were written for.
            if (pattern == u"*.*") pattern = QStringLiteral("*");
            if (!pattern.isEmpty() && !patterns.contains(pattern)) patterns.append(pattern);
        }
        if (!patterns.isEmpty())
            filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(u' ')));
    }
    return filters;
}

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

// Shows Dialog, which must not use the desktop's own dialog; true, with Chosen set, when the user
// chose a file or folder.
bool Run(QFileDialog& Dialog, QString& Chosen) {
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The patterns ignore letter case, as the folder views do.
    Dialog.setFilter(Dialog.filter() & ~QDir::CaseSensitive);
    if (ExecDialog(Dialog) != QDialog::Accepted) return false;
    const QStringList chosen = Dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    Chosen = QDir::cleanPath(chosen.first());
    return true;
}

} // namespace

bool TOpenDialog::Execute(QWidget* Parent) {
    QFileDialog dialog(Parent, Title, InitialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = NameFiltersOf(Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
    if (ExecutablesOnly) dialog.setProxyModel(new ExecutablesProxy(&dialog));
    if (QFileInfo(FileName).isFile()) dialog.selectFile(FileName);
    return Run(dialog, FileName);
}

bool SelectDirectory(const QString& Caption, QString& Directory, QWidget* Parent) {
    QFileDialog dialog(Parent, Caption, Directory.isEmpty() ? QDir::homePath() : Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("SelectDirectory"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Run(dialog, Directory);
}
