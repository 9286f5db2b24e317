#include "shell/dialogs/PropertiesDialog.h"

#include "base/LnkLabel.h"
#include "base/SpeedButton.h"
#include "base/ZRTools.h"
#include "catalogue/Folders.h"
#include "catalogue/ID3Info.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/desktop/IconCache.h"
#include "platform/desktop/ShellInfo.h"
#include "playback/Player.h"
#include "shell/startup/ShellResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <exception>
#include <utility>

QPointer<TfrmProp> frmProp;

namespace {

constexpr int kClientWidth = 361;
constexpr int kClientHeight = 441;
// The columns of the labels and of the values they name.
constexpr int kLabelX = 8;
constexpr int kValueX = 88;
constexpr int kPageValueX = 80;
constexpr int kRowHeight = 22;
constexpr int kEditHeight = 17;
// The class library's speed buttons.
constexpr int kSpeedButtonWidth = 23;
constexpr int kSpeedButtonHeight = 22;

// The attribute bits the four boxes stand for; the others (folder, link) are the entry's own.
constexpr int kBoxAttributes = faReadOnly | faHidden | faSysFile | faArchive;

const QString kTagIntro = QStringLiteral(
    "Many MP3 files contain information about the song's title, the name of the artist etc. "
    "This information is known as an <B><I>ID3 tag</I></B>. Tavelin allows you to easily view "
    "and edit this information.");
const QString kTagLimits = QStringLiteral(
    "Due to some inherent limitations of the ID3 v1.0 file format, all fields are limited to 30 "
    "characters (with the exception being the Year field whose limit is 4 characters). Changes "
    "aren't saved until you click the OK button.");

QString KindText(TMediaType Kind) {
    switch (Kind) {
    case mtFile:
        return QStringLiteral("File");
    case mtCDTrack:
        return QStringLiteral("Track");
    case mtFolder:
        return QStringLiteral("Folder");
    default:
        return QStringLiteral("Unknown");
    }
}

QLabel* Label(QWidget* Parent, const QString& Text, int X, int Y) {
    auto* label = new QLabel(Text, Parent);
    label->move(X, Y);
    label->adjustSize();
    return label;
}

// A read-only text box without a border, the page showing through it whatever colour the style
// gives the page: it reads as a label whose text can still be selected and copied.
QLineEdit* ValueBox(QWidget* Parent, const char* Name, int X, int Y, int Width) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setReadOnly(true);
    edit->setFrame(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(palette);
    edit->setGeometry(X, Y, Width, kEditHeight);
    return edit;
}

QLineEdit* TagBox(QWidget* Parent, const char* Name, const QString& Caption, int Y, int Width,
                  int MaxLength) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setMaxLength(MaxLength);
    edit->setGeometry(kValueX, Y, Width, 21);
    QLabel* label = Label(Parent, Caption, kLabelX, Y + 3);
    label->setBuddy(edit);
    return edit;
}

void Separator(QWidget* Parent, int X, int Y, int Width) {
    auto* line = new QFrame(Parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(X, Y, Width, 2);
}

// A check box whose caption stands on its left, in the column of the labels, with the box in the
// column of the values.
class LeftCaptionCheckBox : public QCheckBox {
public:
    LeftCaptionCheckBox(const QString& Caption, int CaptionWidth, QWidget* Parent)
        : QCheckBox(Caption, Parent), FCaptionWidth(CaptionWidth) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
        const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
        QStyleOptionButton box = option;
        box.rect = QRect(FCaptionWidth, (this->height() - height) / 2, width, height);
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
        const QRect caption(0, 0, FCaptionWidth, this->height());
        painter.drawItemText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             palette(), isEnabled(), text(), QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = painter.boundingRect(caption, Qt::AlignLeft | Qt::AlignVCenter, text())
                             .adjusted(-1, 0, 1, 0);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }

private:
    int FCaptionWidth;
};

// A named pipe, device or socket holds no tag, and the dialog never opens one: opening it could
// wait for, wake or disturb the program at its other end.
bool IsSpecialFile(const QString& Path) {
    FileEntry entry;
    return ShellReadFileEntry(Path, &entry) && (entry.Attributes & faSysFile);
}

// Runs Change, which changes the entry's file (and may ask the player to let go of it first),
// with the list's file-operation flag set, so that its folder monitor keeps still. Afterwards,
// whatever happened, the flag is put back and the player takes the file again; the first failure
// then passes on.
template <typename F> void ChangeFile(QPointer<TPlayList> List, TfrmProp& Dialog, F&& Change) {
    std::exception_ptr failure;
    bool wasRunning = false;
    if (List) wasRunning = std::exchange(List->FileOpRunning, true);
    try {
        Change();
    } catch (...) {
        failure = std::current_exception();
    }
    if (List) List->FileOpRunning = wasRunning;
    try {
        Dialog.ResumePlayingFile();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace

// The paint box of the entry's icon.
class TfrmProp::IconBox : public QWidget {
public:
    explicit IconBox(TfrmProp* Dialog) : QWidget(Dialog->tsGeneral), FDialog(Dialog) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FDialog->IconPaint(painter);
    }

private:
    TfrmProp* FDialog;
};

TfrmProp::TfrmProp(const PropHost& Host, QWidget* Parent)
    : QDialog(Parent), FPlayer(Host.Player), FUpdateCaption(Host.UpdateCaption) {
    InitShellResources();
    setObjectName(QStringLiteral("frmProp"));
    setWindowTitle(QStringLiteral("Properties"));
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSize(8);
    setFont(formFont);
    setFixedSize(kClientWidth, kClientHeight);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(8, 8, 345, 393);
    tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    tsTag = new QWidget;
    tsTag->setObjectName(QStringLiteral("tsTag"));
    PageControl->addTab(tsGeneral, QStringLiteral("General"));
    PageControl->addTab(tsTag, QStringLiteral("Tag"));
    BuildGeneralTab();
    BuildTagTab();

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(200, 408, 73, 25);
    btnOK->setDefault(true);
    // The dialog closes after OK whatever its handler met, as a button with a modal result does.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        GuardHandler([this] { btnOKClick(); });
        accept();
    });
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(280, 408, 73, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate(Host.ActiveList);
}

TfrmProp::~TfrmProp() = default;

void TfrmProp::BuildGeneralTab() {
    Icon = new IconBox(this);
    Icon->setObjectName(QStringLiteral("Icon"));
    Icon->setGeometry(8, 8, 32, 32);
    edtDisplayName = ValueBox(tsGeneral, "edtDisplayName", 72, 16, 257);
    Separator(tsGeneral, kLabelX, 48, 321);

    Label(tsGeneral, QStringLiteral("Media Type:"), kLabelX, 60);
    edtMediaType = ValueBox(tsGeneral, "edtMediaType", kValueX, 60, 241);
    cbxPlayed = new LeftCaptionCheckBox(QStringLiteral("Played:"), kValueX - kLabelX, tsGeneral);
    cbxPlayed->setObjectName(QStringLiteral("cbxPlayed"));
    cbxPlayed->setGeometry(kLabelX, 60 + kRowHeight, kValueX - kLabelX + 20, kEditHeight);
    Label(tsGeneral, QStringLiteral("Length:"), kLabelX, 60 + 2 * kRowHeight);
    edtLength = ValueBox(tsGeneral, "edtLength", kValueX, 60 + 2 * kRowHeight, 241);
    Separator(tsGeneral, kLabelX, 128, 321);

    Notebook = new QStackedWidget(tsGeneral);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->setGeometry(8, 136, 321, 220);
    pgFile = new QWidget;
    pgFile->setObjectName(QStringLiteral("File"));
    pgCD = new QWidget;
    pgCD->setObjectName(QStringLiteral("CD"));
    Notebook->addWidget(pgFile);
    Notebook->addWidget(pgCD);
    BuildFilePage();
    BuildCDPage();
}

void TfrmProp::BuildFilePage() {
    const int width = 321 - kPageValueX;
    const auto row = [&](const QString& caption, const char* name, int y) {
        Label(pgFile, caption, 0, y);
        return ValueBox(pgFile, name, kPageValueX, y, width);
    };
    edtType = row(QStringLiteral("Type:"), "edtType", 0);
    edtLocation = row(QStringLiteral("Location:"), "edtLocation", kRowHeight);
    edtSize = row(QStringLiteral("Size:"), "edtSize", 2 * kRowHeight);
    // Linux file systems keep no 8.3 short names: the row stays for its place and says so.
    edtMSDOSName = row(QStringLiteral("Short name:"), "edtMSDOSName", 3 * kRowHeight);
    edtMSDOSName->setPlaceholderText(QStringLiteral("none (Linux keeps no short names)"));
    Separator(pgFile, 0, 4 * kRowHeight + 2, 321);
    edtCreated = row(QStringLiteral("Created:"), "edtCreated", 4 * kRowHeight + 10);
    edtChanged = row(QStringLiteral("Changed:"), "edtChanged", 5 * kRowHeight + 10);
    edtAccessed = row(QStringLiteral("Accessed:"), "edtAccessed", 6 * kRowHeight + 10);
    Separator(pgFile, 0, 7 * kRowHeight + 12, 321);

    const int top = 7 * kRowHeight + 20;
    Label(pgFile, QStringLiteral("Attributes:"), 0, top);
    const auto box = [&](const QString& caption, const char* name, int x, int y) {
        auto* check = new QCheckBox(caption, pgFile);
        check->setObjectName(QString::fromLatin1(name));
        check->move(x, y);
        check->adjustSize();
        connect(check, &QCheckBox::toggled, this, [this] { AttrChanged(); });
        return check;
    };
    cbxReadOnly = box(QStringLiteral("Read only"), "cbxReadOnly", kPageValueX, top);
    cbxArchive = box(QStringLiteral("Archive"), "cbxArchive", kPageValueX + 110, top);
    cbxHidden = box(QStringLiteral("Hidden"), "cbxHidden", kPageValueX, top + kRowHeight);
    cbxSystem = box(QStringLiteral("System"), "cbxSystem", kPageValueX + 110, top + kRowHeight);
    // Here these say what the entry is; only renaming it could change them.
    for (QCheckBox* check : {cbxArchive, cbxHidden, cbxSystem})
        check->setEnabled(false);
}

void TfrmProp::BuildCDPage() {
    Label(pgCD, QStringLiteral("CD Name:"), 0, 0);
    edtCDName = ValueBox(pgCD, "edtCDName", kPageValueX, 0, 321 - kPageValueX);
    Label(pgCD, QStringLiteral("Track Number:"), 0, kRowHeight);
    edtTrackNumber = ValueBox(pgCD, "edtTrackNumber", kPageValueX, kRowHeight, 321 - kPageValueX);
}

void TfrmProp::BuildTagTab() {
    llbTagInfo = new TLinkLabel(tsTag);
    llbTagInfo->setObjectName(QStringLiteral("llbTagInfo"));
    llbTagInfo->SetTransparent(true);
    llbTagInfo->SetMarginX(0);
    llbTagInfo->SetMarginY(0);
    llbTagInfo->setGeometry(kLabelX, 8, 321, 42);
    // The texts take the height they need in the user's font; the boxes follow them.
    llbTagInfo->SetAutoHeight(true);
    llbTagInfo->SetCaption(kTagIntro);

    lblLimits = new QLabel(kTagLimits, tsTag);
    lblLimits->setObjectName(QStringLiteral("lblLimits"));
    lblLimits->setWordWrap(true);
    const int limitsTop = llbTagInfo->geometry().bottom() + 9;
    lblLimits->setGeometry(kLabelX, limitsTop, 321, lblLimits->heightForWidth(321));

    const int top = lblLimits->geometry().bottom() + 13;
    constexpr int kTagRow = 28;
    const int width = 329 - kValueX;
    edtTitle = TagBox(tsTag, "edtTitle", QStringLiteral("&Title"), top, width, 30);
    edtArtist = TagBox(tsTag, "edtArtist", QStringLiteral("&Artist"), top + kTagRow, width, 30);
    edtAlbum = TagBox(tsTag, "edtAlbum", QStringLiteral("A&lbum"), top + 2 * kTagRow, width, 30);
    edtYear = TagBox(tsTag, "edtYear", QStringLiteral("&Year"), top + 3 * kTagRow, 49, 4);
    cbxGenre = new QComboBox(tsTag);
    cbxGenre->setObjectName(QStringLiteral("cbxGenre"));
    cbxGenre->setMaxVisibleItems(16);
    cbxGenre->setGeometry(201, top + 3 * kTagRow, 128, 21);
    Label(tsTag, QStringLiteral("&Genre"), 160, top + 3 * kTagRow + 3)->setBuddy(cbxGenre);
    edtComment =
        TagBox(tsTag, "edtComment", QStringLiteral("&Comment"), top + 4 * kTagRow, width, 30);
    for (QLineEdit* edit : {edtTitle, edtArtist, edtAlbum, edtYear, edtComment})
        connect(edit, &QLineEdit::textChanged, this, [this] { ID3Changed(); });
    connect(cbxGenre, &QComboBox::currentIndexChanged, this, [this] { ID3Changed(); });
    setTabOrder(edtYear, cbxGenre);
    setTabOrder(cbxGenre, edtComment);

    btnRemoveTag = new QPushButton(QStringLiteral("Remove Tag"), tsTag);
    btnRemoveTag->setObjectName(QStringLiteral("btnRemoveTag"));
    btnRemoveTag->setGeometry(248, top + 5 * kTagRow + 8, 81, 25);
    connect(btnRemoveTag, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { btnRemoveTagClick(); }); });
}

void TfrmProp::FormCreate(TPlayList* ActiveList) {
    ID3 = std::make_unique<TID3Info>();
    CreateSystemImageList(Images, false);
    List = ActiveList;
    // Only an entry of a list that shows media has properties; a list of locations or no
    // focused entry leaves nothing to show.
    if (!List || IsVirtualLocation(List->GetLocation()) ||
        !List->IsValidIndex(List->GetItemIndex())) {
        FCloseOnShow = true;
        return;
    }
    ShowItem(List->GetItemIndex());
    PageControl->setCurrentWidget(tsGeneral);
    const auto makeButton = [this](const QString& Glyph) {
        auto* button = new TTimerSpeedButton(this);
        button->setIcon(QIcon(LoadGlyph(Glyph)));
        button->setIconSize(QSize(9, 9));
        button->resize(kSpeedButtonWidth, kSpeedButtonHeight);
        button->SetAllowTimer(true);
        button->show();
        return button;
    };
    btnNext = makeButton(QStringLiteral("MOVEDOWN"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setAccessibleName(QStringLiteral("Next"));
    btnNext->move(PageControl->x(), PageControl->y() + PageControl->height() + 8);
    btnPrev = makeButton(QStringLiteral("MOVEUP"));
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnPrev->setAccessibleName(QStringLiteral("Previous"));
    btnPrev->move(btnNext->x() + btnNext->width(), btnNext->y());
    connect(btnNext, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { btnNextClick(); }); });
    connect(btnPrev, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { btnPrevClick(); }); });
    UpdateNavButtons();
    // The list may change under the open dialog (a folder read again, the remote control): the
    // buttons follow it once it has finished.
    const auto follow = [this] { GuardHandler([this] { UpdateNavButtons(); }); };
    connect(List.data(), &TPlayList::ShownContentsChanged, this, follow, Qt::QueuedConnection);
    if (QAbstractItemModel* model = List->Model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, follow, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::rowsRemoved, this, follow, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::rowsMoved, this, follow, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::layoutChanged, this, follow, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::modelReset, this, follow, Qt::QueuedConnection);
    }
}

void TfrmProp::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Closed as soon as it shows, as a close request it posted itself would.
    if (FCloseOnShow) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfrmProp::ShowItem(int AIndex) {
    Index = AIndex;
    Item = TTAVObjectRef(List->GetList()->GetItem(Index));
    // What was not confirmed stays with the entry it was made for: a hidden Tag tab must not
    // carry an earlier entry's edits into this one's file.
    TagModified = false;

    Notebook->setCurrentWidget(pgFile);
    edtDisplayName->setText(Item->Name);
    edtDisplayName->setCursorPosition(0);
    cbxPlayed->setChecked(Item->GetPlayed());
    edtLength->setText(FormatItemLength(Item->Length));
    edtMediaType->setText(KindText(Item->Kind));
    ClearPages();
    switch (Item->Kind) {
    case mtFile:
    case mtFolder:
        FillFilePage();
        break;
    case mtCDTrack:
        Notebook->setCurrentWidget(pgCD);
        edtCDName->setText(Item->DiscName);
        edtTrackNumber->setText(QString::number(Item->Track));
        break;
    default:
        break;
    }
    cbxPlayed->setEnabled(Item->Kind != mtFolder);

    const bool mp3 = Item->FileName.toLower().endsWith(QStringLiteral(".mp3"));
    PageControl->setTabVisible(PageControl->indexOf(tsTag), mp3);
    if (mp3) {
        if (cbxGenre->count() != ID3->Genres.size()) {
            cbxGenre->clear();
            cbxGenre->addItems(ID3->Genres);
        }
        cbxGenre->setCurrentIndex(TID3Info::DefaultGenre);
        ShowTag();
    }
    // The list caches the icon in the entry.
    List->GetImageIndex(Index);
    Icon->update();
}

void TfrmProp::ClearPages() {
    for (QLineEdit* edit : {edtType, edtLocation, edtSize, edtMSDOSName, edtCreated, edtChanged,
                            edtAccessed, edtCDName, edtTrackNumber})
        edit->clear();
}

void TfrmProp::FillFilePage() {
    edtType->setText(Item->TypeName);
    edtLocation->setText(ParentFolder(Item->FileName));
    edtLocation->setCursorPosition(0);
    // A file that is not there has no size to show.
    edtSize->setText(Item->Missing ? QString() : FormatFileSize(Item->Size, Item->Attributes));
    cbxReadOnly->setChecked(Item->Attributes & faReadOnly);
    cbxArchive->setChecked(Item->Attributes & faArchive);
    cbxHidden->setChecked(Item->Attributes & faHidden);
    cbxSystem->setChecked(Item->Attributes & faSysFile);
    AttrModified = false;
    FileTimes times;
    if (FindFileTimes(Item->FileName, &times)) {
        edtCreated->setText(FormatFileTime(times.CreationTimeMs, false, true));
        edtChanged->setText(FormatFileTime(times.LastWriteTimeMs, false, true));
        edtAccessed->setText(FormatFileTime(times.LastAccessTimeMs, false, false));
        edtMSDOSName->setText(times.ShortName);
    }
}

void TfrmProp::ShowTag() {
    if (!Item) return;
    if (!Item->TagLoaded) LoadItemTag();
    edtTitle->setText(Item->Title);
    edtArtist->setText(Item->Artist);
    edtAlbum->setText(Item->Album);
    edtYear->setText(Item->Year);
    edtComment->setText(Item->Comment);
    const int genre = Item->GenreIndex;
    cbxGenre->setCurrentIndex(genre >= 0 && genre < cbxGenre->count() ? genre : -1);
    TagModified = false;
    // A guess from the file name counts as a change, so that OK writes it into the file.
    const QString name = StripExtension(QFileInfo(Item->FileName).fileName());
    if (edtArtist->text().isEmpty()) edtArtist->setText(ArtistFromFileName(name));
    if (edtTitle->text().isEmpty()) edtTitle->setText(TitleFromFileName(name));
}

void TfrmProp::ReadFileTag() {
    // A write then refuses a special file without opening it.
    if (IsSpecialFile(Item->FileName))
        ID3->SetNoTag(Item->FileName);
    else
        ID3->ReadFromFile(Item->FileName);
}

void TfrmProp::LoadItemTag() {
    if (FindItem())
        List->LoadTagInfo(Index);
    else
        ReadItemTag(Item.get(), *ID3);
}

bool TfrmProp::FindItem() {
    if (!Item || !List || IsVirtualLocation(List->GetLocation())) {
        Index = -1;
        return false;
    }
    const TTAVList* items = List->GetList();
    if (Index >= 0 && Index < items->Count() && items->GetItem(Index) == Item.get()) return true;
    int found = items->IndexOf(Item.get(), -1, isMemory);
    if (found < 0) {
        // A list that read its folder again holds new items for the same files.
        found = items->IndexOf(Item.get(), -1, isContent);
        if (found >= 0) Item = TTAVObjectRef(items->GetItem(found));
    }
    Index = found;
    return found >= 0;
}

void TfrmProp::UpdateNavButtons() {
    if (!btnNext || !btnPrev) return;
    const bool found = FindItem();
    btnNext->setEnabled(found && Index < List->GetList()->Count() - 1);
    btnPrev->setEnabled(found && Index > 0);
}

void TfrmProp::ReleasePlayingFile() {
    FFileReleased = false;
    if (!FPlayer || !Item || Item->Kind != mtFile || !FindItem()) return;
    if (List->GetList()->ItemIndex() != Index) return;
    // The player can let go only of a file it holds.
    const TTAVObject* loaded = FPlayer->TAVObject();
    if (!loaded || loaded->Kind != mtFile) return;
    // Marked first: a release that fails half-way is still taken back.
    FFileReleased = true;
    FPlayer->StopPlaybackAndReleaseFileHandle(false, true);
}

void TfrmProp::ResumePlayingFile() {
    if (!std::exchange(FFileReleased, false) || !FPlayer) return;
    FPlayer->ResumePlaybackAndLockFile(QString());
}

void TfrmProp::btnOKClick() {
    if (!Item) return;
    // Setting the mark again would move the entry to the end of the list's played order.
    if (FindItem() && Item->GetPlayed() != cbxPlayed->isChecked())
        Item->SetPlayed(cbxPlayed->isChecked());
    try {
        if (AttrModified) ApplyAttributes();
        if (TagModified) WriteTagFromBoxes();
    } catch (...) {
        RepaintList();
        throw;
    }
    RepaintList();
    if (TagModified && FUpdateCaption) FUpdateCaption();
}

void TfrmProp::ApplyAttributes() {
    int attributes = 0;
    if (cbxReadOnly->isChecked()) attributes |= faReadOnly;
    if (cbxHidden->isChecked()) attributes |= faHidden;
    if (cbxSystem->isChecked()) attributes |= faSysFile;
    if (cbxArchive->isChecked()) attributes |= faArchive;
    const int before = Item->Attributes;
    Item->Attributes = (before & ~kBoxAttributes) | attributes;
    QString error;
    bool done = false;
    ChangeFile(List, *this, [&] { done = FileSetAttr(Item->FileName, Item->Attributes, &error); });
    if (done) return;
    // The entry keeps what the file really has.
    FileEntry entry;
    Item->Attributes = ShellReadFileEntry(Item->FileName, &entry) ? entry.Attributes : before;
    MessageDlg(
        QStringLiteral("Cannot change the attributes of \"%1\". %2.").arg(Item->FileName, error),
        mtError, mbOK);
}

void TfrmProp::WriteTagFromBoxes() {
    ReadFileTag();
    ID3->Title = edtTitle->text();
    ID3->Artist = edtArtist->text();
    ID3->Album = edtAlbum->text();
    ID3->Year = edtYear->text();
    ID3->Comment = edtComment->text();
    // No genre chosen is written as 255, which readers show as none.
    const int genre = cbxGenre->currentIndex();
    ID3->Genre = genre < 0 ? 255 : static_cast<quint8>(genre);
    // The list reads the new tag when it next needs it, also after a failed write.
    const auto reread = qScopeGuard([this] { Item->TagChanged(); });
    ChangeFile(List, *this, [this] {
        ReleasePlayingFile();
        ID3->WriteTag();
    });
}

void TfrmProp::btnRemoveTagClick() {
    if (!Item) return;
    if (MessageDlg(QStringLiteral("Are you sure you want to remove the ID3 tag for this file?"),
                   mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    {
        const auto reread = qScopeGuard([this] { Item->TagChanged(); });
        ChangeFile(List, *this, [this] {
            ReleasePlayingFile();
            ReadFileTag();
            ID3->RemoveTag();
        });
    }
    ShowTag();
    TagModified = false;
    RepaintList();
}

void TfrmProp::btnPrevClick() {
    if (FindItem() && Index > 0) ShowItem(Index - 1);
    UpdateNavButtons();
}

void TfrmProp::btnNextClick() {
    if (FindItem() && Index < List->GetList()->Count() - 1) ShowItem(Index + 1);
    UpdateNavButtons();
}

void TfrmProp::AttrChanged() {
    AttrModified = true;
}

void TfrmProp::ID3Changed() {
    TagModified = true;
}

void TfrmProp::IconPaint(QPainter& Canvas) {
    if (Item) Images->Draw(Canvas, 0, 0, Item->ImageIndex);
}

void TfrmProp::RepaintList() {
    if (FindItem()) List->RepaintRow(Index);
}

void ExecuteProp(const PropHost& Host) {
    auto dialog = std::make_unique<TfrmProp>(Host);
    frmProp = dialog.get();
    ExecDialog(*dialog);
}
