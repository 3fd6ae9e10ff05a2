/*
 * Answers two questions about a city: counts filled slots here and leaves the power figure to
 * WorldData.
 */
#include "world/city_data.h"

#include <algorithm>

#include "world/world_data.h"

namespace qv {

int CityData::TowerCount() const {
    return static_cast<int>(std::count_if(slotType.begin(), slotType.end(), [](int t) { return t >= 0; }));
}

int CityData::Power() const { return WorldData::PowerOf(*this); }

}  // namespace qv
