// Blessings, swells and daily twists as they act on a run of the Tides board.
#include <algorithm>

#include "audio/sound.h"
#include "battle/tower.h"
#include "platform/format.h"
#include "platform/random.h"
#include "platform/time.h"
#include "tides/game_manager.h"
#include "world/seeded_random.h"

namespace qv {

// Keeps a count per blessing and turns the counts into tower bonuses, damage factors and card
// text. OfferBlessings fills offer and stops the clock; TakeBlessing raises the count of one card,
// refreshes the towers on the board, empties the offer and starts the clock again. Has reads a
// count and gives 0 for an index outside the table. SwellAt and PickTideUnit decide which ship
// type a tide favours.
int GameManager::Has(Blessing b) const {
    const int i = Blessings::Index(b);
    return i >= 0 && i < Blessings::Count ? blessings[static_cast<size_t>(i)] : 0;
}

void GameManager::OfferBlessings() {
    if (runOver || !rng) return;
    const int size = HasTwist(Twist::Blessed) ? 4 : 3;
    // Draws from the run's own seeded generator, not from Random. An empty draw returns before the
    // clock is stopped.
    std::vector<Blessing> drawn = Blessings::DrawOffer(*rng, blessings, size);
    if (drawn.empty()) return;
    offer = std::move(drawn);
    SelectTower(nullptr);
    Time::SetTimeScale(0.0f);
    Sound::Play(Sfx::Chest, 0.7f);
}

std::string GameManager::BlessingText(Blessing b) const {
    if (b == Blessing::SunkenTreasure)
        return fmt::Sub("+{0} gold right now", {std::to_string(TideRules::SunkenTreasureGold(RunLevel()))});
    return std::string(Blessings::Def(b).text);
}

void GameManager::TakeBlessing(Blessing b) {
    const int i = Blessings::Index(b);
    if (i < 0 || i >= Blessings::Count) return;
    const std::string text = BlessingText(b);
    if (b == Blessing::SunkenTreasure) gold += TideRules::SunkenTreasureGold(RunLevel());
    // Must come before the loop over the board, as ApplyBlessingsTo reads the new count through
    // Has.
    blessings[static_cast<size_t>(i)] += 1;
    if (b == Blessing::SeaWall) lives += 5;
    if (b == Blessing::Whirlpool) selected = TowerType::Whirlpool;
    if (b == Blessing::Lighthouse) selected = TowerType::Lighthouse;
    if (b == Blessing::Mortar) selected = TowerType::Mortar;
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y) ApplyBlessingsTo(TowerAt({x, y}));
    offer.clear();
    Time::SetTimeScale(1.0f);
    Sound::Play(Sfx::Upgrade, 0.7f);
    Say(std::string(Blessings::Def(b).name) + ": " + text);
}

void GameManager::ApplyBlessingsTo(Tower* tower) const {
    if (!tower || tower->Def.isWall) return;
    // Bonuses are set from the counts, not added to the old value, so a repeat call changes
    // nothing: two QuickHands give 1.30 however often this runs. Grapeshot is on or off and does
    // not stack.
    tower->RateBonus = 1.0f + 0.15f * static_cast<float>(Has(Blessing::QuickHands));
    tower->RangeBonus = 1.0f + 0.15f * static_cast<float>(Has(Blessing::LongSight));
    tower->SplashBonus = tower->Def.type == TowerType::Cannon && Has(Blessing::Grapeshot) > 0 ? 0.75f : 0.0f;
}

float GameManager::BlessingDamage(TowerType t) const {
    int n = 0;
    if (t == TowerType::Cannon || t == TowerType::Mortar) n = Has(Blessing::HeavyShot);
    else if (t == TowerType::Harpoon) n = Has(Blessing::BarbedHarpoons);
    else if (t == TowerType::Bell) n = Has(Blessing::Resonance);
    else return 1.0f;
    // Three stacks give 1.9. Cannon and Mortar share the HeavyShot count.
    return 1.0f + 0.3f * static_cast<float>(n);
}

Swell GameManager::SwellAt(int level) const { return swellsSet_ ? Swells::At(swells, level) : Swell::Mixed; }

UnitType GameManager::PickTideUnit(int level) const {
    const Swell s = SwellAt(level);
    const float v = Random::Value();
    // A swell with its own ship type wins when v is below 0.7. Otherwise the type is drawn from
    // the full range, which can yield the favoured type too.
    if (v < 0.7f) {
        if (s == Swell::Armada) return UnitType::Boat;
        if (s == Swell::KrakenSwarm) return UnitType::Kraken;
        if (s == Swell::SirenSong) return UnitType::Siren;
    }
    return static_cast<UnitType>(Random::Range(0, UnitTypeCount));
}

Twist GameManager::TodayTwist() { return Twists::ForDay(Today()); }

bool GameManager::DebugOfferBlessings() {
    blessings[static_cast<size_t>(Blessings::Index(Blessing::HeavyShot))] = 2;
    blessings[static_cast<size_t>(Blessings::Index(Blessing::Plunder))] = 1;
    OfferBlessings();
    return OfferOpen();
}

bool GameManager::DebugTakeFirstBlessing() {
    // Whether the Daily Tide opens on an offer depends on the day's twist;
    // either way the run goes on without one open.
    if (!offer.empty()) TakeBlessing(offer.front());
    return !OfferOpen();
}

}  // namespace qv
