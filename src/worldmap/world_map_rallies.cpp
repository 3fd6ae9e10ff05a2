// Rallies on the world sea: the player's and clanmates' fleets on rival
// Catches, rival fleets on the player's clan's Catch, and the machinery that
// boss rallies and pirate raids share: gathering, donations, the shuffled
// queue, ships on the sea field, sinking, arriving and the end of a rally.
//
// Every ship of the player's is counted once: at home (army), at sea
// (WorldData::Away) or lost. Donating moves it from army to Away; it comes
// back to army when it arrives, when the rally is cancelled or cannot sail.
#include <algorithm>
#include <string>
#include <utility>

#include "app/hints.h"
#include "app/juice.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/fx.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/numbers.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/shop.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_draw.h"
#include "worldmap/world_map_rally.h"
#include "worldmap/world_map_sim.h"

namespace qv {
namespace {

using mapdraw::Int;

}  // namespace

// Returns the slot that owns r, not the rally, so the caller can free the rally through it. Null
// comes back for a null r and for a rally no slot holds, and callers test for that before the
// reset.
std::unique_ptr<WorldMap::Rally>* WorldMap::SlotOf(const Rally* r) {
    if (r == nullptr) return nullptr;
    if (ours.get() == r) return &ours;
    if (theirs.get() == r) return &theirs;
    if (pirates.get() == r) return &pirates;
    return nullptr;
}

void WorldMap::ReleaseRoute(int route) {
    if (!field) return;
    // A finished rally's route goes at once, so a long run never piles them up.
    if (route >= 0) field->ReleaseRoute(route);
    // Routes are wiped only once all three slots are empty, so callers reset the rally's slot
    // first and pass a route number copied beforehand.
    if (!ours && !theirs && !pirates) field->ClearRoutes();
}

void WorldMap::PlayerShipHome(UnitType type) {
    sim::Army(type) += 1;
    sim::AwayOf(type) -= 1;
}

// Gives indexes into the save's cities. Without includePlayer the player's city is left out, which
// keeps it from being drawn as a random leader or donor. The list is empty without a save or when
// no city fits.
std::vector<int> WorldMap::CitiesOf(int clan, bool includePlayer) const {
    std::vector<int> out;
    if (!WorldData::S) return out;
    const std::vector<CityData>& cities = sim::Save().cities;
    for (int i = 0; i < static_cast<int>(cities.size()); ++i) {
        const CityData& c = cities[static_cast<std::size_t>(i)];
        if (c.clan == clan && (includePlayer || !c.isPlayer)) out.push_back(i);
    }
    return out;
}

// Each timer runs only while its slot is empty, so the wait counts from the end of the last rally.
// It is set again before the start is tried: a refused start, say because our Catch is recovering,
// also waits the full 300 or 240 seconds.
void WorldMap::ScheduleEvents(float dt) {
    if (!theirs) {
        nextRivalRally -= dt;
        if (nextRivalRally <= 0.0f) {
            nextRivalRally = 300.0f;
            StartRivalRally();
        }
    }
    // A clanmate's rally panel would cover what the tutorial points at; the
    // tour keeps the slot for its own rallies.
    if (!ours && !Tutorial::Active() && !clanScheduleHeld) {
        nextClanRally -= dt;
        if (nextClanRally <= 0.0f) {
            nextClanRally = 240.0f;
            StartClanmateRally();
        }
    }
}

void WorldMap::StartRivalRally() {
    const int mine = sim::PlayerClan();
    const ClanData* ourClan = sim::ClanAt(mine);
    const int count = sim::ClanCount();
    if (!ourClan || count < 2 || ourClan->Recovering()) return;
    int c = sim::Between(0, count - 1);
    // A draw of the player's own clan moves on to the next, wrapping round: with four clans and
    // mine = 3, a draw of 3 becomes 0. This needs the two clans tested for above.
    if (c == mine) c = (c + 1) % count;
    const std::vector<int> cities = CitiesOf(c, false);
    if (cities.empty()) return;
    const int leader = cities[static_cast<std::size_t>(sim::Between(0, static_cast<int>(cities.size()) - 1))];
    WorldSave& s = sim::Save();
    // n counts the rallies before this one, so the first brings 40 ships at normal health and the
    // fourth (n = 3) 100 ships at 1.3 times. SpawnFrom reads the raised count, so the first rally
    // already has a 3% elite chance.
    const int n = std::max(0, s.rivalRallies);
    s.rivalRallies = n + 1;

    auto r = std::make_unique<Rally>();
    r->friendly = false;
    r->targetClan = mine;
    r->attackerClan = c;
    r->leaderName = sim::CityAt(leader)->name;
    r->leaderCity = leader;
    r->gatherLeft = 30.0f;
    r->hpScale = 1.0f + 0.1f * static_cast<float>(n);
    // Worked out in long long so that 20 * n can't overflow an int.
    const long long ships = 40LL + 20LL * n;
    for (long long i = 0; i < ships; ++i) r->pool[static_cast<std::size_t>(sim::Between(0, 2))] += 1;
    theirs = std::move(r);
    Announce(fmt::Sub("WARNING: {0} are rallying {1} ships against our Catch! They sail in 30 seconds.",
                      {sim::ClanName(c), Int(ships)}));
    Sound::Play(Sfx::Roar, 0.8f);
}

// Builds the rally without putting it in a slot; the caller does that and announces it. leaderCity
// must be a valid index, as the city is used unchecked. The leader brings ships of a single type,
// and other clanmates start adding theirs after one second.
std::unique_ptr<WorldMap::Rally> ClanmateRally(int leaderCity, int targetClan, int fewShips, int manyShips) {
    const CityData& lc = *sim::CityAt(leaderCity);
    auto r = std::make_unique<WorldMap::Rally>();
    r->friendly = true;
    r->targetClan = targetClan;
    r->attackerClan = lc.clan;
    r->leaderName = lc.name;
    r->leaderCity = leaderCity;
    r->gatherLeft = 45.0f;
    r->donateTimer = 1.0f;
    const int type = sim::Between(0, 2);
    r->pool[static_cast<std::size_t>(type)] += sim::Between(fewShips, manyShips);
    return r;
}

// me must be the element inside the save's city vector, not a copy: its index is its distance from
// the first element, so the fourth city gives 3. The rally starts with no ships and sails by
// itself after 60 seconds if it isn't launched sooner.
std::unique_ptr<WorldMap::Rally> PlayerRally(const CityData& me, int targetClan) {
    auto r = std::make_unique<WorldMap::Rally>();
    r->friendly = true;
    r->targetClan = targetClan;
    r->attackerClan = me.clan;
    r->leaderName = "You";
    r->playerLeads = true;
    r->leaderCity = static_cast<int>(&me - sim::Save().cities.data());
    r->gatherLeft = 60.0f;
    r->donateTimer = 2.0f;
    return r;
}

void WorldMap::StartClanmateRally() {
    // In about a third of the cases a boss rally is tried first; if none gets started, the Catch
    // rally below takes its turn.
    if (sim::Chance() < 0.35f && TryClanmateBossRally()) return;
    const int mine = sim::PlayerClan();
    std::vector<int> targets;
    for (int k = 0; k < sim::ClanCount(); ++k) {
        if (k != mine && !sim::ClanAt(k)->Recovering()) targets.push_back(k);
    }
    const std::vector<int> leaders = CitiesOf(mine, false);
    // A negative mine is no clan at all, yet CitiesOf could still match cities with that number,
    // so it is refused before a leader is drawn.
    if (targets.empty() || leaders.empty() || mine < 0) return;
    const int leader = leaders[static_cast<std::size_t>(sim::Between(0, static_cast<int>(leaders.size()) - 1))];
    const int target = targets[static_cast<std::size_t>(sim::Between(0, static_cast<int>(targets.size()) - 1))];
    const CityData& lc = *sim::CityAt(leader);

    ours = ClanmateRally(leader, target, 15, 29);
    Announce(lc.name + " is rallying against " + Possessive(sim::ClanName(target)) +
             " Catch! Donate ships if you want a share of the treasure.");
}

void WorldMap::PlanRally(int targetClan) {
    CityData* me = WorldData::Player();
    if (!WorldData::S || !me || !sim::ClanAt(targetClan)) return;
    // Overwriting a rally would lose the player's ships in it, as they have already been moved
    // from the army to the count at sea.
    if (ours) {
        Say("Our clan already has a rally going.");
        return;
    }
    ours = PlayerRally(*me, targetClan);
    Announce("Rally planned on " + Possessive(sim::ClanName(targetClan)) +
             " Catch! Add your ships, and your clanmates will send theirs. Launch when you're ready.");
}

void WorldMap::Donate(UnitType type, int amount) {
    // type indexes the arrays below, so a value outside the ship types is refused. So is a rally
    // that has sailed: its queue is already built and wouldn't take in later ships.
    if (!WorldData::S || !ours || ours->launched || !IsUnitType(static_cast<int>(type))) return;
    int& home = sim::Army(type);
    if (home <= 0) {
        Say("You have no " + sim::ShipName(type) + "s at home. Train some first.");
        return;
    }
    // None or fewer would take ships out of the rally into the army.
    if (amount <= 0) {
        Say("Choose at least one ship to send.");
        return;
    }
    // Asking for more than is at home sends what there is: 50 with 12 at home sends 12.
    amount = std::min(amount, home);
    // Has to come before the ships are added: MineTotal is 0 only until the first donation, so
    // several donations to a rally count as joining once.
    if (ours->MineTotal() == 0) Progress::Record(Stat::RalliesJoined, 1);
    const auto t = static_cast<std::size_t>(type);
    home -= amount;
    sim::AwayOf(type) += amount;
    // pool counts the whole fleet including the player's ships, mine only the player's. Both must
    // grow together, because Launch marks ships as the player's by mine and EndRally takes the
    // share from the ratio.
    ours->pool[t] += amount;
    ours->mine[t] += amount;
}

void WorldMap::CancelRally() {
    if (!ours || ours->launched) return;
    // Only the player's ships are moved back; the clanmates' part of the pool goes with the rally.
    for (int t = 0; t < UnitTypeCount; ++t) {
        const int m = ours->mine[static_cast<std::size_t>(t)];
        sim::Army(static_cast<UnitType>(t)) += m;
        sim::AwayOf(static_cast<UnitType>(t)) -= m;
    }
    ours.reset();
    Say("Rally cancelled. Your ships are back home.");
    if (!theirs && !pirates && field) field->ClearRoutes();
}

void WorldMap::UpdateRally(Rally* r, float dt) {
    if (r == nullptr) return;
    if (r->launched) {
        r->spawnTimer -= dt;
        // At most one ship leaves the queue per call. Launch sets the timer to 0, so the first
        // sails on the next update.
        if (!r->queue.empty() && r->spawnTimer <= 0.0f) {
            r->spawnTimer = SpawnGap;
            SpawnFrom(*r);
        }
        // Both tests are needed, since alive can drop to 0 between two spawns while ships still
        // queue. EndRally frees the rally, so r must not be used after it.
        if (r->queue.empty() && r->alive <= 0) EndRally(r);
        return;
    }
    r->gatherLeft -= dt;
    if (r->friendly) {
        r->donateTimer -= dt;
        if (r->donateTimer <= 0.0f) {
            r->donateTimer = Random::Range(1.5f, 3.2f);
            ClanmateDonates(*r);
        }
    }
    // Must stay last, because Launch may free the rally when it is empty or finds no way by sea.
    if (r->gatherLeft <= 0.0f) Launch(r);
}

void WorldMap::ClanmateDonates(Rally& r) {
    const std::vector<int> donors = CitiesOf(r.attackerClan, false);
    if (donors.empty()) return;
    const int donor = donors[static_cast<std::size_t>(sim::Between(0, static_cast<int>(donors.size()) - 1))];
    const int type = sim::Between(0, 2);
    const int n = sim::Between(8, 20);
    r.pool[static_cast<std::size_t>(type)] += n;
    // Gifts are shown only to a player with a stake in the rally, as its leader or with ships in
    // it.
    if (r.playerLeads || r.MineTotal() > 0) {
        Juice::Float(fmt::Sub("{0} +{1}", {sim::CityAt(donor)->name, Int(n)}),
                     Vec2{sim::ScreenW() * 0.5f, sim::ScreenH() - 3.6f * Ui::Bar()}, Color{0.7f, 1.0f, 0.9f, 1.0f}, 1.2f);
    }
}

// Turns a gathering rally into a sailing one: it finds the route and start cell, then shuffles the
// pool into the queue that UpdateRally empties. It may free r, so a caller must look at the slot
// again afterwards.
void WorldMap::Launch(Rally* r) {
    std::unique_ptr<Rally>* slot = SlotOf(r);
    if (r == nullptr || r->launched || !field || !WorldData::S) return;
    if (r->Total() == 0) {
        if (slot) slot->reset();
        return;
    }
    // The route comes first, since both searches for a start cell below need it.
    r->route = field->AddRoute(TargetBlock(*r), TargetPos(*r));
    const CityData* leader = sim::CityAt(r->leaderCity);
    std::optional<Cell> start;
    if (leader) start = field->StartCellNear(leader->Block(), r->route);
    // Without a start cell near the leader's city, the fleet starts from the border cell nearest
    // to that city, or to r->near when there is no leader. If no border cell reaches the target
    // either, the distance test below catches it.
    if (!start) start = NearestBorderCell(r->route, leader ? leader->Center() : r->near);
    r->start = *start;

    // A target closed in by land would keep the slot busy for the whole run:
    // the fleet never sails and the player's ships come straight home.
    if (field->DistanceOnRoute(r->route, r->start) < 0) {
        for (int t = 0; t < UnitTypeCount; ++t) {
            const int m = r->mine[static_cast<std::size_t>(t)];
            sim::Army(static_cast<UnitType>(t)) += m;
            sim::AwayOf(static_cast<UnitType>(t)) -= m;
        }
        // Copied out because the slot is reset before they are used, and the reset has to come
        // before ReleaseRoute so that it sees the slot empty.
        const bool friendly = r->friendly;
        const std::string name = TargetName(*r);
        const int route = r->route;
        if (slot) slot->reset();
        ReleaseRoute(route);
        if (friendly) Announce("No sea lane leads to " + name + ". The rally is called off and your ships are back home.");
        WorldData::Save();
        return;
    }

    r->queue.clear();
    for (int t = 0; t < UnitTypeCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        // With 5 ships in the pool and 2 of them the player's, k = 0 and 1 are marked as the
        // player's and 2 to 4 as the clan's. This keeps the marked ships equal to those counted at
        // sea.
        for (int k = 0; k < r->pool[i]; ++k) r->queue.emplace_back(static_cast<UnitType>(t), k < r->mine[i]);
    }
    // Fisher-Yates shuffle from the back. Without it the types would sail in blocks, with the
    // player's ships at the head of each.
    for (int i = static_cast<int>(r->queue.size()) - 1; i >= 1; --i) {
        const int j = sim::Between(0, i);
        std::swap(r->queue[static_cast<std::size_t>(i)], r->queue[static_cast<std::size_t>(j)]);
    }
    r->spawnTimer = 0.0f;
    r->launched = true;

    if (r->pirates) {
        Announce(fmt::Sub("Pirates! {0} pirate ships are coming for your city's gold!", {Int(r->Total())}));
    } else if (r->friendly) {
        Announce(fmt::Sub("The rally sails! {0} ships are heading for {1}.", {Int(r->Total()), TargetName(*r)}));
    } else {
        Announce(fmt::Sub("{0} rally is sailing for our Catch with {1} ships!", {Possessive(sim::ClanName(r->attackerClan)), Int(r->Total())}));
    }
}

void WorldMap::SpawnFrom(Rally& r) {
    if (r.queue.empty() || !field) return;
    // A copy, as the entry is erased on the next line.
    const auto [type, mine] = r.queue.front();
    r.queue.erase(r.queue.begin());
    const bool elite = !r.friendly && sim::Chance() < EliteChance(sim::Save().rivalRallies);
    const EnemyDef def = Defs::Enemy(type);
    GameObject* obj = GameObject::Create(std::string(def.name), unitsRoot.Get());
    Enemy* ship = obj->AddComponent<Enemy>();
    // The player's bonuses apply to the player's own ships; the others sail at factor 1. The
    // rally's hpScale multiplies the health of both.
    const float health = mine ? Bonuses::ShipHealth(type) : 1.0f;
    const float speed = mine ? Bonuses::ShipSpeed(type) : 1.0f;
    ship->Init(def, field.get(), r.hpScale * health, speed, elite, field->CellCenter(r.start), r.start, r.targetClan,
               r.route, mine, r.attackerClan);
    if (mine) {
        ship->RegenPerSecond = Bonuses::TroopRegen();
        if (type == UnitType::Boat && Shop::GhostGalleons()) ship->SetLook(Enemy::GhostLook);
    }
    field->AddEnemy(ship);
    // OnSunk and OnArrived each take one off again, and UpdateRally waits for 0 before it ends the
    // rally.
    r.alive += 1;
}

float WorldMap::EliteChance(int rivalRallies) {
    // 3% per rival rally so far, capped at 20%: two give 6%, while seven would give 21% and get
    // 20%. A negative count is taken as 0.
    return std::min(0.2f, static_cast<float>(std::max(0, rivalRallies)) * 0.03f);
}

// The route number links a ship to its rally. Rallies that haven't launched are skipped, as Launch
// is what gives them their route.
WorldMap::Rally* WorldMap::RallyOf(const Enemy& unit) const {
    for (Rally* r : {ours.get(), theirs.get(), pirates.get()}) {
        if (r && r->launched && r->route == unit.Route) return r;
    }
    return nullptr;
}

void WorldMap::OnSunk(Enemy& unit) {
    Rally* r = RallyOf(unit);
    if (r == nullptr || !WorldData::S) return;
    r->alive -= 1;
    r->sunk += 1;
    // The ship leaves the count at sea without going back to the army, which is what makes it
    // lost.
    if (unit.PlayerOwned) sim::AwayOf(unit.Def.type) -= 1;
    // Gold and the sinking goal are for hostile ships, so the losses of a friendly fleet end here.
    if (r->friendly) return;
    const int reward = unit.Reward();
    sim::Save().gold += reward;
    Progress::Record(Stat::ShipsSunk, 1);
    Juice::FloatAtWorld("+" + Int(reward), unit.WorldPosition(), Color{1.0f, 0.86f, 0.35f, 1.0f});
}

void WorldMap::OnArrived(Enemy& unit) {
    Rally* r = RallyOf(unit);
    if (r == nullptr || !WorldData::S) return;
    r->alive -= 1;
    r->arrived += 1;
    if (r->boss >= 0 || r->pirates) {
        ArrivedAtNpcTarget(*r, unit);
        return;
    }
    // Ships that arrive after the Catch fell do no more damage, but they still count as arrived
    // and the player's own go home below.
    if (ClanData* clan = sim::ClanAt(unit.TargetTeam); clan && clan->catchHp > 0.0f && !clan->Recovering()) {
        const Vec3 at = CatchPos(unit.TargetTeam);
        // An elite ship strikes three times as hard: with a siege of 2 it takes 6.
        clan->catchHp -= static_cast<float>((unit.IsElite ? 3 : 1) * unit.Def.siege);
        Fx::HarborHit(at, unitsRoot.Get());
        Shake(at, 0.35f);
        Sound::Play(Sfx::Hit, 0.5f);
        if (clan->catchHp <= 0.0f) {
            clan->catchHp = 0.0f;
            // While it recovers the Catch takes no damage, for 3 minutes if it is the player's
            // clan's and 5 otherwise. plundered goes to the rally whose ship struck the last blow,
            // and EndRally decides the outcome by it.
            clan->recoverUntil = WorldData::Now() + (clan->isPlayers ? 180.0 : 300.0);
            r->plundered = true;
        }
    }
    if (unit.PlayerOwned) PlayerShipHome(unit.Def.type);
}

void WorldMap::OnSpring(Tower& spring, float share) {
    ClanData* clan = sim::ClanAt(sim::PlayerClan());
    if (!clan || spring.Team != sim::PlayerClan() || clan->Recovering() || clan->catchHp >= clan->catchMax) return;
    const Vec3 at = CatchPos(sim::PlayerClan());
    const Vec3 d = spring.gameObject.transform.Position() - at;
    const float reach = spring.Range() + 1.6f;
    // Compares squares to avoid a root and ignores z. A spring with a range of 3 reaches 4.6
    // units.
    if (d.x * d.x + d.y * d.y > reach * reach) return;
    // A share of 0.2 heals 0.2 * 0.15 = 3% of the maximum, 30 points out of 1000, and never past
    // the maximum.
    clan->catchHp = std::min(clan->catchMax, clan->catchHp + clan->catchMax * share * 0.15f);
    Fx::Spawn(at, "fx_ring", Shape::Circle, Color{0.45f, 0.95f, 0.55f, 0.7f}, 1.0f, 0.6f, Vec3{}, 2.0f, unitsRoot.Get(), 25);
}

void WorldMap::EndRally(Rally* r) {
    if (r == nullptr || !WorldData::S) return;
    if (r->boss >= 0 || r->pirates) {
        EndNpcRally(r);
        return;
    }
    WorldSave& s = sim::Save();
    // Copied because the rally is freed before its route is released.
    const int route = r->route;
    const std::string clanName = sim::ClanName(r->targetClan);
    std::string text;
    if (r == ours.get()) {
        const int total = r->Total();
        // The pool isn't reduced as ships sail or sink, so the share is of the fleet that set out,
        // however many came through: 30 of 120 gives 0.25.
        const float share = total == 0 ? 0.0f : static_cast<float>(r->MineTotal()) / static_cast<float>(total);
        if (r->plundered) {
            const float m = Bonuses::CatchRewardMultiplier();
            // Leading adds 1000 gold and 10 Pearls before the multiplier, so a leader who sent no
            // ships is still paid. In a clanmate's rally no ships means no pay.
            const float lead = r->playerLeads ? 1.0f : 0.0f;
            const int gold = num::RoundToInt(m * (share * static_cast<float>(WorldData::CatchRewardGold) + 1000.0f * lead));
            const int pearls = num::RoundToInt(m * (share * static_cast<float>(WorldData::CatchRewardPearls) + 10.0f * lead));
            s.gold += gold;
            PlayerWallet::AddPearls(pearls);
            Sound::Play(Sfx::Fanfare, 0.9f);
            if (r->MineTotal() > 0) Progress::Record(Stat::Plunders, 1);
            const Vec3 p = ToScreen(CatchPos(r->targetClan));
            Juice::Reward(Vec2{p.x, sim::ScreenH() - p.y}, gold, pearls);
            text = gold + pearls > 0
                       ? fmt::Sub("PLUNDERED! {0} Catch has fallen to Abyssal Tide. Your share: +{1} gold, +{2} Pearls!",
                                  {Possessive(clanName), Int(gold), Int(pearls)})
                       : "PLUNDERED! " + Possessive(clanName) + " Catch has fallen to your clan. Send ships next time to get a share!";
        } else {
            const ClanData* clan = sim::ClanAt(r->targetClan);
            const float hp = clan ? clan->catchHp : 0.0f;
            const float max = clan ? clan->catchMax : 0.0f;
            text = fmt::Sub("The rally on {0} Catch fell short: {1} ships sunk, Guardian at {2}/{3:0}. ",
                            {Possessive(clanName), Int(r->sunk), Int(num::CeilToInt(hp)), fmt::Fixed(max, 0)}) +
                   "Another rally soon could finish it.";
        }
        ours.reset();
    } else {
        const std::string attacker = sim::ClanName(r->attackerClan);
        if (r->plundered) {
            // A quarter of the gold, at most 2000: 5000 loses 1250 and 10000 loses 2000. Negative
            // gold counts as 0, so nothing is taken.
            const int lost = std::min(std::max(0, s.gold) / 4, 2000);
            s.gold -= lost;
            text = fmt::Sub("Our Catch was plundered by {0}! You lost {1} gold. More towers near the Catch would help.",
                            {attacker, Int(lost)});
        } else {
            text = fmt::Sub("Our clan beat back the {0} rally! {1} ships sunk.", {attacker, Int(r->sunk)});
        }
        if (std::unique_ptr<Rally>* slot = SlotOf(r)) slot->reset();
    }
    Announce(text);
    ReleaseRoute(route);
    WorldData::Save();
}

CellRect WorldMap::TargetBlock(const Rally& r) const {
    if (r.pirates) {
        const CityData* me = WorldData::Player();
        return me ? me->Block() : CellRect{};
    }
    // A negative boss means the target is a clan's Catch; otherwise boss is the index of an NPC.
    if (r.boss < 0) {
        const ClanData* c = sim::ClanAt(r.targetClan);
        return c ? c->CatchBlock() : CellRect{};
    }
    const NpcData* n = sim::NpcAt(r.boss);
    return n ? n->Block() : CellRect{};
}

Vec3 WorldMap::TargetPos(const Rally& r) const {
    if (r.pirates) {
        const CityData* me = WorldData::Player();
        return me ? CityPos(*me) : Origin;
    }
    return r.boss < 0 ? CatchPos(r.targetClan) : NpcPos(r.boss);
}

std::string WorldMap::TargetName(const Rally& r) const {
    if (r.pirates) return "your city";
    if (r.boss < 0) return Possessive(sim::ClanName(r.targetClan)) + " Catch";
    const NpcData* n = sim::NpcAt(r.boss);
    return fmt::Sub("the {0} (Lv {1})", {MonsterName(r.boss), Int(n ? n->level : 0)});
}

// Scans the map's border for the cell nearest to near, counted as steps in x plus steps in y, that
// the route reaches. On a tie the first found stays. {0, 0} also comes back when nothing is
// reachable, so the caller must test the distance itself.
Cell WorldMap::NearestBorderCell(int route, Cell near) const {
    Cell best{0, 0};
    long long bestDistance = -1;
    if (!field) return best;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (x != 0 && x != W - 1 && y != 0 && y != H - 1) continue;
            if (field->DistanceOnRoute(route, {x, y}) < 0) continue;
            const long long d = std::llabs(static_cast<long long>(x) - near.x) + std::llabs(static_cast<long long>(y) - near.y);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = {x, y};
            }
        }
    }
    return best;
}

bool WorldMap::DebugPlanRallyAndLaunch(int targetClan) {
    // A rally already in the slot would take the ships given below.
    if (ours) return false;
    PlanRally(targetClan);
    if (!ours) return false;
    // The whole army is donated. The 140 ships added below keep the fleet from being empty even
    // when there is no army.
    for (int t = 0; t < UnitTypeCount; ++t) Donate(static_cast<UnitType>(t), sim::Army(static_cast<UnitType>(t)));
    ours->pool[0] += 60;
    ours->pool[1] += 40;
    ours->pool[2] += 40;
    Launch(ours.get());
    camZoom = 8.0f;
    camPos = CatchPos(targetClan) + Vec3{-3.0f, 1.0f, 0.0f};
    // Launch frees the rally when no sea lane exists, so ours is tested again here.
    return ours && ours->playerLeads && ours->launched;
}

// True means no clanmate's rally holds the slot any more; one the player leads is left alone. A
// rally still gathering is cancelled, which also returns the ships the player gave it.
bool WorldMap::DebugClearClanmateRally() {
    if (!ours || ours->playerLeads) return true;
    // A fleet already at sea cannot be called back.
    if (ours->launched) return false;
    CancelRally();
    return !ours;
}

}  // namespace qv
