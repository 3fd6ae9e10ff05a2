#pragma once
// Animates the white flag the world map draws beside a rival city: shown only
// while the city is shielded (after a lost battle), swaying gently.
#include "platform/component.h"
#include "platform/scene_object.h"

namespace qv {

struct CityData;
class SpriteRenderer;

class SurrenderFlag final : public Component {
public:
    // Set by the world map right after adding the component; the map rebuilds
    // a city's visual whenever its city list changes, so this never dangles.
    const CityData* city = nullptr;

    void Start() override;
    void Update() override;

private:
    Handle<SpriteRenderer> sr_;
};

}  // namespace qv
