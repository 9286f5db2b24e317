// The pages of the preferences dialog: their controls and texts, where they stand, their help
// numbers and which handler each control runs.
#include "shell/preferences/PreferencesDialog.h"

#include "base/ColorButton.h"
#include "base/FileNameEdit.h"
#include "base/GrapChg.h"
#include "base/LnkLabel.h"
#include "base/Tilemap.h"
#include "base/ZRTrackB.h"
#include "base/ZRTreeVw.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Help.h"
#include "shell/preferences/ShortCutEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <algorithm>

namespace {

// Every page column starts at the page's left edge and is this many pixels wide; a group's inner
// column is 16 narrower, 225, which is the width the File Types page and the divider preview write
// out as a number.
constexpr int kPageWidth = 241;
// Row heights by kind of control; a row advances by its height plus kGap, so a check box row takes
// 17 + 4 = 21 pixels.
constexpr int kCheckHeight = 17;
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 23;
constexpr int kLabelHeight = 14;
// Place and NextRow add this under every row; Skip(kSectionGap - kGap) tops it up to kSectionGap
// where a section ends.
constexpr int kGap = 4;
// Between groups and texts of a page.
constexpr int kSectionGap = 6;
// Rows of a group start under its title and keep this far from its sides and bottom.
constexpr int kGroupTop = 21;
// A group's inner column starts this far in from the box's left edge and is two insets narrower
// than the outer column.
constexpr int kGroupInset = 8;
// Group::End drops the gap after the last row and adds this instead, so the box ends kGroupBottom
// below its last control.
constexpr int kGroupBottom = 7;
// A control that belongs to the box above it stands this far to the right.
constexpr int kIndent = 16;

// Places controls down a column, one under the other, at fixed pixel places as the form is
// drawn; rows may hold several controls side by side.
class Column {
public:
    // Left and Top are in Parent's coordinates. For a group's inner column, Parent is the group
    // box, so its rows land inside the box.
    Column(QWidget* Parent, int Left, int Top, int Width)
        : FParent(Parent), FLeft(Left), FY(Top), FWidth(Width) {}

    QWidget* Parent() const { return FParent; }
    int Y() const { return FY; }
    int Width() const { return FWidth; }
    // Moves the next row down without placing anything. After a row that already added kGap, the
    // helpers below skip kSectionGap - kGap, which makes the space kSectionGap in all.
    void Skip(int Pixels) { FY += Pixels; }

    // Across the column (from Indent on), then the next row.
    template <typename T> T* Place(T* Control, int Height, int Indent = 0) {
        // The width shrinks by Indent, so an indented control still ends at the column's right
        // edge; at Indent 16 in a 225-wide column it is 209 wide.
        Control->setGeometry(FLeft + Indent, FY, FWidth - Indent, Height);
        FY += Height + kGap;
        return Control;
    }
    // At X of the row, Width wide; the row stays.
    template <typename T> T* PlaceAt(T* Control, int X, int Width, int Height) {
        // Leaves FY alone so that further controls can share the row. The caller must end the row
        // with NextRow, or the next row is laid over this one.
        Control->setGeometry(FLeft + X, FY, Width, Height);
        return Control;
    }
    // Height is the tallest control of the row as the caller knows it; the column does not measure
    // what PlaceAt placed.
    void NextRow(int Height) { FY += Height + kGap; }

private:
    QWidget* FParent;
    int FLeft;
    // The top of the next row, in Parent's coordinates; every call in this file only moves it
    // down.
    int FY;
    int FWidth;
};

// Returns the same control, so creating, naming and placing nest in one expression.
template <typename T> T* Named(T* Control, const char* Name) {
    Control->setObjectName(QString::fromLatin1(Name));
    return Control;
}

// The box is created on the column's parent, so inside a group it becomes a child of the group
// box.
QCheckBox* Check(Column& Col, const char* Name, const QString& Caption, int Indent = 0) {
    return Col.Place(Named(new QCheckBox(Caption, Col.Parent()), Name), kCheckHeight, Indent);
}

// A text of the page; mark-up where it holds tags. It takes the height its lines need.
TLinkLabel* Text(Column& Col, const QString& Markup, const char* Name) {
    auto* label = Named(new TLinkLabel(Col.Parent()), Name);
    label->SetTransparent(true);
    // The label gets the column's width before its caption is set. The row then takes whatever
    // height the label has after SetCaption, so later rows start below all of the label's text.
    label->setGeometry(0, 0, Col.Width(), kLabelHeight);
    label->SetCaption(Markup);
    Col.Place(label, label->height());
    // Place added kGap; this brings the space under a text to kSectionGap.
    Col.Skip(kSectionGap - kGap);
    return label;
}

// Placed at an edit's height so the caption sits level with the control that follows on the same
// row. The row is not ended here, and the label gets no object name.
QLabel* Label(Column& Col, const QString& Caption, int X, int Width) {
    return Col.PlaceAt(new QLabel(Caption, Col.Parent()), X, Width, kEditHeight);
}

// A group box across the column; its rows go into Inner, and End fits the box around them.
class Group {
public:
    // Box is created before Inner because Inner's parent is Box, which depends on Box being
    // declared before Inner below. The box is not placed yet: its height is known only when End
    // runs.
    Group(Column& Outer, const char* Name, const QString& Title)
        : Box(Named(new QGroupBox(Title, Outer.Parent()), Name)),
          Inner(Box, kGroupInset, kGroupTop, Outer.Width() - 2 * kGroupInset), FOuter(Outer) {}
    // Must run after the group's last row; until then the box has no place in the outer column.
    void End() {
        // Example with two check boxes: Inner starts at 21 and ends at 21 + 21 + 21 = 63, so the
        // box is 63 - 4 + 7 = 66 high. The outer column then moves down 66 + 4, and Skip adds 2.
        const int height = Inner.Y() - kGap + kGroupBottom;
        FOuter.Place(Box, height);
        FOuter.Skip(kSectionGap - kGap);
    }

    QGroupBox* Box;
    Column Inner;

private:
    // A reference to the page's column, so a Group must not outlive the Column it was made on;
    // each page block below declares both in one scope.
    Column& FOuter;
};

// Shared by both background edits: .bmp and .jpg files first, then any file.
const QString kBackgroundFilter = QStringLiteral("BMP and JPEG Bitmaps|*.bmp;*.jpg|All Files|*.*");

// Sets only what the file dialog shows; the edits' places come from their groups.
void SetupBackgroundEdit(FileNameEdit* Edit) {
    Edit->DialogTitle = QStringLiteral("Select Background");
    Edit->Filter = kBackgroundFilter;
    Edit->DefaultExt = QStringLiteral("bmp");
}

// "Bold", "Italic", "Underline", "Strike Out", each drawn in its own style, two by two, with the
// colour button beside them.
void FontStyleRow(Column& Col, const QString& Caption, std::array<QCheckBox**, 4> Boxes,
                  const std::array<const char*, 4>& Names, ColorButton*& Colour,
                  const char* ColourName) {
    // The caption takes a row of its own above the style boxes.
    Col.Place(new QLabel(Caption, Col.Parent()), kLabelHeight);
    // The colour button goes at the right end of the first style row without ending it. In a
    // 225-wide column it stands at x 189, 36 wide, to the right of the second style box, which
    // ends at 16 + 82 + 82 = 180.
    Colour =
        Col.PlaceAt(Named(new ColorButton(Col.Parent()), ColourName), Col.Width() - 36, 36, 24);
    // Parallel arrays: captions[i] is drawn in styles[i], and the box is named Names[i] and stored
    // through Boxes[i].
    static const char* const captions[] = {"Bold", "Italic", "Underline", "Strike Out"};
    static const TFontStyles styles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    for (int i = 0; i < 4; ++i) {
        auto* box = Named(new QCheckBox(QString::fromLatin1(captions[i]), Col.Parent()), Names[i]);
        // The box's font starts from its own font and gains only its one style, so each caption
        // shows the style it stands for.
        QFont font = box->font();
        SetFontStyles(font, styles[i]);
        box->setFont(font);
        // Boxes 0 and 2 stand at x 16, boxes 1 and 3 at x 98.
        Col.PlaceAt(box, kIndent + (i % 2) * 82, 82, kCheckHeight);
        // The row ends only after the right-hand box of a pair. It advances 17 - 2 + 4 = 19
        // pixels, two less than a Check row.
        if (i % 2 == 1) Col.NextRow(kCheckHeight - 2);
        *Boxes[i] = box;
    }
    // With the gap of the last NextRow this leaves 8 pixels before the next caption; each style
    // block is 18 + 19 + 19 + 4 = 60 pixels tall.
    Col.Skip(kGap);
}

} // namespace

// The builders run in the order their pages are added, General through Advanced, sixteen pages in
// all.
void TfrmPref::BuildPages() {
    BuildGeneralPages();
    BuildAppearancePages();
    BuildPlayListPages();
    BuildCDPages();
    BuildAdvancedPages();
}

// Each page is built in its own block, so its Column and Groups go out of scope before the next
// page starts.
void TfrmPref::BuildGeneralPages() {
    {
        Column page(AddPage(QStringLiteral("General")), 0, 0, kPageWidth);
        // Kept in a member, unlike most texts, which are created and left to their parent.
        lblWelcome =
            Text(page,
                 QStringLiteral("Welcome to the Tavelin Preferences dialog. <P><B>Tip:</B> "
                                "Right-click a control and choose What's This?, or press "
                                "Shift+F1 in a control, to get context sensitive help."),
                 "lblWelcome");
        Group startup(page, "gbxStartup", QStringLiteral("Startup"));
        cbxWelcomeScreen =
            Check(startup.Inner, "cbxWelcomeScreen", QStringLiteral("Show Welcome Screen"));
        cbxTips = Check(startup.Inner, "cbxTips", QStringLiteral("Show Tips"));
        startup.End();
        // The edit's parent is the group box and it is placed in the group's inner column, so its
        // geometry is relative to the box.
        Group mixer(page, "gbxMixer", QStringLiteral("External &Mixer"));
        fneMixer = mixer.Inner.Place(
            Named(new FileNameEdit(FileNameEdit::File, mixer.Box), "fneMixer"), kEditHeight);
        // The picker offers only executables and starts in /usr/bin.
        fneMixer->DialogTitle = QStringLiteral("Select Mixer");
        fneMixer->Filter = QStringLiteral("Programs|*");
        fneMixer->ExecutablesOnly = true;
        fneMixer->InitialDir = QStringLiteral("/usr/bin");
        mixer.End();
    }
    {
        Column page(AddPage(QStringLiteral("General, Tray")), 0, 0, kPageWidth);
        Text(page,
             QStringLiteral("The <B>tray</B> is sometimes referred to as the system tray or the "
                            "notification area. It is usually located next to the clock on the "
                            "desktop's panel."),
             "lblTray1");
        Text(
            page,
            QStringLiteral("You can use the Floating Palette, the tray, or both to control Tavelin "
                           "while working in other applications. Click once on the Tavelin tray "
                           "icon to pause or unpause playback and double click it to restore the "
                           "main window. A popup menu is also available."),
            "lblTray2");
        Group tray(page, "gbxTray", QStringLiteral("&General"));
        cbxUseTray = Check(tray.Inner, "cbxUseTray", QStringLiteral("Use Tray"));
        // Indented under "Use Tray", the box it belongs to.
        cbxMinimizeToTray =
            Check(tray.Inner, "cbxMinimizeToTray", QStringLiteral("Minimize To Tray"), kIndent);
        tray.End();
    }
    {
        // This page is laid out at fixed pixel places rather than with a Column, except for the
        // note under the group.
        QWidget* page = AddPage(QStringLiteral("General, File Types"));
        gbxExtensions =
            Named(new QGroupBox(QStringLiteral("Associated extensions"), page), "gbxExtensions");
        // 241 wide like every page column. 297 high holds the list, the check box at 240 and the
        // buttons ending at 264 + 25 = 289.
        gbxExtensions->setGeometry(0, 0, 241, 297);
        auto* label = new QLabel(QStringLiteral("Click the boxes to the left of the extensions "
                                                "you'd like to associate with Tavelin:"),
                                 gbxExtensions);
        label->setWordWrap(true);
        // The text gets the lines its font needs; the list below gives up what it takes.
        const int textHeight = std::clamp(label->heightForWidth(225), 30, 30 + 60);
        // A reply from heightForWidth below 30, -1 included, counts as 30, and one above 90 counts
        // as 90.
        label->setGeometry(8, 18, 225, textHeight);
        lbxExt = Named(new QListWidget(gbxExtensions), "lbxExt");
        // The list starts under the text and gives up whatever the text takes beyond 30 pixels, so
        // its bottom stays at 18 + 30 + 185 = 233. For example, a 44-pixel text puts the list at
        // 62 with height 171; at most the list shrinks to 125.
        lbxExt->setGeometry(8, 18 + textHeight, 225, 185 - (textHeight - 30));
        label->setBuddy(lbxExt);
        cbxShowAllExts = Named(new QCheckBox(QStringLiteral("S&how All Extensions"), gbxExtensions),
                               "cbxShowAllExts");
        // Just below the list's fixed bottom of 233.
        cbxShowAllExts->setGeometry(8, 240, 225, kCheckHeight);
        btnCheckAll =
            Named(new QPushButton(QStringLiteral("Check All"), gbxExtensions), "btnCheckAll");
        btnCheckAll->setGeometry(8, 264, 108, 25);
        btnCheckNone =
            Named(new QPushButton(QStringLiteral("Check None"), gbxExtensions), "btnCheckNone");
        // 125 + 108 = 233, so the right button ends where the list does (8 + 225).
        btnCheckNone->setGeometry(125, 264, 108, 25);
        // Starts 8 pixels below the group box's bottom edge at 297.
        Column below(page, 0, 305, kPageWidth);
        Text(below,
             QStringLiteral("<B>Note:</B> If you press Apply, you will not be able to undo your "
                            "changes using the Cancel button."),
             "lblFileTypesNote");
    }
    // The shortcut editor is only created and moved here; nothing in this file sets its size.
    tsShortCuts = AddPage(QStringLiteral("General, Shortcuts"));
    ShortCutEdit = Named(new ShortCutEditor(tsShortCuts), "ShortCutEdit");
    ShortCutEdit->move(0, 0);
}

void TfrmPref::BuildAppearancePages() {
    {
        Column page(AddPage(QStringLiteral("Appearance")), 0, 0, kPageWidth);
        Group toolbar(page, "gbxToolbar", QStringLiteral("&Toolbar Buttons"));
        cbxFlatButtons = Check(toolbar.Inner, "cbxFlatButtons", QStringLiteral("Flat Style"));
        toolbar.End();
    }
    {
        Column page(AddPage(QStringLiteral("Appearance, Backgrounds")), 0, 0, kPageWidth);
        Text(page,
             QStringLiteral("You can enhance the visual appeal of Tavelin's main window and "
                            "Floating Palette using background bitmaps. BMP and JPEG formats are "
                            "supported."),
             "lblBackgrounds");
        Group main(page, "gbxMainWindow", QStringLiteral("&Main window"));
        fneMainWindowBitmap = main.Inner.Place(
            Named(new FileNameEdit(FileNameEdit::File, main.Box), "fneMainWindowBitmap"),
            kEditHeight);
        main.End();
        Group palette(page, "gbxFloatingPalette", QStringLiteral("&Floating Palette"));
        fneFloatingPalBitmap = palette.Inner.Place(
            Named(new FileNameEdit(FileNameEdit::File, palette.Box), "fneFloatingPalBitmap"),
            kEditHeight);
        palette.End();
        // Both edits get the same dialog title, filter and default extension.
        SetupBackgroundEdit(fneMainWindowBitmap);
        SetupBackgroundEdit(fneFloatingPalBitmap);
    }
    {
        Column page(AddPage(QStringLiteral("Appearance, Divider")), 0, 0, kPageWidth);
        Text(page,
             QStringLiteral("The divider is, as its name implies, a divider between the right and "
                            "left windows. You can use the mouse to move the divider and thereby "
                            "change the size relationship between the two windows."),
             "lblDivider");
        Group color(page, "gbxColor", QStringLiteral("&Color"));
        gbxColor = color.Box;
        Column& rows = color.Inner;
        // Each bar is stored through the member pointer beside its object name, in the same order
        // as the captions in names.
        const std::pair<TZRTrackBar**, const char*> bars[] = {
            {&tbrRed, "tbrRed"}, {&tbrGreen, "tbrGreen"}, {&tbrBlue, "tbrBlue"}};
        const char* const names[] = {"Red", "Green", "Blue"};
        for (int i = 0; i < 3; ++i) {
            // The label sits at x 0, 40 wide; the bar starts at x 42 and takes the rest of the
            // 225-pixel row, 183 pixels.
            Label(rows, QString::fromLatin1(names[i]), 0, 40);
            auto* bar = Named(new TZRTrackBar(Qt::Horizontal, color.Box), bars[i].second);
            // The "Black" label stands under the bar's left end, where 0 lies, and "Transparent"
            // under the right end, at 128. Page Up and Page Down move 16, so the range is eight
            // pages.
            bar->setRange(0, 128);
            bar->setPageStep(16);
            rows.PlaceAt(bar, 42, rows.Width() - 42, kEditHeight);
            rows.NextRow(kEditHeight);
            *bars[i].first = bar;
        }
        // Both labels share one row under the bars: "Black" starts at the bar's left edge at 42,
        // and "Transparent" is right-aligned in the last 80 pixels so that it ends with the bar at
        // 225.
        rows.PlaceAt(new QLabel(QStringLiteral("Black"), color.Box), 42, 60, kLabelHeight);
        auto* transparent = rows.PlaceAt(new QLabel(QStringLiteral("Transparent"), color.Box),
                                         rows.Width() - 80, 80, kLabelHeight);
        transparent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows.NextRow(kLabelHeight);
        cbxSynchronize = Check(rows, "cbxSynchronize", QStringLiteral("Synchronize"));
        // The preview fills its row, 225 wide and 33 high.
        imgPreview = rows.Place(Named(new TTiledBitmap(color.Box), "imgPreview"), 33);
        gcPreview = Named(new TGraphicChanger(imgPreview), "gcPreview");
        // Centred in the preview by number: (225 - 81) / 2 = 72. This holds only while the inner
        // column stays 225 wide.
        gcPreview->setGeometry((225 - 81) / 2, 0, 81, 33);
        gcPreview->SetEdgesToSoften(edLeftAndRight);
        color.End();
    }
}

void TfrmPref::BuildPlayListPages() {
    {
        Column page(AddPage(QStringLiteral("Play List")), 0, 0, kPageWidth);
        Group general(page, "gbxPlayListGeneral", QStringLiteral("General"));
        cbxStartPlaying = Check(general.Inner, "cbxStartPlaying",
                                QStringLiteral("Start Playing When Opening Play List"));
        general.End();
        Group look(page, "gbxInterface", QStringLiteral("&Interface"));
        // Two boxes share one row: each is 110 wide, at x 0 and x 112, together ending at 222
        // within 225.
        cbxGridLines = look.Inner.PlaceAt(
            Named(new QCheckBox(QStringLiteral("Grid Lines"), look.Box), "cbxGridLines"), 0, 110,
            kCheckHeight);
        cbxRowSelect = look.Inner.PlaceAt(
            Named(new QCheckBox(QStringLiteral("Row Select"), look.Box), "cbxRowSelect"), 112, 110,
            kCheckHeight);
        look.Inner.NextRow(kCheckHeight);
        cbxFlatScrollBars =
            Check(look.Inner, "cbxFlatScrollBars", QStringLiteral("Flat Scrollbars"));
        look.End();
        Group stack(page, "gbxStack", QStringLiteral("&Stack Play Lists in main window..."));
        // Both radio buttons are children of the same group box, so Qt's auto-exclusive radio
        // buttons let only one be on. The same holds for the three on the Defaults page.
        rbtnHorizontally = stack.Inner.PlaceAt(
            Named(new QRadioButton(QStringLiteral("Horizontally"), stack.Box), "rbtnHorizontally"),
            0, 110, kCheckHeight);
        rbtnVertically = stack.Inner.PlaceAt(
            Named(new QRadioButton(QStringLiteral("Vertically"), stack.Box), "rbtnVertically"), 112,
            110, kCheckHeight);
        stack.Inner.NextRow(kCheckHeight);
        stack.End();
        Group interval(page, "gbxInterval", QStringLiteral("&Interval Between Items (In Seconds)"));
        speInterval = interval.Inner.PlaceAt(Named(new QDoubleSpinBox(interval.Box), "speInterval"),
                                             0, 80, kEditHeight);
        // Holds 0 to 10 seconds in steps of half a second, shown to three decimals; 1.0 shows
        // until another value is set.
        speInterval->setDecimals(3);
        speInterval->setSingleStep(0.5);
        speInterval->setRange(0, 10);
        speInterval->setValue(1.0);
        // Given an edit's height so it sits level with the spin box beside it; it starts 12 pixels
        // after the 80-wide spin box.
        cbxInterval = interval.Inner.PlaceAt(
            Named(new QCheckBox(QStringLiteral("Enabled"), interval.Box), "cbxInterval"), 92, 110,
            kEditHeight);
        interval.Inner.NextRow(kEditHeight);
        interval.End();
        Group interrupt(page, "gbxInterrupt", QStringLiteral("&Interrupt Playback When..."));
        cbxOpeningPlayLists =
            Check(interrupt.Inner, "cbxOpeningPlayLists", QStringLiteral("Opening Play Lists"));
        cbxEncounteringErrors =
            Check(interrupt.Inner, "cbxEncounteringErrors", QStringLiteral("Encountering Errors"));
        // Indented under "Encountering Errors", the box it belongs to.
        cbxAttemptToKeepPlaying = Check(interrupt.Inner, "cbxAttemptToKeepPlaying",
                                        QStringLiteral("Attempt To Keep Playing"), kIndent);
        interrupt.End();
    }
    {
        Column page(AddPage(QStringLiteral("Play List, Defaults")), 0, 0, kPageWidth);
        // The <LINK> part is clickable; BindPageHandlers routes its click to LinkLabel6LinkClick.
        LinkLabel6 = Text(page,
                          QStringLiteral("When you open a <LINK>new Play List window</LINK> (using "
                                         "the Window menu), the defaults settings specified here "
                                         "will be used. You can use the Play Lists' context menu "
                                         "to change the options of individual Play Lists."),
                          "LinkLabel6");
        Group start(page, "gbxStartUp", QStringLiteral("&Start up in a specific..."));
        Column& rows = start.Inner;
        // Each radio button is 68 wide, and the control it selects starts right after it and takes
        // the rest of the row: 225 - 68 = 157 pixels.
        constexpr int radioWidth = 68;
        rbtnLocation = rows.PlaceAt(
            Named(new QRadioButton(QStringLiteral("Location"), start.Box), "rbtnLocation"), 0,
            radioWidth, kEditHeight);
        PLComboBox = rows.PlaceAt(Named(new TPLComboBox(start.Box), "PLComboBox"), radioWidth,
                                  rows.Width() - radioWidth, kEditHeight);
        rows.NextRow(kEditHeight);
        rbtnPlayList = rows.PlaceAt(
            Named(new QRadioButton(QStringLiteral("Play List"), start.Box), "rbtnPlayList"), 0,
            radioWidth, kEditHeight);
        fnePlayList =
            rows.PlaceAt(Named(new FileNameEdit(FileNameEdit::File, start.Box), "fnePlayList"),
                         radioWidth, rows.Width() - radioWidth, kEditHeight);
        fnePlayList->DialogTitle = QStringLiteral("Open Play List");
        // tav is the play-list extension that the Log Files page's example also shows.
        fnePlayList->DefaultExt = QStringLiteral("tav");
        rows.NextRow(kEditHeight);
        rbtnFolder =
            rows.PlaceAt(Named(new QRadioButton(QStringLiteral("Folder"), start.Box), "rbtnFolder"),
                         0, radioWidth, kEditHeight);
        // Same row pattern as the two rows above, but this edit picks a folder rather than a file.
        fneFolder =
            rows.PlaceAt(Named(new FileNameEdit(FileNameEdit::Folder, start.Box), "fneFolder"),
                         radioWidth, rows.Width() - radioWidth, kEditHeight);
        fneFolder->DialogTitle = QStringLiteral("Select default folder:");
        rows.NextRow(kEditHeight);
        start.End();
        Group play(page, "gbxPlayOptions", QStringLiteral("&Play Options"));
        cbxLoopPlayList = Check(play.Inner, "cbxLoopPlayList", QStringLiteral("Loop Play List"));
        cbxRandomPlay = Check(play.Inner, "cbxRandomPlay", QStringLiteral("Random Play"));
        cbxAutoPlay = Check(play.Inner, "cbxAutoPlay", QStringLiteral("Auto Play"));
        play.End();
    }
    {
        Column page(AddPage(QStringLiteral("Play List, Font")), 0, 0, kPageWidth);
        Group styles(page, "gbxFontStyles", QStringLiteral("&Font Styles"));
        // Each call gets the addresses of four check box members and one colour button member,
        // fills them in, and adds a 60-pixel block.
        FontStyleRow(
            styles.Inner, QStringLiteral("Normal items:"),
            {&cbxNormalBold, &cbxNormalItalic, &cbxNormalUnderline, &cbxNormalStrikeOut},
            {"cbxNormalBold", "cbxNormalItalic", "cbxNormalUnderline", "cbxNormalStrikeOut"},
            cbtnNormal, "cbtnNormal");
        FontStyleRow(
            styles.Inner, QStringLiteral("Currently playing items:"),
            {&cbxPlayingBold, &cbxPlayingItalic, &cbxPlayingUnderline, &cbxPlayingStrikeOut},
            {"cbxPlayingBold", "cbxPlayingItalic", "cbxPlayingUnderline", "cbxPlayingStrikeOut"},
            cbtnPlaying, "cbtnPlaying");
        FontStyleRow(
            styles.Inner, QStringLiteral("Items that have been played:"),
            {&cbxPlayedBold, &cbxPlayedItalic, &cbxPlayedUnderline, &cbxPlayedStrikeOut},
            {"cbxPlayedBold", "cbxPlayedItalic", "cbxPlayedUnderline", "cbxPlayedStrikeOut"},
            cbtnPlayed, "cbtnPlayed");
        styles.End();
        Group misc(page, "gbxMiscFont", QStringLiteral("&Miscellaneous Font Settings"));
        // Each label of this group takes the first 60 pixels of its row; its control starts at 62.
        Label(misc.Inner, QStringLiteral("Type Face"), 0, 60);
        cbxFont = misc.Inner.PlaceAt(Named(new QFontComboBox(misc.Box), "cbxFont"), 62,
                                     misc.Inner.Width() - 62, kEditHeight);
        misc.Inner.NextRow(kEditHeight);
        Label(misc.Inner, QStringLiteral("Size"), 0, 60);
        speFont = misc.Inner.PlaceAt(Named(new QSpinBox(misc.Box), "speFont"), 62, 50, kEditHeight);
        // The spin box takes only sizes 8 to 72.
        speFont->setRange(8, 72);
        misc.Inner.NextRow(kEditHeight);
        misc.End();
    }
}

void TfrmPref::BuildCDPages() {
    {
        Column page(AddPage(QStringLiteral("CD Audio")), 0, 0, kPageWidth);
        Group general(page, "gbxCDGeneral", QStringLiteral("&General"));
        // Not a field of the record: ApplyFileTypes reads this box together with the extension
        // list's ticks and hands both to the desktop associations.
        cbxAssociateCDs = Check(general.Inner, "cbxAssociateCDs",
                                QStringLiteral("A&ssociate audio CDs with Tavelin"));
        general.End();
        Group startup(page, "gbxCDStartup", QStringLiteral("&Startup"));
        cbxDisplayContentsOfCDIfPlaying =
            Check(startup.Inner, "cbxDisplayContentsOfCDIfPlaying",
                  QStringLiteral("Display Contents of CD If Playing"));
        startup.End();
        Group stop(page, "gbxStopPlayback", QStringLiteral("&Stop Playback When..."));
        cbxStopPlaybackOnExit =
            Check(stop.Inner, "cbxStopPlaybackOnExit", QStringLiteral("Closing Application"));
        cbxStopPlaybackWhenBrowsing =
            Check(stop.Inner, "cbxStopPlaybackWhenBrowsing", QStringLiteral("Browsing Files"));
        stop.End();
        Group drive(page, "gbxDrive", QStringLiteral("&CD-ROM Drive"));
        // Inside a group, the text wraps at the inner column's 225 pixels and is a child of the
        // group box.
        Text(
            drive.Inner,
            QStringLiteral("If you have installed multiple CD-ROM drives, you can select which one "
                           "Tavelin will use for audio CDs:"),
            "lblDrives");
        // Spans the group's full width; its entries are not added here.
        cbxDrives = drive.Inner.Place(Named(new QComboBox(drive.Box), "cbxDrives"), kEditHeight);
        drive.End();
    }
    {
        Column page(AddPage(QStringLiteral("CD Audio, Internet")), 0, 0, kPageWidth);
        LinkLabel16 =
            Text(page,
                 QStringLiteral("Tavelin uses the CDDB² Disc Recognition Service (sm) from "
                                "CDDB, Inc. to get the artist, title, track, credit, and "
                                "other information about the CDs you play. <LINK>More "
                                "information...</LINK><P>Use this page to configure the "
                                "CDDB² service."),
                 "LinkLabel16");
        Group cddb(page, "gbxCDDB", QStringLiteral("&CDDB² Settings"));
        gbxCDDB = cddb.Box;
        cbxCDDBAutoConnect = Check(cddb.Inner, "cbxCDDBAutoConnect",
                                   QStringLiteral("Connect When Viewing Unknown CD"));
        // An extra 4 pixels between the check box and the buttons.
        cddb.Inner.Skip(kGap);
        // Each entry pairs the member to fill with its object name and caption; the captions are
        // UTF-8 literals, read with fromUtf8 below.
        const std::pair<QPushButton**, std::pair<const char*, const char*>> buttons[] = {
            {&btnCDDBReg, {"btnCDDBReg", "&Registration Info"}},
            {&btnCDDBAbout, {"btnCDDBAbout", "&About CDDB"}},
            {&btnCDDBStatus, {"btnCDDBStatus", "&Service Status"}},
            {&btnCDDBUpdate, {"btnCDDBUpdate", "&Check For Update"}},
            {&btnCDDBCache, {"btnCDDBCache", "&Flush Cache"}},
            {&btnCDDBProxy, {"btnCDDBProxy", "&Proxy Settings"}},
        };
        // (225 - 4) / 2 = 110 by integer division, so left buttons stand at x 0 and right ones at
        // x 114, ending at 224.
        const int half = (cddb.Inner.Width() - kGap) / 2;
        for (int i = 0; i < 6; ++i) {
            auto* button =
                Named(new QPushButton(QString::fromUtf8(buttons[i].second.second), cddb.Box),
                      buttons[i].second.first);
            cddb.Inner.PlaceAt(button, (i % 2) * (half + kGap), half, kButtonHeight);
            // The row ends after each right-hand button, so the six buttons make three rows.
            if (i % 2 == 1) cddb.Inner.NextRow(kButtonHeight);
            *buttons[i].first = button;
        }
        cddb.End();
    }
}

void TfrmPref::BuildAdvancedPages() {
    {
        // This page holds only a text.
        Column page(AddPage(QStringLiteral("Advanced")), 0, 0, kPageWidth);
        Text(page,
             QStringLiteral("Click the arrow next to the Advanced heading in the list to the left, "
                            "or double-click the heading, to open this category if it is not "
                            "already open."),
             "lblAdvanced");
    }
    {
        Column page(AddPage(QStringLiteral("Advanced, Internet Control")), 0, 0, kPageWidth);
        LinkLabel13 = Text(page,
                           QStringLiteral("You can remotely control Tavelin with a web "
                                          "browser or any HTTP client, such as curl or a script "
                                          "of your own. Without a password only programs on "
                                          "this computer can send commands; with a password, "
                                          "so can any computer that reaches the port. "
                                          "<LINK>More information...</LINK>"),
                           "LinkLabel13");
        Group settings(page, "gbxSettings", QStringLiteral("&Settings"));
        // Label sets no object name, so the name is set on the label it returns.
        Label(settings.Inner, QStringLiteral("Port"), 0, 60)
            ->setObjectName(QStringLiteral("lblPort"));
        spePort = settings.Inner.PlaceAt(Named(new QSpinBox(settings.Box), "spePort"), 62, 70,
                                         kEditHeight);
        // Any value a TCP port number can take, 0 included; 4800 shows until another value is set.
        spePort->setRange(0, 65535);
        spePort->setAlignment(Qt::AlignRight);
        spePort->setValue(4800);
        settings.Inner.NextRow(kEditHeight);
        Label(settings.Inner, QStringLiteral("Password"), 0, 60)
            ->setObjectName(QStringLiteral("lblPassword"));
        edtPassword = settings.Inner.PlaceAt(Named(new QLineEdit(settings.Box), "edtPassword"), 62,
                                             settings.Inner.Width() - 62, kEditHeight);
        // Typed characters show masked.
        edtPassword->setEchoMode(QLineEdit::Password);
        settings.Inner.NextRow(kEditHeight);
        cbxStartServerAutomatically = Check(settings.Inner, "cbxStartServerAutomatically",
                                            QStringLiteral("Start Server Automatically"));
        settings.End();
        Group server(page, "gbxServer", QStringLiteral("&HTTP Server"));
        // The same split as the CD-database buttons: 110 pixels each, the second at x 114.
        const int half = (server.Inner.Width() - kGap) / 2;
        btnStartServer = server.Inner.PlaceAt(
            Named(new QPushButton(QStringLiteral("&Start Server"), server.Box), "btnStartServer"),
            0, half, kButtonHeight);
        btnStopServer = server.Inner.PlaceAt(
            Named(new QPushButton(QStringLiteral("S&top Server"), server.Box), "btnStopServer"),
            half + kGap, half, kButtonHeight);
        server.Inner.NextRow(kButtonHeight);
        server.End();
    }
    {
        Column page(AddPage(QStringLiteral("Advanced, Log Files")), 0, 0, kPageWidth);
        LinkLabel4 = Text(page,
                          QStringLiteral("Tavelin can optionally log all operations relating to "
                                         "playback in realtime. Errors are logged in files "
                                         "separate from the play log files. <LINK>Learn more about "
                                         "using log files.</LINK>"),
                          "LinkLabel4");
        // This text and the next hold only bold and line-break mark-up and no <LINK>, so no click
        // handler is bound to them.
        Text(page,
             QStringLiteral("Each Play List has associated play and error log files. These files "
                            "are stored using the same name as the Play List but using a different "
                            "extension. Play log files use <B>.tvl</B> while error log files use "
                            "<B>.tve.</B>"),
             "lblLogFiles");
        Text(
            page,
            QStringLiteral("For example, My Play List's data will be stored in these "
                           "files:<BR><BR><B>Play List:</B> My Play List.tav<BR><B>Play log "
                           "file:</B> My Play List.tvl<BR><B>Error log file:</B> My Play List.tve"),
            "lblLogExample");
        Group log(page, "gbxLog", QStringLiteral("&Log..."));
        cbxLogPlayOps = Check(log.Inner, "cbxLogPlayOps", QStringLiteral("Play operations"));
        cbxLogErrors = Check(log.Inner, "cbxLogErrors", QStringLiteral("Errors"));
        log.End();
    }
    {
        Column page(AddPage(QStringLiteral("Advanced, MP3 Title")), 0, 0, kPageWidth);
        Text(page,
             QStringLiteral("When you start playing an item in Tavelin, the caption of the main "
                            "window and the caption next to Tavelin's icon in the taskbar will "
                            "show the name of the playing item."),
             "lblTitle1");
        Text(page,
             QStringLiteral("Some MP3 files contain additional information, such as the name of "
                            "the song and the name of the artist. You can choose to have this "
                            "information displayed instead of the file name if you like."),
             "lblTitle2");
        Text(page,
             QStringLiteral("Use the box below to specify how you would like Tavelin to display "
                            "MP3 items:"),
             "lblTitle3");
        // Not in a group, so the edit spans the whole page column, 241 wide.
        edtDisplayString =
            page.Place(Named(new QLineEdit(page.Parent()), "edtDisplayString"), kEditHeight);
        // Shown until another text is set; it uses two of the specifiers listed below.
        edtDisplayString->setText(QStringLiteral("%title% (%artist%)"));
        // Place added kGap; this makes the space under the edit kSectionGap, as under a text.
        page.Skip(kSectionGap - kGap);
        Text(page,
             QStringLiteral("<B>These specifiers are available:</B><BR>%title%, %artist%, %album%, "
                            "%year%, %genre%, %comment%, %name%"),
             "lblSpecifiers");
        // Starts with an empty caption and is kept in a member. It is the page's last control, so
        // a later change of its height moves nothing below it.
        llbDisplayStringSamples = Text(page, QString(), "llbDisplayStringSamples");
    }
}

// Uses the controls the page builders create, so it must run after BuildPages; before that each
// pointer is still nullptr.
void TfrmPref::BindPageHandlers() {
    // Wraps a member handler that takes no arguments so that it runs inside GuardHandler. The
    // lambda takes no arguments, so Qt drops the signal's bool or int.
    const auto guard = [this](void (TfrmPref::*handler)()) {
        return [this, handler] { GuardHandler([&] { (this->*handler)(); }); };
    };
    // toggled also fires when code calls setChecked, not only on a click, so loading values into
    // these boxes runs their handlers as well.
    connect(cbxUseTray, &QCheckBox::toggled, this, guard(&TfrmPref::cbxUseTrayClick));
    connect(cbxInterval, &QCheckBox::toggled, this, guard(&TfrmPref::cbxIntervalClick));
    connect(cbxEncounteringErrors, &QCheckBox::toggled, this,
            guard(&TfrmPref::cbxEncounteringErrorsClick));
    // valueChanged also fires for setValue, so each bar's handler runs when the bars are set from
    // code too.
    connect(tbrRed, &QSlider::valueChanged, this, guard(&TfrmPref::tbrRedChange));
    connect(tbrGreen, &QSlider::valueChanged, this, guard(&TfrmPref::tbrGreenChange));
    connect(tbrBlue, &QSlider::valueChanged, this, guard(&TfrmPref::tbrBlueChange));
    // toggled fires both for the button turned off and for the one turned on. Only the one turned
    // on calls DefPLRadioButtonClick, so a change of choice gives one call with the new button as
    // sender.
    for (QRadioButton* radio : {rbtnLocation, rbtnPlayList, rbtnFolder})
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool ticked) {
            if (ticked) GuardHandler([&] { DefPLRadioButtonClick(radio); });
        });
    // OnChange is a callback member of the combo box, not a signal; its QObject argument is not
    // passed on.
    PLComboBox->OnChange = [this](QObject*) { GuardHandler([this] { PLComboBoxChange(); }); };
    // Works like guard, but passes on the sender, link text and link number that the label
    // reports.
    const auto link = [this](void (TfrmPref::*handler)(QObject*, const QString&, int)) {
        return [this, handler](QObject* sender, const QString& text, int number) {
            GuardHandler([&] { (this->*handler)(sender, text, number); });
        };
    };
    LinkLabel6->OnLinkClick = link(&TfrmPref::LinkLabel6LinkClick);
    LinkLabel4->OnLinkClick = link(&TfrmPref::LinkLabel4LinkClick);
    LinkLabel13->OnLinkClick = link(&TfrmPref::LinkLabel13LinkClick);
    LinkLabel16->OnLinkClick = link(&TfrmPref::LinkLabel16LinkClick);
    llbDisplayStringSamples->OnLinkClick = link(&TfrmPref::llbDisplayStringSamplesLinkClick);
    // Toggling refills the list with all media extensions or only the short list, and ticks not
    // yet written are dropped, as FillExtList's declaration says.
    connect(cbxShowAllExts, &QCheckBox::toggled, this, guard(&TfrmPref::cbxShowAllExtsClick));
    connect(btnCheckAll, &QPushButton::clicked, this, guard(&TfrmPref::btnCheckAllClick));
    connect(btnCheckNone, &QPushButton::clicked, this, guard(&TfrmPref::btnCheckNoneClick));
    // itemChanged fires for every change of an item, including the ticks set by FillExtList,
    // TickAll and ExtensionTicked itself. Those set FTicking first, so ExtensionTicked returns at
    // once for them, and only a user's tick spreads to the extensions of the same type.
    connect(lbxExt, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { GuardHandler([&] { ExtensionTicked(item); }); });
}

// Uses the controls of every page plus the dialog's tree and buttons, so it runs after they exist.
// Several controls share a number: the three bars share 601, each style row's boxes and colour
// button share one of 901 to 903, and each start-up radio button shares its number with the
// control beside it.
void TfrmPref::SetHelpContexts() {
    // cbxAssociateCDs takes 1501, next to the File Types page's 1502 to 1505, though it stands on
    // the CD Audio page.
    const std::pair<QWidget*, int> numbers[] = {
        {TreeView, 1},
        {btnOK, 2},
        {btnCancel, 3},
        {btnApply, 4},
        {cbxWelcomeScreen, 101},
        {cbxTips, 102},
        {fneMixer, 103},
        {cbxUseTray, 201},
        {cbxMinimizeToTray, 202},
        {cbxFlatButtons, 401},
        {fneMainWindowBitmap, 501},
        {fneFloatingPalBitmap, 502},
        {tbrRed, 601},
        {tbrGreen, 601},
        {tbrBlue, 601},
        {cbxSynchronize, 602},
        {cbxStartPlaying, 710},
        {cbxGridLines, 701},
        {cbxRowSelect, 702},
        {cbxFlatScrollBars, 703},
        {rbtnHorizontally, 704},
        {rbtnVertically, 705},
        {speInterval, 706},
        {cbxInterval, 707},
        {cbxOpeningPlayLists, 709},
        {cbxEncounteringErrors, 708},
        {cbxAttemptToKeepPlaying, 711},
        {rbtnLocation, 801},
        {rbtnPlayList, 802},
        {rbtnFolder, 803},
        {PLComboBox, 801},
        {fnePlayList, 802},
        {fneFolder, 803},
        {cbxLoopPlayList, 804},
        {cbxRandomPlay, 805},
        {cbxAutoPlay, 806},
        {cbxNormalBold, 901},
        {cbxNormalItalic, 901},
        {cbxNormalUnderline, 901},
        {cbxNormalStrikeOut, 901},
        {cbtnNormal, 901},
        {cbxPlayingBold, 902},
        {cbxPlayingItalic, 902},
        {cbxPlayingUnderline, 902},
        {cbxPlayingStrikeOut, 902},
        {cbtnPlaying, 902},
        {cbxPlayedBold, 903},
        {cbxPlayedItalic, 903},
        {cbxPlayedUnderline, 903},
        {cbxPlayedStrikeOut, 903},
        {cbtnPlayed, 903},
        {cbxFont, 904},
        {speFont, 905},
        {cbxAssociateCDs, 1501},
        {cbxDisplayContentsOfCDIfPlaying, 1001},
        {cbxStopPlaybackOnExit, 1002},
        {cbxStopPlaybackWhenBrowsing, 1003},
        {cbxDrives, 1004},
        {cbxCDDBAutoConnect, 1101},
        {btnCDDBReg, 1103},
        {btnCDDBAbout, 1104},
        {btnCDDBStatus, 1105},
        {btnCDDBUpdate, 1106},
        {btnCDDBCache, 1107},
        {btnCDDBProxy, 1108},
        {spePort, 1601},
        {edtPassword, 1602},
        {cbxStartServerAutomatically, 1603},
        {btnStartServer, 1604},
        {btnStopServer, 1605},
        {cbxLogPlayOps, 1301},
        {cbxLogErrors, 1302},
        {edtDisplayString, 1401},
        {lbxExt, 1502},
        {cbxShowAllExts, 1503},
        {btnCheckAll, 1504},
        {btnCheckNone, 1505},
    };
    // No listed control lies inside another listed one, so the order of the entries does not
    // change which text a part gets.
    for (const auto& [control, number] : numbers) {
        // Set first: the lines below copy the What's This text the control has after this call.
        // findChildren searches at any depth, so every nested part that has no text of its own
        // gets it.
        SetHelpContext(control, number);
        // A composite control answers for its parts as well.
        for (QWidget* part : control->findChildren<QWidget*>())
            if (part->whatsThis().isEmpty()) part->setWhatsThis(control->whatsThis());
    }
}
