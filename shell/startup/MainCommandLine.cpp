// Command-line items: those of this start, treated on the first showing, and those a later start
// hands over.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/PlayList.h"
#include "platform/app/Dialogs.h"
#include "shell/startup/CommandLine.h"

#include <QFileInfo>

void TfrmMain::WMOnceOnly(const QStringList& Items) {
    // The palette stands in for this window while it exists.
    if (!RestoreFloatingPalette()) {
        if (isMinimized() || HiddenToTray()) ShowRestored();
        raise();
        activateWindow();
    }
    const int count = static_cast<int>(Items.size());
    for (int i = 0; i < count; ++i)
        ProcessCommandLineItem(Items[i], i + 1, count);
}

void TfrmMain::ProcessCommandLineItem(const QString& Text, int, int) {
    if (IsSwitchItem(Text))
        ExecuteSwitch(Text);
    else
        OpenFileArgument(Text);
}

void TfrmMain::ExecuteSwitch(const QString& Text) {
    const CommandLineSwitch which = SwitchOf(Text);
    if (const std::optional<Command> command = SwitchCommand(which)) {
        FCommands.Run(*command);
        return;
    }
    if (which == CommandLineSwitch::PlayCD) {
        TPlayList* list = GetDefaultCDBrowser();
        list->OpenCD();
        list->PlayItem(0, true);
        return;
    }
    MessageDlg(UsageText(), mtInformation, mbOK);
}

void TfrmMain::OpenFileArgument(const QString& FileName) {
    const QFileInfo info(FileName);
    if (!info.exists() || info.isDir()) return;
    if (IsPlayListFileName(FileName)) {
        GetDefaultListPL()->LoadFromFile(FileName);
        return;
    }
    TPlayList* list = GetDefaultFolderPL();
    if (list->SelectFile(FileName)) {
        // The list becomes the active one also while the window is not the active window, when
        // the focus itself cannot move.
        list->setFocus();
        CPLEnter(PaneOf(list));
        FCommands.Run(Command::AudioPlay);
    }
}
