#pragma once
// The feedback overlay: floating texts, reward flyers and the captain
// level-up banner, drawn over every screen. Gameplay code calls the static
// entry points; they do nothing while the overlay does not exist.
//
// Early version: keeps the overlay's state (floating texts, banner) so the
// game's rules can be seen at work; the reward flyers, the per-frame update,
// the drawing and the simulated advert come with the overlay itself.
// Points are GUI pixels (origin top-left, y down).
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/vec.h"

namespace qv {

class GameObject;

class Juice : public Component {
public:
    struct Floater {
        std::string text;
        Vec2 pos;
        Color color;  // its alpha is not used
        float t = 0.0f;     // seconds alive
        float life = 0.0f;  // seconds
    };

    static inline Juice* I = nullptr;

    std::vector<Floater> floaters;
    int bannerLevel = 0;
    float bannerT = -1.0f;  // seconds since the banner started, -1 when none shows

    // Once at start-up: adds a fresh overlay (no floaters, no banner) to host.
    static void Create(GameObject* host);

    static void Float(const std::string& text, Vec2 pos, Color color, float life);
    // Display only: the caller has already paid the reward.
    static void Reward(Vec2 from, int gold, int pearls);
    static void LevelUp(int level, int gold, int pearls);

    ~Juice() override;
};

}  // namespace qv
