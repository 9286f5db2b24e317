// The preferences dialog between its controls and the settings record, and the handlers that
// keep the pages consistent while the user works on them.
#include "shell/preferences/PreferencesDialog.h"

#include "base/ColorButton.h"
#include "base/FileNameEdit.h"
#include "base/GrapChg.h"
#include "base/LnkLabel.h"
#include "base/TAVError.h"
#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "shell/mainwindow/MainSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <initializer_list>

namespace {

// Each moves one member between the record and its control: Save stores the control into the
// member, else the control shows the member.

void Ticked(bool Save, QAbstractButton* Box, bool& Member) {
    if (Save)
        Member = Box->isChecked();
    else
        Box->setChecked(Member);
}

void Text(bool Save, QLineEdit* Edit, QString& Member) {
    if (Save)
        Member = Edit->text();
    else
        Edit->setText(Member);
}

void Text(bool Save, FileNameEdit* Edit, QString& Member) {
    // The file name edit hands over its inner line edit, so the path is stored exactly as typed.
    Text(Save, Edit->Edit(), Member);
}

// An editable combo box: its text, whether or not the list holds it.
void Text(bool Save, QComboBox* Box, QString& Member) {
    if (Save)
        Member = Box->currentText();
    else
        Box->setEditText(Member);
}

void Position(bool Save, QSlider* Bar, int& Member) {
    if (Save)
        Member = Bar->value();
    else
        Bar->setValue(Member);
}

void Whole(bool Save, QSpinBox* Spin, int& Member) {
    if (Save)
        Member = Spin->value();
    else
        Spin->setValue(Member);
}

// Milliseconds shown as seconds with three decimals.
void Seconds(bool Save, QDoubleSpinBox* Spin, int& Milliseconds) {
    if (Save)
        Milliseconds = qRound(Spin->value() * 1000);
    else
        Spin->setValue(Milliseconds / 1000.0);
}

void Colour(bool Save, ColorButton* Button, TColor& Member) {
    if (Save)
        Member = Button->Color();
    else
        Button->SetColor(Member);
}

// One box per member of the set, in member order; storing starts from the empty set.
void Members(bool Save, std::initializer_list<QAbstractButton*> Boxes, TPlayModes& Set) {
    // Clearing first means that a box left unticked removes its member from the set.
    if (Save) Set.reset();
    // member is the bit position, so the order of the boxes has to follow the order of the set's
    // members, as in the loop, random and auto play call in ProcessPrefs.
    std::size_t member = 0;
    for (QAbstractButton* box : Boxes) {
        if (Save)
            Set.set(member, box->isChecked());
        else
            box->setChecked(Set.test(member));
        ++member;
    }
}

void Members(bool Save, std::initializer_list<QAbstractButton*> Boxes, TFontStyles& Set) {
    // The boxes are paired with this table by position: bold, italic, underline, strikeout.
    static const TFontStyles styles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    if (Save) Set = 0;
    const TFontStyles* style = styles;
    for (QAbstractButton* box : Boxes) {
        if (Save) {
            if (box->isChecked()) Set |= *style;
        } else {
            // Any overlap of the set with the style ticks the box.
            box->setChecked(Set & *style);
        }
        ++style;
    }
}

void Untick(QRadioButton* Radio) {
    // A button of an exclusive group can only be unticked with the group's rule off.
    Radio->setAutoExclusive(false);
    Radio->setChecked(false);
    // Turning the rule back on keeps the user's clicks exclusive.
    Radio->setAutoExclusive(true);
}

// Radio buttons for the values 0, 1, 2, ...: showing ticks the button of the value and no other;
// storing takes the first ticked button and keeps the member when none is.
void Choice(bool Save, std::initializer_list<QRadioButton*> Radios, std::uint8_t& Member) {
    std::uint8_t value = 0;
    for (QRadioButton* radio : Radios) {
        // For example, with Location, PlayList and Folder and only Folder ticked, Member becomes
        // 2.
        if (Save && radio->isChecked()) {
            Member = value;
            return;
        }
        if (!Save) {
            // With Member 1 only PlayList stays ticked; a value at or past the number of buttons
            // leaves every button unticked.
            if (value == Member)
                radio->setChecked(true);
            else
                Untick(radio);
        }
        ++value;
    }
}

// Two radio buttons for one switch: Yes shows it on, No off; storing reads Yes.
void Either(bool Save, QRadioButton* Yes, QRadioButton* No, bool& Member) {
    if (Save) {
        Member = Yes->isChecked();
    } else {
        Yes->setChecked(Member);
        // No is set as well, because in an exclusive group unticking a checked Yes alone does not
        // take effect; ticking No does.
        No->setChecked(!Member);
    }
}

// The drive list: showing selects the entry of the member. A drive that is not there now (a
// removed drive) is listed all the same, so that OK without a change keeps it.
void Drive(bool Save, QComboBox* Drives, QString& Member) {
    if (Save) {
        // With an empty list this stores an empty text.
        Member = Drives->currentText();
        return;
    }
    // The match is exact and case-sensitive.
    int index = Drives->findText(Member, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !Member.isEmpty()) {
        Drives->addItem(Member);
        index = Drives->count() - 1;
    }
    // An empty member leaves index at −1, so no entry is selected.
    Drives->setCurrentIndex(index);
}

// The samples of the display string, one per link of the samples label.
const QString kSamples[] = {
    QStringLiteral("%title% - %artist%"),
    QStringLiteral("Playing \"%title%\" by %artist% from %album%, released in %year%"),
    QStringLiteral("%name% (%artist%)"),
};

} // namespace

QString TfrmPref::DisplayStringSamplesCaption() {
    // The click handler indexes kSamples by the link's number, so the links have to stay in this
    // order.
    return QStringLiteral("<LINK>Sample 1:</LINK> <I>") + kSamples[0] +
           QStringLiteral("</I><BR><LINK>Sample 2:</LINK> <I>") + kSamples[1] +
           QStringLiteral("</I><BR><LINK>Sample 3:</LINK> <I>") + kSamples[2] +
           QStringLiteral("</I>");
}

void TfrmPref::ProcessPrefs(bool Save) {
    // P refers to the host's own record, so storing writes straight into it.
    TPreferences& P = FHost.Prefs();
    // The same list of calls serves both directions, so every control added here is loaded and
    // stored alike.
    Ticked(Save, cbxWelcomeScreen, P.ShowWelcomeScreen);
    Ticked(Save, cbxTips, P.ShowTips);
    Text(Save, fneMixer, P.Mixer);
    Ticked(Save, cbxUseTray, P.TrayEnabled);
    Ticked(Save, cbxMinimizeToTray, P.MinimizeToTray);
    Ticked(Save, cbxFlatButtons, P.FlatButtons);
    Text(Save, fneMainWindowBitmap, P.MainBackground);
    Text(Save, fneFloatingPalBitmap, P.FloatingPaletteBackground);
    Position(Save, tbrRed, P.DividerRed);
    Position(Save, tbrGreen, P.DividerGreen);
    Position(Save, tbrBlue, P.DividerBlue);
    Ticked(Save, cbxStartPlaying, P.StartPlaying);
    Ticked(Save, cbxGridLines, P.GridLines);
    Ticked(Save, cbxRowSelect, P.RowSelect);
    Ticked(Save, cbxFlatScrollBars, P.FlatScrollBars);
    // The member is true while Horizontally is ticked.
    Either(Save, rbtnHorizontally, rbtnVertically, P.StackHorisontally);
    Seconds(Save, speInterval, P.IntervalValue);
    Ticked(Save, cbxInterval, P.IntervalEnabled);
    Ticked(Save, cbxOpeningPlayLists, P.WhenOpeningPlayList);
    Ticked(Save, cbxEncounteringErrors, P.WhenEncounteringErrors);
    Ticked(Save, cbxAttemptToKeepPlaying, P.AttemptToKeepPlaying);
    // StartupOption is 0 for Location, 1 for PlayList and 2 for Folder.
    Choice(Save, {rbtnLocation, rbtnPlayList, rbtnFolder}, P.StartupOption);
    if (Save)
        P.DefaultLocation = PLComboBox->GetSelectedLocation();
    else
        PLComboBox->SelectLocation(P.DefaultLocation);
    Text(Save, fnePlayList, P.DefaultPlayList);
    Text(Save, fneFolder, P.DefaultFolder);
    Members(Save, {cbxLoopPlayList, cbxRandomPlay, cbxAutoPlay}, P.DefaultPlayMode);
    Members(Save, {cbxNormalBold, cbxNormalItalic, cbxNormalUnderline, cbxNormalStrikeOut},
            P.NormalStyle);
    Colour(Save, cbtnNormal, P.NormalColor);
    Members(Save, {cbxPlayingBold, cbxPlayingItalic, cbxPlayingUnderline, cbxPlayingStrikeOut},
            P.PlayingStyle);
    Colour(Save, cbtnPlaying, P.PlayingColor);
    Members(Save, {cbxPlayedBold, cbxPlayedItalic, cbxPlayedUnderline, cbxPlayedStrikeOut},
            P.PlayedStyle);
    Colour(Save, cbtnPlayed, P.PlayedColor);
    Text(Save, cbxFont, P.FontName);
    Whole(Save, speFont, P.FontSize);
    Ticked(Save, cbxDisplayContentsOfCDIfPlaying, P.ShowCDIfPlayingAtStartup);
    Ticked(Save, cbxStopPlaybackOnExit, P.StopPlayingOnExit);
    Ticked(Save, cbxStopPlaybackWhenBrowsing, P.StopPlayingWhenBrowsing);
    // Loading may add an entry to the drive list; see Drive.
    Drive(Save, cbxDrives, P.DriveToUse);
    Ticked(Save, cbxCDDBAutoConnect, P.CDDBAutoConnect);
    Whole(Save, spePort, P.Port);
    Text(Save, edtPassword, P.Password);
    Ticked(Save, cbxStartServerAutomatically, P.AutoStart);
    Ticked(Save, cbxLogPlayOps, P.LogPlayOps);
    Ticked(Save, cbxLogErrors, P.LogErrors);
    Text(Save, edtDisplayString, P.DisplayString);
    // Shortcuts come last; on storing they may first assign a typed key, which can show the
    // conflict question.
    ProcessShortCuts(Save);
}

void TfrmPref::LoadPrefs() {
    ProcessPrefs(false);
    // After loading, a play list or folder selected in the combo is replaced by its parent
    // location.
    SyncPLComboBox();
    // The hint shows only when the host reports that the stored password could not be read;
    // otherwise it is cleared.
    edtPassword->setPlaceholderText(FHost.PasswordUnreadable()
                                        ? tr("The stored password could not be read; type it again")
                                        : QString());
}

void TfrmPref::SavePrefs() {
    ProcessPrefs(true);
    // File types are applied after the record has been filled.
    ApplyFileTypes();
}

// --- Enabling rules --------------------------------------------------------------------------

void TfrmPref::cbxUseTrayClick() {
    // Only the enabled state changes; the tick is still loaded and stored by ProcessPrefs.
    cbxMinimizeToTray->setEnabled(cbxUseTray->isChecked());
}

void TfrmPref::cbxIntervalClick() {
    speInterval->setEnabled(cbxInterval->isChecked());
}

void TfrmPref::cbxEncounteringErrorsClick() {
    // The inverse rule: the box is usable only while cbxEncounteringErrors is unticked.
    cbxAttemptToKeepPlaying->setEnabled(!cbxEncounteringErrors->isChecked());
}

// --- Divider ---------------------------------------------------------------------------------

void TfrmPref::ShowDividerPreview() {
    gcPreview->SetColorRed(tbrRed->value());
    gcPreview->SetColorGreen(tbrGreen->value());
    gcPreview->SetColorBlue(tbrBlue->value());
    // The picture is taken from the text of the main window bitmap box, not from the stored
    // record.
    const QString picture = fneMainWindowBitmap->Text();
    // A picture that cannot be read goes to the error box; the page shows without it.
    if (!picture.isEmpty()) LoadBackgroundPicture(*imgPreview, picture);
}

void TfrmPref::TrackBarChange(TZRTrackBar* Bar) {
    // A slider ignores a setValue to the value it already has, so with Synchronize ticked the bars
    // settle after one round of changes.
    if (cbxSynchronize->isChecked())
        for (TZRTrackBar* other : {tbrRed, tbrGreen, tbrBlue})
            if (other != Bar) other->setValue(Bar->value());
    // The last branch is the one that serves tbrBlue.
    if (Bar == tbrRed)
        gcPreview->SetColorRed(Bar->value());
    else if (Bar == tbrGreen)
        gcPreview->SetColorGreen(Bar->value());
    else
        gcPreview->SetColorBlue(Bar->value());
}

void TfrmPref::tbrRedChange() {
    TrackBarChange(tbrRed);
}

void TfrmPref::tbrGreenChange() {
    TrackBarChange(tbrGreen);
}

void TfrmPref::tbrBlueChange() {
    TrackBarChange(tbrBlue);
}

// --- Default play list -----------------------------------------------------------------------

void TfrmPref::SetupPLComboBox() {
    PLComboBox->SetRegKey(kRegistryRoot);
    // The callbacks pass the combo's CD queries on to the host.
    PLComboBox->SetOnGetCDDBData(this,
                                 [this](QObject*, QStringList*& List) { FHost.GetCDDBData(List); });
    PLComboBox->SetOnGetCDInfo(
        this, [this](QObject*, int& CDID, int& Tracks) { FHost.GetCDInfo(CDID, Tracks); });
}

void TfrmPref::DefPLRadioButtonClick(QObject* Sender) {
    // Any sender other than the three radios throws before any control's state has changed.
    const auto SenderControl = [this](QObject* Sender) -> QWidget* {
        if (Sender == rbtnLocation) return PLComboBox;
        if (Sender == rbtnPlayList) return fnePlayList;
        if (Sender == rbtnFolder) return fneFolder;
        throw ETAVError(QStringLiteral(
            "TfrmPref.DefPLRadioButtonClick -> SenderControl: Incompatible Sender passed"));
    };
    QWidget* control = SenderControl(Sender);
    // All three are disabled and then the sender's control is enabled, so exactly one of them is
    // usable afterwards.
    PLComboBox->setEnabled(false);
    fnePlayList->setEnabled(false);
    fneFolder->setEnabled(false);
    control->setEnabled(true);
    if (control == PLComboBox) SyncPLComboBox();
}

void TfrmPref::SyncPLComboBox() {
    const TLocationKind kind = PLComboBox->GetSelectedLocation();
    // Only plain locations stay selected; a play list or folder entry is moved up to its parent.
    if (IsPlayListLocation(kind) || IsFolderLocation(kind))
        PLComboBox->SelectLocation(ParentLocation(kind));
}

void TfrmPref::PLComboBoxChange() {
    const TLocationKind kind = PLComboBox->GetSelectedLocation();
    QString path;
    PLComboBox->GetSelectedPath(path);
    if (IsPlayListLocation(kind)) {
        // A play list entry with no path changes nothing, not even the radio.
        if (path.isEmpty()) return;
        fnePlayList->SetText(path);
        rbtnPlayList->setChecked(true);
    } else if (IsFolderLocation(kind)) {
        // A folder path is copied even when it is empty.
        fneFolder->SetText(path);
        rbtnFolder->setChecked(true);
    }
}

// --- Display string --------------------------------------------------------------------------

void TfrmPref::llbDisplayStringSamplesLinkClick(QObject*, const QString&, int LinkNumber) {
    // Link numbers outside the sample table are ignored.
    if (LinkNumber >= 0 && LinkNumber < static_cast<int>(std::size(kSamples)))
        edtDisplayString->setText(kSamples[LinkNumber]);
}

// --- CD drive --------------------------------------------------------------------------------

void TfrmPref::FillDrives() {
    QStringList drives;
    ListCDROMDrives(&drives);
    cbxDrives->addItems(drives);
    // Run after loading, this would replace the drive that Drive had selected.
    cbxDrives->setCurrentIndex(drives.isEmpty() ? -1 : 0);
}
