#pragma once
// The feedback overlay drawn over every screen: floating texts, coin and
// Pearl icons that fly along a curve to the wallet counters (which then
// flash), the captain level-up banner, and the simulated reward advert, a
// five-second countdown that calls its reward back when the player collects
// it. Everything here runs on unscaled time, so it goes on at time scale 0.
// Gameplay code calls the static entry points; they do nothing while the
// overlay does not exist.
//
// Points are GUI pixels (origin top-left, y down) unless they say world.
#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/vec.h"

namespace qv {

class GameObject;
struct Rect;

class Juice : public Component {
public:
    struct Floater {
        std::string text;
        Vec2 pos;
        Color color;  // its alpha is not used
        float t = 0.0f;     // seconds alive
        float life = 0.0f;  // seconds
    };

    // An icon flying from `from` (it starts a little off it) to `to` along a
    // quadratic curve through `bend`.
    struct Flyer {
        std::string icon;
        Vec2 from, to, bend;
        float t = 0.0f;      // seconds since it was added
        float delay = 0.0f;  // seconds before it moves
        float dur = 0.0f;    // flight time in seconds
        bool pearl = false;  // a Pearl flyer, else gold
    };

    static inline Juice* I = nullptr;
    static constexpr float AdLength = 5.0f;
    // adLeft's two resting values: no advert, and the countdown has ended
    // with "<b>Collect</b>" waiting.
    static constexpr float AdIdle = -1.0f;
    static constexpr float AdWaiting = -2.0f;
    static constexpr float BannerLength = 3.2f;
    static constexpr float FlashLength = 0.25f;

    std::vector<Floater> floaters;
    std::vector<Flyer> flyers;
    float goldFlash = 0.0f;   // seconds of counter flash left
    float pearlFlash = 0.0f;
    int bannerLevel = 0;
    float bannerT = -1.0f;  // seconds since the banner started, -1 when none shows
    std::function<void()> adReward;
    float adLeft = AdIdle;  // above 0: seconds of countdown left

    // Once at start-up: adds a fresh overlay to host.
    static void Create(GameObject* host);

    static void Float(const std::string& text, Vec2 pos, Color color, float life);
    // Projects the world point with the app's camera; lives 1 s.
    static void FloatAtWorld(const std::string& text, Vec3 world, Color color);
    // Display only: the caller has already paid the reward.
    static void Reward(Vec2 from, int gold, int pearls);
    // Starts (or restarts) the banner, plays the fanfare and flies the reward
    // from the middle of the screen.
    static void LevelUp(int level, int gold, int pearls);

    // The advert is counting down (not while "<b>Collect</b>" waits).
    static bool AdPlaying();
    // A finished advert's reward waits for "<b>Collect</b>".
    static bool RewardWaiting();
    // Starts the five-second advert; a countdown already running restarts
    // with the new reward and loses its own. While an earned reward waits
    // for "<b>Collect</b>" nothing starts, so that reward is never lost.
    // Callers go through Ads::ShowRewarded.
    static void PlayTestAd(std::function<void()> onReward);

    void Update() override;
    void OnGui() override;
    ~Juice() override;

private:
    void AddFlyer(const std::string& icon, Vec2 from, Vec2 to, float delay, bool pearl);
    void DrawFlash(const Rect& r, float k, Color c) const;
    void DrawBanner() const;
    void DrawAdvert();
};

}  // namespace qv
