// The map's commands on the player's city: towers, the Fortress, training
// ships and moving the city to open sea, with the check that every Catch,
// monster and city stays reachable by sea.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/juice.h"
#include "app/tutorial.h"
#include "city/city_battle.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/grid.h"
#include "battle/sea_field.h"
#include "platform/format.h"
#include "platform/input.h"
#include "world/bonuses.h"
#include "world/progress.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_rally.h"
#include "worldmap/world_map_sim.h"

namespace qv {
namespace {

constexpr Color kGood{0.6f, 1.0f, 0.7f, 1.0f};

// Distances from the nearest border cell over surface sea.
Grid<int> BorderDistances(const SeaField& field) {
    std::vector<Cell> goals;
    // The corners belong to two edges but are added once, so four of the reserved places stay
    // free.
    goals.reserve(2 * (WorldMap::W + WorldMap::H));
    for (int x = 0; x < WorldMap::W; ++x) {
        for (int y = 0; y < WorldMap::H; ++y) {
            if (x == 0 || x == WorldMap::W - 1 || y == 0 || y == WorldMap::H - 1) goals.push_back({x, y});
        }
    }
    Grid<int> dist;
    field.Distances(dist, goals, false);
    return dist;
}

// Looks at the open cells around the block, not inside it. One with a distance of 0 or more is
// enough; a negative distance means it wasn't reached.
bool Reachable(const SeaField& field, const Grid<int>& dist, CellRect block) {
    for (Cell c : field.OpenCellsAround(block, false)) {
        if (dist.Get(c, -1) >= 0) return true;
    }
    return false;
}

// Blocks besides the Catches that a move must not close in: living sea
// monsters and every city but the player's own.
std::vector<CellRect> GuardedBlocks() {
    std::vector<CellRect> blocks;
    for (const NpcData& n : sim::Save().npcs) {
        if (n.kind == NpcKind::Leviathan && n.hp > 0.0f && !n.Away()) blocks.push_back(n.Block());
    }
    for (const CityData& c : sim::Save().cities) {
        if (!c.isPlayer) blocks.push_back(c.Block());
    }
    return blocks;
}

bool PlotTaken(Cell plot) {
    // Plots off the board count as taken, and the test comes first so that the lookups below get
    // valid coordinates only.
    if (plot.x < 0 || plot.y < 0 || plot.x >= WorldData::PlotsX || plot.y >= WorldData::PlotsY) return true;
    return WorldData::CityAt(plot.x, plot.y) != nullptr || WorldData::CatchAt(plot.x, plot.y) >= 0 ||
           WorldData::NpcAt(plot.x, plot.y) >= 0;
}

}  // namespace

// Shared end of the city commands, whose result is a message on failure and empty on success. Only
// success rebuilds the city on the map.
void WorldMap::CityChange(const std::string& result, bool upgradeSound) {
    if (!result.empty()) {
        Say(result);
        return;
    }
    if (const CityData* me = WorldData::Player()) BuildCity(*me, true);
    if (upgradeSound) Sound::Play(Sfx::Upgrade, 0.6f);
}

void WorldMap::Build(const TowerDef& def) {
    if (!WorldData::S) return;
    const std::string result = WorldData::BuildTower(selSlot, def);
    CityChange(result, false);
    // A refused build keeps the slot selected, so another tower can be tried at once.
    if (!result.empty()) return;
    Tutorial::Event("tower_built");
    Progress::Record(Stat::TowersBuilt, 1);
    Select(Sel::None);
}

void WorldMap::UpgradeTowerNow() {
    if (!WorldData::S) return;
    const std::string result = WorldData::UpgradeTower(selSlot);
    CityChange(result, true);
    if (!result.empty()) return;
    Progress::Record(Stat::TowerUps, 1);
    const CityData* me = WorldData::Player();
    // selSlot is checked because it indexes SlotOffsets. Unlike Build, an upgrade keeps the
    // selection.
    if (me && field && selSlot >= 0 && selSlot < CityData::SlotCount) {
        const Cell cell = me->Center() + WorldData::SlotOffsets[static_cast<std::size_t>(selSlot)];
        Juice::FloatAtWorld("Level up!", field->CellCenter(cell), kGood);
    }
}

void WorldMap::UpgradeFortressNow() {
    if (!WorldData::S) return;
    const std::string result = WorldData::UpgradeFortress();
    CityChange(result, true);
    if (!result.empty()) return;
    Progress::Record(Stat::FortressUps, 1);
    if (const CityData* me = WorldData::Player()) Juice::FloatAtWorld("Fortress up!", CityPos(*me), kGood);
}

void WorldMap::Train(UnitType type, int n) {
    if (!WorldData::S || !IsUnitType(static_cast<int>(type))) return;
    // A count of none or fewer would pay the player for training.
    if (n <= 0) {
        Say("Choose at least one ship to train.");
        return;
    }
    // Multiplied as long long, since the product can pass the int limit: 50 gold for 50,000,000
    // ships is 2,500,000,000, above 2,147,483,647. A wrapped, negative cost would get through the
    // gold check.
    const long long cost = static_cast<long long>(Bonuses::TrainCost(type)) * n;
    const std::string name = sim::ShipName(type);
    WorldSave& s = sim::Save();
    if (cost > s.gold) {
        Say(fmt::Sub("Training {0} {1}s costs {2} gold.", {std::to_string(n), name, std::to_string(cost)}));
        return;
    }
    s.gold -= static_cast<int>(cost);
    sim::Army(type) += n;
    WorldData::Save();
    Progress::Record(Stat::ShipsTrained, n);
    const Vec2 p = Input::PointerPosition();
    const bool pointer = p.x >= 0.0f && p.y >= 0.0f && p.x <= sim::ScreenW() && p.y <= sim::ScreenH();
    // The text starts at the pointer with y flipped: 200 on a 1080 pixel screen becomes 880. A
    // pointer outside the screen gives a spot in the middle, 70 percent of the way down.
    const Vec2 at = pointer ? Vec2{p.x, sim::ScreenH() - p.y} : Vec2{sim::ScreenW() * 0.5f, sim::ScreenH() * 0.7f};
    Juice::Float(fmt::Sub("+{0} {1}s", {std::to_string(n), name}), at, Color{0.6f, 0.95f, 1.0f, 1.0f}, 1.3f);
    Tutorial::Event("trained");
}

void WorldMap::Teleport(Cell plot) {
    CityData* me = WorldData::Player();
    if (!WorldData::S || !field || !me) return;
    // A rally that is still gathering doesn't block the move; one that has launched does, and so
    // do pirates.
    if ((ours && ours->launched) || (theirs && theirs->launched) || pirates) {
        Say("You can't move your city while armies are sailing.");
        return;
    }
    const int cost = Bonuses::TeleportCost();
    WorldSave& s = sim::Save();
    if (s.gold < cost) {
        Say(fmt::Sub("Teleporting costs {0} gold.", {std::to_string(cost)}));
        return;
    }
    // The panel offers open sea only, but the world may have changed since it drew.
    if (PlotTaken(plot)) {
        Say("That spot is not open sea any more.");
        return;
    }

    // Places that can be reached now must stay reachable after the move.
    const std::vector<CellRect> guarded = GuardedBlocks();
    // Filled before the field changes. The entries match guarded by index, and a block that was
    // already cut off doesn't veto the move later.
    std::vector<bool> openBefore(guarded.size(), false);
    {
        const Grid<int> before = BorderDistances(*field);
        for (std::size_t i = 0; i < guarded.size(); ++i) openBefore[i] = Reachable(*field, before, guarded[i]);
    }

    // The move is tried on the real field, so this copy is what a refusal puts back.
    const Grid<bool> blockedBefore = field->Blocked;
    const CellRect newBlock{plot.x * P, plot.y * P, P, P};
    // Frees the old block before the test, so its cells count as sea: a route may open there while
    // another closes at the new plot.
    field->SetBlock(me->Block(), false);
    field->SetBlock(newBlock, true);

    // The Catches and the city itself must be reachable now, whatever held before; only the
    // guarded blocks are compared with openBefore.
    bool open = SeaStaysOpen(newBlock);
    if (open) {
        const Grid<int> after = BorderDistances(*field);
        for (std::size_t i = 0; i < guarded.size() && open; ++i) {
            if (openBefore[i] && !Reachable(*field, after, guarded[i])) open = false;
        }
    }
    if (!open) {
        // Exactly the cells of before, whatever else overlapped the two plots.
        field->Blocked = blockedBefore;
        Say("That would cut off a Catch or trap your city. Every Catch must stay reachable by sea.");
        return;
    }

    s.gold -= cost;
    // The field already holds the new block from the trial. px and py change before the calls that
    // take the city, and the save comes last so that gold and place are stored together.
    me->px = plot.x;
    me->py = plot.y;
    BuildCity(*me, true);
    Select(Sel::None);
    camPos = CityPos(*me);
    Sound::Play(Sfx::Whoosh, 0.8f);
    Say("Teleported! Your city and its towers moved here.");
    WorldData::Save();
}

// Judges the field as it stands, so Teleport must set the new block first. Without a field or a
// world it answers false, which refuses the move.
bool WorldMap::SeaStaysOpen(CellRect myBlock) const {
    if (!field || !WorldData::S) return false;
    const Grid<int> dist = BorderDistances(*field);
    for (const ClanData& clan : sim::Save().clans) {
        if (!Reachable(*field, dist, clan.CatchBlock())) return false;
    }
    return Reachable(*field, dist, myBlock);
}

bool WorldMap::DebugBuildAndZoomOut() {
    // Build works on selSlot, which becomes 4 for the second tower, so the first slot is kept for
    // the final check.
    const int first = selSlot;
    Build(Defs::Tower(TowerType::Lighthouse));
    selSlot = 4;
    Build(Defs::Tower(TowerType::Bell));
    Select(Sel::None);
    camZoom = 12.0f;
    camPos = Origin + Vec3{27.0f, 18.0f, 0.0f};
    const CityData* me = WorldData::Player();
    // Reads what stands in the slots, not whether Build succeeded. The lambda doesn't test me for
    // null; the return statement does so before calling it.
    const auto holds = [me](int slot, TowerType t) {
        return slot >= 0 && slot < CityData::SlotCount && me->slotType[static_cast<std::size_t>(slot)] == static_cast<int>(t);
    };
    return me && holds(first, TowerType::Lighthouse) && holds(4, TowerType::Bell);
}

bool WorldMap::DebugAttackLoneCity() {
    if (!WorldData::S) return false;
    for (CityData& c : sim::Save().cities) {
        if (c.clan >= 0) continue;
        // Raises the army by 30 of each unit type before the battle opens. Both paths below
        // return, so only the first clanless city is tried.
        for (int t = 0; t < UnitTypeCount; ++t) sim::Army(static_cast<UnitType>(t)) += 30;
        if (!App::I || !App::I->battle) return false;
        App::I->ShowBattle(c);
        return App::I->battle->Enabled() && App::I->battle->targetId == c.id;
    }
    return false;
}

}  // namespace qv
