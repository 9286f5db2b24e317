// The transport actions and the road of an item from a list to the player and on to the next.
//
// This is the plain road: a list names an item, the player loads and starts it, and when it ends
// by itself the list names the next. The retries after a failed start, the error window, the
// position bar and the rate belong to the play coordination, which takes these handlers over;
// the main window only forwards its lists' and its player's events here.
#include "shell/Main.h"

#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "playback/Player.h"
#include "shell/CommandLine.h"
#include "shell/HTTPAuto.h"
#include "shell/MainStatus.h"

void TfrmMain::CreateTransportHandlers() {
    AudioPlay->OnUpdate = [this](TAction* Sender) {
        TPlayList* list = ActivePL;
        Sender->setEnabled(list && list->IsMediaLocation() && list->GetCount() > 0);
    };
    AudioPlay->OnExecute = [this](TAction*) {
        TPlayList* list = GetActivePL();
        UserStopped = false;
        list->PlayItem(list->GetItemIndex(), true);
    };
    const auto whilePlayerHasItem = [this](TAction* Sender) {
        const TPlayState state = FPlayer ? FPlayer->GetPlayState() : psStopped;
        Sender->setEnabled(PlayingPL && (state == psPlaying || state == psPaused));
    };
    AudioPause->OnUpdate = whilePlayerHasItem;
    AudioPause->OnExecute = [this](TAction*) { FPlayer->Pause(); };
    AudioStop->OnUpdate = whilePlayerHasItem;
    AudioStop->OnExecute = [this](TAction*) {
        UserStopped = true;
        FPlayer->Stop();
    };
    AudioRewind->OnUpdate = whilePlayerHasItem;
    AudioRewind->OnExecute = [this](TAction*) { FPlayer->Rewind(); };
    AudioEject->OnExecute = [this](TAction*) { FPlayer->Eject(); };
    AudioPrevious->OnUpdate = [this](TAction* Sender) {
        TPlayList* list = PlayingPL;
        Sender->setEnabled(list && list->CanPlay(1));
    };
    AudioPrevious->OnExecute = [this](TAction*) {
        UserStopped = false;
        PlayingDefaultPL()->PlayPrevious();
    };
    AudioNext->OnUpdate = [this](TAction* Sender) {
        TPlayList* list = PlayingPL;
        Sender->setEnabled(list && list->CanPlay(2));
    };
    AudioNext->OnExecute = [this](TAction*) {
        UserStopped = false;
        if (!PlayingDefaultPL()->PlayNext(true)) FPlayer->Stop();
    };
}

void TfrmMain::UpdateTransportActions() {
    for (TAction* action :
         {AudioPlay, AudioPause, AudioStop, AudioRewind, AudioPrevious, AudioNext})
        if (action) action->Update();
}

TAction* TfrmMain::SwitchAction(CommandLineSwitch Switch) const {
    switch (Switch) {
    case CommandLineSwitch::Play:
        return AudioPlay;
    case CommandLineSwitch::Pause:
        return AudioPause;
    case CommandLineSwitch::Stop:
        return AudioStop;
    case CommandLineSwitch::Rewind:
        return AudioRewind;
    case CommandLineSwitch::Eject:
        return AudioEject;
    case CommandLineSwitch::Next:
        return AudioNext;
    case CommandLineSwitch::Previous:
        return AudioPrevious;
    case CommandLineSwitch::PlayCD:
    case CommandLineSwitch::Unknown:
        break;
    }
    return nullptr;
}

void TfrmMain::PlayItem(QObject* Sender, TTAVObject* Item) {
    auto* list = qobject_cast<TPlayList*>(Sender);
    if (!list || !Item) return;
    if (PlayingPL && PlayingPL != list) {
        PlayingPL->Playing = false;
        PlayingPL->RepaintView();
    }
    PlayingPL = list;
    list->Playing = true;
    UserStopped = false;
    FPlayer->SetTAVObject(Item);
    if (FPlayer->ErrorOccurred) {
        FPlayer->ErrorOccurred = false;
        list->LogError();
        return;
    }
    list->LogPlay();
    FPlayer->Play();
    FPlayer->ErrorOccurred = false;
    UpdateTransportActions();
}

void TfrmMain::PlayerStateChange(QObject*, TPlayState State, bool Ejected) {
    UpdateTransportActions();
    if (State == psStopped && PlayingPL) {
        if (UserStopped || Ejected) {
            UserStopped = false;
        } else if (PlayingPL->PlayNext(false)) {
            // The next item's own state changes do the rest.
            return;
        } else {
            PlayingPL->Playing = false;
            PlayingPL->RepaintView();
            FPlayer->CloseMedia();
            UpdateTransportActions();
        }
    }
    if (Status) Status->EnablePositionControls(AudioStop->isEnabled());
    // A pause keeps the caption of the item.
    if (State != psPaused) UpdateCaption();
}

void TfrmMain::PlayerErrorDisplayChange(QObject*) {
    // While the player shows a play error, remote commands wait for the user.
    RemoteBusy = FPlayer && FPlayer->ErrorDialogShowing;
}

// The rate button shows the player's rate once the position and rate bars exist.
void TfrmMain::PlayerRateChange(QObject*) {}

void TfrmMain::HTTPAutoServerAction(THTTPAutoServer*, HTTPAutoRequest& Request) {
    Request.Fail(QStringLiteral("\"") + RemoteEscape(Request.Command) +
                 QStringLiteral("\" is not supported."));
}
