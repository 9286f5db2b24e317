#pragma once
// Quick select: a list view's hot tracking (hand cursor, underlined row under the pointer),
// which the main window's Quick Select command, the play-list windows' own button and the
// palette's pop-up list switch alike.

class TZRCustomListView;

// Switches ListView's hot tracking on or off; nothing without a list view.
void SetQuickSelect(bool On, TZRCustomListView* ListView);
