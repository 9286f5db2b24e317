#pragma once
// A box that takes one shortcut: a key with any of Ctrl, Alt and Shift. Unlike a key-sequence
// edit it never takes chords; the last key pressed is the value.
//
// - Shift as the only modifier is dropped (Shift+F gives F): a shortcut needs Ctrl or Alt to
//   differ from typing, or no modifier at all.
// - Tab and Shift+Tab move the focus on; Esc and Enter without Ctrl or Alt go to the dialog
//   (Cancel and the default button); Backspace without modifiers clears the box.
// - Any other key, Alt+letter included, is taken by the box before the window's shortcuts and
//   mnemonics see it.
// - An empty box reads "None". While modifiers alone are held they show ("Ctrl+"), and the value
//   comes back when they are let go.

#include "base/ShortCuts.h"

#include <QLineEdit>

class HotKey : public QLineEdit {
    Q_OBJECT
public:
    explicit HotKey(QWidget* parent = nullptr);

    TShortCut GetHotKey() const { return FHotKey; }
    // Shows ShortCut (Shift alone dropped as when typed); emits nothing.
    void SetHotKey(TShortCut ShortCut);

signals:
    // The user typed a new key or cleared the box.
    void HotKeyChanged(TShortCut ShortCut);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // True for the keys the box leaves to the focus chain and the dialog.
    static bool PassesOn(const QKeyEvent* event);
    void ShowValue();
    void TakeKey(TShortCut ShortCut);

    TShortCut FHotKey = scNone;
    bool FShowingModifiers = false; // modifiers alone are on show, no key since they went down
};

// ShortCut with the rule of the box applied: Shift as the only modifier is dropped.
TShortCut ValidHotKey(TShortCut ShortCut);
