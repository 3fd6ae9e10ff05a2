#include "tides/game_manager.h"

#include "app/sea_shimmer.h"
#include "platform/camera.h"

namespace qv {

void GameManager::Init(Camera* camera) {
    cam = camera;
    Hide();
}

void GameManager::Open() {
    SetEnabled(true);
    SeaShimmer::Area = Rect{0, 0, 16, 9};
    mode = Mode::Menu;
}

void GameManager::Hide() {
    SeaShimmer::Area.reset();
    SetEnabled(false);
}

}  // namespace qv
