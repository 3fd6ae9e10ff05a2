#include "app/hints.h"

#include "platform/game_object.h"

namespace qv {

void Hints::Create(GameObject* host) {
    if (!host) return;
    I = host->AddComponent<Hints>();
}

Hints::~Hints() {
    if (I == this) I = nullptr;
}

}  // namespace qv
