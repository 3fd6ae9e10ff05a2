#include "city/city_view.h"

#include "app/tutorial.h"
#include "platform/camera.h"
#include "platform/game_object.h"

namespace qv {

void CityView::Init(Camera* camera) {
    cam = camera;
    SetEnabled(false);
}

void CityView::Open() {
    SetEnabled(true);
    Tutorial::OnScreen(Tutorial::Where::City, {}, [](std::string_view) {});
}

void CityView::Hide() {
    if (GameObject* r = root.Get()) r->Destroy();
    root.Reset();
    SetEnabled(false);
}

}  // namespace qv
