// Command-line items: those of this start, treated on the first showing, and those a later start
// hands over.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "shell/startup/CommandLine.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>

void TreatItemsInTurn(QObject* Context, TPlayList* List, int First, int Count,
                      const std::function<void(int)>& Treat) {
    for (int i = First; i < Count; ++i) {
        Treat(i);
        if (i + 1 < Count && List && List->ReadingFile()) {
            TreatItemsAfterLoad(Context, List, i + 1, Count, Treat);
            return;
        }
    }
}

void TreatItemsAfterLoad(QObject* Context, TPlayList* List, int First, int Count,
                         const std::function<void(int)>& Treat) {
    // Whichever comes first goes on; the other connection goes with it.
    auto waits = std::make_shared<std::array<QMetaObject::Connection, 2>>();
    const auto stopWaiting = [waits] {
        for (const QMetaObject::Connection& wait : *waits)
            QObject::disconnect(wait);
    };
    const QPointer<TPlayList> list(List);
    (*waits)[0] = QObject::connect(List, &TPlayList::Loaded, Context, [=] {
        stopWaiting();
        // At once, as when the load was one step: the boxes of the load come after.
        TreatItemsInTurn(Context, list, First, Count, Treat);
    });
    // A list that goes while it loads holds nothing back: the rest is treated as it is, from the
    // event loop, once the list is gone.
    (*waits)[1] = QObject::connect(List, &TPlayList::Destroying, Context, [=] {
        stopWaiting();
        QTimer::singleShot(0, Context,
                           [=] { TreatItemsInTurn(Context, nullptr, First, Count, Treat); });
    });
}

void TfrmMain::WMOnceOnly(const QStringList& Items) {
    // The palette stands in for this window while it exists.
    if (!FPalette->RestoreFloatingPalette()) {
        if (isMinimized() || FTray->HiddenToTray()) FTray->ShowRestored();
        raise();
        activateWindow();
    }
    // The later start waits until its items are treated, and a script or a file manager waits
    // with it: no box may hold it. Each item is treated with its boxes noted instead of shown
    // (a question gets the answer that does least). Once the later start has had its answer,
    // the notices are shown, and an item that asked a question is treated again, asking the user
    // now; what went wrong is reported then too.
    struct Later {
        std::vector<MessageBoxRequest> Notices;
        QList<int> AskAgain;
        std::exception_ptr Error;
    };
    auto later = std::make_shared<Later>();
    const int count = static_cast<int>(Items.size());
    // The items after one that leaves the play list loading wait for its items, and are treated
    // once the later start has had its answer, with their boxes shown.
    int treated = 0;
    for (int i = 0; i < count; ++i) {
        treated = i + 1;
        UnattendedBoxes boxes;
        try {
            ProcessCommandLineItem(Items[i], i + 1, count);
        } catch (...) {
            if (!later->Error) later->Error = std::current_exception();
        }
        const bool asked = std::any_of(boxes.Noted().begin(), boxes.Noted().end(),
                                       [](const MessageBoxRequest& box) {
                                           return box.Buttons != MsgDlgButtons(mbOK);
                                       });
        if (asked)
            later->AskAgain << i;
        else
            later->Notices.insert(later->Notices.end(), boxes.Noted().begin(),
                                  boxes.Noted().end());
        if (GetDefaultListPL()->ReadingFile()) break;
    }
    if (treated < count)
        TreatItemsAfterLoad(this, GetDefaultListPL(), treated, count, [this, Items, count](int i) {
            GuardHandler([&] { ProcessCommandLineItem(Items[i], i + 1, count); });
        });
    if (later->Notices.empty() && later->AskAgain.isEmpty() && !later->Error) return;
    QTimer::singleShot(0, this, [this, later, Items, count] {
        GuardHandler([&] {
            for (const MessageBoxRequest& box : later->Notices)
                ShowMessageBox(box);
            for (int i : later->AskAgain)
                ProcessCommandLineItem(Items[i], i + 1, count);
            if (later->Error) std::rethrow_exception(later->Error);
        });
    });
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
        TPlayList* list = FRoles.GetDefaultCDBrowser();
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
        // Leaving a modified play list asks about its changes first, as everywhere else.
        TPlayList* list = GetDefaultListPL();
        if (list->QuerySave()) list->LoadFromFile(FileName);
        return;
    }
    TPlayList* list = GetDefaultFolderPL();
    // Played once the file's folder has been read and the file is selected in it.
    list->SelectFile(FileName, [this, list = QPointer<TPlayList>(list)] {
        if (!list) return;
        // The list becomes the active one also while the window is not the active window, when
        // the focus itself cannot move.
        list->setFocus();
        CPLEnter(FRoles.PaneOf(list));
        FCommands.Run(Command::AudioPlay);
    });
}
