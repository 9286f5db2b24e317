#pragma once
// Pictures of our own for the things the lists show, for a desktop whose icon theme has none
// (a bare window manager names no theme, and Qt's own file icons are one blank page for every
// file). The icon cache takes the desktop's icon wherever the theme has one.

#include <QIcon>

class QFileInfo;

enum class FallbackIconKind { Folder, FolderOpen, Audio, Video, PlayList, CdTrack, Unknown };

// The picture of Kind, drawn at the sizes the lists and menus use.
QIcon FallbackIcon(FallbackIconKind Kind);

// What an existing path is: a folder; one of our play lists (".tav", ".m3u"); sound or video by
// the MIME type of its name; else unknown.
FallbackIconKind FallbackIconKindOf(const QFileInfo& Info);

// On a desktop that names no icon theme of its own (only "hicolor", which holds no file icons),
// the standard theme that scripts/setup installs stands in; a desktop's own choice stays.
void UseStandardIconThemeWhereNoneIsSet();
