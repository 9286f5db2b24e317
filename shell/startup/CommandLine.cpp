/*
 * Classifies command-line items and prepares them for the running instance. IsSwitchItem and
 * SwitchOf decide whether an item is a switch and which one, HandOverItems turns the other items
 * into absolute file names, and the remaining functions give the usage text, the splash decision,
 * the play-list test and the help file name. Nothing here keeps state, but IsSwitchItem and
 * HandOverItems look at the file system when they are called.
 */
#include "shell/startup/CommandLine.h"

#include "base/ZRTools.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

namespace {

// Names are lower case because SwitchOf compares them with the lowered item; the array size is the
// number of entries.
constexpr std::array<std::pair<const char16_t*, CommandLineSwitch>, 8> kSwitches{{
    {u"/play", CommandLineSwitch::Play},
    {u"/pause", CommandLineSwitch::Pause},
    {u"/stop", CommandLineSwitch::Stop},
    {u"/rewind", CommandLineSwitch::Rewind},
    {u"/eject", CommandLineSwitch::Eject},
    {u"/next", CommandLineSwitch::Next},
    {u"/previous", CommandLineSwitch::Previous},
    {u"/playcd", CommandLineSwitch::PlayCD},
}};

} // namespace

bool IsSwitchItem(const QString& Text) {
    // A second "/" anywhere after the first makes the item a path: "/home/a.mp3" is a file, while
    // "/play" may be a switch. An empty item is never a switch.
    if (!Text.startsWith(u'/') || Text.indexOf(u'/', 1) >= 0) return false;
    return !QFileInfo::exists(Text);
}

CommandLineSwitch SwitchOf(const QString& Text) {
    // Any case matches: "/PLAY" lowers to "/play" and gives Play, found by a linear search over
    // the eight entries.
    const QString lower = Text.toLower();
    for (const auto& [name, value] : kSwitches)
        if (lower == QStringView(name)) return value;
    return CommandLineSwitch::Unknown;
}

QString UsageText() {
    const QStringList lines{
        QStringLiteral("Usage: tavelin [options] filename"),
        QString(),
        QStringLiteral("\"filename\" can either be a media file or a Play List."),
        QString(),
        QStringLiteral("These are the available options:"),
        QString(),
        QStringLiteral("/play"),
        QStringLiteral("   Play the selected item in the active window"),
        QStringLiteral("/pause"),
        QStringLiteral("   Pause or unpause playback"),
        QStringLiteral("/stop"),
        QStringLiteral("   Stop playback"),
        QStringLiteral("/rewind"),
        QStringLiteral("   Play the current item from the beginning"),
        QStringLiteral("/eject"),
        QStringLiteral("   Eject or insert the Compact Disc"),
        QStringLiteral("/next"),
        QStringLiteral("   Play the next item in the current Play List"),
        QStringLiteral("/previous"),
        QStringLiteral("   Play the previous item in the current Play List"),
        QStringLiteral("/playcd"),
        QStringLiteral("   Play the first track on the currently inserted CD"),
    };
    // Twenty-two lines joined by CR LF, with no break after the last one.
    return lines.join(QStringLiteral("\r\n"));
}

bool ShowSplashScreen(const QStringList& Params) {
    // The comparison is exact, so "/PlayCD" alone still shows the splash, even though SwitchOf
    // accepts it.
    return !(Params.size() == 1 && Params.front() == u"/playcd");
}

bool IsPlayListFileName(const QString& FileName) {
    // Only the last path part counts: "Mix.TAV" lowers to "mix.tav" and matches.
    const QString name = QFileInfo(FileName).fileName().toLower();
    return name.endsWith(u".tav") || name.endsWith(u".m3u");
}

QStringList HandOverItems(const QStringList& Params, const QString& WorkingFolder) {
    QStringList items;
    items.reserve(Params.size());
    for (const QString& param : Params)
        items.append(IsSwitchItem(param) || param.isEmpty() ? param
                                                            : AbsolutePath(param, WorkingFolder));
    return items;
}

QString GetHelpFileName(const QString& ProgramFileName) {
    const QFileInfo info(ProgramFileName);
    // Strips the suffix and its dot from the full path: "/opt/t/tavelin.bin" gives
    // "/opt/t/tavelin.HLP". With no suffix the whole path is used.
    const QString base =
        info.suffix().isEmpty()
            ? info.filePath()
            : info.filePath().left(info.filePath().size() - info.suffix().size() - 1);
    return base + QStringLiteral(".HLP");
}
