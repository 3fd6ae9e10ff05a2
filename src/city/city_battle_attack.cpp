// The attack: launching the chosen ships, their entry through the gates,
// and the end of the battle with the ships' way home and the loot.
#include <algorithm>

#include "app/juice.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "city/city_battle.h"
#include "city/city_draw.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "world/bonuses.h"
#include "world/event_action.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/regions.h"
#include "world/relic_set.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/stat.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

// A product taken in single precision and rounded half to even.
int N(float x) { return num::RoundToInt(x); }

using citydraw::ScreenH;
using citydraw::ScreenW;

}  // namespace

// Deals the ships out in rounds, one of each type that still has some, so {3, 0, 1} gives Boat,
// Siren, Boat, Boat. Negative counts become 0 first; otherwise {-1, 1, 0} would sum to 0 and the
// Kraken would never be queued.
std::vector<UnitType> CityBattle::QueueOrder(const std::array<int, UnitTypeCount>& counts) {
    std::array<int, UnitTypeCount> r{};
    for (std::size_t t = 0; t < r.size(); ++t) r[t] = std::max(0, counts[t]);
    std::vector<UnitType> order;
    while (r[0] + r[1] + r[2] >= 1) {
        for (std::size_t t = 0; t < r.size(); ++t) {
            if (r[t] > 0) {
                order.push_back(static_cast<UnitType>(t));
                --r[t];
            }
        }
    }
    return order;
}

void CityBattle::Launch() {
    // Only an attack still in Deploy may launch, so a second press cannot take ships from the army
    // twice.
    if (mode != Mode::Attack || phase != Phase::Deploy) return;
    WorldSave* s = WorldData::S.get();
    if (!s) return;
    // The panel keeps the counts within the home army; a changed army is checked again here.
    for (std::size_t t = 0; t < send.size(); ++t) {
        const int home = t < s->army.size() ? std::max(0, s->army[t]) : 0;
        send[t] = std::clamp(send[t], 0, home);
    }
    // With nothing to send the battle stays in Deploy and neither the army nor the save is
    // touched.
    if (send[0] + send[1] + send[2] == 0) return;
    for (std::size_t t = 0; t < send.size(); ++t) {
        // The same number leaves the home army and enters Away: sending 4 of 10 leaves 6 at home
        // and adds 4 to Away. SettleShips later undoes both sides, so the two must change
        // together.
        s->army[t] -= send[t];
        WorldData::Away[t] += send[t];
    }
    WorldData::Save();
    queue = QueueOrder(send);
    spawnTimer = 0.0f;
    phase = Phase::Fighting;
    if (GameObject* r = root.Get()) {
        for (GameObject* child : r->Children()) {
            if (child->Name() == "RouteDot") child->Destroy();
        }
    }
}

void CityBattle::SpawnAttacker(UnitType t) {
    if (!field) return;
    const std::size_t ti = static_cast<std::size_t>(t);
    // Any value that is not a gate index, such as the default -1, means the ship takes its turn
    // among the gates. Only those ships advance gateIndex, so ships with a fixed gate leave the
    // rotation alone; a counter of 5 gives gate 1.
    int g = gateFor[ti];
    if (g < 0 || g >= static_cast<int>(Harbor::Gates.size())) {
        g = num::PositiveMod(gateIndex, 4);
        ++gateIndex;
    }
    const std::size_t gi = static_cast<std::size_t>(g);
    const CityData* me = WorldData::Player();
    GameObject* object = GameObject::Create(std::string(Defs::Enemy(t).name), field->UnitsRoot());
    Enemy* ship = object->AddComponent<Enemy>();
    ship->Init(Defs::Enemy(t), field.get(), Bonuses::ShipHealth(t), Bonuses::ShipSpeed(t), false,
               field->CellCenter(Harbor::Outside[gi]), Harbor::Gates[gi], HarborTeam, route, true,
               me ? me->clan : -1);
    ship->RegenPerSecond = Bonuses::TroopRegen();
    if (t == UnitType::Boat && Shop::GhostGalleons()) ship->SetLook(Enemy::GhostLook);
    // Comes after Init because the field also files ships by target team, here HarborTeam, and
    // towers of that team find their targets through that list.
    field->AddEnemy(ship);
}

// Pay grows with the summed tower levels u and the Fortress level q. Slot towers of levels 2 and
// 3, a level 1 harbour Cannon and a level 2 Fortress give u = 6 and a base of 60 * 6 + 250 * 2 =
// 860. With every factor at 1 a city pays 860 gold and 6 pearls, a hideout 1720 gold and 4 pearls.
CityBattle::Loot CityBattle::LootOf(const CityData& city) {
    int u = 0;
    const int slots = std::min<int>(CityData::SlotCount, static_cast<int>(city.slotType.size()));
    for (int i = 0; i < slots; ++i) {
        if (!IsTowerType(city.slotType[static_cast<std::size_t>(i)])) continue;
        // A slot with no stored level counts as level 1.
        const int level = i < static_cast<int>(city.slotLevel.size()) ? city.slotLevel[static_cast<std::size_t>(i)] : 1;
        u += std::clamp(level, 1, Tower::MaxLevel);
    }
    // Pieces that UsablePieces rejects pay nothing, and harbour reefs add nothing either.
    for (int k : UsablePieces(city)) {
        const HarborPiece& p = city.harbor[static_cast<std::size_t>(k)];
        if (p.type != static_cast<int>(TowerType::Reef)) u += std::clamp(p.level, 1, Tower::MaxLevel);
    }
    const int q = HqLevel(city);
    const int base = 60 * u + 250 * q;
    Loot loot;
    if (city.clan == -2) {
        const float m = Bonuses::HideoutLootMultiplier();
        loot.gold = N(m * static_cast<float>(2 * base));
        loot.pearls = N(m * static_cast<float>(2 * q));
    } else {
        const float m = Events::BattleLootMul();
        loot.gold = N(m * static_cast<float>(base));
        loot.pearls = N(m * static_cast<float>(3 * q));
    }
    const int region = std::clamp(Regions::Of(city), 0, Regions::Count - 1);
    const RegionDef& r = Regions::All[static_cast<std::size_t>(region)];
    // The region factor applies to the already rounded amount, so merging the factors can change
    // the pay: 310 gold at 1.25 rounds to 388 and then at 1.5 gives 582, while 310 * 1.875 would
    // round to 581.
    loot.gold = N(r.goldMul * static_cast<float>(loot.gold));
    loot.pearls = N(r.pearlMul * static_cast<float>(loot.pearls));
    return loot;
}

// Done is set before anything is settled or paid, so a repeated call returns at once and loot is
// granted a single time.
void CityBattle::Finish(bool won) {
    if (mode != Mode::Attack || phase == Phase::Done) return;
    phase = Phase::Done;
    // Must run before the summary is built, since ships still queued or afloat are counted into
    // returned here.
    SettleShips();

    const std::string summary = "Lost: " + Ui::Army(lost) + "\nCame home: " + Ui::Army(returned);
    CityData* t = Target();
    const std::string name = t ? t->name : std::string();
    if (won && t) {
        const bool fort = t->clan == -2;
        const Loot loot = LootOf(*t);
        if (WorldSave* s = WorldData::S.get()) s->gold += loot.gold;
        PlayerWallet::AddPearls(loot.pearls);
        lootGold = loot.gold;
        lootPearls = loot.pearls;
        lootDoubled = false;
        Progress::Record(Stat::BattlesWon, 1);
        Juice::Reward({ScreenW() / 2.0f, 0.4f * ScreenH()}, loot.gold, loot.pearls);
        // Replaces any earlier shield time instead of adding to it; a fort with a rebuild factor
        // of 0.5 is shielded until 10800 after Now.
        t->shieldUntil = WorldData::Now() + (fort ? 21600.0 * Events::HideoutRebuildMul() : 14400.0 * Events::CityShieldMul());
        const Vec2 at{ScreenW() / 2.0f, 0.3f * ScreenH()};
        Events::Add(fort ? EventAction::Hideout : EventAction::Battle, at);
        Relics::TryFind(fort ? RelicSet::Pirate : RelicSet::Ghost, Vec2{at.x, at.y - Ui::Bar()});
        resultText = fmt::Sub("VICTORY! {0} Fortress has fallen.\n+{1} gold   +{2} Pearls\n\n{3}",
                              {WorldMap::Possessive(name), std::to_string(loot.gold), std::to_string(loot.pearls), summary});
        Sound::Play(Sfx::Upgrade, 1.0f);
    } else {
        lootGold = lootPearls = 0;
        resultText = fmt::Sub("Your attack on {0} was beaten back.\nFortress left at {1}/{2}.\n\n{3}",
                              {name, std::to_string(num::CeilToInt(std::max(hqHp, 0.0f))),
                               std::to_string(num::RoundToInt(hqMax)), summary});
    }
    // Saved last, for both outcomes, so that the settled army, the gold and the shield are stored
    // together.
    WorldData::Save();
    Tutorial::Event("battle_done");
}

}  // namespace qv
