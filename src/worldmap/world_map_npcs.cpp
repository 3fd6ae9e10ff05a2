// The NPC places on the world sea: sea monsters with their recovery, respawn
// and boss rallies, treasure islands with expeditions, pirate hideouts that
// rebuild, the reset spells, the clan spoils and the pirate raids that sail
// for the player's city and are handed to the harbour defence.
//
// Timers here are absolute world seconds (readyAt, shieldUntil,
// nextClanSpoils, nextPirates), so time spent away is taken up at once.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/hints.h"
#include "app/juice.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/enemy.h"
#include "battle/fx.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/numbers.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/counter.h"
#include "world/economy.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/regions.h"
#include "world/relics.h"
#include "world/shop.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_draw.h"
#include "worldmap/world_map_rally.h"
#include "worldmap/world_map_sim.h"

namespace qv {
namespace {

using mapdraw::Int;

// Works byte by byte, so it is meant for plain ASCII names. The cast to unsigned char is needed
// because std::toupper has undefined behaviour for a negative char.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

constexpr Color kGood{0.6f, 1.0f, 0.7f, 1.0f};
// Limits the level a monster reaches by respawning; at the cap it still comes back, at the same
// level.
constexpr int kMaxMonsterLevel = 10;
// Once the player holds this many trophies, a further kill still pays gold and pearls but adds no
// trophy.
constexpr int kMaxTrophies = 10;

// Turns a screen position, with y measured from the bottom, into a GUI position measured from the
// top: on a screen 1080 high, y = 200 becomes 880.
Vec2 GuiOf(Vec3 screen) { return Vec2{screen.x, sim::ScreenH() - screen.y}; }

}  // namespace

// Moves every NPC place on by one step, then the clan spoils and the pirate timer. Only monster
// healing uses dt; the other changes compare the world clock with stored times, so a late call
// catches up by itself.
void WorldMap::UpdateNpcs(float dt) {
    if (!WorldData::S || !field) return;
    WorldSave& s = sim::Save();
    const double now = WorldData::Now();
    const float t = Time::GameTime();
    // Goes by index because the same number keys npcVisuals and npcShownAway, is passed to
    // BuildNpc and is stored as a rally's boss.
    for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
        NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        if (n.kind == NpcKind::Leviathan && !n.Away()) {
            const auto it = npcVisuals.find(i);
            if (GameObject* place = it != npcVisuals.end() ? it->second.Get() : nullptr) {
                if (GameObject* beast = place->FindChild("Beast")) {
                    // The index shifts the phase, so neighbouring beasts do not sway in step.
                    beast->transform.SetLocalRotation(6.0f * std::sin(0.8f * t + static_cast<float>(i)));
                    const float k = 3.1f * (1.0f + 0.03f * std::sin(1.7f * t));
                    beast->transform.SetLocalScale({k, k, 1.0f});
                }
            }
        }
        // An island is built again only when its away state differs from the one last shown, or
        // when it has not been shown yet.
        if (n.kind == NpcKind::TreasureIsland) {
            const auto shown = npcShownAway.find(i);
            if (shown == npcShownAway.end() || shown->second != n.Away()) BuildNpc(i);
            continue;
        }
        if (n.kind == NpcKind::Leviathan) {
            // Health at zero marks a slain monster that waits for readyAt. Health is refilled once
            // that time has passed, so a long absence brings one respawn and one level, not
            // several.
            if (n.hp <= 0.0f) {
                if (now < n.readyAt) continue;
                // The level goes up before MonsterHp is called, so the call is handed the monster
                // at its new level.
                n.level = std::min(n.level + 1, kMaxMonsterLevel);
                n.hp = n.hpMax = WorldData::MonsterHp(n);
                BuildNpc(i);
                field->RefreshSupport();
                // Monsters in locked regions respawn and gain levels too; only the announcement is
                // held back.
                if (Regions::Unlocked(Regions::Of(n))) {
                    Announce(fmt::Sub("The {0} rises again - level {1}! Rally your clan to slay it.",
                                      {MonsterName(i), Int(n.level)}));
                }
                Sound::Play(Sfx::Roar, 0.9f);
                continue;
            }
            // Healing stops only while our own rally is under way against this monster; during
            // gathering it goes on. The rate is 0.1% of full health per second, so a monster with
            // 5000 health regains 5 each second and needs about 1000 seconds from near zero.
            const bool underAttack = ours && ours->launched && ours->boss == i;
            if (!underAttack) n.hp = std::min(n.hpMax, n.hp + n.hpMax * 0.001f * dt);
            continue;
        }
        // The check for a shield time above zero matters: without it a fort whose shield was never
        // set would count as expired and be replaced on every update.
        if (n.kind == NpcKind::PirateHideout && n.fort && n.fort->shieldUntil > 0.0 && now >= n.fort->shieldUntil) {
            n.level = std::min(n.level + 1, WorldData::MaxStoredLevel);
            // The second argument depends only on place and level: px 10, py 4 and level 3 give
            // 310 + 4 + 21 = 335. The level must be raised first, as both arguments use it.
            n.fort = WorldData::PirateFort(n.level, 31 * n.px + n.py + 7 * n.level);
            // PirateFort is given no region, so the new fort has to be told where it stands.
            n.fort->region = Regions::Of(n);
            BuildNpc(i);
            field->RefreshSupport();
        }
    }

    // Clan spoils from the clanmates, every six to ten minutes of world time.
    if (s.nextClanSpoils <= 0.0) s.nextClanSpoils = now + 300.0;
    // Spoils that fall due during the tutorial are held, and come on the first update after it
    // ends.
    if (now >= s.nextClanSpoils && !Tutorial::Active()) {
        // The next time counts from now, not from the missed time, so a long absence gives one
        // payment and no backlog. It is set before the clan is checked, so it also moves on for a
        // player without clanmates.
        s.nextClanSpoils = now + static_cast<double>(Random::Range(360.0f, 600.0f));
        const std::vector<int> mates = CitiesOf(sim::PlayerClan(), false);
        if (sim::PlayerClan() >= 0 && !mates.empty()) {
            sim::Between(0, static_cast<int>(mates.size()) - 1);  // the giver; only its draw matters
            const float level = static_cast<float>(std::max(1, s.captainLevel));
            // At captain level 5 the factor is 1 + 0.2 * 5 = 2, so a draw of 150 gives 300 gold.
            const int gold = num::RoundToInt((1.0f + 0.2f * level) * static_cast<float>(sim::Between(120, 219)));
            AddClanSpoils(gold, Economy::ClanSpoilsPearls());
        }
    }

    // One hostile rally at a time: a raid that falls due now stays due, and is taken up on the
    // first update with both slots empty and the tutorial over.
    if (pirates || theirs || Tutorial::Active()) return;
    if (now >= s.nextPirates) {
        // Protection does not cancel the raid but puts it off by five minutes, after which it is
        // checked again.
        if (Shop::Protected()) {
            s.nextPirates = now + 300.0;
        } else {
            StartPirates();
        }
    }
}

// Adds to the waiting spoils, not to the player's purse. It also saves the world, so whatever the
// caller changed in the save beforehand is written with it.
void WorldMap::AddClanSpoils(int gold, int pearls) {
    if (!WorldData::S) return;
    WorldSave& s = sim::Save();
    // Spoils wait uncollected for as long as the player likes: the sums saturate.
    s.clanSpoilsGold = std::min(counter::Add(s.clanSpoilsGold, gold), WorldData::MaxClanSpoils);
    s.clanSpoilsPearls = std::min(counter::Add(s.clanSpoilsPearls, pearls), WorldData::MaxClanSpoils);
    Hints::Trigger("spoils");
    Juice::Float(fmt::Sub("Clan spoils +{0} gold", {Int(gold)}), Vec2{sim::ScreenW() * 0.5f, sim::ScreenH() * 0.22f},
                 Color{0.6f, 0.95f, 1.0f, 1.0f}, 2.4f);
    WorldData::Save();
}

// Builds a pirate fleet and puts it in the pirates slot, replacing any rally there. UpdateNpcs
// therefore calls it only when the slot is empty.
void WorldMap::StartPirates() {
    const CityData* me = WorldData::Player();
    if (!WorldData::S || !me) return;
    WorldSave& s = sim::Save();
    const int level = std::clamp(s.captainLevel, 1, WorldData::MaxStoredLevel);
    // At captain level 4 the base is 3 * 4 + 10 = 22 ships, before the raid size bonus scales it.
    const int ships = num::RoundToInt(Bonuses::PirateRaidSize() * static_cast<float>(3 * level + 10));

    auto r = std::make_unique<Rally>();
    r->friendly = false;
    // This flag sends the rally down the pirate branch in ArrivedAtNpcTarget and EndNpcRally; boss
    // is not used there.
    r->pirates = true;
    r->leaderName = "Pirates";
    r->leaderCity = -1;
    r->targetClan = me->clan;
    r->attackerClan = -1;
    // The announcement below names these 12 seconds in its text, so the two must change together.
    r->gatherLeft = 12.0f;
    // Ship strength grows with the captain: 0.96 at level 1, 1.5 at level 10. ArrivedAtNpcTarget
    // passes the same scale on to the harbour defence.
    r->hpScale = 0.9f + 0.06f * static_cast<float>(level);
    // The fleet's point lies 30 cells to one side of the city, with either side equally likely,
    // and up to 12 cells off in the other direction.
    const int dx = sim::Chance() < 0.5f ? -30 : 30;
    const int dy = sim::Between(-12, 11);
    r->near = me->Center() + Cell{dx, dy};
    for (int i = 0; i < ships; ++i) {
        // Type 0 takes about 60% of the ships, types 1 and 2 share the rest evenly. The type is
        // also the index into the pool.
        const int type = sim::Chance() < 0.6f ? 0 : sim::Between(1, 2);
        r->pool[static_cast<std::size_t>(type)] += 1;
    }
    pirates = std::move(r);
    // Counted from the start of this raid, not from its end. An event multiplier of 0.5 would
    // shorten the gap to 180 to 270 seconds.
    s.nextPirates = WorldData::Now() + static_cast<double>(Random::Range(360.0f, 540.0f) * Events::PirateGapMul());
    Announce(fmt::Sub("Pirate sails on the horizon! {0} pirate ships will raid your city in 12 seconds. Every one you sink pays a bounty.",
                      {Int(ships)}));
    Sound::Play(Sfx::Roar, 0.6f);
    Hints::Trigger("pirates");
}

// Opens a rally led by the player, which then waits for ships; launching is a separate step. The
// slot in ours holds one rally for the whole clan, so a clanmate's rally blocks this too.
void WorldMap::PlanBossRally(int npc) {
    CityData* me = WorldData::Player();
    const NpcData* n = sim::NpcAt(npc);
    if (!me || !n || n->kind != NpcKind::Leviathan) return;
    if (ours) {
        Say("Our clan already has a rally going.");
        return;
    }
    ours = PlayerRally(*me, BossTeam(npc));
    // The hits on arrival and the final reward both look the monster up through this index.
    ours->boss = npc;
    const MonsterDef& m = Regions::MonsterOf(*n);
    if (m.trophy) {
        Announce("Rally planned on the Leviathan! Add your ships - clanmates will send theirs. Everyone who sends ships gets a trophy if it falls.");
    } else {
        Announce("Rally planned on the " + std::string(m.name) + "! " + std::string(m.weakWhy) + ": send them for double damage.");
    }
}

// Starts a rally led by a random clanmate against a random living monster in an unlocked region,
// and returns false if there is none to attack or nobody to lead. It assigns ours without looking
// at it, so the slot must be free when this is called.
bool WorldMap::TryClanmateBossRally() {
    if (!WorldData::S) return false;
    std::vector<int> candidates;
    for (int i = 0; i < sim::NpcCount(); ++i) {
        const NpcData& n = *sim::NpcAt(i);
        if (n.kind == NpcKind::Leviathan && !n.Away() && n.hp > 0.0f && Regions::Unlocked(Regions::Of(n))) {
            candidates.push_back(i);
        }
    }
    const std::vector<int> leaders = CitiesOf(sim::PlayerClan(), false);
    // Must come before the two draws: an empty list would give a range of 0 to -1 and an index
    // outside the vector.
    if (candidates.empty() || leaders.empty() || sim::PlayerClan() < 0) return false;
    const int place = candidates[static_cast<std::size_t>(sim::Between(0, static_cast<int>(candidates.size()) - 1))];
    const int leader = leaders[static_cast<std::size_t>(sim::Between(0, static_cast<int>(leaders.size()) - 1))];
    const CityData& lc = *sim::CityAt(leader);

    ours = ClanmateRally(leader, BossTeam(place), 20, 34);
    ours->boss = place;
    const MonsterDef& m = Regions::MonsterOf(*sim::NpcAt(place));
    if (m.trophy) {
        Announce(lc.name + " is rallying the clan against the Leviathan! Send ships for treasure and a trophy.");
    } else {
        Announce(lc.name + " is rallying the clan against the " + std::string(m.name) + "! Send ships for treasure and relics.");
    }
    return true;
}

// Handles a single ship reaching its target. Pirates become raiders in the harbour defence; ships
// of a boss rally take health off the monster, and the player's own are sent home.
void WorldMap::ArrivedAtNpcTarget(Rally& r, Enemy& unit) {
    if (r.pirates) {
        if (App::I && App::I->Defense) App::I->Defense->AddRaider(unit.Def.type, r.hpScale);
        if (const CityData* me = WorldData::Player()) {
            const Vec3 at = CityPos(*me);
            Juice::FloatAtWorld("Into your harbor!", at, Color{1.0f, 0.6f, 0.4f, 1.0f});
            Fx::HarborHit(at, unitsRoot.Get());
            Shake(at, 0.2f);
        }
        return;
    }
    // Ships that arrive after the kill skip this block, so they cannot push readyAt back or repeat
    // the death effects.
    if (NpcData* n = sim::NpcAt(r.boss); n && n->hp > 0.0f) {
        const MonsterDef& m = Regions::MonsterOf(*n);
        const Vec3 at = NpcPos(r.boss);
        // An elite ship hits three times as hard: siege 10 with a type multiplier of 2 takes off
        // 10 * 3 * 2 = 60.
        n->hp -= static_cast<float>((unit.IsElite ? 3 : 1) * unit.Def.siege) * Regions::SiegeMul(m, unit.Def.type);
        Fx::HarborHit(at, unitsRoot.Get());
        Shake(at, 0.3f);
        Sound::Play(Sfx::Hit, 0.5f);
        if (n->hp <= 0.0f) {
            // Overkill is cut to zero, the state UpdateNpcs reads as slain; readyAt then tells it
            // when to bring the monster back.
            n->hp = 0.0f;
            n->readyAt = WorldData::Now() + static_cast<double>(Events::BossRespawnMul()) * BossRespawn;
            // EndNpcRally pays the reward by this flag and not by the monster's health.
            r.plundered = true;
            Sound::Play(Sfx::Roar, 1.0f);
            Shake(at, 1.0f);
            for (int k = 0; k < 3; ++k) {
                const float fk = static_cast<float>(k);
                Fx::Spawn(at, "fx_ring", Shape::Circle, Color{0.5f, 1.0f, 0.6f, 0.9f}, 0.6f + 0.3f * fk, 0.8f, Vec3{},
                          3.0f + fk, unitsRoot.Get(), 25);
            }
            BuildNpc(r.boss);
            field->RefreshSupport();
        }
    }
    // Stands outside the damage block so the player's ship returns even if the monster was already
    // dead.
    if (unit.PlayerOwned) PlayerShipHome(unit.Def.type);
}

// Closes a finished rally: empties its slot, reports the result, pays out, frees the route and
// saves. The rally passed in is destroyed on the way, so the caller must not use the pointer
// afterwards.
void WorldMap::EndNpcRally(Rally* r) {
    if (r == nullptr || !WorldData::S) return;
    // Read now because the route is released only after the slot reset has destroyed the rally.
    const int route = r->route;
    if (r->pirates) {
        const int arrived = r->arrived;
        const int sunk = r->sunk;
        if (std::unique_ptr<Rally>* slot = SlotOf(r)) slot->reset();
        if (arrived > 0) {
            // The raiders were added one by one on arrival; this tells the defence that no more
            // are coming from this raid.
            if (App::I && App::I->Defense) App::I->Defense->RaidDelivered();
            Announce(fmt::Sub("{0} pirates slipped into your harbor! Tap the eye on the banner to watch your harbor defenses.",
                              {Int(arrived)}));
        } else {
            Announce(fmt::Sub("Pirates beaten off! All {0} pirate ships sunk. Your bounty is in the bank.", {Int(sunk)}));
            Events::Add(EventAction::PiratesRepelled, Vec2{sim::ScreenW() * 0.5f, sim::ScreenH() * 0.3f});
            if (const CityData* me = WorldData::Player()) Juice::FloatAtWorld("Raid stopped!", CityPos(*me), kGood);
        }
        ReleaseRoute(route);
        WorldData::Save();
        return;
    }

    // A full copy, since the reset on the next line frees the object r points to while the reward
    // still needs its totals and flags.
    const Rally done = *r;
    if (std::unique_ptr<Rally>* slot = SlotOf(r)) slot->reset();
    NpcData* n = sim::NpcAt(done.boss);
    if (n) {
        WorldSave& s = sim::Save();
        const MonsterDef& m = Regions::MonsterOf(*n);
        const int total = done.Total();
        const int mineTotal = done.MineTotal();
        // The player's part of all ships sent, from 0 to 1; an empty rally counts as 0 instead of
        // dividing by zero.
        const float share = total == 0 ? 0.0f : static_cast<float>(mineTotal) / static_cast<float>(total);
        if (done.plundered) {
            const float f = Economy::BossLevelFactor(n->level) * (Bonuses::BossRewardMultiplier() * Events::BossRewardMul());
            const float lead = done.playerLeads ? 1.0f : 0.0f;
            // With both factors at 1, half of the ships and the lead, the player gets 0.5 * 1500 +
            // 300 = 1050 gold and, below, 0.5 * 6 + 2 = 5 pearls. A leader without ships still
            // gets the fixed part.
            const int gold = num::RoundToInt(m.goldMul * f * (share * 1500.0f + 300.0f * lead));
            const int pearls = num::RoundToInt(m.pearlMul * f * (share * 6.0f + 2.0f * lead));
            s.gold += gold;
            PlayerWallet::AddPearls(pearls);
            const Vec2 from = GuiOf(ToScreen(NpcPos(done.boss)));
            Juice::Reward(from, gold, pearls);
            // Decided once, before the count goes up, because the message further down must agree
            // with what was awarded here.
            const bool trophy = m.trophy && mineTotal > 0 && s.trophies < kMaxTrophies;
            // Kill count, event progress and the relic chance need at least one ship of the
            // player's; leading alone is not enough.
            if (mineTotal > 0) {
                Progress::Record(Stat::BossKills, 1);
                Events::Add(EventAction::Boss, from);
                Relics::TryFind(m.relics, Vec2{sim::ScreenW() * 0.5f, sim::ScreenH() * 0.38f});
            }
            if (trophy) {
                s.trophies += 1;
                Juice::Float("Leviathan Trophy! +5% gold forever", Vec2{sim::ScreenW() * 0.5f, sim::ScreenH() * 0.3f}, kGood, 2.5f);
            }
            if (mineTotal == 0) {
                Announce("The " + std::string(m.name) + " is slain by your clan! Send ships next time for a bigger share" +
                         (m.trophy ? " and a trophy." : "."));
            } else {
                Announce(fmt::Sub("THE {0} IS SLAIN! Your share: +{1} gold, +{2} Pearls", {Upper(m.name), Int(gold), Int(pearls)}) +
                         (trophy ? ", and a Leviathan Trophy." : "."));
            }
            // The clan's part ignores the player's share, so it comes even when the player sent
            // nothing. With goldMul 1 and f = 2 it is 300 gold.
            AddClanSpoils(num::RoundToInt(m.goldMul * f * 150.0f), num::RoundToInt(m.pearlMul * f));
        } else {
            // Health is rounded up, so a monster with 0.4 left is shown with 1 and not with 0.
            Announce(fmt::Sub("The {0} survived with {1}/{2:0} health. Hit it again before it heals!",
                              {std::string(m.name), Int(num::CeilToInt(n->hp)), fmt::Fixed(n->hpMax, 0)}));
        }
    }
    ReleaseRoute(route);
    WorldData::Save();
}

// Takes ships out of the home fleet and notes them on the island, where CollectExpedition finds
// them again.
void WorldMap::SendExpedition(int i) {
    NpcData* n = sim::NpcAt(i);
    if (!n || n->kind != NpcKind::TreasureIsland) return;
    // A second send would overwrite the ships already out there.
    if (n->exploring || Resting(*n)) return;
    WorldSave& s = sim::Save();
    // Summed in a long long so that very large fleets cannot overflow an int.
    long long home = 0;
    for (int t = 0; t < UnitTypeCount; ++t) home += std::max(0, sim::Army(static_cast<UnitType>(t)));
    if (home < ExpeditionShips) {
        Say(fmt::Sub("You need {0} ships at home to explore. Train some first.", {Int(ExpeditionShips)}));
        return;
    }
    n->sent.assign(UnitTypeCount, 0);
    int left = ExpeditionShips;
    for (int t = 0; t < UnitTypeCount; ++t) {
        int& army = sim::Army(static_cast<UnitType>(t));
        // Fills up from the lowest type: if 10 ships were needed and the types held 6, 3 and 8, it
        // would take 6, 3 and 1. The check above ensures that left reaches zero.
        const int k = std::clamp(army, 0, left);
        army -= k;
        n->sent[static_cast<std::size_t>(t)] = k;
        left -= k;
    }
    n->exploring = true;
    // The captain's level at departure is stored here and sets the gold, so levels gained during
    // the trip do not raise it.
    n->level = std::max(1, s.captainLevel);
    // readyAt has two meanings on an island: the end of the trip while exploring is set, and the
    // end of restocking afterwards.
    n->readyAt = WorldData::Now() + static_cast<double>(ExpeditionSeconds);
    Sound::Play(Sfx::Whoosh, 0.7f);
    Juice::FloatAtWorld("Expedition away!", NpcPos(i), Color{0.6f, 0.95f, 1.0f, 1.0f});
    WorldData::Save();
}

int WorldMap::IslandGold(const NpcData& n) const {
    const RegionDef& region = Regions::Def(Regions::Of(n));
    return num::RoundToInt(Bonuses::IslandMultiplier() * static_cast<float>(Economy::IslandGold(n.level)) * region.goldMul);
}

// Unlike the gold, the pearls do not depend on the island's level, only on its region.
int WorldMap::IslandPearls(const NpcData& n) const {
    return num::RoundToInt(2.0f * Regions::Def(Regions::Of(n)).pearlMul);
}

// Brings the ships home, pays the loot and starts the restocking. It does nothing before the trip
// is over, or on a second call, because exploring is cleared on the way.
void WorldMap::CollectExpedition(int i, Vec2 from) {
    NpcData* n = sim::NpcAt(i);
    if (!n || !n->exploring || WorldData::Now() < n->readyAt) return;
    WorldSave& s = sim::Save();
    // Pads a short list with zeros, so the loop below can index every unit type.
    n->sent.resize(UnitTypeCount, 0);
    for (int t = 0; t < UnitTypeCount; ++t) {
        sim::Army(static_cast<UnitType>(t)) += std::max(0, n->sent[static_cast<std::size_t>(t)]);
        n->sent[static_cast<std::size_t>(t)] = 0;
    }
    const int loot = Shop::LootMultiplier();
    const int gold = num::RoundToInt(Events::IslandGoldMul() * static_cast<float>(IslandGold(*n))) * loot;
    int pearls = IslandPearls(*n) * loot;
    const float bar = Ui::Bar();
    // One trip in five triples the pearls, on top of the shop's multiplier: 2 pearls with a
    // multiplier of 2 make 4, then 12.
    if (sim::Chance() < 0.2f) {
        Juice::Float("RARE FIND! Sunken relic", from - Vec2{0.0f, 1.2f * bar}, Color{1.0f, 0.6f, 1.0f, 1.0f}, 2.2f);
        pearls *= 3;
    }
    s.gold += gold;
    PlayerWallet::AddPearls(pearls);
    Juice::Reward(from, gold, pearls);
    Progress::Record(Stat::Chests, 1);
    n->exploring = false;
    n->readyAt = WorldData::Now() + static_cast<double>(Events::IslandRestockMul()) * IslandRestock;
    Events::Add(EventAction::Island, from);
    Relics::TryFind(RelicSet::Island, from - Vec2{0.0f, 1.8f * bar});
    BuildNpc(i);
    Sound::Play(Sfx::Chest, 0.8f);
    WorldData::Save();
}

// A hideout rests while its fort's shield holds, and never without a fort; the other kinds go by
// Away().
bool WorldMap::Resting(const NpcData& n) {
    if (n.kind == NpcKind::PirateHideout) return n.fort && WorldData::Now() < n.fort->shieldUntil;
    return n.Away();
}

// The order matters: BestReset takes the first spell that fits, so an earlier one is used up
// before a later one.
std::vector<Spell> WorldMap::ResetsFor(NpcKind k) {
    switch (k) {
        case NpcKind::TreasureIsland: return {Spell::ResetMinor, Spell::ResetGreater, Spell::ResetGrand};
        case NpcKind::PirateHideout: return {Spell::ResetGreater, Spell::ResetGrand};
        case NpcKind::Leviathan: return {Spell::ResetGrand};
    }
    return {};
}

// The grand reset falls through to false: it has no free use.
bool WorldMap::FreeReset(Spell s) {
    if (s == Spell::ResetGreater) return Shop::FreeGreaterReady();
    if (s == Spell::ResetMinor) return Shop::FreeMinorReady();
    return false;
}

// Looks for a free spell through the whole list before it considers owned ones. On an island, a
// free greater reset therefore wins over an owned minor one.
WorldMap::BestResetChoice WorldMap::BestReset(NpcKind k) {
    const std::vector<Spell> spells = ResetsFor(k);
    for (Spell s : spells) {
        if (FreeReset(s)) return {.spell = s, .free = true, .owned = false};
    }
    for (Spell s : spells) {
        if (Shop::Owned(s) > 0) return {.spell = s, .free = false, .owned = true};
    }
    // Nothing free or owned: names the first spell that would work, with both flags false so the
    // caller can tell.
    return {.spell = spells.empty() ? Spell::ResetGrand : spells.front(), .free = false, .owned = false};
}

// Only ends the waiting time; checking and spending the spell is left to the caller. A slain
// monster or a shielded fort is then renewed by the next UpdateNpcs, including its rise in level.
void WorldMap::ResetNpc(int i) {
    NpcData* n = sim::NpcAt(i);
    if (!n) return;
    const double now = WorldData::Now();
    if (n->kind == NpcKind::PirateHideout) {
        // Set to now and not to zero, because UpdateNpcs ignores a shield time of zero and would
        // never rebuild the fort.
        if (n->fort) n->fort->shieldUntil = now;
    } else {
        n->readyAt = now;
    }
    Sound::Play(Sfx::Upgrade, 0.8f);
    Fx::Spawn(NpcPos(i), "fx_ring", Shape::Circle, Color{0.5f, 0.9f, 1.0f, 0.9f}, 0.8f, 0.8f, Vec3{}, 4.0f, root.Get(), 25);
    BuildNpc(i);
    WorldData::Save();
}

// Picks one hint, with the state of the place before its kind: resting comes first, then a locked
// region, and only then what the place is.
void WorldMap::NpcHint(const NpcData& n) {
    if (Resting(n)) {
        Hints::Trigger("reset");
    } else if (!Regions::Unlocked(Regions::Of(n))) {
        Hints::Trigger("regions");
    } else if (n.kind == NpcKind::TreasureIsland) {
        Hints::Trigger("island");
    } else if (n.kind == NpcKind::PirateHideout) {
        Hints::Trigger("hideout");
    } else {
        Hints::Trigger(n.monster == 0 ? "leviathan" : "monster");
    }
}

// Gives an empty string for an index without an NPC.
std::string WorldMap::MonsterName(int npc) const {
    const NpcData* n = sim::NpcAt(npc);
    return n ? std::string(Regions::MonsterOf(*n).name) : std::string();
}

// Puts islands and hideouts to rest for ten minutes, shields one city and adds spoils, so these
// states can be seen at once. Monsters are left alone.
bool WorldMap::DebugDefeatPlaces() {
    if (!WorldData::S) return false;
    WorldSave& s = sim::Save();
    const double until = WorldData::Now() + 600.0;
    for (NpcData& n : s.npcs) {
        if (n.kind == NpcKind::TreasureIsland) {
            n.exploring = false;
            n.readyAt = until;
        } else if (n.kind == NpcKind::PirateHideout && n.fort) {
            n.fort->shieldUntil = until;
        }
    }
    for (CityData& c : s.cities) {
        if (c.clan < 0 && !WorldData::IsNewcomer(c)) {
            c.shieldUntil = until;
            // Stops after the first city that has no clan and is not a newcomer.
            break;
        }
    }
    RefreshNpcs();
    AddClanSpoils(650, 12);
    return true;
}

// Runs a whole boss rally in one call against the first NPC with this monster number: gives ships,
// plans, donates and launches.
bool WorldMap::DebugBossRally(int monster) {
    if (!WorldData::S) return false;
    for (int i = 0; i < sim::NpcCount(); ++i) {
        const NpcData& n = *sim::NpcAt(i);
        if (n.kind != NpcKind::Leviathan || n.monster != monster) continue;
        // A rally already in the slot would take the ships given below.
        if (ours) return false;
        for (int t = 0; t < UnitTypeCount; ++t) sim::Army(static_cast<UnitType>(t)) += 40;
        PlanBossRally(i);
        // Donates the whole home fleet, not just the 40 of each type added above.
        for (int t = 0; t < UnitTypeCount; ++t) Donate(static_cast<UnitType>(t), sim::Army(static_cast<UnitType>(t)));
        Launch(ours.get());
        camZoom = 6.5f;
        camPos = NpcPos(i) + Vec3{0.0f, 1.0f, 0.0f};
        // Checks the slot again instead of assuming success, since PlanBossRally can return
        // without creating a rally.
        return ours && ours->playerLeads && ours->boss == i && ours->launched;
    }
    return false;
}

bool WorldMap::DebugPirates() {
    if (!WorldData::S) return false;
    // StartPirates sets a new time when it succeeds; without a player city it returns early and
    // the raid stays due.
    sim::Save().nextPirates = 0.0;
    StartPirates();
    // Cuts the 12 seconds of gathering to almost nothing, so the fleet sails at once.
    if (pirates) pirates->gatherLeft = 0.1f;
    if (const CityData* me = WorldData::Player()) camPos = CityPos(*me);
    camZoom = 7.0f;
    return pirates != nullptr;
}

}  // namespace qv
