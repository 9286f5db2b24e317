#pragma once
// Saving one list's document to a play-list file, and the question whether to save the changes
// of a play list that is about to be left: whether to ask at all, the name in the question, what
// Yes, No and Cancel do, and that only a save that succeeded lets the caller go on.
//
// The saver works on the document alone. What the view over it must show around a save (its
// status, the location box) it asks of the host it is given; the question and any error box go
// to the host's user, and a play list without a file is named in the host's Save As dialog.
//
// The box and the dialog are modal: while they are open the list that owns the saver may be
// destroyed (its window closed, the program quitting). The saver then touches nothing of it
// again and the question ends in EAbort, as a handler that lost its object does.

#include "base/UserHost.h"
#include "catalogue/Folders.h"

#include <QObject>
#include <QString>
#include <memory>

class PlayListDocument;

// What the saver asks of the view over the document.
class PlayListSaverHost {
public:
    // The view reports "Saving" (Saving) or Ready again.
    virtual void ShowSaving(bool Saving) = 0;
    // The list's file or the recent play lists may have changed: the location box builds its
    // entries anew.
    virtual void LocationsChanged() = 0;
    // Runs the Save As dialog for the list to the end; a name chosen there is saved through the
    // saver's SaveToFile before it returns, and a failed save passes its exception on.
    virtual void RunSaveDialog() = 0;
    // Who is asked the question and told that a save failed.
    virtual TUserHostLink User() const = 0;

    virtual ~PlayListSaverHost() = default;
};

class PlayListSaver : public QObject {
    Q_OBJECT
public:
    // The saver keeps its host.
    PlayListSaver(PlayListDocument& Doc, std::unique_ptr<PlayListSaverHost> Host);
    ~PlayListSaver() override;

    // Writes the items to FileName (M3U for ".m3u" and ".m3u8", else the own format) through a
    // temporary file, while the document shows a play list (or, during the save question, the
    // play list being left); nothing elsewhere. The file then is the document's, saved, first
    // among the recent play lists, and a new name replaces the old one in the registry lists.
    // A path that no line can hold (EConvertError) or a failed write (EFCreateError) passes to
    // the caller with nothing written and the document still modified; so does an Exception
    // while some list is busy. The entries of the loaded file that the document could not hold
    // follow the items, so a save never cuts a long file.
    void SaveToFile(const QString& FileName);
    // The save question for a list that shows (or is leaving) a location of kind Kind: False
    // means "cancel". Asked only for a modified, non-empty play list. No drops the changes; Yes
    // saves to the loaded file, or through the host's Save As dialog when there is none, and
    // counts the changes as kept only after a save that succeeded: a failed save (shown in an
    // error box) or a dialog that did not save answers False and keeps them. EAbort when the
    // list went while the box or the dialog was open.
    bool QuerySave(TLocationKind Kind);
    // Writes NewName over OldName in the favourite folders, the favourite play lists and the
    // recent play lists under the document's registry key.
    void RenameInRegistryLists(const QString& OldName, const QString& NewName);

private:
    // Runs Run, which opens a modal box or dialog, with Leaving as the location kind a save
    // inside it is for; EAbort when the saver went meanwhile, whether Run returned or threw.
    template <typename Call> int Modal(TLocationKind Leaving, Call&& Run);

    PlayListDocument& FDoc;
    std::unique_ptr<PlayListSaverHost> FHostObject;
    PlayListSaverHost& FHost;
    // The kind whose save question is being answered by a save; lkNone outside it.
    TLocationKind FLeavingKind = lkNone;
};
