/*
 * Builds the main window around one compound browser pane that fills its client area, and opens
 * the home folder in that pane on the first showing.
 */
#include "shell/Main.h"

#include "catalogue/PlayList.h"
#include "platform/Application.h"

#include <QDir>

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tavelin"));
    // Owned by the window, so the pane goes with it.
    FCompoundBrowser = new TCompoundPL(this);
    FCompoundBrowser->setObjectName(QStringLiteral("CompoundBrowser"));
    FCompoundBrowser->SetPlayMode(TPlayModes());
    FCompoundBrowser->SetRegKey(QStringLiteral("Software\\Orsvik\\Tavelin"));
    FCompoundBrowser->SetActive(true);
    setCentralWidget(FCompoundBrowser);
    resize(640, 420);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent runs on every showing, restores included; FShown keeps the folder opening to the
    // first one.
    if (FShown) return;
    FShown = true;
    // The browser starts in the home folder; the list reads folders only once it is shown.
    GuardHandler([this] { FCompoundBrowser->PlayList()->OpenFolder(QDir::homePath()); });
}
