#pragma once
// The shop's rules: Pearl packs, the starter pack and the captain's pass,
// gold crates, spells and their running times, the free daily and weekly
// tide resets, the Treasure Trove loyalty tiers with their free gifts, and
// the once-per-run starter offer. Purchases are completed in the game itself
// (the shop screen calls Grant). State is in WorldData::S; shop days are
// whole UTC days and shop weeks begin on Thursday 00:00 UTC.
#include <array>
#include <string>

#include "platform/color.h"
#include "world/crate.h"
#include "world/product.h"
#include "world/spell.h"
#include "world/spell_def.h"
#include "world/trove_tier.h"

namespace qv {

class Shop {
public:
    static constexpr int PassDays = 30;
    static constexpr int PassDaily = 30;  // Pearls per daily pass claim
    static constexpr int TroveTiers = 15;

    static const std::array<Product, 6> Packs;
    static const Product Starter;
    static const Product Pass;
    static const std::array<Crate, 3> Crates;
    static const std::array<SpellDef, SpellCount> Spells;
    static const std::array<TroveTier, TroveTiers> Trove;

    static int Day();
    static int Week();

    // Products.
    static bool CanBuy(const Product& p);
    // Returns the number of loyalty levels gained.
    static int Grant(const Product& p);
    static bool PassActive();
    static int PassDaysLeft();
    static bool PassReady();
    static void ClaimPass();

    // Crates.
    static int CrateGold(const Crate& c);
    static bool BuyCrate(const Crate& c);

    // Spells.
    static bool BuySpell(const SpellDef& d);
    static int Owned(Spell s);
    static bool SpellActive(Spell s);
    static float SpellLeft(Spell s);
    static bool IsReset(Spell s);
    static std::string UseSpell(Spell s);
    static float TailwindSpeed();
    static int LootMultiplier();
    static bool Protected();

    // Free resets.
    static bool FreeMinorReady();
    static bool FreeGreaterReady();
    static void UseFree(Spell s);

    // Loyalty.
    static int TroveLevel();
    static float TroveFraction();
    static std::string TroveTitle();
    static Color TroveColor();
    static bool GhostGalleons();
    static int FreeTailwindsPerDay();
    static int FreeNetsPerDay();
    static int FreeBarriersPerWeek();
    static bool TroveGiftReady();
    static std::string ClaimTroveGifts();

    // Starter offer: true once per run when it may show. Does not save.
    static bool TakeSessionOffer();
    // Forgets that the offer showed in this run (tests).
    static void ResetSession();

private:
    static int LevelAt(int points);
    static inline bool offeredThisSession = false;
};

}  // namespace qv
