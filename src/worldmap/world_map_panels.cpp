// The panel at the bottom of the world map, the rally panel above it, the
// panel of a selected place and the pirate and harbour banners.
#include "worldmap/world_map.h"

namespace qv {

void WorldMap::DrawBottom(float bar) {}
float WorldMap::DrawPirateBanner(float bar, float y, float x, float w) { return y; }

}  // namespace qv
