/*
 * Reads and changes two stored values, the Pearl balance and the best Endless time, and cleans
 * what it reads: a negative balance or a non-finite time counts as 0. Each change starts from that
 * cleaned value and is saved at once.
 */
#include "world/player_wallet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/prefs.h"

namespace qv {

int PlayerWallet::Pearls() { return std::max(0, Prefs::GetInt(PearlsKey, 0)); }

float PlayerWallet::BestEndlessSeconds() {
    const float best = Prefs::GetFloat(BestEndlessKey, 0.0f);
    return std::isfinite(best) ? best : 0.0f;
}

void PlayerWallet::AddPearls(int amount) {
    // Summed in 64 bits, so a full balance stays at INT32_MAX instead of wrapping.
    const int64_t sum = int64_t{Pearls()} + std::max(0, amount);
    Prefs::SetInt(PearlsKey, static_cast<int>(std::min<int64_t>(sum, INT32_MAX)));
    Prefs::Save();
}

void PlayerWallet::SpendPearls(int amount) {
    Prefs::SetInt(PearlsKey, std::max(0, Pearls() - std::max(0, amount)));
    Prefs::Save();
}

bool PlayerWallet::RecordEndlessTime(float seconds) {
    // Rejects NaN and infinity, which could otherwise block later records; an equal time is no new
    // best.
    if (!std::isfinite(seconds) || !(seconds > BestEndlessSeconds())) return false;
    Prefs::SetFloat(BestEndlessKey, seconds);
    Prefs::Save();
    return true;
}

}  // namespace qv
