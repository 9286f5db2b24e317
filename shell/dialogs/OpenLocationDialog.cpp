/*
 * Runs the open-location dialog: the user types or browses to an absolute path. OK then hands a
 * folder to the host's OpenFolder, or wraps a file in a new TTAVObject and hands it to the host's
 * PlayItem. The combo box list doubles as the recent-places list. It is loaded from the settings
 * when the dialog is built, reordered by AddToMRU after a file plays, and written back in done()
 * however the dialog closes. The dialog reaches the main window only through the OpenLocationHost
 * callbacks, and each is checked for being empty before use.
 */
#include "shell/dialogs/OpenLocationDialog.h"

#include "base/LnkLabel.h"
#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/FileDialogs.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/dialogs/FilterPatterns.h"
#include "shell/mainwindow/FormPlacement.h"
#include "shell/startup/ShellResources.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <memory>

QPointer<TfrmOpenLocation> frmOpenLocation;

namespace {

constexpr int kClientWidth = 441;
constexpr int kClientHeight = 129;

const QString sMRULocations = QStringLiteral("MRULocations");

// Only a path from the root names a place; "~", relative paths and addresses do not.
bool IsPlace(const QString& Text) {
    return Text.startsWith(u'/');
}

} // namespace

bool PlayLocationItem(TPlayer& Player, TTAVObject* Item) {
    Player.SetTAVObject(Item);
    // The player reports a failed load through its ErrorOccurred flag rather than a return value,
    // so the flag is read right after SetTAVObject. It is then cleared so the next load starts
    // with it false.
    const bool loaded = !Player.ErrorOccurred;
    if (loaded) Player.Play();
    Player.ErrorOccurred = false;
    return loaded;
}

TfrmOpenLocation::TfrmOpenLocation(OpenLocationHost Host, QWidget* Parent)
    : QDialog(Parent), FHost(std::move(Host)) {
    InitShellResources();
    setObjectName(QStringLiteral("frmOpenLocation"));
    setWindowTitle(QStringLiteral("Open Location"));
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSize(8);
    setFont(formFont);
    setFixedSize(kClientWidth, kClientHeight);
    CentreOnScreen(this);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel->setGeometry(8, 8, 425, 81);

    lblSpecify = MakeNoteLabel(
        QStringLiteral("lblSpecify"),
        QStringLiteral("Specify the local file or folder you would like to open:"), Panel);
    lblSpecify->setGeometry(8, 8, 409, 16);

    ComboBox = new QComboBox(Panel);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setEditable(true);
    // The list holds only places opened; Enter must not add what was typed.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    ComboBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // Recent places are offered in a list under the box, never filled into it: a folder typed in
    // full must not turn into a file inside it that Enter would then play.
    ComboBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    ComboBox->setGeometry(8, 28, 329, 22);

    btnBrowse = new QPushButton(QStringLiteral("Browse..."), Panel);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setIcon(QIcon(QStringLiteral(":/glyphs/BROWSE")));
    // The glyph stands right of the caption: it shows that a menu drops down.
    btnBrowse->setLayoutDirection(Qt::RightToLeft);
    btnBrowse->setGeometry(344, 28, 73, 22);
    connect(btnBrowse, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { btnBrowseClick(); }); });

    lblTip =
        MakeNoteLabel(QStringLiteral("lblTip"),
                      QStringLiteral("<B>Tip:</B> It's usually faster to open local files using "
                                     "Tavelin's integrated browser."),
                      Panel);
    lblTip->setGeometry(8, 56, 409, 16);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(280, 96, 73, 25);
    btnOK->setDefault(true);
    // OK starts disabled because the text starts empty; ComboBoxChange keeps it in step after
    // that.
    btnOK->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        GuardHandler([this] { btnOKClick(); });
        // accept() runs after btnOKClick whatever that did, so a path that names nothing still
        // closes the dialog.
        accept();
    });

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(360, 96, 73, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    ForFile1 = PopupMenu->addAction(QStringLiteral("For F&ile..."));
    ForFile1->setObjectName(QStringLiteral("ForFile1"));
    ForFolder1 = PopupMenu->addAction(QStringLiteral("For &Folder..."));
    ForFolder1->setObjectName(QStringLiteral("ForFolder1"));
    connect(ForFile1, &QAction::triggered, this,
            [this] { GuardHandler([this] { ForFile1Click(); }); });
    connect(ForFolder1, &QAction::triggered, this,
            [this] { GuardHandler([this] { ForFolder1Click(); }); });

    // The recent places are loaded before editTextChanged is connected, so clearing the text there
    // fires no ComboBoxChange, and OK stays disabled as set above.
    FormCreate();
    connect(ComboBox, &QComboBox::editTextChanged, this,
            [this] { GuardHandler([this] { ComboBoxChange(); }); });
    ComboBox->setFocus();
}

TfrmOpenLocation::~TfrmOpenLocation() = default;

void TfrmOpenLocation::FormCreate() {
    QStringList places;
    ReadRegistryList(FHost.RegistryRoot, sMRULocations, &places);
    ComboBox->addItems(places);
    // The list offers the recent places; the text starts empty.
    ComboBox->setCurrentIndex(-1);
    ComboBox->clearEditText();
}

void TfrmOpenLocation::ComboBoxChange() {
    // Only emptiness is checked here; whether the text names a place is decided when OK is
    // pressed.
    btnOK->setEnabled(!ComboBox->currentText().isEmpty());
}

void TfrmOpenLocation::btnBrowseClick() {
    // The menu drops from the button's lower-left corner, mapped to screen coordinates.
    PopupMenu->popup(btnBrowse->mapToGlobal(QPoint(0, btnBrowse->height())));
}

void TfrmOpenLocation::ForFile1Click() {
    TOpenDialog dialog;
    // The filter pairs captions with patterns, separated by "|". Its first entry joins the music
    // and video patterns (indexes 2 and 3) into one list.
    dialog.Filter = QStringLiteral("All Media Files|") + FilterPattern(2) + FilterPattern(3) +
                    QStringLiteral("|All Files|*.*;");
    if (TPlayList* list = FHost.DefaultFolderPL ? FHost.DefaultFolderPL() : nullptr)
        if (IsFolderLocation(list->GetLocation())) dialog.InitialDir = list->FileName();
    if (!dialog.Execute(this)) return;
    ComboBox->setEditText(dialog.FileName);
    btnOK->setEnabled(true);
}

void TfrmOpenLocation::ForFolder1Click() {
    QString folder;
    if (!SelectDirectory(QStringLiteral("Select folder"), folder, this)) return;
    ComboBox->setEditText(folder);
    btnOK->setEnabled(true);
}

void TfrmOpenLocation::btnOKClick() {
    const QString place = ComboBox->currentText();
    // A relative path, "~" or an address ends here without a message, and OK still closes the
    // dialog.
    if (place.isEmpty() || !IsPlace(place)) return;
    const QFileInfo info(place);
    // A folder opens in the folder browser and is not added to the recent places.
    if (info.isDir()) {
        if (FHost.OpenFolder) FHost.OpenFolder(place);
        return;
    }
    // isFile is true only for a regular file or a link to one, so pipes, devices and paths that do
    // not exist stop here.
    if (!info.isFile() || !FHost.PlayItem) return;
    // The item is held by a TTAVObjectRef only for the length of this method; per
    // PlayLocationItem, the player takes a reference of its own.
    const TTAVObjectRef item = TTAVObjectRef::Adopt(new TTAVObject);
    item->Kind = mtFile;
    item->FileName = place;
    item->Name = GetShellDisplayName(place);
    // A place joins the recent list only when it loaded; after a failed load, the list stays as it
    // was.
    if (FHost.PlayItem(item.get())) AddToMRU();
}

void TfrmOpenLocation::AddToMRU() {
    const QString text = ComboBox->currentText();
    const int at = ComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Take the list [a, b, c]. Text b gives at = 1: b is removed and put back first, giving [b, a,
    // c]. Text a gives at = 0 and no change. Text d gives -1 and [d, a, b, c].
    if (at > 0) ComboBox->removeItem(at);
    if (at != 0) ComboBox->insertItem(0, text);
    // Selecting index 0 keeps the edit text equal to the entry just put first.
    ComboBox->setCurrentIndex(0);
}

void TfrmOpenLocation::done(int Result) {
    // This runs for OK, Cancel, Esc and the title bar's close button alike, before QDialog::done,
    // so the list is saved on every close.
    GuardHandler([this] { FormClose(); });
    QDialog::done(Result);
}

void TfrmOpenLocation::FormClose() {
    TRegIniFile settings(FHost.RegistryRoot);
    // Only the first 17 entries are written, under the names "0" to "16"; with 20 entries in the
    // box, the last 3 are not written.
    const int count = std::min(ComboBox->count(), kMaxRecentPlaces);
    for (int i = 0; i < count; ++i)
        settings.WriteString(sMRULocations, QString::number(i), ComboBox->itemText(i));
}

void ExecuteOpenLocation(const OpenLocationHost& Host) {
    // The dialog gets no parent window. The unique_ptr frees it when ExecDialog returns or raises,
    // and frmOpenLocation turns null then.
    const auto dialog = std::make_unique<TfrmOpenLocation>(Host);
    frmOpenLocation = dialog.get();
    ExecDialog(*dialog);
}
