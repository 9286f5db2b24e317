#include "shell/Main.h"

#include <QLabel>

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tavelin"));
    auto* placeholder = new QLabel(tr("Tavelin"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(640, 420);
}

TfrmMain::~TfrmMain() = default;
