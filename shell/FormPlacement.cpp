/*
 * Centres a window on the primary screen's work area, keeping its size; otherwise leaves it in
 * place.
 */
#include "shell/FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* Form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!Form || !screen) return;
    QRect centred = Form->rect();
    centred.moveCenter(screen->availableGeometry().center());
    Form->move(centred.topLeft());
}
