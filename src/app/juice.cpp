#include "app/juice.h"

#include <cmath>

#include "app/ui.h"
#include "audio/sound.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/screen.h"

namespace qv {

void Juice::Create(GameObject* host) {
    if (!host) return;
    I = host->AddComponent<Juice>();
}

Juice::~Juice() {
    if (I == this) I = nullptr;
}

void Juice::Float(const std::string& text, Vec2 pos, Color color, float life) {
    if (I == nullptr) return;
    // A new text slides below texts still fresh at the same place, at most 6 steps.
    const float step = 0.5f * Ui::Bar();
    for (int n = 0; n < 6; n++) {
        bool crowded = false;
        for (const Floater& f : I->floaters) {
            if (f.t < 0.6f * f.life && std::fabs(f.pos.x - pos.x) < 2.5f * Ui::Bar() && std::fabs(f.pos.y - pos.y) < step) {
                crowded = true;
                break;
            }
        }
        if (!crowded) break;
        pos.y += step;
    }
    I->floaters.push_back({.text = text, .pos = pos, .color = color, .t = 0.0f, .life = life});
}

void Juice::Reward(Vec2 from, int gold, int pearls) {
    if (I == nullptr) return;
    const float bar = Ui::Bar();
    if (gold > 0) Float("+" + fmt::N0(static_cast<long long>(gold)), Vec2{from.x, from.y - 0.3f * bar}, Color{1.0f, 0.86f, 0.35f, 1.0f}, 1.5f);
    if (pearls > 0) {
        const float k = gold > 0 ? 0.25f : -0.3f;
        Float(fmt::Sub("+{0} Pearls", {std::to_string(pearls)}), Vec2{from.x, from.y + k * bar}, Color{0.9f, 0.85f, 1.0f, 1.0f}, 1.6f);
    }
}

void Juice::LevelUp(int level, int gold, int pearls) {
    if (I == nullptr) return;
    I->bannerLevel = level;
    I->bannerT = 0.0f;
    Sound::Play(Sfx::Fanfare, 0.9f);
    Reward(Vec2{0.5f * static_cast<float>(Screen::Width()), 0.45f * static_cast<float>(Screen::Height())}, gold, pearls);
}

}  // namespace qv
