// The main window's settings on the real settings store (a private XDG_CONFIG_HOME per test) with
// real play lists, a real tiled picture and a real player: every default, the values the program
// reads and those it cannot use, saving and loading again, the protected password, and applying
// the record in its order.
#include "shell/mainwindow/MainSettings.h"

#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/settings/DataProtection.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/NetSupport.h"
#include "tests/support/NoWindowSettingsHost.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Every section the tests store or read lives under this key. Store and Stored open it anew on
// each call, inside the test's private config home.
const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");
// The section that holds the remote-control server's Port, Password and AutoStart entries.
const QString sInternet = QStringLiteral("Internet Control");

// A main window as far as the settings see it: two real lists over a tiled picture, a real
// player, and a record of every other call in the order it came. One object answers for every
// part, so that the record keeps the order across the parts.
class TestHost final : public tavtest::NoWindowSettingsHost {
public:
    // The layout is what the screenshot test counts on. The picture fills the 640 x 360 window,
    // the play list covers x 12 to 311 and the browser covers x 328 to 627. Column 318 therefore
    // falls in the gap between them, where only the picture shows. Main, PlayList and Browser are
    // children of Window, and Window deletes them.
    TestHost() {
        Window.resize(640, 360);
        Window.setWindowTitle(QStringLiteral("Tavelin"));
        Main = new TTiledBitmap(&Window);
        Main->setGeometry(0, 0, 640, 360);
        PlayList = new TPlayList(&Window);
        PlayList->setGeometry(12, 12, 300, 336);
        Browser = new TPlayList(&Window);
        Browser->setGeometry(328, 12, 300, 336);
    }

    // What the settings are given: this object as every part, and its player.
    SettingsParts Parts() { return NoWindowSettingsHost::Parts(ThePlayer); }

    // Asking for the two pane lists is not recorded, so it never shows in the order that
    // ApplyingRunsEveryStepInItsOrder checks. PaneLists is recorded and appears there once.
    TPlayList* GetPlayListPL() const override { return PlayList; }
    TPlayList* GetBrowserPL() const override { return Browser; }
    std::vector<TPlayList*> PaneLists() const override {
        Calls << QStringLiteral("PaneLists");
        return {PlayList, Browser};
    }
    // Each background getter records itself, so the order test sees when the settings ask for a
    // picture's widget.
    TTiledBitmap* MainBackground() override {
        Calls << QStringLiteral("MainBackground");
        return Main;
    }
    // This answers null until a test sets Palette, and most tests leave it unset. The apply-order
    // test and the picture tests set it, so the palette's picture has a widget to go to.
    TTiledBitmap* FloatingPaletteBackground() override {
        Calls << QStringLiteral("FloatingPaletteBackground");
        return Palette.get();
    }
    void RepaintPanes() override { Calls << QStringLiteral("RepaintPanes"); }
    void SetDividerTint(int Red, int Green, int Blue) override {
        Calls << QStringLiteral("SetDividerTint %1 %2 %3").arg(Red).arg(Green).arg(Blue);
    }
    void SetMainToolBarFlat(bool Flat) override {
        Calls << QStringLiteral("SetMainToolBarFlat %1").arg(Flat);
    }
    void SetMixerActionEnabled(bool Enabled) override {
        Calls << QStringLiteral("SetMixerActionEnabled %1").arg(Enabled);
    }
    void SetTrayIconActive(bool Active) override {
        Calls << QStringLiteral("SetTrayIconActive %1").arg(Active);
    }
    void SetPlayListWindowsFlat(bool Flat) override {
        Calls << QStringLiteral("SetPlayListWindowsFlat %1").arg(Flat);
    }
    void SetBarsVisible(bool Standard, bool Position, bool Volume, bool Rate) override {
        Calls << QStringLiteral("SetBarsVisible %1 %2 %3 %4")
                     .arg(Standard)
                     .arg(Position)
                     .arg(Volume)
                     .arg(Rate);
    }
    void UpdateLayoutButtons() override { Calls << QStringLiteral("UpdateLayoutButtons"); }
    void UpdatePaneVisibility() override { Calls << QStringLiteral("UpdatePaneVisibility"); }
    void ShowTips() override { Calls << QStringLiteral("ShowTips"); }
    void HideTips() override { Calls << QStringLiteral("HideTips"); }
    // With ServerExists false, the settings make no server call at all, as the "no server" case
    // checks.
    bool HasServer() override { return ServerExists; }
    void SetServerPort(int Port) override {
        Calls << QStringLiteral("SetServerPort %1").arg(Port);
        if (RealServer) RealServer->SetPort(Port);
    }
    // The password is kept so that tests can see what reached the server: the plain text, or empty
    // when the stored one was unreadable.
    void SetServerPassword(const QString& Password) override {
        Calls << QStringLiteral("SetServerPassword");
        ServerPassword = Password;
        if (RealServer) RealServer->SetPassword(Password);
    }
    // The call is recorded before a set failure is thrown. A failed start therefore still shows as
    // "SetServerActive 1" in the record, while ServerActive and the real server keep their former
    // state.
    void SetServerActive(bool Active) override {
        Calls << QStringLiteral("SetServerActive %1").arg(Active);
        if (!ServerFailure.isEmpty()) throw Exception(ServerFailure);
        ServerActive = Active;
        if (RealServer) RealServer->SetActive(Active);
    }
    // IsStarting starts true, so every load in these tests acts as the program's start. A false
    // value stands for a later apply, which leaves the server's running state alone.
    bool Starting() override { return IsStarting; }
    void UpdateCaption() override { Calls << QStringLiteral("UpdateCaption"); }
    // The list the settings hand over is kept, for comparing with the record's ShortCuts.
    void ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) override {
        Calls << QStringLiteral("ApplyShortCuts");
        AppliedShortCuts = ShortCuts;
    }
    // Bars are indexed by the bar's number. Bars[0] feeds StandardPos and Bars[2] feeds VolumePos,
    // as the saving and applying tests show.
    QPoint BarPosition(ControlBar Bar) override { return Bars[static_cast<int>(Bar)]; }
    // Moving a bar also updates Bars, so a later save reads the place the bar was moved to.
    void MoveBar(ControlBar Bar, QPoint Position) override {
        Calls << QStringLiteral("MoveBar %1 %2,%3")
                     .arg(static_cast<int>(Bar))
                     .arg(Position.x())
                     .arg(Position.y());
        Bars[static_cast<int>(Bar)] = Position;
    }
    // This is the last step of every apply, so tests check that it ends Calls to see that the
    // steps ran to the end.
    void ContainerResize() override { Calls << QStringLiteral("ContainerResize"); }

    // Window is declared first because the player and the three children are built on it. Members
    // declared after it are destroyed before it.
    QWidget Window;
    TTiledBitmap* Main;
    TPlayList* PlayList;
    TPlayList* Browser;
    std::unique_ptr<TTiledBitmap> Palette;
    // The player is a child of Window and is also owned here. Being declared after Window, it is
    // deleted first, which takes it out of Window's children, so Window does not delete it a
    // second time.
    std::unique_ptr<TPlayer> ThePlayer = std::make_unique<TPlayer>(&Window);
    // Recorded by const questions too.
    mutable QStringList Calls;
    // The remote-control server the calls go on to, when a test gives one.
    THTTPAutoServer* RealServer = nullptr;
    // When false, the host reports that no server exists.
    bool ServerExists = true;
    bool IsStarting = true;
    // A non-empty text makes SetServerActive throw an Exception carrying this text.
    QString ServerFailure;
    QString ServerPassword;
    bool ServerActive = false;
    std::vector<TKeyboardShortCut> AppliedShortCuts;
    // Each bar starts at (-1, -1), the same place that an empty store gives StandardPos,
    // PositionPos and VolumePos.
    QPoint Bars[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
};

// Three menu items, as the main window names them, with their design-time shortcuts.
std::vector<TKeyboardShortCut> MenuItems() {
    // The shortcuts start at 0 and are matched by name. Loading fills each one from the store or,
    // when nothing usable is stored, from kDesigned at the same place.
    return {{0, QStringLiteral("mitOpen")},
            {0, QStringLiteral("mitSave")},
            {0, QStringLiteral("mitExit")}};
}
// There is one design-time shortcut for each entry of MenuItems, in the same order: mitOpen,
// mitSave, mitExit. A stored value above 16 bits falls back to the one here.
const std::vector<TShortCut> kDesigned = {0x404F, 0x4053, 0x8073};

// This is the home folder with a trailing slash, the form in which pane folders and default
// folders are compared.
QString Home() {
    return QDir::homePath() + u'/';
}
// Where the pictures of the build tree are: share/tavelin/pictures beside the program, which is
// the folder above this test's.
QString ShippedPictures() {
    // cleanPath folds the ".." away, so the text can equal the default picture paths. The slash is
    // added because DefaultBackgrDir is expected to end in one.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/tavelin/pictures")) +
           u'/';
}

// Every member, one line each, so that a failed comparison names what differs.
QString Describe(const TPreferences& p) {
    // Each member becomes "name=value" through QVariant's text. An EXPECT_EQ on two descriptions
    // then prints both in full and shows which lines differ.
    QStringList lines;
    const auto add = [&](const char* name, const QVariant& value) {
        lines << QString::fromLatin1(name) + u'=' + value.toString();
    };
    // Points are written as "X,Y", so (-1, -1) and a real place both read plainly.
    const auto point = [](TPackedPoint point) {
        return QStringLiteral("%1,%2").arg(point.X).arg(point.Y);
    };
    add("FirstRun", p.FirstRun);
    add("GridLines", p.GridLines);
    add("RowSelect", p.RowSelect);
    add("FlatScrollBars", p.FlatScrollBars);
    add("StartPlaying", p.StartPlaying);
    add("ShowWelcomeScreen", p.ShowWelcomeScreen);
    add("CurrentTip", p.CurrentTip);
    add("FontName", p.FontName);
    add("FontSize", p.FontSize);
    add("NormalStyle", p.NormalStyle);
    add("NormalColor", p.NormalColor);
    add("PlayedStyle", p.PlayedStyle);
    add("PlayedColor", p.PlayedColor);
    add("PlayingStyle", p.PlayingStyle);
    add("PlayingColor", p.PlayingColor);
    add("MainBackground", p.MainBackground);
    add("FloatingPaletteBackground", p.FloatingPaletteBackground);
    add("DividerRed", p.DividerRed);
    add("DividerGreen", p.DividerGreen);
    add("DividerBlue", p.DividerBlue);
    add("StackHorisontally", p.StackHorisontally);
    add("FlatButtons", p.FlatButtons);
    add("Mixer", p.Mixer);
    add("IntervalValue", p.IntervalValue);
    add("IntervalEnabled", p.IntervalEnabled);
    add("WhenEncounteringErrors", p.WhenEncounteringErrors);
    add("AttemptToKeepPlaying", p.AttemptToKeepPlaying);
    add("WhenOpeningPlayList", p.WhenOpeningPlayList);
    add("TrayEnabled", p.TrayEnabled);
    add("MinimizeToTray", p.MinimizeToTray);
    add("LogPlayOps", p.LogPlayOps);
    add("LogErrors", p.LogErrors);
    add("DisplayString", p.DisplayString);
    // The play-mode set is written through to_string, as a text of one character per member.
    add("DefaultPlayMode", QString::fromStdString(p.DefaultPlayMode.to_string()));
    add("StartupOption", p.StartupOption);
    // The location kind is written as its number.
    add("DefaultLocation", static_cast<int>(p.DefaultLocation));
    add("DefaultPlayList", p.DefaultPlayList);
    add("DefaultFolder", p.DefaultFolder);
    add("ShowCDIfPlayingAtStartup", p.ShowCDIfPlayingAtStartup);
    add("StopPlayingOnExit", p.StopPlayingOnExit);
    add("StopPlayingWhenBrowsing", p.StopPlayingWhenBrowsing);
    add("DriveToUse", p.DriveToUse);
    add("CDDBAutoConnect", p.CDDBAutoConnect);
    add("CDDBQuestionAsked", p.CDDBQuestionAsked);
    add("Port", p.Port);
    add("Password", p.Password);
    add("AutoStart", p.AutoStart);
    add("RootFolder", p.RootFolder);
    // Shortcuts come one line each, in record order, so a wrong value names the item it belongs
    // to.
    for (const TKeyboardShortCut& element : p.ShortCuts)
        add("ShortCut", element.Name + u' ' + QString::number(element.ShortCut));
    add("FloatingPalProgressType", p.FloatingPalProgressType);
    add("PlayListVisible", p.PlayListVisible);
    add("BrowserVisible", p.BrowserVisible);
    add("ShowTips", p.ShowTips);
    add("DefaultSaveDir", p.DefaultSaveDir);
    add("DefaultOpenDir", p.DefaultOpenDir);
    add("DefaultBackgrDir", p.DefaultBackgrDir);
    add("DefaultSaveMediaAsDir", p.DefaultSaveMediaAsDir);
    add("StandardVisible", p.StandardVisible);
    add("PositionVisible", p.PositionVisible);
    add("VolumeVisible", p.VolumeVisible);
    add("RateVisible", p.RateVisible);
    add("StandardPos", point(p.StandardPos));
    add("PositionPos", point(p.PositionPos));
    add("VolumePos", point(p.VolumePos));
    add("PlayListActive", p.PlayListActive);
    return lines.join(u'\n');
}

// Members are built in order. Xdg comes first, so the private config home is set before Host,
// Settings or the store are used, and it is destroyed last.
class MainSettingsTest : public ::testing::Test {
protected:
    // The fixture's first record gets the menu items here; Restart gives them to each later
    // record.
    void SetUp() override { Prefs.ShortCuts = MenuItems(); }

    // A new program run: the store reads its file again and the record starts from zeros.
    void Restart() {
        // Everything tied to the last run is replaced: the host, a default record with the menu
        // items (loading matches shortcuts by name), and a MainSettings built on the new host's
        // parts.
        RegistryStore::Instance().Reset();
        Host = std::make_unique<TestHost>();
        Prefs = TPreferences();
        Prefs.ShortCuts = MenuItems();
        Settings = std::make_unique<MainSettings>(Prefs, kDesigned, Host->Parts());
    }
    // Writes one text through a fresh TRegIniFile, as an earlier run of the program would have
    // left it.
    static void Store(const QString& section, const QString& name, const QString& text) {
        TRegIniFile ini(kPreferences);
        ini.WriteString(section, name, text);
    }
    // "<missing>" stands for an absent entry, so a test can tell an empty stored text from no
    // entry at all.
    static QString Stored(const QString& section, const QString& name) {
        TRegIniFile ini(kPreferences);
        return ini.ReadString(section, name, QStringLiteral("<missing>"));
    }
    // Returns the raw file of the store, for checking that a plain password never reaches it. It
    // is empty when the file cannot be opened.
    static QByteArray SettingsFile() {
        QFile file(RegistryStore::Instance().FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tavtest::ScopedXdgHome Xdg;
    TPreferences Prefs;
    std::unique_ptr<TestHost> Host = std::make_unique<TestHost>();
    std::unique_ptr<MainSettings> Settings =
        std::make_unique<MainSettings>(Prefs, kDesigned, Host->Parts());
};

// --- Loading -----------------------------------------------------------------------------------

TEST_F(MainSettingsTest, AnEmptyStoreGivesEveryDefaultAndTheFirstRun) {
    // This is the record an empty store must give: a default TPreferences with every changed
    // default set below. DriveToUse comes from GetFirstCDROMDrive, so the expectation follows the
    // machine the test runs on.
    TPreferences expected;
    expected.FirstRun = true;
    expected.ShowWelcomeScreen = true;
    expected.FontName = QStringLiteral("Arial");
    expected.FontSize = 8;
    expected.NormalColor = clWindowText;
    expected.PlayedStyle = fsItalic;
    expected.PlayedColor = -2147483640;
    expected.PlayingStyle = fsBold;
    expected.PlayingColor = clWindowText;
    expected.MainBackground = ShippedPictures() + QStringLiteral("Rainbow.jpg");
    expected.FloatingPaletteBackground = ShippedPictures() + QStringLiteral("Clouds.jpg");
    expected.DividerRed = expected.DividerGreen = expected.DividerBlue = 80;
    expected.FlatButtons = true;
    expected.Mixer = QStringLiteral("pavucontrol");
    expected.IntervalValue = 1000;
    expected.WhenEncounteringErrors = expected.AttemptToKeepPlaying = true;
    expected.WhenOpeningPlayList = true;
    expected.TrayEnabled = expected.MinimizeToTray = true;
    expected.DisplayString = QStringLiteral("%title% (%artist%)");
    expected.ShowCDIfPlayingAtStartup = expected.StopPlayingOnExit = true;
    expected.StopPlayingWhenBrowsing = true;
    expected.DriveToUse = GetFirstCDROMDrive(false);
    expected.Port = 4800;
    // Loading fills the zeros of MenuItems with kDesigned, place by place.
    expected.ShortCuts = {{0x404F, QStringLiteral("mitOpen")},
                          {0x4053, QStringLiteral("mitSave")},
                          {0x8073, QStringLiteral("mitExit")}};
    expected.PlayListVisible = expected.BrowserVisible = expected.ShowTips = true;
    expected.DefaultSaveDir = expected.DefaultOpenDir = Home();
    expected.DefaultBackgrDir = ShippedPictures();
    expected.DefaultSaveMediaAsDir =
        QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + u'/';
    expected.StandardVisible = expected.PositionVisible = expected.VolumeVisible = true;
    expected.StandardPos = expected.PositionPos = expected.VolumePos = TPackedPoint{-1, -1};

    // Nothing is stored, so this load takes every default and applies it.
    Settings->LoadSettings();
    EXPECT_EQ(Describe(Prefs), Describe(expected));
    // Describe shows a difference in readable form, while == compares the whole record.
    EXPECT_TRUE(Prefs == expected);
    EXPECT_TRUE(QFileInfo(Prefs.MainBackground).isFile()) << "the build ships the pictures";
    EXPECT_TRUE(QFileInfo(Prefs.FloatingPaletteBackground).isFile());

    // The play-list pane: a new play list in the report view, with auto play.
    const TPlayList& playList = *Host->PlayList;
    // Either kind is accepted for a new play list: the pane may report lkNewPlayList or an
    // untitled lkPlayList.
    EXPECT_TRUE(playList.GetLocation() == lkNewPlayList || playList.GetLocation() == lkPlayList);
    EXPECT_EQ(playList.FileName(), QString());
    EXPECT_EQ(playList.ViewStyle(), vsReport);
    EXPECT_EQ(playList.Document()->PlayMode(), PlayModes({pmAutoPlay}));
    EXPECT_EQ(playList.Filter(), u"*.*;");
    // The browser pane: the home folder with the media filter list.
    const TPlayList& browser = *Host->Browser;
    EXPECT_EQ(browser.GetLocation(), lkFolder);
    EXPECT_EQ(browser.FileName(), Home());
    EXPECT_EQ(browser.Filter(), kMediaFilterList);
    EXPECT_TRUE(kMediaFilterList.startsWith(u"*.mid;*.midi;*.rmi;*.wav;"));
    EXPECT_TRUE(kMediaFilterList.endsWith(u";*.tav;*.m3u;"));
    EXPECT_EQ(browser.ViewStyle(), vsReport);
    EXPECT_EQ(browser.Document()->PlayMode(), TPlayModes());
    EXPECT_EQ(browser.Document()->LoopMode(), lmStandard);

    // Loading applied the record: the player shows errors, no bar moved, the server stayed off.
    EXPECT_TRUE(Host->ThePlayer->ShowErrors);
    // All three places are (-1, -1), so no bar is moved.
    EXPECT_FALSE(Host->Calls.join(u';').contains(u"MoveBar"));
    // AutoStart is off by default, so the server is set inactive. Its port is still set, to the
    // default 4800.
    EXPECT_TRUE(Host->Calls.contains(u"SetServerActive 0"));
    EXPECT_TRUE(Host->Calls.contains(u"SetServerPort 4800"));
    EXPECT_EQ(Host->AppliedShortCuts, expected.ShortCuts);
}

TEST_F(MainSettingsTest, EachStoredValueIsReadAsTheProgramMeansIt) {
    // Each case stores at most one entry, loads, and then checks both the record and what reached
    // the host.
    struct Case {
        const char* what;
        QString section, name, text; // an empty name stores nothing
        std::function<void(const TPreferences&, TestHost&)> check;
    };
    const auto general = QStringLiteral("General");
    const auto font = QStringLiteral("Font");
    const auto toolbars = QStringLiteral("Toolbars");
    const auto dynamic = QStringLiteral("Dynamic Play List Defaults");
    // This keeps only the standard bar's moves, joined, so an empty text means that bar was never
    // moved.
    const auto moved = [](TestHost& host) { return host.Calls.filter(u"MoveBar 0").join(u';'); };
    // In the unmarked byte cases, 257 leaves 1 in its low 8 bits. 9 is past the progress kinds and
    // falls to 0. 265 is 256 + 9 and leaves 9, the same number that reads as lkFolder when the
    // browser's Location is stored as "9".
    const Case cases[] = {
        {"any non-zero number is on", QStringLiteral("Play List"), QStringLiteral("GridLines"),
         QStringLiteral("2"),
         [](auto& p, auto& h) {
             // Any number other than 0 turns the switch on. "yes" is no number, so in the next
             // case it gives the default, off.
             EXPECT_TRUE(p.GridLines);
             EXPECT_TRUE(h.PlayList->GridLines()) << "and every list shows it";
         }},
        {"a switch that is no number is its default", QStringLiteral("Play List"),
         QStringLiteral("GridLines"), QStringLiteral("yes"),
         [](auto& p, auto&) { EXPECT_FALSE(p.GridLines); }},
        {"a set of the wrong length is empty", dynamic, QStringLiteral("PlayMode"),
         QStringLiteral("01"), [](auto& p, auto&) { EXPECT_EQ(p.DefaultPlayMode, TPlayModes()); }},
        {"each 1 is a member at its place", dynamic, QStringLiteral("PlayMode"),
         QStringLiteral("101"),
         [](auto& p, auto&) {
             // Places count from the left. "101" sets the first and third members, pmLoopPlayList
             // and pmAutoPlay. "01" has two characters where the set has three members, so the
             // case before this one reads it as empty.
             EXPECT_EQ(p.DefaultPlayMode, PlayModes({pmLoopPlayList, pmAutoPlay}));
         }},
        {"a missing set is its default", font, QString(), QString(),
         [](auto& p, auto&) { EXPECT_EQ(p.PlayedStyle, TFontStyles(fsItalic)); }},
        {"all four font styles", font, QStringLiteral("PlayedStyle"), QStringLiteral("1111"),
         [](auto& p, auto& h) {
             // Styles follow the order bold, italic, underline, strike-out, so "1111" is all four.
             // In the next case, "x1y1" keeps only the second and fourth styles, because any
             // character other than '1' is an absent member.
             EXPECT_EQ(p.PlayedStyle, TFontStyles(fsBold | fsItalic | fsUnderline | fsStrikeOut));
             EXPECT_EQ(h.Browser->PlayedStyle, p.PlayedStyle);
         }},
        {"characters other than 1 are absent members", font, QStringLiteral("PlayingStyle"),
         QStringLiteral("x1y1"),
         [](auto& p, auto&) { EXPECT_EQ(p.PlayingStyle, TFontStyles(fsItalic | fsStrikeOut)); }},
        {"a byte keeps its low 8 bits", general, QStringLiteral("FloatingPalProgressType"),
         QStringLiteral("257"), [](auto& p, auto&) { EXPECT_EQ(p.FloatingPalProgressType, 1); }},
        {"a byte beyond its kinds is its default", general,
         QStringLiteral("FloatingPalProgressType"), QStringLiteral("9"),
         [](auto& p, auto&) { EXPECT_EQ(p.FloatingPalProgressType, 0); }},
        {"a location kind keeps its low 8 bits", dynamic, QStringLiteral("Location"),
         QStringLiteral("265"), [](auto& p, auto&) { EXPECT_EQ(p.DefaultLocation, lkFolder); }},
        {"no stored place leaves the bar alone", toolbars, QStringLiteral("StandardPos"),
         QStringLiteral("-1"),
         [&](auto& p, auto& h) {
             // -1 fills all 32 bits, so both halves read as -1. No place is stored, and the bar is
             // not moved.
             EXPECT_EQ(p.StandardPos, (TPackedPoint{-1, -1}));
             EXPECT_EQ(moved(h), QString());
         }},
        {"a negative X leaves the bar alone", toolbars, QStringLiteral("StandardPos"),
         QString::number(5 * 65536 + 0xFFF6),
         [&](auto& p, auto& h) {
             // The low 16 bits are X and the high 16 bits are Y, each signed. 5 x 65536 + 0xFFF6
             // gives Y 5 and X 0xFFF6, which is -10. A negative half leaves the bar where it is.
             EXPECT_EQ(p.StandardPos, (TPackedPoint{-10, 5}));
             EXPECT_EQ(moved(h), QString());
         }},
        {"a negative Y leaves the bar alone", toolbars, QStringLiteral("StandardPos"),
         QString::number(static_cast<qint32>(0xFFFF0010u)),
         [&](auto& p, auto& h) {
             // 0xFFFF0010 taken as a signed 32-bit number is -65520. Its high half 0xFFFF is Y -1,
             // and its low half 0x0010 is X 16.
             EXPECT_EQ(p.StandardPos, (TPackedPoint{16, -1}));
             EXPECT_EQ(moved(h), QString());
         }},
        {"20 x 65536 + 10 is X 10, Y 20", toolbars, QStringLiteral("StandardPos"),
         QString::number(20 * 65536 + 10),
         [&](auto& p, auto& h) {
             // 20 x 65536 + 10 is 1310730. Both halves are at least 0, so the bar is moved to (10,
             // 20).
             EXPECT_EQ(p.StandardPos, (TPackedPoint{10, 20}));
             EXPECT_EQ(moved(h), u"MoveBar 0 10,20");
         }},
        {"a text that exists is taken even when empty", QStringLiteral("Backgrounds"),
         QStringLiteral("Main"), QString(),
         [](auto& p, auto&) { EXPECT_EQ(p.MainBackground, QString()); }},
        {"a colour of its own", font, QStringLiteral("NormalColor"), QStringLiteral("255"),
         [](auto& p, auto& h) {
             // Colours hold red in the low byte, so 255 is pure red, and it reaches the list's
             // text colour.
             EXPECT_EQ(p.NormalColor, 255);
             // In the cases after this one, a font size below 1 or one that is no number gives 8.
             // A port is kept only from 1 to 65535, so 0, -1 and 65536 all give 4800. A negative
             // pause gives 1000.
             EXPECT_EQ(h.PlayList->palette().color(QPalette::Active, QPalette::Text),
                       QColor(Qt::red));
         }},
        {"a font smaller than 1 point is the default", font, QStringLiteral("Size"),
         QStringLiteral("0"), [](auto& p, auto&) { EXPECT_EQ(p.FontSize, 8); }},
        {"a size that is no number is the default", font, QStringLiteral("Size"),
         QStringLiteral("big"), [](auto& p, auto&) { EXPECT_EQ(p.FontSize, 8); }},
        {"port 0 is the default: the server cannot listen on it", sInternet, QStringLiteral("Port"),
         QStringLiteral("0"), [](auto& p, auto&) { EXPECT_EQ(p.Port, 4800); }},
        {"port 1 is a port", sInternet, QStringLiteral("Port"), QStringLiteral("1"),
         [](auto& p, auto&) { EXPECT_EQ(p.Port, 1); }},
        {"port 65535 is a port", sInternet, QStringLiteral("Port"), QStringLiteral("65535"),
         [](auto& p, auto&) { EXPECT_EQ(p.Port, 65535); }},
        {"a port above 65535 is the default", sInternet, QStringLiteral("Port"),
         QStringLiteral("65536"), [](auto& p, auto&) { EXPECT_EQ(p.Port, 4800); }},
        {"a negative port is the default", sInternet, QStringLiteral("Port"), QStringLiteral("-1"),
         [](auto& p, auto&) { EXPECT_EQ(p.Port, 4800); }},
        {"a negative pause is the default", QStringLiteral("Interval"), QStringLiteral("Value"),
         QStringLiteral("-5"), [](auto& p, auto&) { EXPECT_EQ(p.IntervalValue, 1000); }},
        {"a stored shortcut", QStringLiteral("Shortcuts"), QStringLiteral("mitSave"),
         QStringLiteral("0"),
         [](auto& p, auto& h) {
             // Only mitSave was stored. The other items keep their design values, and the full
             // list is what the host is given.
             EXPECT_EQ(p.ShortCuts[1].ShortCut, 0);
             EXPECT_EQ(p.ShortCuts[0].ShortCut, 0x404F);
             EXPECT_EQ(h.AppliedShortCuts, p.ShortCuts);
         }},
        {"a shortcut beyond 16 bits is the design's", QStringLiteral("Shortcuts"),
         QStringLiteral("mitSave"), QStringLiteral("70000"),
         [](auto& p, auto&) { EXPECT_EQ(p.ShortCuts[1].ShortCut, 0x4053); }},
        {"interrupting on errors reaches the player", QStringLiteral("Interrupt Playback"),
         QStringLiteral("WhenEncounteringErrors"), QStringLiteral("0"),
         [](auto& p, auto& h) {
             // Storing 0 turns the switch off, and the player's ShowErrors follows it.
             EXPECT_FALSE(p.WhenEncounteringErrors);
             EXPECT_FALSE(h.ThePlayer->ShowErrors);
         }},
    };
    // Each case gets a fresh home before Restart, so the store reads an empty file and no entry
    // from an earlier case is left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavtest::ScopedXdgHome xdg;
        Restart();
        if (!c.name.isEmpty()) Store(c.section, c.name, c.text);
        Settings->LoadSettings();
        // FirstRun stays true unless something was found in "General". Of these cases, only the
        // two progress-type ones store there.
        EXPECT_EQ(Prefs.FirstRun, c.name.isEmpty() || c.section != u"General")
            << "only \"General\" counts";
        c.check(Prefs, *Host);
    }
}

TEST_F(MainSettingsTest, AStoredPlayListFileStartsTheListWithANewPlayList) {
    // The play list the pane showed last may have gone; the pane starts with a new one.
    QTemporaryDir dir;
    // This is a play-list file with one entry. An empty pane afterwards shows that the stored file
    // was not read.
    const QString file = dir.filePath(QStringLiteral("old.tav"));
    QFile list(file);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[FILE=\"/music/a.mp3\", L=1000, P=0]\r\n");
    list.close();
    // These are two stored location kinds for a play-list file, and with both the pane must start
    // with a new list.
    for (const char* kind : {"12", "11"}) {
        SCOPED_TRACE(kind);
        Restart();
        Store(QStringLiteral("Play List Control"), QStringLiteral("Location"),
              QString::fromLatin1(kind));
        Store(QStringLiteral("Play List Control"), QStringLiteral("FileName"), file);
        Settings->LoadSettings();
        const TPlayList& pane = *Host->PlayList;
        // A list that kept the stored file's name fails here, even if it holds no items.
        const bool newList = pane.GetLocation() == lkNewPlayList ||
                             (pane.GetLocation() == lkPlayList && pane.FileName() != file);
        EXPECT_TRUE(newList) << int(pane.GetLocation());
        EXPECT_EQ(pane.GetCount(), 0);
    }
    // The browser may show a stored folder location as it was.
    Restart();
    // "9" is read as lkFolder, and the folder is kept as stored.
    Store(QStringLiteral("Browser Control"), QStringLiteral("Location"), QStringLiteral("9"));
    Store(QStringLiteral("Browser Control"), QStringLiteral("FileName"), dir.path() + u'/');
    Settings->LoadSettings();
    EXPECT_EQ(Host->Browser->GetLocation(), lkFolder);
    EXPECT_EQ(Host->Browser->FileName(), dir.path() + u'/');
}

// With the window up, as when the main window first shows, the stored panes show their contents:
// the browser reads its folder through the stored filter, and the play-list pane is an empty,
// untitled play list that reads no file.
TEST_F(MainSettingsTest, TheStoredPanesShowTheirContentsWhenTheWindowIsUp) {
    // The folder holds a subfolder, two media files, a text file and a play list. The browser
    // should list all of them except the text file.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sub")));
    for (const char* name : {"a.wav", "b.mp3", "notes.txt", "old.tav"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.path() + u'/';
    Store(QStringLiteral("Browser Control"), QStringLiteral("Location"), QStringLiteral("9"));
    Store(QStringLiteral("Browser Control"), QStringLiteral("FileName"), folder);
    Store(QStringLiteral("Play List Control"), QStringLiteral("Location"), QStringLiteral("12"));
    Store(QStringLiteral("Play List Control"), QStringLiteral("FileName"),
          dir.filePath(QStringLiteral("old.tav")));
    Host->Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host->Window));
    Settings->LoadSettings();

    const TPlayList& browser = *Host->Browser;
    // The test waits for the browser's load to finish before it reads the items.
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    EXPECT_EQ(browser.GetLocation(), lkFolder);
    EXPECT_EQ(browser.Document()->LoadedFile(), folder);
    QStringList names;
    for (int i = 0; i < browser.GetList()->Count(); ++i)
        names << QFileInfo(browser.GetList()->GetItem(i)->FileName).fileName();
    // The subfolder comes first, then the files by name. notes.txt is filtered out.
    EXPECT_EQ(names, (QStringList{"Sub", "a.wav", "b.mp3", "old.tav"}));
    // The model shows the same four rows.
    EXPECT_EQ(browser.ListModel()->rowCount(), 4);

    const TPlayList& playList = *Host->PlayList;
    // The stored kind 12 with a file name gives an untitled lkPlayList that read nothing.
    EXPECT_EQ(playList.GetLocation(), lkPlayList);
    EXPECT_EQ(playList.FileName(), QString());
    EXPECT_EQ(playList.Document()->LoadedFile(), QString());
    EXPECT_EQ(playList.GetCount(), 0);
}

// --- Saving ------------------------------------------------------------------------------------

TEST_F(MainSettingsTest, SavingAndLoadingAgainReproducesEveryMember) {
    // Loading first gives a full record of defaults, which the lines below change, so most members
    // differ from their defaults when they are read back.
    Settings->LoadSettings();
    TPreferences& p = Prefs;
    p.GridLines = p.RowSelect = p.FlatScrollBars = p.StartPlaying = true;
    p.ShowWelcomeScreen = false;
    p.CurrentTip = 17;
    p.FontName = QStringLiteral("DejaVu Sans");
    p.FontSize = 11;
    p.NormalStyle = fsUnderline;
    p.NormalColor = 0x123456;
    p.PlayedStyle = fsStrikeOut | fsBold;
    p.PlayedColor = clGrayText;
    p.PlayingStyle = 0;
    p.PlayingColor = 0x00FF00;
    p.MainBackground = ShippedPictures() + QStringLiteral("Clouds.jpg");
    p.FloatingPaletteBackground = QString();
    p.DividerRed = 1;
    p.DividerGreen = 2;
    p.DividerBlue = 128;
    p.StackHorisontally = true;
    p.FlatButtons = false;
    p.Mixer = QStringLiteral("pavucontrol --tab=3");
    p.IntervalValue = 2500;
    p.IntervalEnabled = true;
    p.WhenEncounteringErrors = p.AttemptToKeepPlaying = p.WhenOpeningPlayList = false;
    p.TrayEnabled = p.MinimizeToTray = false;
    p.LogPlayOps = p.LogErrors = true;
    p.DisplayString = QStringLiteral("%artist% – %title%");
    p.DefaultPlayMode = PlayModes({pmRandomPlay, pmAutoPlay});
    p.StartupOption = 2;
    p.DefaultLocation = lkCompactDiscs;
    p.DefaultPlayList = QStringLiteral("/lists/Evening.tav");
    p.DefaultFolder = QStringLiteral("/music/");
    p.ShowCDIfPlayingAtStartup = p.StopPlayingOnExit = p.StopPlayingWhenBrowsing = false;
    p.DriveToUse = QStringLiteral("/dev/sr1");
    p.CDDBAutoConnect = p.CDDBQuestionAsked = true;
    p.Port = 8080;
    p.Password = QStringLiteral("pässword 1");
    p.AutoStart = true;
    p.RootFolder = QStringLiteral("/srv/music/");
    // The first item's shortcut is cleared to 0 and the third is given a new one. The second keeps
    // its design value.
    p.ShortCuts[0].ShortCut = 0;
    p.ShortCuts[2].ShortCut = 0x2070; // Shift+F1
    p.FloatingPalProgressType = 3;
    p.PlayListVisible = false;
    p.ShowTips = false;
    p.DefaultSaveDir = QStringLiteral("/a/");
    p.DefaultOpenDir = QStringLiteral("/b/");
    p.DefaultBackgrDir = QStringLiteral("/c/");
    p.DefaultSaveMediaAsDir = QStringLiteral("/d/");
    p.StandardVisible = p.PositionVisible = p.VolumeVisible = false;
    p.RateVisible = true;
    p.PlayListActive = true;
    // The bars' places are taken as they stand when saving.
    Host->Bars[0] = QPoint(10, 20);
    Host->Bars[1] = QPoint(0, 31);
    Host->Bars[2] = QPoint(300, 0);
    // And the panes' lists as they stand.
    Host->Browser->GetLocationList()->SetLocation(lkFolderNoParent);
    Host->Browser->SetFileName(QStringLiteral("/tmp/"));
    Host->Browser->CDID = 1234;
    Host->Browser->SetFilter(QStringLiteral("*.mp3;"));
    Host->Browser->Document()->SetLoopMode(lmForever);
    Host->Browser->Document()->SetPlayMode(PlayModes({pmLoopPlayList}));
    Host->Browser->SetViewStyle(vsList);
    Host->Browser->SetVisibleColumns(PLColumns({vcName, vcArtist, vcYear}));
    const PaneState browser = CapturePaneState(*Host->Browser);

    // Saving starts from the state set above, with the store holding only what the first load
    // left.
    Settings->SaveSettings();
    EXPECT_FALSE(SettingsFile().isEmpty());
    EXPECT_TRUE(p.FirstRun) << "\"General\" did not exist when saving began";
    // Saving writes each bar's place back into the record. (10, 20) packs to 20 x 65536 + 10 =
    // 1310730.
    EXPECT_EQ(p.StandardPos, PackPoint(10, 20));
    EXPECT_EQ(Stored(QStringLiteral("Toolbars"), QStringLiteral("StandardPos")),
              QString::number(20 * 65536 + 10));
    // Bold and strike-out are the first and fourth styles, hence "1001". pmRandomPlay and
    // pmAutoPlay are the second and third play modes, hence "011".
    EXPECT_EQ(Stored(QStringLiteral("Font"), QStringLiteral("PlayedStyle")), u"1001");
    EXPECT_EQ(Stored(QStringLiteral("Dynamic Play List Defaults"), QStringLiteral("PlayMode")),
              u"011");
    // Colours are stored as signed decimal numbers.
    EXPECT_EQ(Stored(QStringLiteral("Font"), QStringLiteral("PlayedColor")), u"-2147483631");
    // Visible columns are stored by name, inside brackets.
    EXPECT_EQ(Stored(QStringLiteral("Browser Control"), QStringLiteral("VisibleColumns")),
              u"[vcName,vcArtist,vcYear]");

    // The next load will find "General", so the reloaded record must match this copy with FirstRun
    // off.
    TPreferences saved = Prefs;
    saved.FirstRun = false;
    Restart();
    Settings->LoadSettings();
    EXPECT_EQ(Describe(Prefs), Describe(saved));
    EXPECT_TRUE(Prefs == saved);
    // The browser's captured state comes back, columns included.
    EXPECT_EQ(CapturePaneState(*Host->Browser), browser);
    EXPECT_EQ(Host->Browser->VisibleColumns(), PLColumns({vcName, vcArtist, vcYear}));
    // The bars go back where they stood.
    EXPECT_TRUE(Host->Calls.contains(u"MoveBar 0 10,20"));
    EXPECT_TRUE(Host->Calls.contains(u"MoveBar 1 0,31"));
    EXPECT_TRUE(Host->Calls.contains(u"MoveBar 2 300,0"));
}

// --- The password ------------------------------------------------------------------------------

TEST_F(MainSettingsTest, APlainPasswordIsReadAndStoredProtectedAtTheNextSave) {
    const QString password = QStringLiteral("open sesame");
    // The password is stored in plain text.
    Store(sInternet, QStringLiteral("Password"), password);
    Settings->LoadSettings();
    EXPECT_EQ(Prefs.Password, password);
    EXPECT_EQ(Host->ServerPassword, password) << "the server takes the plain password";
    // A plain text can be read, so it is not flagged as unreadable.
    EXPECT_FALSE(Settings->PasswordUnreadable());

    Settings->SaveSettings();
    const QString stored = Stored(sInternet, QStringLiteral("Password"));
    // Saving turns the password into protected data, which IsProtectedData recognises.
    EXPECT_TRUE(IsProtectedData(stored)) << stored.toStdString();
    EXPECT_FALSE(SettingsFile().contains("sesame")) << "the file never holds the plain password";
    struct stat key {};
    // The key file that protects the password must be readable and writable by its owner only.
    ASSERT_EQ(::stat(QFile::encodeName(ProtectionKeyFileName()).constData(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    // An unchanged password keeps its stored text.
    Settings->SaveSettings();
    EXPECT_EQ(Stored(sInternet, QStringLiteral("Password")), stored);

    // Reading the protected form in a new run gives back the plain password.
    Restart();
    Settings->LoadSettings();
    EXPECT_EQ(Prefs.Password, password);
    // No password: nothing is protected.
    Prefs.Password.clear();
    Settings->SaveSettings();
    EXPECT_EQ(Stored(sInternet, QStringLiteral("Password")), QString());
}

TEST_F(MainSettingsTest, APasswordThatCannotBeReadBackIsNeverUsed) {
    // These are two ways a protected password becomes unreadable: its key is gone, or its text has
    // been altered.
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"the key file was deleted", [] { ASSERT_TRUE(QFile::remove(ProtectionKeyFileName())); }},
        {"a character was changed",
         [] {
             QString stored = Stored(sInternet, QStringLiteral("Password"));
             // The character ten places past the prefix is swapped between 'A' and 'B', so it
             // always differs from what was there.
             const qsizetype at = QString::fromLatin1(kProtectedDataPrefix).size() + 10;
             stored[at] = stored[at] == u'A' ? u'B' : u'A';
             Store(sInternet, QStringLiteral("Password"), stored);
         }},
    };
    const QString password = QStringLiteral("hunter2-very-secret");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case saves into a home of its own, so the key and the store start empty.
        tavtest::ScopedXdgHome xdg;
        Restart();
        Settings->LoadSettings();
        Prefs.Password = password;
        // AutoStart is on, so the server would start if the password were readable.
        Prefs.AutoStart = true;
        Settings->SaveSettings();
        // The damage is done after the save. The damaged text is kept to show that later saves
        // leave it unchanged.
        c.damage();
        const QString damaged = Stored(sInternet, QStringLiteral("Password"));

        Restart();
        // Message boxes shown from here on are collected, so the test can count and read them.
        tavtest::MessageBoxRecorder boxes;
        Settings->LoadSettings();
        EXPECT_EQ(Prefs.Password, QString()) << "the sealed text never stands in";
        // The password is flagged unreadable, and the server receives neither the password nor a
        // start.
        EXPECT_TRUE(Settings->PasswordUnreadable());
        EXPECT_EQ(Host->ServerPassword, QString());
        EXPECT_TRUE(Host->Calls.contains(u"SetServerActive 0")) << "the server did not start";
        // One box asks the user to set the password again and says the server was not started. A
        // later apply does not repeat it.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts()[0].contains(u"set the password again"));
        EXPECT_TRUE(boxes.Texts()[0].contains(u"was not started"));
        Settings->ApplySettings();
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "told once";

        // The stored text stays until a new password is set.
        Settings->SaveSettings();
        EXPECT_EQ(Stored(sInternet, QStringLiteral("Password")), damaged);
        // A new password clears the flag at the next apply, and the next save replaces the stored
        // text.
        Prefs.Password = QStringLiteral("a new one");
        Settings->ApplySettings();
        EXPECT_FALSE(Settings->PasswordUnreadable());
        EXPECT_EQ(Host->ServerPassword, u"a new one");
        Settings->SaveSettings();
        EXPECT_NE(Stored(sInternet, QStringLiteral("Password")), damaged);
        Restart();
        Settings->LoadSettings();
        EXPECT_EQ(Prefs.Password, u"a new one");
        // No box ever showed the old password.
        for (const QString& text : boxes.Texts())
            EXPECT_FALSE(text.contains(password));
    }
}

TEST_F(MainSettingsTest, APasswordThatCannotBeProtectedIsNotWrittenInTheClear) {
    // An empty entry is stored first, so the last checks read an empty text whether saving skips
    // the entry or writes an empty one.
    Store(sInternet, QStringLiteral("Password"), QString());
    // A folder where the key file belongs: no key can be made.
    ASSERT_TRUE(QDir().mkpath(ProtectionKeyFileName()));
    Settings->LoadSettings();
    Prefs.Password = QStringLiteral("swordfish");
    tavtest::MessageBoxRecorder boxes;
    Settings->SaveSettings();
    // Saving shows one box, which does not contain the password, and the entry stays empty rather
    // than holding plain text.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_FALSE(boxes.Texts()[0].contains(u"swordfish"));
    EXPECT_EQ(Stored(sInternet, QStringLiteral("Password")), QString());
    EXPECT_FALSE(SettingsFile().contains("swordfish"));
}

// --- Applying ----------------------------------------------------------------------------------

TEST_F(MainSettingsTest, ApplyingRunsEveryStepInItsOrder) {
    // The test loads, then sets two bar places. PositionPos stays at (-1, -1), so bar 1 is not
    // moved.
    Settings->LoadSettings();
    Prefs.StandardPos = PackPoint(5, 6);
    Prefs.VolumePos = PackPoint(7, 8);
    // With a palette, the FloatingPaletteBackground step has a picture widget to fill. Calls is
    // cleared so only this apply is recorded.
    Host->Palette = std::make_unique<TTiledBitmap>();
    Host->Calls.clear();
    Settings->ApplySettings();
    // The defaults decide the arguments: a divider tint of 80, a non-empty mixer command, the tray
    // on, the rate bar hidden, tips shown, port 4800, and the server off because AutoStart is off.
    const QStringList expected = {
        QStringLiteral("MainBackground"),
        QStringLiteral("RepaintPanes"),
        QStringLiteral("FloatingPaletteBackground"),
        QStringLiteral("PaneLists"),
        QStringLiteral("SetDividerTint 80 80 80"),
        QStringLiteral("SetMainToolBarFlat 1"),
        QStringLiteral("SetMixerActionEnabled 1"),
        QStringLiteral("SetTrayIconActive 1"),
        QStringLiteral("SetPlayListWindowsFlat 1"),
        QStringLiteral("SetBarsVisible 1 1 1 0"),
        QStringLiteral("UpdateLayoutButtons"),
        QStringLiteral("UpdatePaneVisibility"),
        QStringLiteral("ShowTips"),
        QStringLiteral("SetServerPort 4800"),
        QStringLiteral("SetServerPassword"),
        QStringLiteral("SetServerActive 0"),
        QStringLiteral("UpdateCaption"),
        QStringLiteral("ApplyShortCuts"),
        QStringLiteral("MoveBar 0 5,6"),
        QStringLiteral("MoveBar 2 7,8"),
        QStringLiteral("ContainerResize"),
    };
    EXPECT_EQ(Host->Calls, expected);
    // Both default pictures are loaded into their widgets.
    EXPECT_FALSE(Host->Main->Bitmap().isNull()) << "the rainbow behind the panes";
    EXPECT_FALSE(Host->Palette->Bitmap().isNull()) << "the clouds on the palette";

    // The other side of each switch.
    Prefs.Mixer.clear();
    Prefs.ShowTips = false;
    Prefs.TrayEnabled = false;
    Prefs.MainBackground.clear();
    Host->Calls.clear();
    Settings->ApplySettings();
    EXPECT_TRUE(Host->Calls.contains(u"SetMixerActionEnabled 0"));
    EXPECT_TRUE(Host->Calls.contains(u"HideTips"));
    EXPECT_TRUE(Host->Calls.contains(u"SetTrayIconActive 0"));
    EXPECT_TRUE(Host->Main->Bitmap().isNull()) << "no picture clears the old one";
}

TEST_F(MainSettingsTest, TheServerListensOnlyAsTheProgramStarts) {
    // Each case sets whether a server exists, whether the program is starting, the stored
    // AutoStart and a failure to throw. It then lists the server calls and the count of boxes
    // expected.
    const struct {
        const char* what;
        bool exists, starting, autoStart;
        QString failure;
        QStringList calls; // the server's calls, in order
        int boxes;
    } cases[] = {
        {"start-up with auto start",
         true,
         true,
         true,
         QString(),
         {QStringLiteral("SetServerPort 4800"), QStringLiteral("SetServerPassword"),
          QStringLiteral("SetServerActive 1")},
         0},
        {"start-up without it",
         true,
         true,
         false,
         QString(),
         {QStringLiteral("SetServerPort 4800"), QStringLiteral("SetServerPassword"),
          QStringLiteral("SetServerActive 0")},
         0},
        {"later runs leave it as it is",
         true,
         false,
         true,
         QString(),
         {QStringLiteral("SetServerPort 4800"), QStringLiteral("SetServerPassword")},
         0},
        {"no server", false, true, true, QString(), {}, 0},
        {"a server that cannot start",
         true,
         true,
         true,
         QStringLiteral("Port 4800 is taken."),
         {QStringLiteral("SetServerPort 4800"), QStringLiteral("SetServerPassword"),
          QStringLiteral("SetServerActive 1")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restart in each case makes the store read its file again, and AutoStart is stored afresh
        // each time.
        Restart();
        Host->ServerExists = c.exists;
        Host->IsStarting = c.starting;
        Host->ServerFailure = c.failure;
        Store(sInternet, QStringLiteral("AutoStart"),
              c.autoStart ? QStringLiteral("1") : QStringLiteral("0"));
        tavtest::MessageBoxRecorder boxes;
        Settings->LoadSettings();
        // Only the server calls are compared, in order. Port and password come before the active
        // state, which is set only while the program is starting.
        EXPECT_EQ(Host->Calls.filter(u"SetServer"), c.calls);
        ASSERT_EQ(static_cast<int>(boxes.Boxes().size()), c.boxes);
        // A failed start shows its exception's text in one error box.
        if (c.boxes) {
            EXPECT_EQ(boxes.Texts()[0], c.failure);
            EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
        }
        // Even after a failed start, the last step, ContainerResize, still runs.
        EXPECT_EQ(Host->Calls.last(), u"ContainerResize") << "the start goes on";
    }
}

TEST_F(MainSettingsTest, TheRemoteControlServerStartsWithTheStoredPortAndPassword) {
    // A real server behind the host, so the port, the password and the start all reach it.
    THTTPAutoServer server;
    Host->RealServer = &server;
    // A free port is found for the test, so it does not depend on 4800 being free.
    const int port = tavtest::FreeTcpPort();
    Store(sInternet, QStringLiteral("Port"), QString::number(port));
    // The password contains a non-ASCII letter. The query below sends it percent-encoded as UTF-8.
    Store(sInternet, QStringLiteral("Password"), QStringLiteral("s\u00e9same"));
    Store(sInternet, QStringLiteral("AutoStart"), QStringLiteral("1"));
    Settings->LoadSettings();
    ASSERT_TRUE(server.Active());
    EXPECT_EQ(server.Port(), port);
    const QString url = QStringLiteral("http://127.0.0.1:%1/Version").arg(port);
    QByteArray reply;
    // With the password, the server answers with its default reply; without it, the server answers
    // with the refused reply.
    EXPECT_EQ(tavtest::Curl({url + QStringLiteral("?p=s%C3%A9same")}, &reply), 0);
    EXPECT_EQ(reply, THTTPAutoServer::DefaultReply.toUtf8()) << "the password lets it in";
    EXPECT_EQ(tavtest::Curl({url}, &reply), 0);
    EXPECT_EQ(reply, THTTPAutoServer::RefusedReply.toUtf8());

    // A later apply moves a running server to a new port and leaves it running.
    const int moved = tavtest::FreeTcpPort();
    // IsStarting false stands for a later apply. It changes the port and leaves the running state
    // alone.
    Host->IsStarting = false;
    Prefs.Port = moved;
    Settings->ApplySettings();
    EXPECT_TRUE(server.Active());
    EXPECT_EQ(server.Port(), moved);
}

TEST_F(MainSettingsTest, AServerThatCannotStartIsReportedAndTheStartGoesOn) {
    THTTPAutoServer server;
    Host->RealServer = &server;
    QTcpServer taken;
    // A listener holds a port, so the server cannot listen on it.
    ASSERT_TRUE(taken.listen(QHostAddress::Any));
    Store(sInternet, QStringLiteral("Port"), QString::number(taken.serverPort()));
    Store(sInternet, QStringLiteral("Password"), QStringLiteral("pw"));
    Store(sInternet, QStringLiteral("AutoStart"), QStringLiteral("1"));
    tavtest::MessageBoxRecorder boxes;
    Settings->LoadSettings();
    EXPECT_FALSE(server.Active());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
    // The error's text never shows the password.
    EXPECT_FALSE(boxes.Texts()[0].contains(u"pw")) << boxes.Texts()[0].toStdString();
    EXPECT_EQ(Host->Calls.last(), u"ContainerResize");
}

TEST_F(MainSettingsTest, AMissingBackgroundPictureReachesTheCallerOnceAfterEveryStep) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.jpg"));
    // Four entries are stored: a missing main picture, a bold normal style, playback not
    // interrupted on errors, and the play-list pane active. The last three show that the rest of
    // the load went on.
    Store(QStringLiteral("Backgrounds"), QStringLiteral("Main"), missing);
    Store(QStringLiteral("Font"), QStringLiteral("NormalStyle"), QStringLiteral("1000"));
    Store(QStringLiteral("Interrupt Playback"), QStringLiteral("WhenEncounteringErrors"),
          QStringLiteral("0"));
    Store(QStringLiteral("General"), QStringLiteral("PlayListActive"), QStringLiteral("1"));
    ASSERT_TRUE(Host->ThePlayer->ShowErrors);
    int raised = 0;
    // The error reaches the caller of LoadSettings once, carrying the missing file's name.
    try {
        Settings->LoadSettings();
    } catch (const EFOpenError& e) {
        ++raised;
        EXPECT_TRUE(e.Message().contains(missing));
    }
    EXPECT_EQ(raised, 1);
    // Everything was loaded and every step ran all the same.
    EXPECT_TRUE(Prefs.PlayListActive);
    EXPECT_EQ(Host->Calls.last(), u"ContainerResize");
    // "1000" sets bold, the first style, on both lists.
    EXPECT_TRUE(Host->PlayList->font().bold());
    EXPECT_TRUE(Host->Browser->font().bold());
    EXPECT_FALSE(Host->ThePlayer->ShowErrors);

    // The same for the floating palette's picture, and for a folder in place of a file.
    Host->Palette = std::make_unique<TTiledBitmap>();
    for (const QString& bad : {missing, dir.path()}) {
        // MainBackground is cleared, so only the palette's picture can fail.
        Prefs.MainBackground.clear();
        Prefs.FloatingPaletteBackground = bad;
        Host->Calls.clear();
        EXPECT_THROW(Settings->ApplySettings(), EFOpenError);
        EXPECT_EQ(Host->Calls.last(), u"ContainerResize");
    }
}

TEST_F(MainSettingsTest, AFileThatIsNoPictureIsPassedOverInSilence) {
    Settings->LoadSettings();
    // The rainbow from the default load is kept for comparing after the apply.
    const QImage rainbow = Host->Main->Bitmap().toImage();
    ASSERT_FALSE(rainbow.isNull());
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This file has a picture's suffix but holds no picture.
    file.write("these are no pixels\n");
    file.close();
    Prefs.MainBackground = text;
    // Unlike a missing file, a file that cannot be read as a picture raises nothing.
    EXPECT_NO_THROW(Settings->ApplySettings());
    EXPECT_EQ(Host->Main->Bitmap().toImage(), rainbow) << "the picture stays as it was";
}

TEST_F(MainSettingsTest, TheListLookReachesEveryList) {
    // The defaults come first: no grid, no row select, no flat scroll bars, no pause, Arial 8, and
    // the desktop's text colour.
    Settings->LoadSettings();
    TPlayList& list = *Host->PlayList;
    EXPECT_FALSE(list.GridLines());
    EXPECT_FALSE(list.RowSelect());
    EXPECT_FALSE(list.FlatScrollBars());
    EXPECT_EQ(list.Document()->Interval(), 0) << "the pause is off by default";
    EXPECT_EQ(list.font().family(), u"Arial");
    EXPECT_EQ(list.font().pointSize(), 8);
    // These are the desktop colours that the list falls back to, taken for the list widget.
    const QPalette desktop = QApplication::palette(&list);
    EXPECT_EQ(list.palette().color(QPalette::Active, QPalette::Text),
              desktop.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(list.PlayingStyle, TFontStyles(fsBold));
    EXPECT_EQ(list.PlayedStyle, TFontStyles(fsItalic));

    // Every list setting is changed at once and then given to one list.
    Prefs.GridLines = Prefs.FlatScrollBars = Prefs.RowSelect = true;
    Prefs.IntervalEnabled = true;
    Prefs.IntervalValue = 2500;
    Prefs.FontName = QStringLiteral("DejaVu Sans");
    Prefs.FontSize = 14;
    Prefs.NormalStyle = fsBold | fsUnderline;
    // 0x0000FF is red, because the low byte is red. 0x00FF00 is green.
    Prefs.NormalColor = 0x0000FF;
    Prefs.PlayedColor = 0x00FF00;
    // clHighlight is read as the desktop's highlight colour.
    Prefs.PlayingColor = clHighlight;
    Prefs.LogPlayOps = Prefs.LogErrors = true;
    Settings->ApplyListAppearance(&list);
    EXPECT_TRUE(list.GridLines());
    EXPECT_TRUE(list.RowSelect());
    EXPECT_TRUE(list.FlatScrollBars());
    EXPECT_EQ(list.Document()->Interval(), 2500);
    EXPECT_EQ(list.font().family(), u"DejaVu Sans");
    EXPECT_EQ(list.font().pointSize(), 14);
    EXPECT_EQ(FontStyles(list.font()), TFontStyles(fsBold | fsUnderline));
    EXPECT_EQ(list.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(list.PlayedColor, QColor(Qt::green));
    EXPECT_EQ(list.PlayingColor, desktop.color(QPalette::Active, QPalette::Highlight));
    EXPECT_TRUE(list.Document()->LogPlayOps());
    EXPECT_TRUE(list.Document()->LogErrors());

    // Back to the desktop's text colour; the pause off again.
    Prefs.NormalColor = clWindowText;
    Prefs.IntervalEnabled = false;
    Settings->ApplyListAppearance(&list);
    EXPECT_EQ(list.palette().color(QPalette::Active, QPalette::Text),
              desktop.color(QPalette::Active, QPalette::Text));
    // With IntervalEnabled off, the pause is 0 whatever IntervalValue holds.
    EXPECT_EQ(list.Document()->Interval(), 0);
    // A null list is accepted.
    EXPECT_NO_THROW(Settings->ApplyListAppearance(nullptr));
}

TEST_F(MainSettingsTest, TheFocusGoesToTheActivePanesListWhenItShows) {
    // The window must be active, or no widget has the focus.
    Host->Window.show();
    Host->Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Host->Window));
    Store(QStringLiteral("General"), QStringLiteral("PlayListActive"), QStringLiteral("1"));
    Settings->LoadSettings();
    // The focus is inside the play-list pane's list.
    EXPECT_TRUE(Host->PlayList->isAncestorOf(QApplication::focusWidget()));
    Prefs.PlayListActive = false;
    Settings->ApplySettings();
    EXPECT_TRUE(Host->Browser->isAncestorOf(QApplication::focusWidget()));
    // A list whose pane is hidden is not given the focus.
    Host->PlayList->hide();
    Prefs.PlayListActive = true;
    Settings->ApplySettings();
    // The play-list pane is hidden, so the focus stays in the browser.
    EXPECT_TRUE(Host->Browser->isAncestorOf(QApplication::focusWidget()));
}

// What a person sees of the list look: the picture behind the lists, grid lines and the bold
// font. Set TAVELIN_SCREENSHOT to a file name to keep a picture (under a real X server, of the
// whole screen).
TEST_F(MainSettingsTest, GridLinesABoldFontAndThePictureShow) {
    // Three entries are stored: grid lines on, the bold style, and size 11.
    Store(QStringLiteral("Play List"), QStringLiteral("GridLines"), QStringLiteral("1"));
    Store(QStringLiteral("Font"), QStringLiteral("NormalStyle"), QStringLiteral("1000"));
    Store(QStringLiteral("Font"), QStringLiteral("Size"), QStringLiteral("11"));
    // Loading starts the play-list pane with a new, empty play list; the items come after it.
    Settings->LoadSettings();
    QTemporaryDir dir;
    for (const char* name : {"Alpha.wav", "Beta.wav", "Gamma.wav"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each new file is added to the list as a file item.
        ASSERT_TRUE(
            Host->PlayList->GetList()->AddObject(mtFile, -1, false, file.fileName(), -1, 0));
    }
    TPlayList& list = *Host->PlayList;
    ASSERT_EQ(list.GetLocation(), lkPlayList);
    // The items are updated so that the view shows the three rows.
    list.UpdateItems();
    list.SetVisibleColumns(PLColumns({vcName, vcPlayed, vcLength}));
    Host->Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host->Window));

    // The window's own rendering uses the same coordinates as its widgets.
    const QImage shown = Host->Window.grab().toImage();
    // The picture shows between the lists.
    const QImage rainbow = Host->Main->Bitmap().toImage();
    // The picture tiles from (0, 0), so the expected pixel is the picture's pixel at 318 and 100
    // modulo its width and height.
    EXPECT_EQ(shown.pixelColor(318, 100),
              rainbow.pixelColor(318 % rainbow.width(), 100 % rainbow.height()));
    // A grid line under the second row (the first has the focus frame), across the name column.
    QTreeView* view = list.ReportView();
    // This is the second row, whose bottom edge holds the grid line. 40 pixels right of its left
    // edge stays in the name column, and mapTo turns viewport coordinates into window coordinates.
    const QRect cell = view->visualRect(list.ListModel()->index(1, vcName));
    // Grid lines are drawn in the view's Midlight colour.
    const QColor grid = view->palette().color(QPalette::Midlight);
    const QPoint under = view->viewport()->mapTo(&Host->Window, cell.bottomLeft() + QPoint(40, 0));
    EXPECT_EQ(shown.pixel(under), grid.rgb());
    EXPECT_TRUE(view->font().bold());
    EXPECT_EQ(list.ListModel()->rowCount(), 3);

    const QString shot = qEnvironmentVariable("TAVELIN_SCREENSHOT");
    if (!shot.isEmpty()) {
        // The whole screen is grabbed first; when that grab is null, the window's own picture is
        // used instead.
        QPixmap whole = Host->Window.screen()->grabWindow(0);
        if (whole.isNull()) whole = Host->Window.grab();
        EXPECT_TRUE(whole.save(shot));
    }
}

} // namespace
