/*
 * Draws an upgrade offer by weighted choice without repeats, listing common blessings twice and
 * rare ones once.
 */
#include "tides/blessing.h"

#include <algorithm>

#include "world/seeded_random.h"

namespace qv {

std::vector<Blessing> Blessings::DrawOffer(SeededRandom& rng, const Stacks& stacks, int size) {
    std::vector<Blessing> candidates;
    candidates.reserve(2 * Count);
    for (const BlessingDef& def : All()) {
        if (stacks[static_cast<size_t>(Index(def.id))] >= def.max) continue;
        candidates.push_back(def.id);
        if (!def.rare) candidates.push_back(def.id);
    }
    std::vector<Blessing> offer;
    while (static_cast<int>(offer.size()) < size && !candidates.empty()) {
        const Blessing k = candidates[static_cast<size_t>(rng.Below(static_cast<int>(candidates.size())))];
        offer.push_back(k);
        // Removes both copies of a common pick. Once the candidates run out the offer stays
        // shorter than size, or empty if all stacks are full.
        candidates.erase(std::remove(candidates.begin(), candidates.end(), k), candidates.end());
    }
    return offer;
}

}  // namespace qv
