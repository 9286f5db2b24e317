/*
 * Shows a frameless dialog of fixed size that is either the welcome screen (DisplayMode 0) or the
 * About box (DisplayMode 1), with pages drawn from tables of category titles and page texts that
 * match entry for entry. The category chooser on the left picks the page: CategoryChooserCatChange
 * puts its title in the heading and its text, through GetInfoText, in the link label. Link clicks
 * are dispatched by page and link number to other pages, help topics or web addresses.
 * ExecuteWelcome sets the mode before the modal run, FormShow applies it when the dialog is shown,
 * and on closing the welcome screen the check box is written back through a reference to the
 * caller's flag. The logo band works as a title bar for moving the window.
 */
#include "shell/dialogs/Welcome.h"

#include "base/LnkLabel.h"
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/BuildConfig.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "shell/dialogs/CategoryChooser.h"
#include "shell/mainwindow/FormPlacement.h"
#include "shell/startup/ShellResources.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <memory>

// Points at the dialog only while ExecuteWelcome runs it; the QPointer clears when the window is
// destroyed.
QPointer<TfrmWelcome> frmWelcome;

namespace {

// The client area alone; kBorder on each side makes the dialog 533 by 435.
constexpr int kClientWidth = 531;
constexpr int kClientHeight = 433;
constexpr int kBorder = 1;
// Shared by the category chooser and the panel below it, so the two read as one column.
const QColor kPanelColour(166, 202, 240);
const QColor kHeadingColour(48, 130, 220);

// Entry i names page i of kWelcomePages, and kAboutTitles matches kAboutPages the same way, so
// each pair must keep the same length and order.
const QStringList kWelcomeTitles{
    QStringLiteral("What is Tavelin?"),   QStringLiteral("Play Lists"),
    QStringLiteral("Playing your media"), QStringLiteral("Listen while you work"),
    QStringLiteral("Professional use"),   QStringLiteral("Reviews"),
};
// The leading spaces indent the sub-pages in the chooser; CategoryChooserCatChange trims them for
// the heading.
const QStringList kAboutTitles{
    QStringLiteral("About"),
    QStringLiteral("Acknowledgments"),
    QStringLiteral("     Users"),
    QStringLiteral("     Software"),
    QStringLiteral("     Special thanks"),
};

// The pages of the welcome screen, one per category.
const QStringList kWelcomePages{
    // What is Tavelin?
    QStringLiteral(
        "<B>Tavelin</B> plays and organises everything you listen to and watch: music and video "
        "files, audio CDs and play lists, however many thousands of them you have.<P>Put your "
        "music in <LINK>play lists</LINK>, open as many of them as you like, and <LINK>listen "
        "while you work</LINK> in other programs. Curious what others think of Tavelin? Find out "
        "where to <LINK>read the reviews</LINK>. New to Tavelin? The <LINK>tutorial</LINK> shows "
        "you around.<P>When you are ready to start, click <B>Continue</B> in the lower left "
        "corner."),
    // Play Lists
    QStringLiteral(
        "A play list plays your songs and videos in the order you choose, or in a random order "
        "that Tavelin picks for you. Save it, and it is there again the next time.<P>Open as many "
        "play-list windows as you like: dock them beside the main window or let them float "
        "anywhere on your desktop.<P>The browser on the right shows your folders, drives and "
        "audio CDs. Switch on <B>Auto Play</B>, and the browser itself plays a whole folder as if "
        "it were a play list."),
    // Playing your media
    QStringLiteral(
        "Tavelin plays sound and video smoothly, from MP3 and MIDI to MPEG, AVI and QuickTime, "
        "and shows videos in a window of their own or on the full screen.<P>The built-in CD "
        "player fetches the names of your discs and tracks from the Internet, so that every CD "
        "shows its songs by name.<P>For MP3 files Tavelin shows the title, artist, album, year, "
        "genre and comment of each song in columns of their own, and any play list can be sorted "
        "by them."),
    // Listen while you work
    QStringLiteral(
        "Tavelin is made to play in the background while you work in other programs.<P>Fill a "
        "play list once and let it play for hours. Let Tavelin search your whole disk for media "
        "files, and drag the ones you want into a play list.<P>When you need the room on your "
        "screen, the <B>Floating Palette</B> takes the place of the main window: a small window "
        "with the play buttons and your play list, always at hand."),
    // Professional use
    QStringLiteral(
        "Tavelin has features for those who rely on it every day.<P><B>Remote control:</B> drive "
        "Tavelin over the network from a web browser, or from scripts on a server.<P><B>Logs:</B> "
        "keep a log of every item played and of every error, for each play list.<P><B>Break "
        "After This Item:</B> stop when the current item ends, so that a live broadcast can cut "
        "in at the right moment.<P>Read more about <LINK>these features</LINK>."),
    // Reviews
    QStringLiteral(
        "What do others say about Tavelin? The reviews of Tavelin are collected on its web page, "
        "where you can read them in full and make up your own mind. We do not quote them here: "
        "they deserve to be read as their authors wrote them.<P>Visit <LINK>Tavelin's web "
        "page</LINK> to read the reviews."),
};

// The pages of the About box. The first holds two placeholders that each showing fills.
const QStringList kAboutPages{
    // About
    QStringLiteral(
        "Tavelin 5.0 Build <BUILDIDENT>.<BR>Running in <B><INTERFACEIDENT></B> mode.<P>A media "
        "player and play-list organiser by Orsvik.<P>Web: <LINK>" TAVELIN_WEB_PAGE
        "</LINK><BR>E-mail: <LINK>" TAVELIN_SUPPORT_EMAIL
        "</LINK><P><I>Disc and track names</I> come from the online CD database chosen in the "
        "CD-database options. The data belongs to that database and to the people who "
        "contributed it; its names and trademarks belong to their owners."),
    // Acknowledgments
    QStringLiteral(
        "Tavelin is shaped by the people who use it. Our thanks go to everyone who reported a "
        "problem, asked for a feature or helped with the programming.<P>The pages below thank "
        "the users who wrote to us, list the free software that Tavelin is built on, and thank "
        "the makers of its toolkit."),
    // Users
    QStringLiteral(
        "Many of you have written to us: to tell us what went wrong, to ask for what you missed, "
        "or to send a fix of your own. Every one of these letters has made Tavelin better.<P>We "
        "do not print your names here, but you know who you are. Thank you!"),
    // Software
    QStringLiteral("Tavelin is built on free software. Our thanks to the people who make it:<P>"
                   "<B>Qt</B>, windows and controls: GNU LGPL 3<BR>"
                   "<B>GStreamer</B>, sound and video: GNU LGPL 2.1+<BR>"
                   "<B>libcdio</B> and <B>libcdio-paranoia</B>, audio CDs: GNU GPL 3+<BR>"
                   "<B>libpulse</B>, volume and mute: GNU LGPL 2.1+<BR>"
                   "<B>Boost</B>, remote control: Boost Software License 1.0<BR>"
                   "<B>libsodium</B>, password protection: ISC licence<BR>"
                   "<B>FluidSynth</B>, MIDI playback: GNU LGPL 2.1+<BR>"
                   "<B>Fluid R3</B> sound font: MIT licence<BR>"
                   "<B>TimGM6mb</B> sound font: GNU GPL 2"),
    // Special thanks
    QStringLiteral("Special thanks to the Qt Project and to everyone who works on the <LINK>Qt "
                   "toolkit</LINK>, on which every window of Tavelin is built."),
};

// The help topics of the tutorial and of the features for professional users.
constexpr int kHelpTutorial = 20000;
// Opened by the tutorial link on the first welcome page and by the link on the professional-use
// page.
constexpr int kHelpAdvanced = 20010;

// A label that reports a click of the left button, like a link.
void MakeClickable(QLabel* Label, QObject* Filter) {
    // Only sets the cursor and the filter; the filter object must act on the release, as
    // TfrmWelcome::eventFilter does.
    Label->setCursor(Qt::PointingHandCursor);
    Label->installEventFilter(Filter);
}

} // namespace

// ShowWelcomeScreen is held by reference and written on close, so it must outlive the dialog;
// ExecuteWelcome keeps it alive for the modal run.
TfrmWelcome::TfrmWelcome(bool& ShowWelcomeScreen, QString InterfaceName, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), FShowWelcomeScreen(ShowWelcomeScreen),
      FInterfaceName(std::move(InterfaceName)) {
    InitShellResources();
    setObjectName(QStringLiteral("frmWelcome"));
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSize(8);
    setFont(formFont);
    // Fixed size, with one pixel added on each side for the border that paintEvent draws.
    setFixedSize(kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder);
    CentreOnScreen(this);

    // The client area inside the thin border, white.
    FClient = new QWidget(this);
    FClient->setGeometry(kBorder, kBorder, kClientWidth, kClientHeight);
    FClient->setAutoFillBackground(true);
    QPalette white = FClient->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    FClient->setPalette(white);

    // The chooser fills the left column below the logo, from y 109 down to the client's bottom at
    // 433.
    CategoryChooser = new TCategoryChooser(FClient);
    CategoryChooser->setObjectName(QStringLiteral("CategoryChooser"));
    CategoryChooser->setGeometry(0, 109, 145, 324);
    CategoryChooser->SetBackgroundColor(kPanelColour);
    CategoryChooser->SetActiveColor(Qt::white);
    CategoryChooser->SetLineColor(Qt::black);
    CategoryChooser->SetCatHeight(24);
    CategoryChooser->CatChange = [this](QObject* sender) { CategoryChooserCatChange(sender); };

    lblHeading = new QLabel(FClient);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setGeometry(152, 113, 369, 19);
    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setBold(true);
    headingFont.setPixelSize(16);
    lblHeading->setFont(headingFont);
    QPalette heading = lblHeading->palette();
    heading.setColor(QPalette::WindowText, kHeadingColour);
    lblHeading->setPalette(heading);

    LinkLabel = new TLinkLabel(FClient);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    // A fixed 369 by 288 box right of the chooser; with auto-height off the label does not grow
    // with its text.
    LinkLabel->SetAutoHeight(false);
    LinkLabel->setGeometry(152, 137, 369, 288);
    LinkLabel->SetLinkColor(QColor(0, 0, 128));
    LinkLabel->SetMarginX(0);
    LinkLabel->SetMarginY(0);
    LinkLabel->SetColor(Qt::white);
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPixelSize(12);
    LinkLabel->setFont(textFont);
    LinkLabel->OnLinkClick = [this](QObject* sender, const QString& text, int number) {
        LinkLabelLinkClick(sender, text, number);
    };

    // Both logos fill the same 531 by 109 band; FormShow shows one and hides the other by mode.
    WelcomeLogo = new QLabel(FClient);
    WelcomeLogo->setObjectName(QStringLiteral("WelcomeLogo"));
    WelcomeLogo->setPixmap(QPixmap(QStringLiteral(":/logos/WELCOMELOGO")));
    WelcomeLogo->setGeometry(0, 0, 531, 109);
    AboutLogo = new QLabel(FClient);
    AboutLogo->setObjectName(QStringLiteral("AboutLogo"));
    AboutLogo->setPixmap(QPixmap(QStringLiteral(":/logos/ABOUTLOGO")));
    AboutLogo->setGeometry(0, 0, 531, 109);
    AboutLogo->hide();

    Panel1 = new QWidget(FClient);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Covers the chooser's bottom 57 pixels, y 373 to 430, in the same colour, and holds the
    // Continue link and the check box.
    Panel1->setGeometry(0, 373, 145, 57);
    Panel1->setAutoFillBackground(true);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, kPanelColour);
    panel.setColor(QPalette::Button, kPanelColour);
    Panel1->setPalette(panel);

    lblContinue = new QLabel(QStringLiteral("Continue"), Panel1);
    lblContinue->setObjectName(QStringLiteral("lblContinue"));
    QFont continueFont(QStringLiteral("Arial"));
    continueFont.setPixelSize(13);
    continueFont.setUnderline(true);
    lblContinue->setFont(continueFont);
    QPalette navy = lblContinue->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblContinue->setPalette(navy);
    lblContinue->move(8, 8);
    lblContinue->adjustSize();
    // Clicks reach lblContinueClick through eventFilter.
    MakeClickable(lblContinue, this);

    CheckBox = new QCheckBox(QStringLiteral("Don't display this again"), Panel1);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->move(8, 32);
    CheckBox->adjustSize();
}

TfrmWelcome::~TfrmWelcome() = default;

// Checks Index against the page table of the current mode; any mode other than 0 or 1 throws
// instead of returning false.
bool TfrmWelcome::WithinBounds(int Index) const {
    switch (DisplayMode) {
    case 0:
        return Index >= 0 && Index < kWelcomePages.count();
    case 1:
        return Index >= 0 && Index < kAboutPages.count();
    default:
        throw ETAVError(QStringLiteral("TfrmWelcome.WithinBounds: Invalid DisplayMode passed"));
    }
}

QString TfrmWelcome::GetInfoText(int Index) const {
    // Checked before WithinBounds so the error names this function; an index out of range then
    // gives an empty string.
    if (DisplayMode > 1)
        throw ETAVError(QStringLiteral("TfrmWelcome.GetInfoText: Invalid DisplayMode passed"));
    if (!WithinBounds(Index)) return QString();
    if (DisplayMode == 0) return kWelcomePages.at(Index);
    QString text = kAboutPages.at(Index);
    // Only the first About page has placeholders; a fresh copy is filled each time, so the table
    // keeps them.
    if (Index == 0) {
        // The running build and the back end chosen for this run.
        ReplaceFirst(QStringLiteral("<BUILDIDENT>"), QStringLiteral(TAVELIN_BUILD_NUMBER), text);
        ReplaceFirst(QStringLiteral("<INTERFACEIDENT>"), FInterfaceName, text);
    }
    return text;
}

void TfrmWelcome::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, come from the window system; only a
    // show the program asks for sets the pages up.
    if (!event->spontaneous()) FormShow();
}

void TfrmWelcome::FormShow() {
    // Any mode other than 1 is laid out as the welcome screen here.
    const bool about = DisplayMode == 1;
    WelcomeLogo->setVisible(!about);
    AboutLogo->setVisible(about);
    CategoryChooser->SetCatList(about ? kAboutTitles : kWelcomeTitles);
    // Called directly to fill heading and page for the current selection right after the list is
    // set.
    CategoryChooserCatChange(CategoryChooser);
    CheckBox->setVisible(!about);
    lblContinue->setText(about ? QStringLiteral("Close") : QStringLiteral("Continue"));
    lblContinue->adjustSize();
    // In the About box the check box is hidden and Close takes its place at y 32.
    lblContinue->move(8, about ? 32 : 8);
    setWindowTitle(about ? QStringLiteral("About Tavelin") : QStringLiteral("Welcome Tavelin!"));
}

void TfrmWelcome::CategoryChooserCatChange(QObject*) {
    const int selected = CategoryChooser->SelectedCat();
    // An index outside the current mode's pages changes nothing.
    if (!WithinBounds(selected)) return;
    // A category list that has not been filled yet names no page.
    const QStringList& titles = CategoryChooser->CatList();
    lblHeading->setText(selected < titles.count() ? titles.at(selected).trimmed() : QString());
    LinkLabel->SetCaption(GetInfoText(selected));
}

void TfrmWelcome::lblContinueClick() {
    // close() ends the modal run through reject and done, where FormClose stores the check box.
    close();
}

void TfrmWelcome::keyPressEvent(QKeyEvent* event) {
    FormKeyPress(event);
}

void TfrmWelcome::FormKeyPress(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        // Escape leaves by close(), the same path as Continue.
        Event->accept();
        close();
        return;
    }
    // Every other key goes to QDialog's own handling.
    QDialog::keyPressEvent(Event);
}

// Accept, reject and close all end here, so the setting is stored whichever way the dialog is
// left.
void TfrmWelcome::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmWelcome::FormClose() {
    // Only the welcome screen stores the setting, and a checked box turns the screen off; the
    // About box leaves the caller's flag as it was.
    if (DisplayMode == 0) FShowWelcomeScreen = !CheckBox->isChecked();
}

void TfrmWelcome::LinkLabelLinkClick(QObject*, const QString&, int LinkNumber) {
    // The row drawn highlighted is the page shown whenever the pointer is on the text.
    const int category = CategoryChooser->HotIndex();
    if (DisplayMode == 0) {
        // Page 0's links in text order: play lists, listen while you work, the reviews and the
        // tutorial; the first three switch to pages 1, 3 and 5.
        if (category == 0) {
            switch (LinkNumber) {
            case 0:
                CategoryChooser->SetSelectedCat(1);
                break;
            case 1:
                CategoryChooser->SetSelectedCat(3);
                break;
            case 2:
                CategoryChooser->SetSelectedCat(5);
                break; // the words speak of the reviews
            case 3:
                HelpContext(kHelpTutorial);
                break;
            default:
                break;
            }
        } else if (category == 4) {
            // Page 4's one link is to the features for professional users.
            HelpContext(kHelpAdvanced);
        } else if (category == 5) {
            // Page 5's one link opens the web page.
            OpenURL(this, QStringLiteral(TAVELIN_WEB_PAGE));
        }
    } else if (DisplayMode == 1) {
        // In the About box, page 0's two links open the web page and the e-mail address, and the
        // link on page 4 opens the toolkit's page.
        if (category == 0 && LinkNumber == 0)
            OpenURL(this, QStringLiteral(TAVELIN_WEB_PAGE));
        else if (category == 0 && LinkNumber == 1)
            OpenURL(this, QStringLiteral(TAVELIN_SUPPORT_EMAIL));
        else if (category == 4)
            OpenURL(this, QStringLiteral(TAVELIN_TOOLKIT_WEB_PAGE));
    }
}

void TfrmWelcome::paintEvent(QPaintEvent*) {
    // The thin border around the client area.
    QPainter painter(this);
    painter.setPen(QColor(64, 64, 64));
    // The -1 adjustments keep the right and bottom edges of the one-pixel rectangle inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TfrmWelcome::OnLogoBand(const QPoint& Pos) const {
    // In client coordinates the band is the logo's 109 rows, so with the border any point of the
    // dialog with y below 110 counts.
    const QPoint client = FClient->mapFrom(this, Pos);
    return client.y() < WelcomeLogo->geometry().bottom() + 1;
}

void TfrmWelcome::mousePressEvent(QMouseEvent* event) {
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    // Other buttons, and presses below the band, go to QDialog.
    if (event->button() != Qt::LeftButton || !OnLogoBand(at)) {
        QDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    // The desktop moves the window when it can, as it does by a title bar.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    // For when the system cannot move it: the press and window positions are kept for
    // mouseMoveEvent.
    FDragging = true;
    FDragStart = event->globalPosition().toPoint();
    FWindowStart = pos();
}

void TfrmWelcome::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // Moves by the pointer's offset from the press: a window at 100,100 pressed at 300,50 and
    // dragged to 310,60 goes to 110,110.
    move(FWindowStart + event->globalPosition().toPoint() - FDragStart);
}

void TfrmWelcome::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDragging) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Ends the manual drag; a system move never sets FDragging.
    FDragging = false;
}

bool TfrmWelcome::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release, not the press, as a button does.
    if (watched == lblContinue && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release after the pointer has left the label does not count.
        if (mouse->button() == Qt::LeftButton &&
            lblContinue->rect().contains(mouse->position().toPoint())) {
            lblContinueClick();
            // Consumed, so the label does nothing more with it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ExecuteWelcome(std::uint8_t DisplayMode, bool& ShowWelcomeScreen,
                    const QString& InterfaceName) {
    // Made without a parent and owned here; the dialog is destroyed when the unique pointer goes
    // out of scope at the end of this function.
    auto window = std::make_unique<TfrmWelcome>(ShowWelcomeScreen, InterfaceName);
    // Must be set before ExecDialog shows the dialog, since FormShow reads it.
    window->DisplayMode = DisplayMode;
    frmWelcome = window.get();
    ExecDialog(*window);
}
