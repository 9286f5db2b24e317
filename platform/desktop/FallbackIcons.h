#pragma once
// Pictures of our own for the things the lists show, for a desktop whose icon theme has none
// (a bare window manager names no theme, and Qt's own file icons are one blank page for every
// file). The icon cache takes the desktop's icon wherever the theme has one.

#include "platform/desktop/FallbackIconKinds.h"

#include <QIcon>

// The picture of Kind, drawn at the sizes the lists and menus use.
QIcon FallbackIcon(FallbackIconKind Kind);

// On a desktop that names no icon theme of its own (only "hicolor", which holds no file icons),
// the standard theme that scripts/setup installs stands in; a desktop's own choice stays.
void UseStandardIconThemeWhereNoneIsSet();
