/*
 * Tests the Catch's saved recovery time against the world clock.
 */
#include "world/clan_data.h"

#include "world/world_data.h"

namespace qv {

bool ClanData::Recovering() const { return WorldData::Now() < recoverUntil; }

}  // namespace qv
