#include "app/tutorial.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/prefs.h"

namespace qv {

void Tutorial::Create(GameObject* host) {
    if (!host) return;
    Tutorial* t = host->AddComponent<Tutorial>();
    // The stored step is outside input: keep it within the table.
    t->step = std::clamp(Prefs::GetInt("tutorialStep", 0), 0, StepCount);
    I = t;
}

void Tutorial::OnScreen(Where where, PointFinder finder, Focuser focus) {
    if (I == nullptr) return;
    I->screen = where;
    I->pointFinder = std::move(finder);
    I->focuser = std::move(focus);
    I->focusedStep = -1;
}

Tutorial::~Tutorial() {
    if (I == this) I = nullptr;
}

}  // namespace qv
