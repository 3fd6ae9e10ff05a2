#pragma once
// The player's reward-advert switch and the one way in to the simulated
// reward advert (Juice's five-second countdown). The daily reward, the map
// chest and the battle's double loot offer their advert buttons only while
// RewardAvailable.
#include <functional>

namespace qv {

class Ads {
public:
    // Stored under "adsEnabled": 1 = reward adverts allowed (the default).
    static bool Enabled();
    // Stores the switch and writes the store to disk.
    static void SetEnabled(bool enabled);
    // Adverts are on and none is counting down or waiting to be collected.
    static bool RewardAvailable();
    // Starts the simulated advert when one is available; otherwise nothing
    // happens and no callback ever comes. onReward runs once, when the
    // player collects.
    static void ShowRewarded(std::function<void()> onReward);
};

}  // namespace qv
