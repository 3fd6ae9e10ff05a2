#include "app/tutorial.h"

namespace qv {

using W = Tutorial::Where;

// The eleven steps, in order.
const std::array<Tutorial::Step, Tutorial::StepCount> Tutorial::Steps = {{
    {.text = "Welcome, Captain! This is your city. The Fortress in the middle shoots at enemy ships.",
     .where = W::World, .mark = nullptr, .point = "city", .waitFor = nullptr, .fallback = 0},
    {.text = "Tap an empty ring next to your Fortress to build there.",
     .where = W::World, .mark = nullptr, .point = "emptySlot", .waitFor = "slot_selected", .fallback = 1},
    {.text = "Pick a tower. The small picture shows which ship it beats.",
     .where = W::World, .mark = "build_bar", .point = nullptr, .waitFor = "tower_built", .fallback = 1},
    {.text = "Tap City to go inside your city.",
     .where = W::World, .mark = "btn_city", .point = nullptr, .waitFor = "city_opened", .fallback = 3},
    {.text = "Build a Trading Dock for more gold. Buildings cost gold and Pearls.",
     .where = W::City, .mark = nullptr, .point = "dock", .waitFor = "building_up", .fallback = 3},
    {.text = "Buildings make your towers, ships and research stronger. Now head back to sea.",
     .where = W::City, .mark = "btn_back", .point = nullptr, .waitFor = "world_opened", .fallback = 6},
    {.text = "Tap Train to build an army of ships.",
     .where = W::World, .mark = "btn_train", .point = nullptr, .waitFor = "trained", .fallback = 6},
    {.text = "Cities with no clan are easy targets. Tap this one, then Attack.",
     .where = W::World, .mark = nullptr, .point = "loneCity", .waitFor = "battle_opened", .fallback = 7},
    {.text = "Choose your ships and tap Attack. Ships that reach the Fortress damage it.",
     .where = W::Battle, .mark = "btn_attack", .point = nullptr, .waitFor = "battle_done", .fallback = 7},
    {.text = "Clans guard a Catch: a giant treasure. Tap a rival Catch to plan a rally with your clan.",
     .where = W::World, .mark = nullptr, .point = "rivalCatch", .waitFor = "catch_selected", .fallback = 9},
    {.text = "Earn Pearls any time in Endless Tide. Good luck, Captain!",
     .where = W::World, .mark = "btn_tide", .point = nullptr, .waitFor = nullptr, .fallback = 0},
}};

}  // namespace qv
