#include "base/HotKey.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R;
}

// The modifier a modifier key stands for. Platforms differ on whether an event of such a key
// already counts it among its modifiers, so the box adds it on press and removes it on release.
Qt::KeyboardModifiers ModifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

constexpr Qt::KeyboardModifiers kShown = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

QString ModifiersText(Qt::KeyboardModifiers modifiers) {
    QString text;
    if (modifiers.testFlag(Qt::ControlModifier))
        text += QCoreApplication::translate("HotKey", "Ctrl+");
    if (modifiers.testFlag(Qt::AltModifier)) text += QCoreApplication::translate("HotKey", "Alt+");
    if (modifiers.testFlag(Qt::ShiftModifier))
        text += QCoreApplication::translate("HotKey", "Shift+");
    return text;
}

} // namespace

TShortCut ValidHotKey(TShortCut ShortCut) {
    if ((ShortCut & scModifiers) == scShift) return TShortCut(ShortCut & ~scShift);
    return ShortCut;
}

HotKey::HotKey(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    ShowValue();
}

void HotKey::SetHotKey(TShortCut ShortCut) {
    FHotKey = ValidHotKey(ShortCut);
    ShowValue();
}

bool HotKey::PassesOn(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return true;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return plain && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter);
}

bool HotKey::event(QEvent* event) {
    // Claim every key the box takes before the window's shortcuts and mnemonics can.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!PassesOn(key)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void HotKey::keyPressEvent(QKeyEvent* event) {
    if (PassesOn(event)) {
        // Tab never gets here (the focus chain takes it first); Esc and Enter go to the dialog.
        event->ignore();
        return;
    }
    event->accept();
    const int key = event->key();
    if (IsModifierKey(key)) {
        setText(ModifiersText((event->modifiers() | ModifierOfKey(key)) & kShown));
        FShowingModifiers = true;
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == Qt::Key_Backspace &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        TakeKey(scNone);
        return;
    }
    const int virtualKey = QtKeyToVirtualKey(key, modifiers);
    if (virtualKey == 0 || modifiers.testFlag(Qt::MetaModifier)) {
        ShowValue(); // a key these codes cannot hold changes nothing
        return;
    }
    TakeKey(ValidHotKey(ShortCutFromKey(virtualKey, modifiers)));
}

void HotKey::keyReleaseEvent(QKeyEvent* event) {
    if (IsModifierKey(event->key())) {
        const Qt::KeyboardModifiers still =
            event->modifiers() & kShown & ~ModifierOfKey(event->key());
        if (FShowingModifiers && still)
            setText(ModifiersText(still));
        else
            ShowValue();
    }
    event->accept();
}

void HotKey::focusOutEvent(QFocusEvent* event) {
    ShowValue(); // modifiers held while leaving must not stay on show
    QLineEdit::focusOutEvent(event);
}

void HotKey::TakeKey(TShortCut ShortCut) {
    const bool changed = ShortCut != FHotKey;
    FHotKey = ShortCut;
    ShowValue();
    if (changed) emit HotKeyChanged(FHotKey);
}

void HotKey::ShowValue() {
    FShowingModifiers = false;
    setText(FHotKey == scNone ? QCoreApplication::translate("HotKey", "None")
                              : ShortCutToText(FHotKey));
}
