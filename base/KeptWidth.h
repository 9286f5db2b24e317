#pragma once
// The width that a width-keeping tool bar or panel holds against the layouts around it (a
// main window's tool-bar area stretches the last bar of a line to the line's end).
//
// The width is unknown (-1) until the widget is first polished, which is when its window is
// created; it then becomes the width the program gave the widget, or the width the widget asks
// for when the program gave none. From then on the widget's minimum and maximum width are both
// the kept width, so that no layout can change it, and a width set in any other way is undone
// as soon as the event loop runs. While a width change is open, whatever width the widget gets
// with its limits (setFixedWidth) stands, and closing the change keeps the width it has then.

#include <QEvent>
#include <QWidget>

class KeptWidth {
public:
    int Value() const { return FWidth; }
    bool Known() const { return FWidth >= 0; }
    bool Changing() const { return FChanging; }

    // The widget's window is being created: the width becomes known and is held.
    void Create(QWidget* Widget);
    void BeginChange() { FChanging = true; }
    // The widget's current width becomes the kept width and is held.
    void EndChange(QWidget* Widget);
    // After a resize: a width other than the kept one is put back, unless a change is open.
    void Resized(QWidget* Widget);

private:
    void Hold(QWidget* Widget);
    void Restore(QWidget* Widget);

    int FWidth = -1;
    bool FChanging = false;
    bool FRestoreQueued = false;
};

// A widget of class Base that keeps its width as above.
template <class Base> class WidthKeeping : public Base {
public:
    using Base::Base;

    // The width held, -1 until the widget's window is created.
    int KeptWidthValue() const { return FKeptWidth.Value(); }

protected:
    bool event(QEvent* Event) override {
        const bool handled = Base::event(Event);
        // Polishing comes before the window's first layout, so the width is still the program's.
        if (Event->type() == QEvent::Polish) FKeptWidth.Create(this);
        return handled;
    }
    void resizeEvent(QResizeEvent* Event) override {
        Base::resizeEvent(Event);
        FKeptWidth.Resized(this);
    }

    KeptWidth FKeptWidth;
};
