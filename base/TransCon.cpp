#include "base/TransCon.h"

#include <QEvent>

TTransparentContainer::TTransparentContainer(QWidget* Parent) : QWidget(Parent) {
    // Qt draws the parent first and a widget without a background of its own over it.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    resize(100, 100);
}

bool TTransparentContainer::event(QEvent* event) {
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Polish && !FCreated) {
        FCreated = true;
        CreateWnd();
    }
    return result;
}

void TTransparentContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resize();
}
