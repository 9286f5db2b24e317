#pragma once
// A container that shows its parent's drawing through itself: it paints no background of its
// own, so a picture behind a pane shows between the pane's children. Derived containers lay out
// their children in Resize and finish their set-up in CreateWnd.

#include <QWidget>

class TTransparentContainer : public QWidget {
    Q_OBJECT
public:
    explicit TTransparentContainer(QWidget* Parent = nullptr);

protected:
    // Runs once, when the container is first polished (before it is first shown), with every
    // child the constructor made in place.
    virtual void CreateWnd() {}
    // Runs after every change of size.
    virtual void Resize() {}

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool FCreated = false;
};
