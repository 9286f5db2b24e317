// The main window's list commands that do more than hand the work to a list: Save As and the
// panes' save dialog, Delete, Select Playing Item, Save Media As, the launchers of the mixer and
// the sound settings, the drop rules of the window and Esc while a search or a length calculation
// keeps the window disabled. The parts that need no window are in shell/commands/MainListCommands.
#include "shell/mainwindow/MainWindow.h"

#include "base/DSAMsg.h"
#include "base/SHHelp.h"
#include "base/SHHelpFindFiles.h"
#include "base/ZRTools.h"
#include "catalogue/ID3Info.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/FileDialogs.h"
#include "platform/desktop/Launcher.h"
#include "platform/files/RegularFile.h"
#include "shell/commands/ListCommands.h"
#include "shell/commands/MainListCommands.h"
#include "shell/mainwindow/MainStatus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>

namespace {

const QString kMediaFilter = QStringLiteral(
    "All Media Files|*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.mpg;*.mpeg;*.mpe;"
    "*.m1v;*.mp2v;*.mpv2;*.mpa;*.dat;*.mp1;*.mp2;*.mp3;*.avi;*.ivf;*.asf;*.asx;*.wm;*.wma;*.wax;"
    "*.wmv;*.wvx;*.mov;*.qt;*.rm;*.ram;*.tav;*.m3u;|All Files|*.*;");

// A folder as the dialogs start in it: without a trailing "/" (the root stays "/").
QString WithoutTrailingSlash(QString Folder) {
    while (Folder.size() > 1 && Folder.endsWith(u'/'))
        Folder.chop(1);
    return Folder;
}

// A save dialog; "" when the user cancelled.
QString PromptSaveName(QWidget* Parent, const QString& Title, const QString& Folder,
                       const QStringList& Filters, const QString& DefaultSuffix,
                       bool ConfirmOverwrite) {
    QFileDialog dialog(Parent, Title, WithoutTrailingSlash(Folder));
    dialog.setNameFilters(Filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !ConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The file item of List's current (playing) index; nullptr when there is none.
TTAVObject* CurrentFileItem(TPlayList* List) {
    if (!List || !List->GetList() || IsVirtualLocation(List->GetLocation())) return nullptr;
    const int index = List->GetList()->ItemIndex();
    if (!List->IsValidIndex(index)) return nullptr;
    TTAVObject* item = List->GetList()->GetItem(index);
    return item && item->Kind == mtFile ? item : nullptr;
}

// Whether Widget lies inside one of the program's lists, which take or refuse drops themselves.
bool InsideList(QObject* Widget) {
    for (QObject* each = Widget; each; each = each->parent())
        if (qobject_cast<TPlayList*>(each)) return true;
    return false;
}

// Esc while the window is busy, and the window's drop rules, for the whole application: while a
// search or length calculation keeps the window disabled its widgets take no keys, so the key is
// caught on its way to them.
class ListCommandFilter : public QObject {
public:
    explicit ListCommandFilter(TfrmMain& Main) : QObject(&Main), FMain(Main) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // Once the window has begun to go, nothing of it is asked any more.
        if (frmMain.data() != &FMain) return false;
        switch (Event->type()) {
        case QEvent::KeyPress:
            return OnKey(Watched, static_cast<QKeyEvent*>(Event));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return OnDrag(Watched, static_cast<QDropEvent*>(Event));
        default:
            return false;
        }
    }

private:
    bool InMainWindow(QObject* Watched) const {
        auto* widget = qobject_cast<QWidget*>(Watched);
        if (!widget) return false;
        QWidget* window = widget->window();
        const QWidget* palette = FMain.Palette().FloatingPaletteWindow();
        return window == &FMain || (palette && window == palette);
    }

    bool OnKey(QObject* Watched, QKeyEvent* Event) {
        if (FMain.isEnabled() || !InMainWindow(Watched)) return false;
        bool taken = false;
        GuardHandler([&] { taken = FMain.FormKeyPress(Event->key()); });
        return taken;
    }

    // Files dropped anywhere on the window but on a list are refused, so that a file list never
    // lands as text in an edit field; the lists decide for themselves.
    bool OnDrag(QObject* Watched, QDropEvent* Event) {
        auto* widget = qobject_cast<QWidget*>(Watched);
        if (!widget || widget->window() != &FMain || InsideList(widget) ||
            !Event->mimeData()->hasUrls())
            return false;
        GuardHandler([&] { FMain.DropDummyDragOver(Event); });
        return true;
    }

    TfrmMain& FMain;
};

} // namespace

void TfrmMain::BindListCommands() {
    OnAction(
        Command::AudioSaveMediaAs, [this] { AudioSaveMediaAsExecute(); },
        [this] { return AudioSaveMediaAsUpdate(); });
    OnAction(
        Command::ViewMixer, [this] { ViewMixerExecute(); },
        [this] { return FMenus.MixerActionEnabled(); });
    OnAction(
        Command::ViewMMProperties, [this] { ViewMMPropertiesExecute(); }, [] { return true; });
    OnAction(Command::FileSearch, [] {
        MessageDlgDSA(kSearchNote, mtInformation, mbOK, 0, mrOk);
        ShowFindFiles(rDrives);
    });
    qApp->installEventFilter(new ListCommandFilter(*this));
}

void TfrmMain::BindPaneListCommands(TCompoundPL* Pane) {
    connect(Pane, &TCompoundPL::DisplaySaveDialog, this,
            [this](QObject* Sender) { DisplaySaveDialog(Sender); });
}

void TfrmMain::FileSaveAsExecute() {
    SaveListAs(GetDefaultListPL());
}

void TfrmMain::SaveListAs(TPlayList* List) {
    const QPointer<TPlayList> list(List);
    const QString name =
        PromptSaveName(this, QStringLiteral("Save Play List"), Prefs.DefaultSaveDir,
                       {QStringLiteral("Tavelin Play Lists (*.tav)"),
                        QStringLiteral("M3U Play Lists (*.m3u)"), QStringLiteral("All Files (*)")},
                       QStringLiteral("tav"), true);
    if (name.isEmpty() || !list) return;
    const QString folder = QFileInfo(name).absolutePath();
    if (QFileInfo(folder).isDir()) Prefs.DefaultSaveDir = folder;
    list->SaveToFile(name);
}

void TfrmMain::DisplaySaveDialog(QObject* Sender) {
    // The list that asks may be another than the default one (a play-list window, or either
    // pane while the window closes): it is the one that must be saved.
    auto* list = qobject_cast<TPlayList*>(Sender);
    SaveListAs(list ? list : GetDefaultListPL());
}

void TfrmMain::FileDeleteExecute() {
    if (FRoles.Panes().IsEditing()) return;
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    FRoutes.DeleteSelected(GetActivePL(), !shift);
}

void TfrmMain::EditSelectPlayingItemExecute() {
    TPlayList* list = PlayingPL();
    if (!list) return;
    const int index = list->GetList() ? list->GetList()->ItemIndex() : -1;
    if (!list->IsValidIndex(index)) {
        MessageDlg(
            QStringLiteral("Tavelin cannot find the currently playing item in this Play List."),
            mtInformation, mbOK);
        return;
    }
    list->SelectNone();
    list->SetItemIndex(index);
    list->SetItemSelected(index, true);
    if (QAbstractItemView* view = list->ActiveView())
        view->scrollTo(list->Model()->index(index, 0), QAbstractItemView::EnsureVisible);
    if (list->isVisible()) list->setFocus();
}

bool TfrmMain::AudioSaveMediaAsUpdate() {
    return CurrentFileItem(PlayingPL()) != nullptr;
}

void TfrmMain::AudioSaveMediaAsExecute() {
    TTAVObject* item = CurrentFileItem(PlayingPL());
    if (!item) return;
    const QString source = item->FileName;
    const QString chosen =
        PromptSaveName(this, QStringLiteral("Save Media As"), Prefs.DefaultSaveMediaAsDir,
                       NameFiltersOf(kMediaFilter), QString(), false);
    if (chosen.isEmpty()) return;
    const QString folder = QFileInfo(chosen).absolutePath();
    if (!QFileInfo(folder).isDir()) return;
    Prefs.DefaultSaveMediaAsDir = folder;
    const QString target = MediaSaveName(chosen, source);
    // Copying a file onto itself would cut it to nothing while it plays.
    if (IsSameFile(source, target)) {
        MessageDlg(QStringLiteral("\"%1\" is the file that is playing. Choose another name to "
                                  "save it under.")
                       .arg(QFileInfo(target).fileName()),
                   mtError, mbOK);
        return;
    }
    // The copy asks before it replaces a file of that name.
    ShellCopyFile(source, target, false, false);
}

void TfrmMain::ViewMixerExecute() {
    if (!Prefs.Mixer.isEmpty()) LastLaunchedPid = LaunchProgram(Prefs.Mixer);
}

void TfrmMain::ViewMMPropertiesExecute() {
    LastLaunchedPid = LaunchProgram(ReadProgramSetting(QStringLiteral("Preferences\\General"),
                                                       QStringLiteral("MultimediaProperties"),
                                                       QStringLiteral("pavucontrol")));
}

bool TfrmMain::FormKeyPress(int Key) {
    if (isEnabled() || Key != Qt::Key_Escape) return false;
    if (TPlayList* list = GetPlayingOrActivePL();
        list && list->Status() == stCalculatingLength && Status)
        Status->ResetListCounters();
    for (TPlayList* list : FRoles.PaneLists())
        list->Cancel();
    return true;
}

void TfrmMain::DropDummyDragOver(QDropEvent* Event) {
    Event->setDropAction(Qt::IgnoreAction);
    Event->ignore();
}
