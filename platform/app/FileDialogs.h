#pragma once
// The common dialogs that choose an existing file or a folder. Each runs through ExecDialog, so
// that a handler can stand in for the user (the tests answer them so); the dialogs are Qt's own,
// never the desktop's, so that they behave the same everywhere.
//
// Filters come in the class library's form: a name and its patterns, again and again, all
// separated by "|" ("All Media Files|*.mid;*.wav;|All Files|*.*;"). Patterns match without
// regard to letter case, as the folder views do ("*.mp3" shows "Song.MP3"), and "*.*" matches
// every name, one without a dot too.

#include <QString>
#include <QStringList>

class QWidget;

// Asks for one existing file.
class TOpenDialog {
public:
    QString Title;
    QString Filter;
    // The folder the dialog starts in; the current folder when empty.
    QString InitialDir;
    // Added to a name typed without an extension ("bmp").
    QString DefaultExt;
    // Only folders and files the user may run are offered: the dialog chooses a program.
    bool ExecutablesOnly = false;
    // Selected when the dialog opens, when it names an existing file; the full name of the
    // chosen file after Execute answered true.
    QString FileName;

    // Shows the dialog; true when the user chose a file.
    bool Execute(QWidget* Parent = nullptr);
};

// Asks for a folder, starting in Directory (the home folder when it is empty). True when the user
// chose one; Directory then holds its path.
bool SelectDirectory(const QString& Caption, QString& Directory, QWidget* Parent = nullptr);

// The dialog's name filters for a filter text of the class library's form: "Name (*.a *.b)".
QStringList NameFiltersOf(const QString& Filter);
