/*
 * Starts a reward advert only when the stored switch and Juice's state allow it, and hands Juice
 * the reward callback.
 */
#include "app/ads.h"

#include <utility>

#include "app/juice.h"
#include "platform/prefs.h"

namespace qv {
namespace {
constexpr const char* kKey = "adsEnabled";
}

bool Ads::Enabled() { return Prefs::GetInt(kKey, 1) == 1; }

void Ads::SetEnabled(bool enabled) {
    Prefs::SetInt(kKey, enabled ? 1 : 0);
    Prefs::Save();
}

bool Ads::RewardAvailable() { return Enabled() && !Juice::AdPlaying() && !Juice::RewardWaiting(); }

void Ads::ShowRewarded(std::function<void()> onReward) {
    // A call during a countdown or before collection drops onReward.
    if (!RewardAvailable()) return;
    Juice::PlayTestAd(std::move(onReward));
}

}  // namespace qv
