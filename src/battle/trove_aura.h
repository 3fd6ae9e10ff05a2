#pragma once
// Makes a sprite the world map has made pulse and, optionally, spin: the
// loyalty glow and rays around the player's city and the selection highlight.
#include "platform/component.h"
#include "platform/scene_object.h"

namespace qv {

class SpriteRenderer;

class TroveAura final : public Component {
public:
    float spin = 0.0f;  // degrees per second about the view axis; 0 = no spin

    void Start() override;
    void Update() override;

private:
    Handle<SpriteRenderer> sr_;
    float baseAlpha_ = 1.0f;
};

}  // namespace qv
