/*
 * A line edit with a browse button, for the path of a file or, for the Folder kind, a folder. The
 * text changes in three ways, and each one fires OnChange: typing, a path chosen in Browse's
 * dialog, or a path dropped on the control. Browse opens where StartFolder points. A drop is taken
 * by the whole control through DroppedPath, which uses the first dropped local path that exists
 * and is of the right kind. The edit holds the focus for the control.
 */
#include "base/FileNameEdit.h"

#include "platform/app/FileDialogs.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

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
    // Clicking the button leaves the focus in the edit.
    FButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FButton);
    setFocusProxy(FEdit);
    connect(FButton, &QToolButton::clicked, this, [this] { Browse(); });
    // textEdited fires only for typing, not for setText, so Browse and dropEvent fire OnChange
    // themselves.
    connect(FEdit, &QLineEdit::textEdited, this, [this] {
        if (OnChange) OnChange(this);
    });
}

QString FileNameEdit::Text() const {
    return FEdit->text();
}

void FileNameEdit::SetText(const QString& Value) {
    // Programmatic changes do not fire OnChange.
    FEdit->setText(Value);
}

QString FileNameEdit::StartFolder() const {
    const QString text = FEdit->text().trimmed();
    // An existing folder starts the Folder kind in itself. For a file path such as C:\a\b.txt, the
    // start is C:\a whenever that folder exists. Empty or relative text falls back to InitialDir
    // when that is a folder, and otherwise to the home folder.
    if (!text.isEmpty() && QDir::isAbsolutePath(text)) {
        const QFileInfo info(text);
        if (FKind == Folder && info.isDir()) return info.absoluteFilePath();
        if (info.absoluteDir().exists()) return info.absolutePath();
    }
    if (!InitialDir.isEmpty() && QFileInfo(InitialDir).isDir()) return InitialDir;
    return QDir::homePath();
}

void FileNameEdit::Browse() {
    QString chosen;
    if (FKind == Folder) {
        chosen = StartFolder();
        // chosen goes in as the start folder and comes back as the choice; on a cancel the text
        // stays unchanged.
        if (!SelectDirectory(DialogTitle, chosen, window())) return;
    } else {
        TOpenDialog dialog;
        dialog.Title = DialogTitle;
        dialog.Filter = Filter;
        dialog.InitialDir = StartFolder();
        dialog.DefaultExt = DefaultExt;
        dialog.ExecutablesOnly = ExecutablesOnly;
        dialog.FileName = FEdit->text().trimmed();
        if (!dialog.Execute(window())) return;
        chosen = dialog.FileName;
    }
    FEdit->setText(QDir::toNativeSeparators(chosen));
    if (OnChange) OnChange(this);
}

QString FileNameEdit::DroppedPath(const QMimeData* Data) const {
    // Answers empty when no URL fits, and that refuses the drag.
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
    // The same test runs on every move, so the drag cursor shows whether a drop would be taken.
    if (FEdit->isEnabled() && !FEdit->isReadOnly() && !DroppedPath(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void FileNameEdit::dragMoveEvent(QDragMoveEvent* Event) {
    if (FEdit->isEnabled() && !FEdit->isReadOnly() && !DroppedPath(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void FileNameEdit::dropEvent(QDropEvent* Event) {
    const QString path = DroppedPath(Event->mimeData());
    // A refused drop changes nothing and fires no OnChange.
    if (path.isEmpty() || !FEdit->isEnabled() || FEdit->isReadOnly()) return;
    Event->acceptProposedAction();
    FEdit->setText(path);
    if (OnChange) OnChange(this);
}
