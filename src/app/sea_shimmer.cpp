#include "app/sea_shimmer.h"

#include "platform/camera.h"
#include "platform/game_object.h"

namespace qv {

void SeaShimmer::Create(GameObject* host, Camera* camera) {
    if (!host) return;
    SeaShimmer* s = host->AddComponent<SeaShimmer>();
    s->cam = camera;
    I = s;
}

SeaShimmer::~SeaShimmer() {
    if (I == this) I = nullptr;
}

}  // namespace qv
