// What the world map puts into the scene for the generated world.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "battle/defs.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "support/gui_rig.h"
#include "world/regions.h"
#include "world/vacation.h"
#include "worldmap/map_fixture.h"

namespace qv {
namespace {

int CountNamed(const GameObject& parent, std::string_view name) {
    int n = 0;
    for (const GameObject* c : parent.Children()) n += c->Name() == name ? 1 : 0;
    return n;
}

bool IsTowerName(std::string_view name) {
    for (const TowerDef& d : Defs::Towers) {
        if (d.name == name) return true;
    }
    return false;
}

int TowersUnder(const GameObject& visual) {
    int n = 0;
    for (const GameObject* c : visual.Children()) n += IsTowerName(c->Name()) ? 1 : 0;
    return n;
}

TEST(WorldMapScene, WaterGridCatchesPlacesAndCities) {
    test::MapRig m;
    const WorldSave& s = *WorldData::S;
    GameObject* root = m.map->root.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "World");

    GameObject* water = root->FindChild("Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(CountNamed(*water, "W"), 54 * 36);
    // 19 vertical and 13 horizontal plot borders, 4 board edges, 4 edges of each of regions 1 to 3.
    EXPECT_EQ(CountNamed(*water, "Line"), 19 + 13 + 4 + 3 * 4);

    EXPECT_EQ(m.map->catchArt.size(), s.clans.size());
    for (std::size_t k = 0; k < s.clans.size(); ++k) {
        GameObject* art = m.map->catchArt[k].Get();
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->Name(), s.clans[k].name + " Catch");
        ASSERT_EQ(art->ChildCount(), 2);
        EXPECT_EQ(art->Child(1)->Name(), "Treasure");
    }
    EXPECT_EQ(m.map->npcVisuals.size(), s.npcs.size());
    EXPECT_EQ(m.map->cityVisuals.size(), s.cities.size());
}

// Towers of every city, summed per region, and the bite cells of the monsters.
TEST(WorldMapScene, TowersPerRegionAndMonsterBites) {
    test::MapRig m;
    const WorldSave& s = *WorldData::S;
    std::array<int, Regions::Count> expected{}, built{};
    for (const CityData& c : s.cities) {
        int slots = 0;
        for (int t : c.slotType) slots += t >= 0 ? 1 : 0;
        const int region = Regions::Of(c);
        expected[static_cast<std::size_t>(region)] += 1 + slots;  // the Fortress and the filled slots
        GameObject* visual = m.map->cityVisuals.at(c.id).Get();
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->Name(), c.name);
        built[static_cast<std::size_t>(region)] += TowersUnder(*visual);
        // Only the player's city marks its empty slots; only the others carry a white flag.
        EXPECT_EQ(CountNamed(*visual, "EmptySlot"), c.isPlayer ? 8 - slots : 0) << c.name;
        EXPECT_EQ(CountNamed(*visual, "WhiteFlag"), c.isPlayer ? 0 : 1) << c.name;
    }
    EXPECT_EQ(built, expected);

    int monsters = 0;
    for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        GameObject* place = m.map->npcVisuals.at(i).Get();
        ASSERT_NE(place, nullptr);
        if (n.kind != NpcKind::Leviathan) continue;
        ++monsters;
        EXPECT_EQ(place->Name(), "Leviathan");
        // The Abyssal Maw bites from three cells on the plot's diagonal, the others from the centre.
        const int bites = n.Away() ? 0 : (n.monster == 3 ? 3 : 1);
        EXPECT_EQ(CountNamed(*place, "Bite"), bites) << "monster " << n.monster;
        for (const GameObject* c : place->Children()) {
            if (c->Name() != "Bite") continue;
            for (const SpriteRenderer* sr : c->GetComponents<SpriteRenderer>()) EXPECT_FALSE(sr->Enabled());
        }
    }
    EXPECT_GT(monsters, 0);

    // Every tower standing in the scene is on the field once; rebuilding a
    // city or the places takes the old towers off before adding the new.
    const std::size_t standing = Scene::FindObjectsOfType<Tower>().size();
    EXPECT_EQ(m.map->field->Towers.size(), standing);
    m.map->BuildCity(*WorldData::Player(), true);
    m.map->RefreshNpcs();
    m.map->BuildCity(*WorldData::Player(), true);
    EXPECT_EQ(m.map->field->Towers.size(), standing);
    EXPECT_EQ(Scene::FindObjectsOfType<Tower>().size(), standing);
}

// At captain level 1 the three outer regions lie under mist and a lock,
// each stretched over the region's plots times three.
TEST(WorldMapScene, FogCoversTheLockedRegions) {
    test::MapRig m;
    ASSERT_EQ(WorldData::S->captainLevel, 1);
    m.rig->Step(1);
    GameObject* fog = m.map->fog.Get();
    ASSERT_NE(fog, nullptr);
    struct Mist {
        Vec3 centre;
        Vec2 size;
    };
    // Coral: plots 12..17 x 0..7; Frost: 0..8 x 8..11; Abyss: 9..17 x 8..11; board corner at (0, 100).
    const std::array<Mist, 3> expected{{{{45.0f, 112.0f, 0.0f}, {18.0f, 24.0f}},
                                        {{13.5f, 130.0f, 0.0f}, {27.0f, 12.0f}},
                                        {{40.5f, 130.0f, 0.0f}, {27.0f, 12.0f}}}};
    std::vector<const GameObject*> mists, locks;
    for (const GameObject* c : fog->Children()) (c->Name() == "Mist" ? mists : locks).push_back(c);
    ASSERT_EQ(mists.size(), 3u);
    ASSERT_EQ(locks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mists[i]->transform.Position(), expected[i].centre) << i;
        EXPECT_EQ(mists[i]->transform.LocalScale().XY(), expected[i].size) << i;
        EXPECT_EQ(locks[i]->transform.Position(), expected[i].centre) << i;
        EXPECT_EQ(locks[i]->Name(), "Lock");
    }
}

// Hiding switches the root off and the component with it; showing brings both back.
TEST(WorldMapScene, ShowAndHideSwitchTheRoot) {
    test::MapRig m;
    EXPECT_TRUE(m.map->root->ActiveSelf());
    EXPECT_TRUE(m.map->Enabled());
    m.map->Hide();
    EXPECT_FALSE(m.map->root->ActiveSelf());
    EXPECT_FALSE(m.map->Enabled());
    const GameObject* before = m.map->root.Get();
    m.map->Show();
    EXPECT_EQ(m.map->root.Get(), before);
    EXPECT_TRUE(m.map->root->ActiveSelf());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

int TowersBelow(const GameObject& o) {
    int n = 0;
    for (const GameObject* c : o.Children()) n += (c->GetComponent<Tower>() ? 1 : 0) + TowersBelow(*c);
    return n;
}

int FirstPlace(NpcKind kind) {
    const auto& npcs = WorldData::S->npcs;
    for (int i = 0; i < static_cast<int>(npcs.size()); ++i) {
        if (npcs[static_cast<std::size_t>(i)].kind == kind) return i;
    }
    return -1;
}

TEST(WorldMapScene, HideoutsAndMonstersShowTheirStates) {
    test::MapRig m;
    const int h = FirstPlace(NpcKind::PirateHideout);
    ASSERT_GE(h, 0);
    NpcData& hideout = WorldData::S->npcs[static_cast<std::size_t>(h)];
    ASSERT_TRUE(hideout.fort.has_value());
    hideout.fort->shieldUntil = WorldData::Now() + 3600.0;  // burned: rebuilding
    m.map->BuildNpc(h);
    GameObject* place = m.map->npcVisuals.at(h).Get();
    EXPECT_NE(place->FindChild("Ruins"), nullptr);
    EXPECT_EQ(place->FindChild("Flag"), nullptr);
    EXPECT_EQ(TowersBelow(*place), 0);
    hideout.fort->shieldUntil = 0.0;
    m.map->BuildNpc(h);
    place = m.map->npcVisuals.at(h).Get();
    EXPECT_EQ(place->FindChild("Ruins"), nullptr);
    EXPECT_NE(place->FindChild("Flag"), nullptr);
    EXPECT_NE(place->FindChild(hideout.fort->name), nullptr);
    EXPECT_EQ(TowersBelow(*place), 1 + hideout.fort->TowerCount());

    const int b = FirstPlace(NpcKind::Leviathan);
    ASSERT_GE(b, 0);
    WorldData::S->npcs[static_cast<std::size_t>(b)].readyAt = WorldData::Now() + 600.0;  // slain, waiting
    m.map->BuildNpc(b);
    place = m.map->npcVisuals.at(b).Get();
    EXPECT_TRUE(m.map->npcShownAway.at(b));
    EXPECT_EQ(TowersBelow(*place), 0);
    ASSERT_NE(place->FindChild("Glow"), nullptr);
    EXPECT_EQ(place->FindChild("Glow")->GetComponent<SpriteRenderer>()->color, (Color{0.6f, 0.8f, 1.0f, 0.08f}));
}

TEST(WorldMapScene, VacationRestsTheTowersAndCoversTheMap) {
    test::MapRig m;
    WorldData::S->vacationStart = WorldData::Now() - 10.0;
    WorldData::S->vacationEnd = WorldData::Now() + 2.0 * 86400.0 + 3.0 * 3600.0 + 30.0;
    ASSERT_TRUE(Vacation::Active());
    m.map->BuildCity(*WorldData::Player(), true);
    GameObject* visual = m.map->cityVisuals.at(WorldData::Player()->id).Get();
    int towers = 0;
    for (const GameObject* c : visual->Children()) {
        for (const Tower* t : c->GetComponents<Tower>()) {
            ++towers;
            EXPECT_FALSE(t->Enabled());
        }
        // The empty-slot rings are added after the city is faded and keep their own look.
        if (c->Name() == "EmptySlot") continue;
        for (const SpriteRenderer* sr : c->GetComponents<SpriteRenderer>()) EXPECT_EQ(sr->color.a, 0.4f) << c->Name();
    }
    EXPECT_GE(towers, 1);

    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("On vacation"), nullptr);
    EXPECT_NE(test::FindLabel("Your city is protected for 2d 3h more.\nTowers are resting and pirates stay away. Enjoy your break!"), nullptr);
    EXPECT_EQ(test::FindLabel("Goals"), nullptr);  // no top bar behind it
    ASSERT_TRUE(test::Click("Come back early"));
    m.rig->Step(1);
    EXPECT_FALSE(Vacation::Active());
    EXPECT_EQ(m.map->message, "Welcome back, Captain! Your towers are awake again.");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A stored world is outside input: bad numbers build what they can and never crash.
TEST(WorldMapScene, DamagedRecordsStillBuild) {
    test::MapRig m;
    WorldSave& s = *WorldData::S;
    CityData bad = s.cities.back();
    bad.id = 9001;
    bad.name = "Damaged";
    bad.clan = 77;
    bad.px = 40;
    bad.py = -3;
    bad.hq = 99;
    bad.slotType = {99, -5, 2};
    bad.slotLevel = {};
    s.cities.push_back(bad);
    NpcData place = s.npcs.front();
    place.kind = NpcKind::Leviathan;
    place.monster = 12;
    place.readyAt = 0.0;
    place.level = -4;
    s.npcs.push_back(place);

    // The lists grew: every city and place is rebuilt, as the map does when they change.
    for (const CityData& c : s.cities) m.map->BuildCity(c, false);
    m.map->RefreshNpcs();
    GameObject* visual = m.map->cityVisuals.at(9001).Get();
    ASSERT_NE(visual, nullptr);
    // The Fortress and the one valid slot (a Bell); the unknown tower types are left out.
    EXPECT_EQ(TowersUnder(*visual), 2);
    EXPECT_EQ(WorldMap::ClanColor(77), (Color{0.7f, 0.7f, 0.7f, 1.0f}));
    m.rig->Step(3);
    m.map->camZoom = WorldMap::MaxZoom;
    m.rig->Step(2);
}

}  // namespace
}  // namespace qv
