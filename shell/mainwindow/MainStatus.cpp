/*
 * Drives the main window's status display and caption. A status bar holds three time panels, a
 * gauge and an ellipsized text panel; list status changes, window status tips and hints all end up
 * there. The caption text is built by free functions that choose between an explicit text, a
 * display-string template filled from an MP3 item's tags, and the player's own item. That caption
 * goes to the window title, the tray hint and the palette's info label. Four scope buttons and the
 * position label switch the whole-list counter bits of the playing list, or of the active list
 * when nothing plays. The list lookups go through optional callbacks, each of which may be unset.
 */
#include "shell/mainwindow/MainStatus.h"

#include "base/TAVError.h"
#include "base/ZRRxTrayIcon.h"
#include "base/ZRTools.h"
#include "catalogue/ID3Info.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "playback/Player.h"
#include "shell/preferences/Preferences.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <array>
#include <utility>
#include <vector>

namespace {

const QString kAppTitle = QStringLiteral("Tavelin");
const QString kNotAvailable = QStringLiteral("N / A");
const QString kLength = QStringLiteral(" Length: ");
const QString kPosition = QStringLiteral(" Position: ");
const QString kRemaining = QStringLiteral(" Remaining: ");
const QString kReady = QStringLiteral(" Ready");
// The help context of the calculate-length box: it is passed to the box and opened when the user
// answers Yes.
constexpr int kCalculateLengthHelp = 20006;

// A piece of the display text: written in the display string, or a value put in its place.
struct Piece {
    QString Text;
    // True for text put in place of a placeholder; such a piece is never searched again.
    bool FromValue;
};

} // namespace

// --- The display text --------------------------------------------------------------------------

QString FileNameWithoutFolderAndExt(const QString& Path) {
    // Only the name's own dot counts: a dotted folder never cuts it.
    return StripExtension(Path.mid(Path.lastIndexOf(u'/') + 1));
}

// Only an empty title or artist is filled, so tag values always win over guesses from the file
// name. The item itself is changed.
void FillNamesFromFileName(TTAVObject& Item) {
    const QString base = FileNameWithoutFolderAndExt(Item.FileName);
    if (Item.Title.isEmpty()) Item.Title = TitleFromFileName(base);
    if (Item.Artist.isEmpty()) Item.Artist = ArtistFromFileName(base);
}

// Example: the template "%artist% - %title%" with an empty artist and the title "Hey" gives
// "Unknown Artist - Hey". An empty genre or comment is replaced by nothing.
QString FormatDisplayString(const QString& Template, const TTAVObject& Item) {
    const auto orElse = [](const QString& Value, const QString& Otherwise) {
        return Value.isEmpty() ? Otherwise : Value;
    };
    // In the order in which they are replaced.
    const std::array<std::pair<QString, QString>, 7> placeholders{{
        {QStringLiteral("%title%"), orElse(Item.Title, FileNameWithoutFolderAndExt(Item.FileName))},
        {QStringLiteral("%artist%"), orElse(Item.Artist, QStringLiteral("Unknown Artist"))},
        {QStringLiteral("%album%"), orElse(Item.Album, QStringLiteral("Unknown Album"))},
        {QStringLiteral("%year%"), orElse(Item.Year, QStringLiteral("????"))},
        {QStringLiteral("%genre%"), Item.Genre},
        {QStringLiteral("%comment%"), Item.Comment},
        {QStringLiteral("%name%"), StripExtension(Item.Name)},
    }};
    // Each placeholder in turn is searched only in the text written in the display string, so
    // a tag that holds a placeholder is shown as it stands and the replacement always ends.
    std::vector<Piece> pieces{{Template, false}};
    // Trace: the template "%title% (%year%)" with the title "%year%" and the year "2001". The
    // first pass gives the pieces value "%year%", written " (%year%)". The second pass searches
    // only the written piece and gives "%year% (2001)".
    for (const auto& [placeholder, value] : placeholders) {
        std::vector<Piece> next;
        for (Piece& piece : pieces) {
            if (piece.FromValue) {
                next.push_back(std::move(piece));
                continue;
            }
            qsizetype from = 0;
            // from moves past each match, so the text between matches stays as a written piece for
            // the later placeholders.
            for (qsizetype at; (at = piece.Text.indexOf(placeholder, from)) >= 0;
                 from = at + placeholder.size()) {
                // Adjacent placeholders, or one at the start, leave no empty written piece.
                if (at > from) next.push_back({piece.Text.mid(from, at - from), false});
                next.push_back({value, true});
            }
            // Whatever follows the last match, or the whole piece when there is no match, stays
            // written.
            if (from < piece.Text.size()) next.push_back({piece.Text.mid(from), false});
        }
        pieces = std::move(next);
    }
    QString text;
    for (const Piece& piece : pieces)
        text += piece.Text;
    return text;
}

// The choice goes in this order: a non-empty Text wins, then an MP3 list item formatted by a
// non-empty display string, then the player's item by its kind. Anything else gives an empty text.
QString PlayingDisplayText(const QString& Text, const QString& DisplayString, TTAVObject* ListItem,
                           const TTAVObject* PlayerItem) {
    if (!Text.isEmpty()) return Text;
    if (ListItem && IsMP3File(ListItem->FileName) && !DisplayString.isEmpty()) {
        // This fills the list item's empty title and artist for good, not just for this caption.
        FillNamesFromFileName(*ListItem);
        return FormatDisplayString(DisplayString, *ListItem);
    }
    if (!PlayerItem) return QString();
    // Only a file or a CD track has a name to show; other kinds give an empty text.
    switch (PlayerItem->Kind) {
    case mtFile:
        return FileNameWithoutFolderAndExt(PlayerItem->FileName);
    case mtCDTrack:
        return PlayerItem->Name;
    default:
        return QString();
    }
}

// Example: while playing, "Song" gives "Song - " followed by the program's title; when not
// playing, the caption is the title alone.
QString MainCaption(bool Playing, const QString& DisplayText) {
    return Playing ? DisplayText + QStringLiteral(" - ") + kAppTitle : kAppTitle;
}

// Every text starts with a space, as the panels' other texts do. Info is used only while
// searching.
QString StatusText(TStatus Status, const QString& Info) {
    switch (Status) {
    case stReady:
        return kReady;
    case stSearching:
        return QStringLiteral(" Press Esc to abort... Searching ") + Info + QStringLiteral("...");
    case stReadingFolder:
        return QStringLiteral(" Reading folder...");
    case stAdding:
        return QStringLiteral(" Adding items...");
    case stRemoving:
        return QStringLiteral(" Removing items...");
    case stSorting:
        return QStringLiteral(" Sorting list...");
    case stSaving:
        return QStringLiteral(" Saving Play List...");
    case stOpening:
        return QStringLiteral(" Opening Play List...");
    case stRearranging:
        return QStringLiteral(" Rearranging items...");
    case stCalculatingLength:
        return QStringLiteral(" Press Esc to abort... Calculating length of list...");
    case stFixingTags:
        return QStringLiteral(" Fixing tags...");
    default:
        return QString();
    }
}

// A Whole of zero or less gives 0, so there is no division by zero. A negative Part is rounded by
// its magnitude and then negated, so -1 of 3 gives exactly minus what 1 of 3 gives.
int PositionPercent(qint64 Part, qint64 Whole) {
    if (Whole <= 0) return 0;
    if (Part < 0) return -static_cast<int>(RoundedQuotient(-Part * 100, Whole));
    return static_cast<int>(RoundedQuotient(Part * 100, Whole));
}

// --- The status display --------------------------------------------------------------------

MainStatus::MainStatus(QWidget* Window, TPlayer& Player, const TPreferences& Preferences)
    : QObject(Window), FWindow(Window), FPlayer(Player), FPreferences(Preferences) {
    // Panels are added in this order: length, position and remaining at 130 wide each, a gauge 75
    // wide, then a text panel of width 0 that ellipsizes its text.
    StatusBar = new PanelStatusBar(Window);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFont(QFont(QStringLiteral("Arial"), 8));
    StatusBar->AddPanel(StatusPanelKind::Text, 130, kLength + kNotAvailable);
    StatusBar->AddPanel(StatusPanelKind::Text, 130, kPosition + kNotAvailable);
    StatusBar->AddPanel(StatusPanelKind::Text, 130, kRemaining + kNotAvailable);
    StatusBar->AddPanel(StatusPanelKind::Gauge, 75);
    StatusBar->AddPanel(StatusPanelKind::EllipsisText, 0, kReady);
    // The gauge starts indeterminate and disabled; ChangeStatus enables it only for a status other
    // than ready that shows a message.
    StatusBar->SetGaugeIndeterminate(kGaugePanel);
    StatusBar->Gauge(kGaugePanel)->setEnabled(false);

    mpcLength = MakeScopeButton(ssLength);
    mpcLength->setObjectName(QStringLiteral("mpcLength"));
    mpcPosition = MakeScopeButton(ssPosition);
    mpcPosition->setObjectName(QStringLiteral("mpcPosition"));
    mpcRemaining = MakeScopeButton(ssRemaining);
    mpcRemaining->setObjectName(QStringLiteral("mpcRemaining"));
    // The percent button shares the position state but is placed on no panel; clicking the
    // position label toggles it.
    mpcPercent = MakeScopeButton(ssPosition);
    mpcPercent->setObjectName(QStringLiteral("mpcPercent"));
    StatusBar->PlaceAtRightEnd(kLengthPanel, mpcLength);
    StatusBar->PlaceAtRightEnd(kPositionPanel, mpcPosition);
    StatusBar->PlaceAtRightEnd(kRemainingPanel, mpcRemaining);
    connect(StatusBar, &PanelStatusBar::PanelClick, this,
            [this](int Panel) { StatusBarPanelClick(Panel); });

    lblPosition = new QLabel(kNotAvailable, Window);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    lblPosition->setFixedWidth(40);
    lblPosition->setAlignment(Qt::AlignCenter);
    // QLabel has no click signal, so its releases are caught by this object's event filter.
    lblPosition->installEventFilter(this);

    // Hints reach the window as status-tip events; they go to the text panel.
    Window->installEventFilter(this);
}

MainStatus::~MainStatus() = default;

TTAVSpeedButton* MainStatus::MakeScopeButton(TItemState State) {
    auto* button = new TTAVSpeedButton(FWindow);
    button->SetState(State);
    button->OnGetPLChecked = [this](QObject* Sender, bool& Checked) {
        GetPLChecked(Sender, Checked);
    };
    button->OnSetPLChecked = [this](QObject* Sender, bool Checked) {
        SetPLChecked(Sender, Checked);
    };
    return button;
}

void MainStatus::SetPositionLabel(QLabel* Label) {
    // A null label, or the current one, is ignored. Otherwise the old label is deleted and the new
    // one gets the filter.
    if (!Label || Label == lblPosition) return;
    delete lblPosition;
    lblPosition = Label;
    lblPosition->installEventFilter(this);
}

void MainStatus::SetTrayIcon(TZRRxTrayIcon* Tray) {
    FTray = Tray;
}

TPlayList* MainStatus::GetPlayingOrActivePL() {
    // The playing list is preferred; either callback may be unset, and then nullptr is the answer.
    if (GetPlayingPL)
        if (TPlayList* playing = GetPlayingPL()) return playing;
    return GetActivePL ? GetActivePL() : nullptr;
}

// --- Status changes and hints ----------------------------------------------------------------

void MainStatus::ChangeStatus(PanelStatusBar* Bar, TStatus Status, TStatus PreviousStatus,
                              const QString& Info, int Progress, bool ShowMsg, int GaugePanel,
                              int TextPanel) {
    // A null bar raises ETAVError before anything changes.
    if (!Bar)
        throw ETAVError(QStringLiteral("TfrmMain.ChangeStatus: The status bar passed is nil"));
    if (ShowMsg) Bar->SetPanelText(TextPanel, StatusText(Status, Info));

    // Searching and measuring can be cancelled with Esc: while they run only Esc reaches the
    // window, through its key preview.
    const bool busy = Status == stSearching || Status == stCalculatingLength;
    FWindow->setEnabled(!busy);
    if (GetPalette)
        if (PaletteStatusView* palette = GetPalette()) palette->SetBusy(busy);

    if (QProgressBar* gauge = Bar->Gauge(GaugePanel)) {
        // Progress -1 means indeterminate; any other value is shown as a percentage.
        gauge->setEnabled(Status != stReady && ShowMsg);
        if (Progress == -1)
            Bar->SetGaugeIndeterminate(GaugePanel);
        else
            Bar->SetGaugePercent(GaugePanel, Progress);
    }

    // With the matching preference, a play list starting to open stops what plays. When opening
    // ends (status opening, then ready), playback starts if StartPlaying is set.
    if (Status == stOpening && FPreferences.WhenOpeningPlayList && FPlayer.IsPlaying() &&
        RunStopAction)
        RunStopAction();
    if (Status == stReady && PreviousStatus == stOpening && FPreferences.StartPlaying &&
        RunPlayAction)
        RunPlayAction();
}

void MainStatus::StatusChange(QObject* Sender, TStatus Status, const QString& Info, int Progress,
                              bool ShowMsg) {
    // A sender that is not a list counts as coming from ready, so the start-playing step never
    // runs for it.
    const auto* list = qobject_cast<TPlayList*>(Sender);
    ChangeStatus(StatusBar, Status, list ? list->PrevStatus() : TStatus(stReady), Info, Progress,
                 ShowMsg, kGaugePanel, kTextPanel);
}

void MainStatus::ShowHint(const QString& Hint) {
    // An empty hint puts back " Ready"; other hints get the leading space that the panel texts
    // use.
    StatusBar->SetPanelText(kTextPanel, Hint.isEmpty() ? kReady : QStringLiteral(" ") + Hint);
}

bool MainStatus::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FWindow && Event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(Event)->tip());
        // Returning true consumes the status tip, so no other handler shows it as well.
        return true;
    }
    if (Watched == lblPosition && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
        lblPosition->rect().contains(static_cast<QMouseEvent*>(Event)->position().toPoint())) {
        GuardHandler([this] { lblPositionClick(); });
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

// --- Caption -------------------------------------------------------------------------------------

void MainStatus::UpdateCaption(const QString& Text) {
    TPlayList* playing = GetPlayingPL ? GetPlayingPL() : nullptr;
    // The caption shows what plays while the player plays, or while the playing list's document is
    // in an interval.
    const bool showing = FPlayer.IsPlaying() || (playing && playing->Document()->InInterval());
    if (showing) {
        TTAVObject* current = nullptr;
        if (Text.isEmpty() && playing) {
            TTAVList* list = playing->GetList();
            current = list->PlayingObject();
            // The tag is read once, when the display string first needs it.
            if (current && !current->TagLoaded && IsMP3File(current->FileName) &&
                !FPreferences.DisplayString.isEmpty()) {
                const TTAVObjectRef held(current);
                // The tag is loaded by index; an item no longer in its list (index -1) is skipped.
                const int index = list->IndexOf(current);
                if (index >= 0) playing->LoadTagInfo(index);
            }
        }
        // When nothing shows, DisplayText keeps its last value. The caption is then the title
        // alone, but the palette label still gets the old text.
        DisplayText =
            PlayingDisplayText(Text, FPreferences.DisplayString, current, FPlayer.TAVObject());
    }
    const QString caption = MainCaption(showing, DisplayText);
    FWindow->setWindowTitle(caption);
    if (FTray) FTray->SetHint(caption);
    if (PaletteStatusView* palette = GetPalette ? GetPalette() : nullptr)
        if (QLabel* info = palette->InfoLabel())
            info->setText(EllipsizeText(info->width(), info->fontMetrics(),
                                        QStringLiteral(" ") + DisplayText));
}

void MainStatus::ShowPlayCaption(const QString&, const QString& Text) {
    // While playing, the given text is ignored and the display string decides; otherwise Text is
    // shown as given.
    UpdateCaption(FPlayer.IsPlaying() ? QString() : Text);
}

void MainStatus::SetTimePanel(int Panel, const QString& Text) {
    StatusBar->SetPanelText(Panel, Text);
}

// --- Scope buttons ------------------------------------------------------------------------------

TWholeListCounters MainStatus::FlagOf(QObject* Sender, const char* Routine) const {
    // Maps each scope button to its counter bit; any other sender raises an error naming Routine.
    if (Sender == mpcLength) return wcLength;
    if (Sender == mpcPosition) return wcPosition;
    if (Sender == mpcRemaining) return wcRemaining;
    if (Sender == mpcPercent) return wcPercent;
    throw ETAVError(QStringLiteral("TfrmMain.%1: An unknown Sender was encountered")
                        .arg(QLatin1String(Routine)));
}

void MainStatus::GetPLChecked(QObject* Sender, bool& Checked) {
    const TWholeListCounters flag = FlagOf(Sender, "GetPLChecked");
    const TPlayList* list = GetPlayingOrActivePL();
    // With no list, every button reads as unchecked.
    Checked = list && (list->WholeListCounters & flag);
}

void MainStatus::SetPLChecked(QObject* Sender, bool Checked) {
    const TWholeListCounters flag = FlagOf(Sender, "SetPLChecked");
    TPlayList* list = GetPlayingOrActivePL();
    if (!list) return;
    if (Checked)
        list->WholeListCounters |= flag;
    else
        list->WholeListCounters &= ~flag;
    // The position timer runs at once while a list plays, so the panels show the new scope without
    // waiting for the next tick.
    if (GetPlayingPL && GetPlayingPL() && RunPositionTimer) RunPositionTimer();
}

void MainStatus::StatusBarPanelClick(int Panel) {
    // Clicks on the gauge panel or the text panel do nothing.
    switch (Panel) {
    case kLengthPanel:
        mpcLength->ToggleChecked();
        break;
    case kPositionPanel:
        mpcPosition->ToggleChecked();
        break;
    case kRemainingPanel:
        mpcRemaining->ToggleChecked();
        break;
    default:
        break;
    }
}

void MainStatus::lblPositionClick() {
    mpcPercent->ToggleChecked();
}

void MainStatus::ResetListCounters() {
    // All counter bits are cleared together; the buttons are then redrawn so they show the cleared
    // state.
    if (TPlayList* list = GetPlayingOrActivePL()) list->WholeListCounters = 0;
    RefreshCounterButtons();
}

void MainStatus::RefreshCounterButtons() {
    for (TTAVSpeedButton* button : {mpcLength, mpcPosition, mpcRemaining, mpcPercent})
        button->UpdateGlyph();
}

void MainStatus::OrganizeCalculateTotalLengthExecute() {
    // Every item of the active list whose length is not known yet is measured first, with the
    // progress on the status bar and Esc to stop it; the box then tells where the total shows.
    // The window goes on meanwhile; a list closed before its lengths are in shows no box.
    if (TPlayList* list = GetActivePL ? GetActivePL() : nullptr; list && list->IsMediaLocation()) {
        // The QPointer turns into null if this object is destroyed before the lengths are known,
        // and the callback then shows nothing.
        const QPointer<MainStatus> self(this);
        list->WhenLengthsKnown([self] {
            if (self) self->ShowCalculateLengthHint();
        });
        return;
    }
    ShowCalculateLengthHint();
}

void MainStatus::ShowCalculateLengthHint() {
    const int answer = MessageDlg(
        QStringLiteral("Use the buttons on the status bar to calculate the length of the Play "
                       "List. \r\nYou can also show the position relative to the entire Play "
                       "List using these \r\nbuttons.\r\n\r\nWould you like to read more about "
                       "this?"),
        mtInformation, mbYes | mbNo, kCalculateLengthHelp);
    // Yes opens the help at the same context the box was given.
    if (answer == mrYes) HelpContext(kCalculateLengthHelp);
}
