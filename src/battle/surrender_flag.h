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
    // The id of the city whose shield it shows, set by the world map right
    // after adding the component. Held as an id and looked up in the world's
    // city list each frame, so a list that grows never leaves it pointing at
    // moved memory; an id no longer in the list reads as no city.
    int cityId = -1;

    const CityData* City() const;

    void Start() override;
    void Update() override;

private:
    Handle<SpriteRenderer> sr_;
};

}  // namespace qv
