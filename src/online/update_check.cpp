#include "online/update_check.h"

#include "platform/game_object.h"
#include "platform/time.h"

namespace qv {

void UpdateCheck::Begin(GameObject* host) {
    // The desktop has no store installer: it counts as not from the store.
    if (host) host->AddComponent<UpdateCheck>();
}

void UpdateCheck::Start() {
    shownAt = Time::RealtimeSinceStartup();
    // Installed version code 0: no request, no manifest.
    step = Step::Hidden;
}

}  // namespace qv
