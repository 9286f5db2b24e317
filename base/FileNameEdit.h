#pragma once
// File-name and folder edits: a line edit with a browse button beside it. The button opens the
// file or folder dialog (platform/app/FileDialogs, so that tests can answer it) and puts the chosen
// path into the edit; a file or folder dragged from the desktop and dropped on the edit does the
// same. The text stays free to type: a file edit may hold a command line, a folder edit any path.
//
// A file edit takes a dropped file that is not a folder (and, for programs, one the user may
// run); a folder edit takes a dropped folder. Browsing starts in the folder of the path in the
// edit when that folder exists, else in InitialDir, else in the home folder.

#include "platform/app/Classes.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
class QMimeData;
class QToolButton;

class FileNameEdit : public QWidget {
    Q_OBJECT
public:
    enum Kind { File, Folder };

    explicit FileNameEdit(Kind EditKind = File, QWidget* Parent = nullptr);

    Kind EditKind() const { return FKind; }
    QString Text() const;
    void SetText(const QString& Value);

    // The title of the browse dialog.
    QString DialogTitle;
    // The file kinds the browse dialog offers, as pairs of a name and its patterns, all separated
    // by "|", the patterns by ";": "Play Lists|*.tav;*.m3u|All Files|*.*". "*.*" matches every
    // name, with or without a point.
    QString Filter;
    // Added to a name typed into the dialog without an extension ("bmp").
    QString DefaultExt;
    // Only files the user may run are offered and taken: the edit names a program.
    bool ExecutablesOnly = false;
    // Where browsing starts when the edit names no existing folder.
    QString InitialDir;

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }

    // Opens the browse dialog; a chosen path replaces the text.
    void Browse();
    // The path a drop of Data would put into the edit; "" when it brings nothing this edit takes.
    QString DroppedPath(const QMimeData* Data) const;

    // The text changed: typed, browsed or dropped.
    TNotifyEvent OnChange;

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QString StartFolder() const;

    Kind FKind;
    QLineEdit* FEdit = nullptr;
    QToolButton* FButton = nullptr;
};
