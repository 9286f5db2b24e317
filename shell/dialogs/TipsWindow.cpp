/*
 * Fills a dockable tip viewer with a fixed table of built-in tips and connects it to the main
 * window through the TipsHost callbacks. Each tip shown is passed to SetCurrentTip, except the
 * first one, which is shown while Loading is set during construction. A link clicked in a tip is
 * looked up in the same table by the tip's index and the link's number, and opens a help topic or
 * the preferences page. Closing the window takes it out of its dock area and then deletes it.
 */
#include "shell/dialogs/TipsWindow.h"

#include "platform/app/Help.h"
#include "shell/dialogs/TipList.h"
#include "shell/dialogs/TipViewer.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <iterator>

// A QPointer, so it turns null once the window is deleted on close.
QPointer<TfrmTips> frmTips;

namespace {

// What a link of a tip opens: a help topic by its number, or the preferences.
constexpr int kNoLink = 0;
// Zero and -1 mark the two cases that are not help topics; every other value goes to HelpContext.
constexpr int kPreferences = -1;

// One built-in tip: its mark-up and what its first two links open; a tip without links keeps both
// at kNoLink.
struct BuiltInTip {
    const char16_t* Text;
    int Link0 = kNoLink; // what link 0 opens
    int Link1 = kNoLink; // what link 1 opens
};

// The position here is the tip's index: TipControlLinkClick reads kTips[index] for the tip shown,
// so the list must be filled from this table alone and in this order.
const BuiltInTip kTips[] = {
    {u"<B>Welcome to Tavelin!</B> If you are new here, take a few minutes to read the "
     u"<LINK>tutorials</LINK>.<P>This window shows a new tip every time Tavelin starts. You can "
     u"turn it off in the <LINK>Preferences window</LINK>.",
     20000, kPreferences},
    {u"Explore the menus: most of what Tavelin can do is there. Settings of every kind are in the "
     u"<LINK>Preferences dialog</LINK>, and a right-click on a play list, the browser or a tool "
     u"bar opens a menu of the commands that fit.",
     kPreferences},
    {u"The main window shows a play list on the left and a browser of your folders, drives and "
     u"CDs on the right. Switch on <B>Auto Play</B> in the browser, and it plays a folder as if "
     u"it were a play list. The buttons in the middle add the selected items to the other side. "
     u"<LINK>Tell me more</LINK>",
     20001},
    {u"Arrange the windows any way you like. The drop-down above each window chooses what it "
     u"shows, and the <B>Up</B> button goes to the folder above. Open more play-list windows "
     u"from the <B>Window</B> menu, and dock them beside the main window or let them float. "
     u"<LINK>Tell me more</LINK>",
     20009},
    {u"Drag items to change their order in a play list, or drag them into a play list from the "
     u"browser, from another play list or from your file manager. Hold <B>Shift</B> to select a "
     u"run of items, <B>Ctrl</B> to pick items one by one. <LINK>Tell me more</LINK>",
     20002},
    {u"Looking for media files? <B>Search</B> on the File menu opens the Find Files window. "
     u"Drag the files it finds into a play list to play them."},
    {u"The <B>Audio</B> menu chooses how a play list plays: in order or at random, once or over "
     u"and over again, and whether an item repeats. <LINK>Tell me more</LINK>",
     20003},
    {u"Turn on <B>Quick Select</B> on the View menu: the item under the pointer is underlined, "
     u"and a single click selects it. <LINK>Tell me more</LINK>",
     20003},
    {u"Short of room on your screen? The <B>Floating Palette</B> on the View menu stands in for "
     u"the main window: a small window with the play buttons and your play list. "
     u"<LINK>Tell me more</LINK>",
     20007},
    {u"How long is your play list? The buttons on the status bar show the length, the position "
     u"and the remaining time of the whole play list instead of the current item. "
     u"<B>Calculate Total Length</B> on the Organize menu measures every item. "
     u"<LINK>Tell me more</LINK>",
     20006},
    {u"Most commands have a keyboard shortcut, and you can change every shortcut in the "
     u"preferences. <LINK>Tell me more</LINK>",
     20010},
    {u"To keep only a few items of a long play list, select the ones to keep, choose "
     u"<B>Invert Selection</B> on the Edit menu, and then <B>Remove</B>."},
    {u"Copy, move, rename and delete your media files right in Tavelin, from the File menu or "
     u"with a right-click on the items. Deleted files go to the desktop's trash. "
     u"<LINK>Tell me more</LINK>",
     20004},
    {u"Give the main window a background picture of your own: any BMP or JPEG picture will do. "
     u"Choose it in the preferences; Tavelin comes with two pictures to start from."},
    {u"Drag the divider between the play list and the browser to give one of them more room, "
     u"or hide one of them with <B>Left Window</B> or <B>Right Window</B> on the View menu. "
     u"<LINK>Tell me more</LINK>",
     20001},
    {u"Tavelin plays audio CDs. Choose <B>Compact Disc</B> on the View menu to see the tracks "
     u"of the disc in the drive. If your computer has more than one CD drive, choose the one to "
     u"use in the preferences. <LINK>Tell me more</LINK>",
     20005},
    {u"Keep the folders and play lists you use most on the <B>Favorites</B> menu: it offers to "
     u"add whatever the windows show at the moment."},
    {u"Looking for an item in a long play list? Click the list and type the first letters of "
     u"the item's name."},
    {u"Tavelin reads the tags of MP3 files. Show the Title, Artist, Album, Year, Genre and "
     u"Comment columns from <B>Columns</B> on the View menu, sort by them, and edit the tags in "
     u"the <B>Properties</B> dialog."},
    {u"Let Tavelin open your media files and audio CDs: the preferences list the file types "
     u"Tavelin plays, and you choose which of them, and whether audio CDs, it opens for you."},
    {u"Start Tavelin with <B>/play</B> and it plays at once: handy for a remote control or a "
     u"home-automation system that can run a command. <B>tavelin /?</B> lists every "
     u"command-line switch."},
    {u"Play an item faster or slower with the <B>Rate</B> tool bar. The rate can change while a "
     u"file plays through the media player control, the mode the About box shows; <LINK>this "
     u"page</LINK> tells you more.",
     10008},
    {u"The <B>Position</B> on the status bar shows the time actually played of the current "
     u"item."},
    {u"The <B>Floating Palette</B> stays on top even of a video shown on the full screen, so "
     u"you can always reach the play buttons."},
};

} // namespace

// The host callbacks are moved in; either may be empty, and each call site checks before calling.
TfrmTips::TfrmTips(QWidget* Parent, TipsHost Host) : QDockWidget(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("frmTips"));
    setWindowTitle(QStringLiteral("Tips"));
    // Deleted when closed, which also turns frmTips null.
    setAttribute(Qt::WA_DeleteOnClose);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    resize(292, 101);

    TipControl = new TTipControl(this);
    TipControl->setObjectName(QStringLiteral("TipControl"));
    // Both tip-control events are routed to the private handlers below.
    TipControl->OnLinkClick = [this](QObject* sender, const QString& text, int number) {
        TipControlLinkClick(sender, text, number);
    };
    TipControl->OnTipChanged = [this](QObject* sender) { TipControlTipChanged(sender); };
    setWidget(TipControl);
    // Needs TipControl made and its events connected first.
    FormCreate();
}

TfrmTips::~TfrmTips() = default;

int TfrmTips::BuiltInTipCount() {
    return static_cast<int>(std::size(kTips));
}

// BeginUpdate holds back the text while the tips are added, so each AddTip only refreshes the
// counter and buttons.
void TfrmTips::FormCreate() {
    TipControl->BeginUpdate();
    for (const BuiltInTip& tip : kTips)
        TipControl->Tips()->AddTip(QString::fromUtf16(tip.Text), QString());
    // Loading is set by this scope object only around EndUpdate and cleared when the function
    // returns, even by an exception.
    struct LoadingScope {
        bool& Flag;
        explicit LoadingScope(bool& flag) : Flag(flag) { Flag = true; }
        ~LoadingScope() { Flag = false; }
    } loading(Loading);
    // EndUpdate shows tip 0 and fires OnTipChanged; with Loading set, TipControlTipChanged does
    // not store that tip.
    TipControl->EndUpdate();
}

void TfrmTips::ShowNextTip() {
    // Wraps: with N tips, index N-1 goes back to 0. With no tips nothing changes, as SetTipIndex
    // rejects index 0 then.
    const int next = TipControl->TipIndex() + 1;
    TipControl->SetTipIndex(next < TipControl->Tips()->Count() ? next : 0);
}

void TfrmTips::ShowDocked(QMainWindow* MainWindow) {
    if (!MainWindow) return;
    // Docked before it is shown, so it never appears floating first.
    setFloating(false);
    MainWindow->addDockWidget(Qt::BottomDockWidgetArea, this);
    show();
}

void TfrmTips::TipControlTipChanged(QObject*) {
    // Every later change of tip, from the buttons or from ShowNextTip, is stored through the host.
    if (Loading) return;
    if (FHost.SetCurrentTip) FHost.SetCurrentTip(TipControl->TipIndex());
}

void TfrmTips::TipControlLinkClick(QObject*, const QString&, int LinkNumber) {
    const int index = TipControl->TipIndex();
    // A tip past the built-in table has no links to look up.
    if (index < 0 || index >= BuiltInTipCount()) return;
    const BuiltInTip& tip = kTips[index];
    // Only links 0 and 1 have targets; link 1 of the first tip, for example, gives kPreferences
    // and opens the General page.
    const int target = LinkNumber == 0 ? tip.Link0 : LinkNumber == 1 ? tip.Link1 : kNoLink;
    if (target == kPreferences) {
        if (FHost.ShowPreferences) FHost.ShowPreferences(QStringLiteral("General"));
    } else if (target != kNoLink) {
        HelpContext(target);
    }
}

// Leaves the dock first; the base class then closes the window, and WA_DeleteOnClose deletes it.
void TfrmTips::closeEvent(QCloseEvent* event) {
    FormClose();
    QDockWidget::closeEvent(event);
}

void TfrmTips::FormClose() {
    // Taken out of its dock area, so that an area it leaves empty gives its room back.
    if (auto* main = qobject_cast<QMainWindow*>(parentWidget()); main && !isFloating())
        main->removeDockWidget(this);
}
