#include "catalogue/PlayListSaver.h"

#include "base/PathsAndStrings.h"
#include "base/TextFile.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/PlayListFavorites.h"
#include "catalogue/PlayListFile.h"
#include "platform/app/SysUtils.h"

#include <QFileInfo>
#include <QPointer>
#include <exception>
#include <utility>

PlayListSaver::PlayListSaver(PlayListDocument& Doc, std::unique_ptr<PlayListSaverHost> Host)
    : FDoc(Doc), FHostObject(std::move(Host)), FHost(*FHostObject) {}

PlayListSaver::~PlayListSaver() = default;

template <typename Call> int PlayListSaver::Modal(TLocationKind Leaving, Call&& Run) {
    const QPointer<PlayListSaver> self(this);
    const TLocationKind before = std::exchange(FLeavingKind, Leaving);
    int result = 0;
    std::exception_ptr failed;
    try {
        result = std::forward<Call>(Run)();
    } catch (...) {
        failed = std::current_exception();
    }
    // The box or the dialog ran the event loop: the list, and the saver with it, may be gone.
    if (!self) Abort();
    FLeavingKind = before;
    if (failed) std::rethrow_exception(failed);
    return result;
}

void PlayListSaver::SaveToFile(const QString& FileName) {
    // While the save question runs the location being left still counts as shown.
    const TLocationKind kind = FLeavingKind != lkNone ? FLeavingKind : FDoc.Location();
    if (!IsPlayListLocation(kind)) return;
    // Some list's long operation is under way (an opening, a total being measured).
    if (PlayListDocument::AnyBusy())
        throw Exception(QStringLiteral("The play list cannot be saved while another operation "
                                       "is running. Please try again when it has finished."));
    const QString file = FileName;
    FHost.ShowSaving(true);
    try {
        QStringList lines;
        FDoc.FileLines(IsM3UFileName(file), stSaving, lines);
        SaveTextFile(file, lines);
    } catch (...) {
        // Nothing was written: the list keeps its name, its changes and its place among the
        // recent lists.
        FHost.ShowSaving(false);
        FHost.LocationsChanged();
        throw;
    }
    if (file != FDoc.FileName()) {
        RenameInRegistryLists(FDoc.FileName(), file);
        FDoc.SetFileName(file);
    }
    FDoc.Saved(file);
    FHost.ShowSaving(false);
    PlayListFavorites(FDoc.OwnLocationList()->RegKey).AddToRecent(file);
    FHost.LocationsChanged();
}

bool PlayListSaver::QuerySave(TLocationKind Kind) {
    TTAVList* list = FDoc.List();
    if (!list->Modified || list->Count() == 0 || !IsPlayListLocation(Kind) ||
        QFileInfo(FDoc.LoadedFile()).isDir())
        return true;
    const QString name = FDoc.LoadedFile().isEmpty()
                             ? QStringLiteral("this Play List")
                             : StripExtension(QFileInfo(FDoc.LoadedFile()).fileName());
    const int answer = Modal(FLeavingKind, [&] {
        return FHost.User()->Ask(
            QStringLiteral("Would you like to save changes made to %1?").arg(name), mtConfirmation,
            mbYesNoCancel);
    });
    if (answer == mrNo) {
        FDoc.List()->Modified = false;
        return true;
    }
    if (answer != mrYes) return false;
    try {
        Modal(Kind, [&] {
            // Without a file the host runs its Save As dialog, which saves through SaveToFile.
            if (FDoc.LoadedFile().isEmpty())
                FHost.RunSaveDialog();
            else
                SaveToFile(FDoc.LoadedFile());
            return 0;
        });
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        // The changes stay, and so does the play list: the user may save it elsewhere.
        Modal(Kind, [&] { return FHost.User()->Ask(e.Message(), mtError, mbOK); });
        return false;
    }
    // A Save As that was cancelled or failed leaves the list modified.
    return !FDoc.List()->Modified;
}

void PlayListSaver::RenameInRegistryLists(const QString& OldName, const QString& NewName) {
    ::RenameInRegistryLists(FDoc.OwnLocationList()->RegKey, OldName, NewName);
}
