/*
 * Tells whether a place is resting; an expedition there overrides the timer.
 */
#include "world/npc_data.h"

#include "world/world_data.h"

namespace qv {

bool NpcData::Away() const { return WorldData::Now() < readyAt && !exploring; }

}  // namespace qv
