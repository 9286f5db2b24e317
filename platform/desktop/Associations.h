#pragma once
// File-type and audio-CD associations of the desktop, for the current user only.
//
// What the desktop is told (freedesktop.org rules):
// - $XDG_DATA_HOME/applications/tavelin.desktop starts the program with the files
//   (Exec: the program path, quoted when desktop entries require it, then %F). Its MimeType lists
//   the types the program is the default for now, so that a type given back does not fall back to
//   us.
// - $XDG_DATA_HOME/applications/tavelin-playcd.desktop (NoDisplay, MimeType x-content/audio-cdda,
//   Exec: the program and "/playcd") exists while audio CDs are associated.
// - $XDG_DATA_HOME/mime/packages/tavelin.xml types "*.tav" as a Tavelin play list;
//   update-mime-database runs only when that package changed.
// - The defaults are the lines of the [Default Applications] group of
//   $XDG_CONFIG_HOME/mimeapps.list. A type is associated when its line names ours first (for audio
//   CDs also the play-CD entry's Exec must be today's play-CD command: a moved program is not
//   associated). Ticking puts ours in front of the user's line; the line as it was is kept in the
//   settings store as "Tavelin Backup" (key "Software\Orsvik\Tavelin\Associations\<type>"), and
//   unticking puts it back, or removes the line when there is no backup.
//
// The file is edited in place, everything else in it kept byte for byte, written atomically once
// per apply and not at all when nothing changed (the write is what tells the desktop). A failure
// puts back everything the apply wrote and raises EAssociationError with the file and the reason.
//
// An extension's types are the MIME database's for "x." + extension (Debian's database knows no
// type for some of the program's extensions; those cannot be associated). "tav" is always our own
// play-list type. Extensions that share a type can only be associated together.

#include "platform/app/SysUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

class EAssociationError : public Exception {
public:
    EAssociationError(QString fileName, QString reason);
    const QString& FileName() const { return FFileName; }
    const QString& Reason() const { return FReason; }

private:
    QString FFileName;
    QString FReason;
};

// One extension of a check list and whether it is ticked.
struct TFileTypeTick {
    QString Ext; // without the point: "mp3"
    bool Ticked = false;
};

class Associations {
public:
    // ProgramPath: the program the desktop is to start; by default LauncherOf the running one.
    explicit Associations(QString ProgramPath = QString());

    // What users start for the program file ProgramFile: the launcher, when ProgramFile lies in a
    // folder "libexec" with the launcher "tavelin" beside that folder (the build tree) or in the
    // "bin" folder beside it (installed); else ProgramFile itself.
    static QString LauncherOf(const QString& ProgramFile);

    static const QString& PlayListMimeType();  // the type of ".tav"
    static const QString& DesktopFileName();   // "tavelin.desktop"
    static const QString& CDDesktopFileName(); // "tavelin-playcd.desktop"
    static const QString& CDMimeType();        // "x-content/audio-cdda"

    // The MIME types of Ext; empty when the database has none (the entry is then disabled).
    static QStringList ExtensionTypes(const QString& Ext);
    // The extensions of List that must be ticked and unticked with Ext, Ext included: those that
    // share a type with it, directly or through another extension of List.
    static QStringList TickedTogether(const QString& Ext, const QStringList& List);

    // True when every type of Ext names our program first; False for an extension without types.
    bool IsExtAssociated(const QString& Ext) const;
    // The program path as a desktop entry's Exec wants it, a blank and "/playcd".
    QString GetCDPlayCommand() const;
    bool IsCDAssociated() const;

    // Writes the program's desktop entry and the play-list type, each only when it differs.
    void RegisterProgID();
    // Associates the ticked extensions of the list shown and audio CDs when AssociateCDs, and
    // gives back the unticked ones that are ours; extensions not in Ticks are not touched.
    // Answers whether mimeapps.list was written. Raises EAssociationError after putting back
    // what it wrote.
    bool ApplyFileTypes(const QList<TFileTypeTick>& Ticks, bool AssociateCDs);

    QString ProgramPath() const { return FProgramPath; }
    QString ApplicationsFolder() const; // $XDG_DATA_HOME/applications
    QString MimeAppsListFile() const;   // $XDG_CONFIG_HOME/mimeapps.list
    QString MimePackageFile() const;    // $XDG_DATA_HOME/mime/packages/tavelin.xml

private:
    class Transaction;
    QString DesktopEntry(const QStringList& types) const;
    QString CDDesktopEntry() const;
    void WriteProgramEntry(Transaction& writes, const QStringList& associatedTypes);
    void WritePlayListType(Transaction& writes);

    QString FProgramPath;
};

// The text of Argument as one argument of a desktop entry's Exec key: when it holds a character
// that the format reserves (a blank, a quote, "$", ...), in double quotes with the quote, the
// backquote, "$" and the backslash escaped; then escaped again as a string value, "%" doubled.
QString QuoteDesktopExecArgument(const QString& Argument);
