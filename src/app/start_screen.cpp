#include "app/start_screen.h"

#include "app/app.h"
#include "audio/sound.h"
#include "platform/game_object.h"

namespace qv {

void StartScreen::Create(GameObject* host) {
    if (!host) return;
    I = host->AddComponent<StartScreen>();
    // No panel yet, so nothing is up (see start_screen.h).
    Showing = false;
}

void StartScreen::Finish() {
    Showing = false;
    SetEnabled(false);
    Sound::Play(Sfx::Upgrade, 0.5f);
    if (App::I) App::I->StartPlaying();
}

StartScreen::~StartScreen() {
    if (I == this) I = nullptr;
}

}  // namespace qv
