/*
 * Small helpers over Qt and the platform layer: shortening text to a pixel width, listing CD-ROM
 * devices, opening addresses and programs with a box on failure, pumping events unless shutting
 * down, changing the main window, and reading tool bars and menus. The tool-bar and menu helpers
 * return early, 0 or nullptr when given a null pointer. A static initializer below registers
 * OpenURL as the help window's link opener when this unit loads. SetActionTag stores the tag that
 * CountMenuItems reads to skip items built at run time.
 */
#include "base/ZRTools.h"

#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "platform/cd/CdDrives.h"
#include "platform/desktop/IconCache.h"
#include "platform/desktop/Launcher.h"
#include "platform/settings/Registry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {
// The dynamic property that holds an action's tag; an untagged action reads back 0, as toInt of an
// empty QVariant gives 0.
const char* const kTagProperty = "TavelinTag";
} // namespace

// --- Text in a font ---------------------------------------------------------------------------

QString EllipsizeText(int MaxWidth, const QFontMetrics& Metrics, QString S) {
    // The test is strict, so a text exactly MaxWidth wide still goes through the shortening below.
    if (Metrics.horizontalAdvance(S) < MaxWidth) return S;
    const QString dots = QStringLiteral("...");
    // When even "..." does not fit, the result is empty rather than wider than MaxWidth.
    if (MaxWidth < Metrics.horizontalAdvance(dots)) return QString();
    // Drops one character at a time from the end until the text plus "..." fits; S may end empty,
    // leaving just "...".
    while (!S.isEmpty() && Metrics.horizontalAdvance(S + dots) > MaxWidth)
        S.chop(1);
    // One trailing space is removed before the dots, so a cut at "Hello " gives "Hello..." rather
    // than "Hello ...".
    if (S.endsWith(u' ')) S.chop(1);
    return S + dots;
}


// --- CD-ROM drives -----------------------------------------------------------------------------

bool HasCDROMDrive() {
    return !CdDriveDevices().isEmpty();
}

QString GetFirstCDROMDrive(bool WithBackslash) {
    const QStringList drives = CdDriveDevices();
    // With no drive this returns an empty string, whatever WithBackslash is.
    if (drives.isEmpty()) return QString();
    return WithBackslash ? IncludeTrailingBackslash(drives.first()) : drives.first();
}

void ListCDROMDrives(QStringList* List) {
    if (List) List->append(CdDriveDevices());
}

// --- System ------------------------------------------------------------------------------------

QString GetSystemDir() {
    return IncludeTrailingBackslash(QCoreApplication::applicationDirPath());
}

// ParentWindow is not used; the failure box is shown without it.
void OpenURL(QWidget* ParentWindow, const QString& Address) {
    (void)ParentWindow;
    // Only a bare address ("name@host") is a mail address: a web address may hold "@" too.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QString address = Address;
    if (address.contains(u'@') && !scheme.match(address).hasMatch())
        address = QStringLiteral("mailto:") + address;
    if (OpenExternalUrl(address)) return;
    QString text;
    // The prefix test ignores case, and the mail box shows the address with its "mailto:" removed.
    if (address.left(7).toLower() == QStringLiteral("mailto:"))
        text = QStringLiteral("Unable to open the default mail client. Please start \r\n"
                              "it manually and send e-mail to this address:\r\n\r\n") +
               address.mid(7);
    else
        text = QStringLiteral("Unable to open the default web browser. Please start \r\n"
                              "your browser manually and browse to this address:\r\n\r\n") +
               address;
    MessageDlg(text, mtInformation, mbOK);
}

// The help window's web and mail links open as every other address of the program does.
[[maybe_unused]] const bool kHelpLinksThroughOpenURL = (SetHelpLinkOpener(&OpenURL), true);

bool ExecuteFile(const QString& FileName, int ShowCommand, qint64* Pid) {
    (void)ShowCommand;
    // ShowCommand is ignored; the result and Pid come from StartProgram alone.
    return StartProgram(FileName, Pid);
}

// --- Messages ----------------------------------------------------------------------------------

void ProcessMessagesSafe() {
    TApplication* app = Application();
    // With no application object, only Qt's own closing-down state is checked.
    if (QCoreApplication::closingDown() || (app && app->Terminated())) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool IsDebugging() {
    return IsDebuggerAttached();
}

// --- Application window ------------------------------------------------------------------------

namespace {
QWidget* AppWindow() {
    TApplication* app = Application();
    // nullptr when there is no application object or it has no main form, so the window helpers
    // below then do nothing.
    return app ? app->MainForm() : nullptr;
}
} // namespace

void SetAppTopMost(bool OnTop) {
    QWidget* window = AppWindow();
    // The early return skips the hide and show that a flag change causes when the flag already has
    // the wanted value.
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == OnTop) return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    // The attribute is saved so that it can be restored after the forced show below, leaving later
    // shows to activate as they did before.
    const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (visible) {
        // Changing the flag hides the window; show it again where it was, without activating it.
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setGeometry(geometry);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
}

void HideAppWindow() {
    if (QWidget* window = AppWindow()) window->hide();
}

void ShowAppWindow() {
    if (QWidget* window = AppWindow()) window->show();
}

void CreateSystemImageList(std::unique_ptr<TImageList>& List, bool Small) {
    // Any image list that List held before is destroyed and replaced.
    List = std::make_unique<TImageList>(Small);
}

// --- Tool bars and menus -----------------------------------------------------------------------

int ActionTag(const QAction* action) {
    return action ? action->property(kTagProperty).toInt() : 0;
}

void SetActionTag(QAction* action, int tag) {
    if (action) action->setProperty(kTagProperty, tag);
}

QString GetShortHint(const QString& hint) {
    // The split is at the first "|": for "Open|Open a file" the short part is "Open" and the long
    // part is "Open a file"; with no "|", both parts are the whole hint.
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

int ToolBarButtonsWidth(QToolBar* ToolBar) {
    if (!ToolBar) return 0;
    int width = 0;
    for (QAction* action : ToolBar->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        // Only actions shown as QToolButton add width, and each adds its size hint; embedded
        // widgets of other types add nothing.
        if (auto* button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(action)))
            width += button->sizeHint().width();
    }
    return width;
}

void FitToolBarWidth(QToolBar* ToolBar) {
    if (ToolBar) ToolBar->setFixedWidth(ToolBarButtonsWidth(ToolBar));
}

void SetToolButtonHints(QToolBar* ToolBar) {
    if (!ToolBar) return;
    for (QAction* action : ToolBar->actions()) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        if (auto* button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(action))) {
            // For "&Open" the hint is "Open|", so the tooltip shows "Open" and the long hint is
            // empty.
            const QString hint = StripAmpersands(action->text()) + u'|';
            button->setProperty("Hint", hint);
            button->setToolTip(GetShortHint(hint));
        }
    }
}

namespace {
int CountItems(const QList<QAction*>& actions) {
    int count = 0;
    for (QAction* action : actions) {
        // A skipped item's submenu is skipped with it. For example, File with Open, "-" and Exit,
        // next to one tagged item, counts File, Open and Exit: 3.
        if (action->isSeparator() || action->text() == QStringLiteral("-") ||
            ActionTag(action) != 0)
            continue;
        ++count;
        if (QMenu* sub = action->menu()) count += CountItems(sub->actions());
    }
    return count;
}
} // namespace

int CountMenuItems(QMenuBar* MainMenu) {
    return MainMenu ? CountItems(MainMenu->actions()) : 0;
}

QWidget* GetWinControlFromScreenPoint(QWidget* Control, QPoint ScreenPoint) {
    QWidget* current = Control;
    for (int step = 1; current; ++step) {
        // The throw comes when the search reaches a 50th widget, that is, 49 levels below Control.
        if (step >= 50)
            throw Exception(
                QStringLiteral("ZRTools.GetWinControlFromScreenPoint: This routine attempted "
                               "to enter an endless loop. Please report this problem to us"));
        const QPoint local = current->mapFromGlobal(ScreenPoint);
        // The topmost visible direct child under the point, as the window system would answer.
        QWidget* found = nullptr;
        const QObjectList& children = current->children();
        for (auto it = children.crbegin(); it != children.crend() && !found; ++it) {
            auto* child = qobject_cast<QWidget*>(*it);
            if (child && child->isVisible() && !child->isWindow() &&
                child->geometry().contains(local))
                found = child;
        }
        // No child holds the point, so current is the innermost widget under it.
        if (!found) return current;
        current = found;
    }
    // Reached only when Control is null.
    return nullptr;
}
