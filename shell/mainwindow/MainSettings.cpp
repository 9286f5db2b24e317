/*
 * Loads, saves and applies the main window's preferences, which are kept in a registry-style ini
 * store under the preferences key. Transfer moves each value in the direction of the call, so
 * loading and saving share one list of names, sections, defaults and ranges. LoadSaveSettings runs
 * TransferPreferences and then TransferWindowState, and on a load ApplySettings passes the values
 * on to the panes, bars, menus, tray, tips, server and player through the SettingsParts. The pane
 * helpers capture and restore a list's location, file, filter, modes and view. The remote password
 * is stored protected, and while the stored one cannot be read the server is kept from starting.
 */
#include "shell/mainwindow/MainSettings.h"

#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/files/RegularFile.h"
#include "platform/settings/DataProtection.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QStandardPaths>
#include <climits>
#include <functional>

const QString kRegistryRoot = QStringLiteral("Software\\Orsvik\\Tavelin");

// Entries are separated by semicolons and end with one. This is the browser pane's first-run
// filter.
const QString kMediaFilterList = QStringLiteral(
    "*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.mpg;*.mpeg;*.mpe;*.m1v;*.mp2v;"
    "*.mpv2;*.mpa;*.dat;*.mp1;*.mp2;*.mp3;*.avi;*.ivf;*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;"
    "*.mov;*.qt;*.rm;*.ram;*.tav;*.m3u;");

namespace {

// Sections of the preferences key.
const QString sPlayList = QStringLiteral("Play List");
const QString sGeneral = QStringLiteral("General");
const QString sInterval = QStringLiteral("Interval");
const QString sFont = QStringLiteral("Font");
const QString sBackgrounds = QStringLiteral("Backgrounds");
const QString sDivider = QStringLiteral("Divider");
const QString sTray = QStringLiteral("Tray");
const QString sLogs = QStringLiteral("Logs");
const QString sInterruptPlayback = QStringLiteral("Interrupt Playback");
const QString sDynamicDefaults = QStringLiteral("Dynamic Play List Defaults");
const QString sCDAudio = QStringLiteral("CD Audio");
const QString sInternetControl = QStringLiteral("Internet Control");
const QString sShortcuts = QStringLiteral("Shortcuts");
const QString sPlayListControl = QStringLiteral("Play List Control");
const QString sBrowserControl = QStringLiteral("Browser Control");
const QString sToolbars = QStringLiteral("Toolbars");

// The home folder, ending with a trailing separator. It is the default for the browser pane and
// for the open and save folders.
QString HomeFolder() {
    return IncludeTrailingBackslash(QDir::homePath());
}

// When the system names no music folder, the empty location falls back to the home folder.
QString MusicFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() ? HomeFolder() : IncludeTrailingBackslash(music);
}

// A shipped picture's full name, or "" when it is not there.
QString ShippedPicture(const QString& Name) {
    // Only a regular file counts, so a folder that carries the picture's name also gives "".
    const QString path = BackgroundPicturesFolder() + Name;
    return QFileInfo(path).isFile() ? path : QString();
}

// A set stored as one "0" or "1" per member, the member of bit i at place i.
QString SetText(unsigned long Bits, int Count) {
    // Example: Bits 6 (binary 110) with Count 3 gives "011": bit 0 is clear, and bits 1 and 2 are
    // set.
    QString text(Count, u'0');
    for (int i = 0; i < Count; ++i)
        if (Bits & (1ul << i)) text[i] = u'1';
    return text;
}

// A text of another length is the empty set; any character but "1" is an absent member.
unsigned long SetFromText(const QString& Text, int Count) {
    // Example: "011" with Count 3 gives 6, while "01" or "0110" gives 0 because the length is
    // wrong.
    if (Text.size() != Count) return 0;
    unsigned long bits = 0;
    for (int i = 0; i < Count; ++i)
        if (Text[i] == u'1') bits |= 1ul << i;
    return bits;
}

} // namespace

// Looks first for a pictures folder under share beside the program, then for one a level up. The
// first one that exists is returned with a trailing separator; when neither exists, the program's
// own folder is returned.
QString BackgroundPicturesFolder() {
    const QString program = GetSystemDir();
    for (const QString& candidate :
         {program + QStringLiteral("share/tavelin/pictures"),
          QDir::cleanPath(program + QStringLiteral("../share/tavelin/pictures"))})
        if (QFileInfo(candidate).isDir()) return IncludeTrailingBackslash(candidate);
    return program;
}

// Throws EFOpenError when the file cannot be read. When the file is read but holds no picture, the
// earlier picture is kept.
void LoadBackgroundPicture(TTiledBitmap& Picture, const QString& FileName) {
    // An empty name clears the picture without touching any file.
    if (FileName.isEmpty()) {
        Picture.SetBitmap(QPixmap());
        return;
    }
    QByteArray bytes;
    QString why;
    if (ReadRegularFile(FileName, bytes, &why) != RegularFileResult::Read) {
        // A full stop is added so the reason ends as a sentence in the message.
        if (!why.endsWith(u'.')) why += u'.';
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, why));
    }
    // A file that is read but holds no picture the program knows is passed over in silence.
    QPixmap picture;
    if (picture.loadFromData(bytes)) Picture.SetBitmap(picture);
    // Called whether or not the data held a picture, so the bitmap is redrawn in both cases.
    Picture.update();
}

// --- Panes -----------------------------------------------------------------------------------

PaneState PlayListPaneDefaults() {
    // A first-run play-list pane: a new, unnamed play list that shows every file and plays on its
    // own.
    PaneState state;
    state.Location = lkNewPlayList;
    state.Filter = QStringLiteral("*.*;");
    state.PlayMode = PlayModes({pmAutoPlay});
    return state;
}

// A first-run browser pane: the home folder, filtered to media files.
PaneState BrowserPaneDefaults() {
    PaneState state;
    state.Location = lkFolder;
    state.FileName = HomeFolder();
    state.Filter = kMediaFilterList;
    return state;
}

// Returns true when LoadColumns found stored column widths under Key and Section. An exception
// from any step still closes the update bracket before it reaches the caller.
bool ApplyPaneState(TPlayList& List, const PaneState& State, const QString& Key,
                    const QString& Section) {
    bool widthsStored = false;
    List.BeginUpdate();
    try {
        TLocationKind kind = State.Location;
        // A favourite or ordinary play-list location with no file name on the list falls back to a
        // new play list.
        if (List.FileName().isEmpty() && (kind == lkFavoritePlayList || kind == lkPlayList))
            kind = lkNewPlayList;
        // Inside the bracket: nothing is produced before the whole state is in place.
        List.SetLocation(kind);
        // A new play list has no file: its request has already emptied the name.
        if (kind != lkNewPlayList) List.SetFileName(State.FileName);
        List.CDID = State.CDID;
        List.SetFilter(State.Filter);
        // Straight into the fields: setting them here must not start or stop anything.
        List.Document()->SetLoopMode(State.LoopMode);
        List.Document()->SetPlayMode(State.PlayMode);
        List.SetViewStyle(State.ViewStyle);
        widthsStored = List.LoadColumns(Key, Section);
    } catch (...) {
        // The bracket opened by BeginUpdate is closed on the failing path too, so the list does
        // not stay in update mode.
        List.EndUpdate(true);
        throw;
    }
    List.EndUpdate(true);
    return widthsStored;
}

// Reads back the same fields ApplyPaneState sets, except the columns, which are saved separately.
PaneState CapturePaneState(const TPlayList& List) {
    PaneState state;
    state.Location = List.GetLocation();
    state.FileName = List.FileName();
    state.CDID = List.CDID;
    state.Filter = List.Filter();
    state.LoopMode = List.Document()->LoopMode();
    state.PlayMode = List.Document()->PlayMode();
    state.ViewStyle = List.ViewStyle();
    return state;
}

// --- The typed readers and writers -----------------------------------------------------------

// Each moves one value between a member and the store, in the direction of the transfer.
class MainSettings::Transfer {
public:
    // Save chooses the direction once for the whole transfer: true writes members to Ini, false
    // reads them from it.
    Transfer(TRegIniFile& Ini, bool Save) : FIni(Ini), FSave(Save) {}
    bool Saving() const { return FSave; }
    TRegIniFile& Ini() { return FIni; }

    void Bool(bool& Member, const QString& Name, const QString& Section, bool Default) {
        // Written as a bool but read as an integer, so any stored non-zero number loads as true.
        if (FSave)
            FIni.WriteBool(Section, Name, Member);
        else
            Member = FIni.ReadInteger(Section, Name, Default ? 1 : 0) != 0;
    }

    // A number outside Min..Max is one the program cannot use: it reads as Default.
    void Integer(int& Member, const QString& Name, const QString& Section, int Default,
                 int Min = INT_MIN, int Max = INT_MAX) {
        if (FSave) {
            FIni.WriteInteger(Section, Name, Member);
            return;
        }
        const int value = FIni.ReadInteger(Section, Name, Default);
        // Example: a stored port of 0 with Min 1 loads as the default 4800, while 80 is kept.
        Member = value < Min || value > Max ? Default : value;
    }

    void Color(TColor& Member, const QString& Name, const QString& Section, TColor Default) {
        // No range is given, so any stored colour number loads unchanged.
        Integer(Member, Name, Section, Default);
    }

    // The low 8 bits of the number are kept; a value above Max reads as Default.
    template <typename T>
    void Byte(T& Member, const QString& Name, const QString& Section, T Default, int Max = 255) {
        if (FSave) {
            FIni.WriteInteger(Section, Name, static_cast<int>(Member));
            return;
        }
        // The value is masked before the range check. Example: 258 becomes 2 and is kept when Max
        // is 2, 3 loads as Default, and -1 becomes 255, which is above Max, so it also loads as
        // Default.
        const int value = FIni.ReadInteger(Section, Name, static_cast<int>(Default)) & 0xFF;
        Member = value > Max ? Default : static_cast<T>(value);
    }

    void String(QString& Member, const QString& Name, const QString& Section,
                const QString& Default) {
        if (FSave)
            FIni.WriteString(Section, Name, Member);
        else
            Member = FIni.ReadString(Section, Name, Default);
    }

    // For defaults that cost something to find (the CD drive, the shipped pictures): asked only
    // when the value is missing.
    void String(QString& Member, const QString& Name, const QString& Section,
                const std::function<QString()>& Default) {
        // When the value exists, the plain reader is used and its empty default is never reached.
        // Default() runs only on a load that finds no value.
        if (FSave || FIni.ValueExists(Section, Name))
            String(Member, Name, Section, QString());
        else
            Member = Default();
    }

    void PlayModes(TPlayModes& Member, const QString& Name, const QString& Section,
                   TPlayModes Default) {
        // The member is turned into bits first, so a save writes its current modes. Play modes
        // take three places and font styles four.
        unsigned long bits = Member.to_ulong();
        Set(bits, 3, Name, Section, Default.to_ulong());
        Member = TPlayModes(bits);
    }

    void FontStyles(TFontStyles& Member, const QString& Name, const QString& Section,
                    TFontStyles Default) {
        unsigned long bits = Member;
        Set(bits, 4, Name, Section, Default);
        Member = static_cast<TFontStyles>(bits);
    }

    void Point(TPackedPoint& Member, const QString& Name, const QString& Section) {
        // Both halves of the point travel as one integer, packed with LongFromPoint and unpacked
        // with PointFromLong.
        int value = LongFromPoint(Member);
        Integer(value, Name, Section, -1);
        Member = PointFromLong(value);
    }

private:
    void Set(unsigned long& Bits, int Count, const QString& Name, const QString& Section,
             unsigned long Default) {
        if (FSave)
            FIni.WriteString(Section, Name, SetText(Bits, Count));
        else
            Bits = SetFromText(FIni.ReadString(Section, Name, SetText(Default, Count)), Count);
    }

    TRegIniFile& FIni;
    bool FSave;
};

// --- Loading and saving ----------------------------------------------------------------------

MainSettings::MainSettings(TPreferences& Prefs, const std::vector<TShortCut>& DefaultShortCuts,
                           SettingsParts Parts, QString RegistryRoot)
    : Prefs(Prefs), DefaultShortCuts(DefaultShortCuts), Parts(Parts),
      FRegistryRoot(std::move(RegistryRoot)) {}

QString MainSettings::PreferencesKey() const {
    // A separator is added only when the root lacks one. Example: "A" and "A\" both give
    // "A\Preferences".
    return FRegistryRoot + (FRegistryRoot.endsWith(u'\\') ? QString() : QStringLiteral("\\")) +
           QStringLiteral("Preferences");
}

void MainSettings::LoadSaveSettings(bool Save) {
    TPreferences& P = Prefs;
    // Before a save, the bars' current places are packed into the preferences so that the
    // window-state pass writes them.
    if (Save) {
        const auto packed = [this](ControlBar Bar) {
            const QPoint place = Parts.Bars.BarPosition(Bar);
            return PackPoint(place.x(), place.y());
        };
        P.StandardPos = packed(ControlBar::Standard);
        P.PositionPos = packed(ControlBar::Position);
        P.VolumePos = packed(ControlBar::Volume);
    }
    {
        // The ini object's scope ends before ApplySettings runs.
        TRegIniFile ini(PreferencesKey());
        Transfer V(ini, Save);
        // Measured before anything is transferred: FirstRun is true when the General section is
        // missing.
        P.FirstRun = !ini.SectionExists(sGeneral);
        TransferPreferences(V);
        TransferWindowState(V);
    }
    // Only a load is applied. A save leaves the window as it is.
    if (!Save) ApplySettings();
}

void MainSettings::SavePreferences() {
    // Writes only the preferences, without the window state, panes, columns or bar places.
    TRegIniFile ini(PreferencesKey());
    Transfer V(ini, true);
    TransferPreferences(V);
}

void MainSettings::TransferPreferences(Transfer& V) {
    TPreferences& P = Prefs;
    V.Bool(P.GridLines, QStringLiteral("GridLines"), sPlayList, false);
    V.Bool(P.RowSelect, QStringLiteral("RowSelect"), sPlayList, false);
    V.Bool(P.FlatScrollBars, QStringLiteral("FlatScrollBars"), sPlayList, false);
    V.Bool(P.StackHorisontally, QStringLiteral("StackHorisontally"), sPlayList, false);
    V.Bool(P.StartPlaying, QStringLiteral("StartPlaying"), sPlayList, false);
    V.Bool(P.ShowWelcomeScreen, QStringLiteral("ShowWelcomeScreen"), sGeneral, true);
    // Any interval of 0 or more is kept; a negative one loads as 1000.
    V.Integer(P.IntervalValue, QStringLiteral("Value"), sInterval, 1000, 0);
    V.Bool(P.IntervalEnabled, QStringLiteral("Enabled"), sInterval, false);
    // The default font is the one the lists' default column widths are made for.
    V.String(P.FontName, QStringLiteral("Name"), sFont, DefaultListFont().family());
    // A size below 1 loads as the default font's point size.
    V.Integer(P.FontSize, QStringLiteral("Size"), sFont, DefaultListFont().pointSize(), 1);
    // A style default of 0 is the empty set of font styles.
    V.FontStyles(P.NormalStyle, QStringLiteral("NormalStyle"), sFont, 0);
    V.Color(P.NormalColor, QStringLiteral("NormalColor"), sFont, clWindowText);
    V.FontStyles(P.PlayedStyle, QStringLiteral("PlayedStyle"), sFont, fsItalic);
    V.Color(P.PlayedColor, QStringLiteral("PlayedColor"), sFont, clWindowText);
    V.FontStyles(P.PlayingStyle, QStringLiteral("PlayingStyle"), sFont, fsBold);
    V.Color(P.PlayingColor, QStringLiteral("PlayingColor"), sFont, clWindowText);
    // The shipped picture is searched for only when no background is stored, and it stays "" when
    // the picture is not installed.
    V.String(P.MainBackground, QStringLiteral("Main"), sBackgrounds,
             [] { return ShippedPicture(QStringLiteral("Rainbow.jpg")); });
    V.String(P.FloatingPaletteBackground, QStringLiteral("Floating Palette"), sBackgrounds,
             [] { return ShippedPicture(QStringLiteral("Clouds.jpg")); });
    V.Integer(P.DividerRed, QStringLiteral("ColorRed"), sDivider, 80);
    V.Integer(P.DividerGreen, QStringLiteral("ColorGreen"), sDivider, 80);
    V.Integer(P.DividerBlue, QStringLiteral("ColorBlue"), sDivider, 80);
    V.Bool(P.FlatButtons, QStringLiteral("FlatButtons"), sGeneral, true);
    // An empty mixer command turns the mixer action off in ApplySettings.
    V.String(P.Mixer, QStringLiteral("Mixer"), sGeneral, QStringLiteral("pavucontrol"));
    V.Bool(P.TrayEnabled, QStringLiteral("Enabled"), sTray, true);
    V.Bool(P.MinimizeToTray, QStringLiteral("MinimizeToTray"), sTray, true);
    V.Bool(P.LogPlayOps, QStringLiteral("LogPlayOps"), sLogs, false);
    V.Bool(P.LogErrors, QStringLiteral("LogErrors"), sLogs, false);
    V.String(P.DisplayString, QStringLiteral("DisplayString"), sGeneral,
             QStringLiteral("%title% (%artist%)"));
    V.Bool(P.WhenEncounteringErrors, QStringLiteral("WhenEncounteringErrors"),
           sInterruptPlayback, true);
    V.Bool(P.AttemptToKeepPlaying, QStringLiteral("AttemptToKeepPlaying"), sInterruptPlayback,
           true);
    V.Bool(P.WhenOpeningPlayList, QStringLiteral("WhenOpeningPlayList"), sInterruptPlayback,
           true);
    V.PlayModes(P.DefaultPlayMode, QStringLiteral("PlayMode"), sDynamicDefaults, TPlayModes());
    // Startup options range over 0 to 2. Any stored value above 2 loads as 0.
    V.Byte(P.StartupOption, QStringLiteral("StartupOption"), sDynamicDefaults, std::uint8_t(0), 2);
    // Locations past lkNewPlayList load as lkRoot.
    V.Byte(P.DefaultLocation, QStringLiteral("Location"), sDynamicDefaults, lkRoot, lkNewPlayList);
    V.String(P.DefaultPlayList, QStringLiteral("PlayList"), sDynamicDefaults, QString());
    V.String(P.DefaultFolder, QStringLiteral("Folder"), sDynamicDefaults, QString());
    V.Bool(P.ShowCDIfPlayingAtStartup, QStringLiteral("ShowCDIfPlayingAtStartup"), sCDAudio,
           true);
    V.Bool(P.StopPlayingOnExit, QStringLiteral("StopPlayingOnExit"), sCDAudio, true);
    V.Bool(P.StopPlayingWhenBrowsing, QStringLiteral("StopPlayingWhenBrowsing"), sCDAudio, true);
    // The CD drive is searched for only when none is stored.
    V.String(P.DriveToUse, QStringLiteral("DriveToUse"), sCDAudio,
             [] { return GetFirstCDROMDrive(false); });
    V.Bool(P.CDDBAutoConnect, QStringLiteral("CDDBAutoConnect"), sCDAudio, false);
    // Port 0 would ask the system for any free port, which no remote client could know.
    V.Integer(P.Port, QStringLiteral("Port"), sInternetControl, 4800, 1, 65535);
    // Reads or writes the protected password in the same Internet Control section.
    ProcessPassword(V);
    V.Bool(P.AutoStart, QStringLiteral("AutoStart"), sInternetControl, false);
    ProcessShortcutSettings(V);
    V.Bool(P.ShowTips, QStringLiteral("ShowTips"), sGeneral, true);
}

void MainSettings::TransferWindowState(Transfer& V) {
    TPreferences& P = Prefs;
    V.Integer(P.CurrentTip, QStringLiteral("CurrentTip"), sGeneral, 0);
    V.Bool(P.CDDBQuestionAsked, QStringLiteral("CDDBQuestionAsked"), sCDAudio, false);
    V.String(P.RootFolder, QStringLiteral("RootFolder"), sInternetControl, QString());
    // Each pane is transferred only when its list exists; ProcessPaneSettings returns at once for
    // a null list.
    ProcessPaneSettings(V, sPlayListControl, Parts.Lists.GetPlayListPL(), PlayListPaneDefaults());
    ProcessPaneSettings(V, sBrowserControl, Parts.Lists.GetBrowserPL(), BrowserPaneDefaults());
    // Progress types range over 0 to 3.
    V.Byte(P.FloatingPalProgressType, QStringLiteral("FloatingPalProgressType"), sGeneral,
           std::uint8_t(0), 3);
    V.Bool(P.PlayListVisible, QStringLiteral("PlayListVisible"), sGeneral, true);
    V.Bool(P.BrowserVisible, QStringLiteral("BrowserVisible"), sGeneral, true);
    // The folder functions are passed uncalled, so they run only when no folder is stored.
    V.String(P.DefaultSaveDir, QStringLiteral("DefaultSaveDir"), sGeneral, HomeFolder);
    V.String(P.DefaultOpenDir, QStringLiteral("DefaultOpenDir"), sGeneral, HomeFolder);
    V.String(P.DefaultBackgrDir, QStringLiteral("DefaultBackgrDir"), sGeneral,
             BackgroundPicturesFolder);
    V.String(P.DefaultSaveMediaAsDir, QStringLiteral("DefaultSaveMediaAsDir"), sGeneral,
             MusicFolder);
    V.Bool(P.StandardVisible, QStringLiteral("StandardVisible"), sToolbars, true);
    V.Bool(P.PositionVisible, QStringLiteral("PositionVisible"), sToolbars, true);
    V.Bool(P.VolumeVisible, QStringLiteral("VolumeVisible"), sToolbars, true);
    V.Bool(P.RateVisible, QStringLiteral("RateVisible"), sToolbars, false);
    V.Point(P.StandardPos, QStringLiteral("StandardPos"), sToolbars);
    V.Point(P.PositionPos, QStringLiteral("PositionPos"), sToolbars);
    V.Point(P.VolumePos, QStringLiteral("VolumePos"), sToolbars);
    // Decides which list ApplySettings gives the focus: the play list when true, otherwise the
    // browser.
    V.Bool(P.PlayListActive, QStringLiteral("PlayListActive"), sGeneral, false);
}

void MainSettings::ProcessShortcutSettings(Transfer& Values) {
    // Entries with an empty name are skipped. Each other entry is stored under its name, with the
    // designed shortcut at the same index as its default, or scNone when the designed table is
    // shorter. A stored code outside 0..0xFFFF loads as the designed one.
    for (size_t i = 0; i < Prefs.ShortCuts.size(); ++i) {
        TKeyboardShortCut& element = Prefs.ShortCuts[i];
        if (element.Name.isEmpty()) continue;
        const int designed = i < DefaultShortCuts.size() ? DefaultShortCuts[i] : scNone;
        int code = element.ShortCut;
        Values.Integer(code, element.Name, sShortcuts, designed, 0, 0xFFFF);
        element.ShortCut = static_cast<TShortCut>(code);
    }
}

void MainSettings::ProcessPaneSettings(Transfer& Values, const QString& Section, TPlayList* List,
                                       const PaneState& Defaults) {
    // A pane whose list does not exist is neither read nor written.
    if (!List) return;
    const QString location = QStringLiteral("Location"), fileName = QStringLiteral("FileName"),
                  cdid = QStringLiteral("CDID"), filter = QStringLiteral("Filter"),
                  loopMode = QStringLiteral("LoopMode"), playMode = QStringLiteral("PlayMode"),
                  viewStyle = QStringLiteral("ViewStyle");
    if (!Values.Saving()) {
        PaneState state;
        // The enum fields travel as integers and are cast back only after their ranges have been
        // checked.
        int kind = state.Location, loop = state.LoopMode, view = state.ViewStyle;
        // A stored location outside lkRoot..lkNewPlayList, a loop mode outside
        // lmStandard..lmForever or a view outside vsIcon..vsReport loads as the pane's default.
        Values.Integer(kind, location, Section, Defaults.Location, lkRoot, lkNewPlayList);
        Values.String(state.FileName, fileName, Section, Defaults.FileName);
        Values.Integer(state.CDID, cdid, Section, Defaults.CDID);
        Values.String(state.Filter, filter, Section, Defaults.Filter);
        Values.Integer(loop, loopMode, Section, Defaults.LoopMode, lmStandard, lmForever);
        Values.PlayModes(state.PlayMode, playMode, Section, Defaults.PlayMode);
        Values.Integer(view, viewStyle, Section, Defaults.ViewStyle, vsIcon, vsReport);
        state.Location = static_cast<TLocationKind>(kind);
        state.LoopMode = static_cast<TLoopMode>(loop);
        state.ViewStyle = static_cast<TViewStyle>(view);
        // A folder that has gone since the last run (deleted, or on a drive no longer mounted)
        // would leave the pane empty under a name its combo box cannot show: the pane starts
        // where a first run starts it.
        if (IsFolderLocation(state.Location) && !QFileInfo(state.FileName).isDir()) {
            state.Location = Defaults.Location;
            state.FileName = Defaults.FileName;
        }
        // Stored widths were saved with the list font the settings hold.
        if (ApplyPaneState(*List, state, PreferencesKey(), Section))
            List->SetWidthsFont(ListFont(List->font()));
        return;
    }
    // On a save the defaults given below are never used, so they are placeholders.
    PaneState state = CapturePaneState(*List);
    int kind = state.Location, loop = state.LoopMode, view = state.ViewStyle;
    Values.String(state.FileName, fileName, Section, QString());
    Values.Integer(state.CDID, cdid, Section, 0);
    Values.String(state.Filter, filter, Section, QString());
    Values.Integer(kind, location, Section, 0);
    Values.Integer(loop, loopMode, Section, 0);
    Values.PlayModes(state.PlayMode, playMode, Section, TPlayModes());
    Values.Integer(view, viewStyle, Section, 0);
    // The columns go under the same key and section that LoadColumns reads on the next load.
    List->SaveColumns(PreferencesKey(), Section);
}

void MainSettings::ProcessPassword(Transfer& Values) {
    const QString name = QStringLiteral("Password");
    if (!Values.Saving()) {
        // FStoredPassword keeps the stored text as it was read, so a later save can write it back
        // unchanged.
        Values.String(FStoredPassword, name, sInternetControl, QString());
        QString plain;
        // Plain text and text that was protected and could be unprotected both become the
        // password. A failure clears it and marks it unreadable.
        switch (UnprotectData(FStoredPassword, plain)) {
        case UnprotectResult::Plain:
        case UnprotectResult::Unprotected:
            Prefs.Password = plain;
            FStoredPasswordPlain = plain;
            FPasswordUnreadable = false;
            break;
        case UnprotectResult::Failed:
            Prefs.Password.clear();
            FStoredPasswordPlain.clear();
            FPasswordUnreadable = true;
            break;
        }
        return;
    }
    // While the stored password cannot be read, its text stays until a new password is set.
    if (FPasswordUnreadable && Prefs.Password.isEmpty()) {
        Values.String(FStoredPassword, name, sInternetControl, QString());
        return;
    }
    FPasswordUnreadable = false;
    QString stored;
    // An empty password is stored as an empty value.
    if (Prefs.Password.isEmpty()) {
        stored.clear();
    } else if (Prefs.Password == FStoredPasswordPlain && IsProtectedData(FStoredPassword)) {
        stored = FStoredPassword;
    } else {
        try {
            // Any new password, or one that was stored in plain text, is protected before it is
            // written.
            stored = ProtectData(Prefs.Password);
        } catch (const Exception& e) {
            // The password never goes into the file in the clear: what was stored stays.
            Values.String(FStoredPassword, name, sInternetControl, QString());
            MessageDlg(QStringLiteral("The remote-control password could not be stored, so the "
                                      "one stored before stays in the settings.\n\n%1")
                           .arg(e.Message()),
                       mtWarning, mbOK);
            return;
        }
    }
    // Remembers what was written, so the next save can recognise an unchanged password.
    FStoredPassword = stored;
    FStoredPasswordPlain = Prefs.Password;
    Values.String(stored, name, sInternetControl, QString());
}

// --- Applying --------------------------------------------------------------------------------

void MainSettings::ApplySettings() {
    // A picture that cannot be loaded stops nothing: it reaches the caller after the last step.
    std::exception_ptr failure;
    // A failure to load the main background is recorded and the remaining steps still run.
    if (TTiledBitmap* picture = Parts.Panes.MainBackground()) {
        try {
            LoadBackgroundPicture(*picture, Prefs.MainBackground);
        } catch (const Exception&) {
            failure = std::current_exception();
        }
    }
    Parts.Panes.RepaintPanes();
    if (TTiledBitmap* picture = Parts.Palette.FloatingPaletteBackground()) {
        try {
            LoadBackgroundPicture(*picture, Prefs.FloatingPaletteBackground);
        } catch (const Exception&) {
            // Only the first failure is kept, so the main background's error wins when both
            // pictures fail.
            if (!failure) failure = std::current_exception();
        }
    }
    // Each pane list gets the same fonts, colours, grid and interval.
    for (TPlayList* list : Parts.Lists.PaneLists())
        ApplyListAppearance(list);
    Parts.Panes.SetDividerTint(Prefs.DividerRed, Prefs.DividerGreen, Prefs.DividerBlue);
    Parts.Bars.SetMainToolBarFlat(Prefs.FlatButtons);
    Parts.Menus.SetMixerActionEnabled(!Prefs.Mixer.isEmpty());
    Parts.Tray.SetTrayIconActive(Prefs.TrayEnabled);
    Parts.Bars.SetPlayListWindowsFlat(Prefs.FlatButtons);
    Parts.Bars.SetBarsVisible(Prefs.StandardVisible, Prefs.PositionVisible, Prefs.VolumeVisible,
                              Prefs.RateVisible);
    Parts.Panes.UpdateLayoutButtons();
    Parts.Panes.UpdatePaneVisibility();
    if (Prefs.ShowTips)
        Parts.Tips.ShowTips();
    else
        Parts.Tips.HideTips();
    // Needs the password loaded by ProcessPassword, which runs earlier in the same load.
    ApplyServerSettings();
    // A list that is not visible (its pane hidden, or the window) keeps away from the focus.
    TPlayList* active =
        Prefs.PlayListActive ? Parts.Lists.GetPlayListPL() : Parts.Lists.GetBrowserPL();
    if (active && active->isVisible()) active->setFocus();
    // Skipped while no player exists.
    if (TPlayer* player = Parts.Player.get()) player->ShowErrors = Prefs.WhenEncounteringErrors;
    Parts.Caption.UpdateCaption();
    Parts.Menus.ApplyShortCuts(Prefs.ShortCuts);
    ApplyBarPosition(ControlBar::Standard, Prefs.StandardPos);
    ApplyBarPosition(ControlBar::Position, Prefs.PositionPos);
    ApplyBarPosition(ControlBar::Volume, Prefs.VolumePos);
    // Runs last, after the bars have been moved and the panes shown or hidden.
    Parts.Panes.ContainerResize();
    // Raised only after every setting has been applied, so a bad picture leaves the rest of the
    // window in place.
    if (failure) std::rethrow_exception(failure);
}

void MainSettings::ApplyServerSettings() {
    // Without a server, nothing is set and no warning about the password is shown.
    if (!Parts.Server.HasServer()) return;
    // A new password set since the stored one proved unreadable ends that state.
    if (FPasswordUnreadable && !Prefs.Password.isEmpty()) FPasswordUnreadable = false;
    // Activity is changed only while the program is starting. Later applies keep the server's
    // running state and only update its port and password.
    const bool starting = Parts.Server.Starting();
    try {
        Parts.Server.SetServerPort(Prefs.Port);
        Parts.Server.SetServerPassword(Prefs.Password);
        // Without its password the server would take any request: it waits for a new one.
        if (starting) Parts.Server.SetServerActive(Prefs.AutoStart && !FPasswordUnreadable);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    // The unreadable-password warning is shown at most once for the life of this object.
    if (FPasswordUnreadable && !FPasswordUnreadableTold) {
        FPasswordUnreadableTold = true;
        QString text = QStringLiteral(
            "The remote-control password kept in the settings cannot be read back: the key "
            "that protects it is gone or has changed, or the stored value was altered. Please "
            "set the password again in Preferences, Internet Control.");
        // The note is added only when the server would have started at this point.
        if (starting && Prefs.AutoStart)
            text += QStringLiteral("\n\nThe remote-control server was not started.");
        MessageDlg(text, mtWarning, mbOK);
    }
}

void MainSettings::ApplyBarPosition(ControlBar Bar, TPackedPoint Position) {
    // A negative half means no place was stored: the bar stays where the window put it.
    if (Position.X >= 0 && Position.Y >= 0) Parts.Bars.MoveBar(Bar, QPoint(Position.X, Position.Y));
}

QFont MainSettings::ListFont(QFont Base) const {
    // The family is always replaced. The size changes only when it is positive, and the normal
    // style is applied on top of Base.
    Base.setFamily(Prefs.FontName);
    if (Prefs.FontSize > 0) Base.setPointSize(Prefs.FontSize);
    SetFontStyles(Base, Prefs.NormalStyle);
    return Base;
}

void MainSettings::ApplyListAppearance(TPlayList* List) {
    if (!List) return;
    List->SetGridLines(Prefs.GridLines);
    List->SetRowSelect(Prefs.RowSelect);
    List->SetFlatScrollBars(Prefs.FlatScrollBars);
    // An interval of 0 is set when intervals are turned off.
    List->Document()->SetInterval(Prefs.IntervalEnabled ? Prefs.IntervalValue : 0);

    const QFont font = ListFont(List->font());
    // The columns grow or shrink with the letters, so that they show what they showed.
    List->FitWidthsToFont(font);
    List->setFont(font);

    // Desktop colours come from the palette the list would have by itself, not from the one an
    // earlier call gave it.
    const QPalette desktop = QApplication::palette(List);
    QPalette palette = List->palette();
    // A colour that ColorToQColor returns invalid leaves each group with the desktop's own text
    // colour.
    const QColor normal = ColorToQColor(Prefs.NormalColor, desktop);
    // Only the active and inactive groups change; the disabled text colour stays as it was.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text,
                         normal.isValid() ? normal : desktop.color(group, QPalette::Text));
    List->setPalette(palette);

    // The played and playing looks are stored on the list for its own painting and are not set
    // through the palette.
    List->PlayedStyle = Prefs.PlayedStyle;
    List->PlayedColor = ColorToQColor(Prefs.PlayedColor, desktop);
    List->PlayingStyle = Prefs.PlayingStyle;
    List->PlayingColor = ColorToQColor(Prefs.PlayingColor, desktop);
    List->Document()->SetLogPlayOps(Prefs.LogPlayOps);
    List->Document()->SetLogErrors(Prefs.LogErrors);
    List->SetupInfoTips();
    // Repaints last, after fonts, widths, colours and tips have all changed.
    List->RepaintView();
}
