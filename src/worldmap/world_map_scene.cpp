// The world map's scene objects: water, grid and region outlines, Catches,
// NPC places, cities with their towers, the player city's decorations and
// the fog over locked regions.
#include <algorithm>
#include <cctype>
#include <functional>

#include "app/juice.h"
#include "app/sprite_factory.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/sea_field.h"
#include "battle/surrender_flag.h"
#include "battle/tower.h"
#include "battle/trove_aura.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "world/regions.h"
#include "world/shop.h"
#include "world/vacation.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

constexpr Color kGridColor{0.7f, 0.95f, 1.0f, 0.07f};
constexpr Color kBorderColor{0.25f, 0.88f, 0.77f, 0.5f};
// Used for a clan index outside the clan list, so cities without a clan still get a visible edge.
constexpr Color kNeutralClan{0.7f, 0.7f, 0.7f, 1.0f};
constexpr Color kPirateClan{0.15f, 0.12f, 0.12f, 1.0f};

// Visits depth first, each child before its own children. The object passed in is not visited
// itself, so a caller that needs it included has to handle it separately.
void EachDescendant(GameObject& object, const std::function<void(GameObject&)>& visit) {
    for (GameObject* child : object.Children()) {
        visit(*child);
        EachDescendant(*child, visit);
    }
}

// Slots store plain numbers, and one outside the range of tower types counts as an empty slot.
// Check this before casting to TowerType.
bool ValidTowerType(int t) { return t >= 0 && t < TowerTypeCount; }

// Gives nullptr for a bad index or without a loaded world. The pointer refers into the save's
// list, so don't keep it across a change to that list.
const NpcData* NpcOf(int i) {
    if (!WorldData::S || i < 0 || i >= static_cast<int>(WorldData::S->npcs.size())) return nullptr;
    return &WorldData::S->npcs[static_cast<std::size_t>(i)];
}

}  // namespace

Vec3 WorldMap::CityPos(const CityData& city) const { return field->CellCenter(city.Center()); }

// Points to the middle cell of the Catch's block, one cell in from its corner on both axes. An
// unknown clan gives the position of the default cell instead of failing, but the field must exist
// in either case.
Vec3 WorldMap::CatchPos(int clan) const {
    if (!WorldData::S || clan < 0 || clan >= static_cast<int>(WorldData::S->clans.size())) return field->CellCenter({});
    const CellRect b = WorldData::S->clans[static_cast<std::size_t>(clan)].CatchBlock();
    return field->CellCenter({b.x + 1, b.y + 1});
}

Vec3 WorldMap::NpcPos(int i) const {
    const NpcData* n = NpcOf(i);
    return field->CellCenter(n ? n->Center() : Cell{});
}

Color WorldMap::ClanColor(int clan) {
    if (clan < 0 || !WorldData::S || clan >= static_cast<int>(WorldData::S->clans.size())) return kNeutralClan;
    return WorldData::S->clans[static_cast<std::size_t>(clan)].color;
}

// Scales x and y alike and leaves z at 1. The position is left to the caller, which sets it where
// the child should not simply follow its parent.
GameObject* WorldMap::Child(GameObject& parent, std::string name, float scale) {
    GameObject* child = GameObject::Create(std::move(name), &parent);
    child->transform.SetLocalScale({scale, scale, 1.0f});
    return child;
}

// Here local is the middle of the line, measured from the board's origin and not from the parent,
// and size is its full width and height.
GameObject* WorldMap::Line(GameObject& parent, Vec3 local, Vec2 size, Color color) {
    GameObject* line = GameObject::Create("Line", &parent);
    line->transform.SetPosition(Origin + local);
    line->transform.SetLocalScale({size.x, size.y, 1.0f});
    SpriteFactory::AddRenderer(*line, Shape::Square, color, 1);
    return line;
}

// Lays one tile per cell, tinted by the region its plot belongs to, then draws the grid, the
// board's outline and the region outlines as thin stretched squares.
void WorldMap::DrawWater() {
    GameObject* water = GameObject::Create("Water", root.Get());
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            GameObject* tile = GameObject::Create("W", water);
            tile->transform.SetPosition(field->CellCenter({x, y}));
            // Integer division turns a cell into its plot, which is what regions are looked up by:
            // with plots of 3 cells, cell 7 lies in plot 2.
            const Color tint = Regions::All[static_cast<std::size_t>(Regions::At(x / P, y / P))].water;
            SpriteRenderer* sr = SpriteFactory::AddArt(*tile, "water", Shape::Square, Color{0.05f, 0.22f, 0.38f, 1.0f}, 0, tint);
            // Random mirroring on both axes gives four variants of the one water picture, so the
            // sea doesn't show an obvious repeating pattern.
            const bool flipX = Random::Value() < 0.5f;
            const bool flipY = Random::Value() < 0.5f;
            sr->flipX = flipX;
            sr->flipY = flipY;
        }
    }

    // Plot borders every 3 cells, then the board's outline.
    for (int x = 0; x <= W; x += P) Line(*water, {static_cast<float>(x), 18.0f}, {0.05f, 36.0f}, kGridColor);
    // The loops include W and H themselves, so the grid also has a line along the far edges.
    for (int y = 0; y <= H; y += P) Line(*water, {27.0f, static_cast<float>(y)}, {54.0f, 0.05f}, kGridColor);
    // The outline is written out for a board of 54 by 36, with the middles at 27 and 18. These
    // numbers don't follow W and H and have to be changed along with them.
    Line(*water, {0.0f, 18.0f}, {0.12f, 36.0f}, kBorderColor);
    Line(*water, {54.0f, 18.0f}, {0.12f, 36.0f}, kBorderColor);
    Line(*water, {27.0f, 0.0f}, {54.0f, 0.12f}, kBorderColor);
    Line(*water, {27.0f, 36.0f}, {54.0f, 0.12f}, kBorderColor);

    // Starts at 1, so region 0 gets no outline of its own. RefreshFog leaves it out in the same
    // way.
    for (int r = 1; r < Regions::Count; ++r) {
        const RegionDef& d = Regions::All[static_cast<std::size_t>(r)];
        // Regions are stored in plots, so each value is multiplied by P to get cells: a region at
        // plot 4 begins at cell 12.
        const float x0 = static_cast<float>(d.x * P), y0 = static_cast<float>(d.y * P);
        const float w = static_cast<float>(d.width * P), h = static_cast<float>(d.height * P);
        const Color c = d.label.WithAlpha(0.45f);
        // Each side is placed by its middle, so it moves half the region's height or width away
        // from the corner.
        Line(*water, {x0, y0 + h * 0.5f}, {0.1f, h}, c);
        Line(*water, {x0 + w, y0 + h * 0.5f}, {0.1f, h}, c);
        Line(*water, {x0 + w * 0.5f, y0}, {w, 0.1f}, c);
        Line(*water, {x0 + w * 0.5f, y0 + h}, {w, 0.1f}, c);
    }
}

// Blocks the Catch's cells on the field and puts its picture there. It can be called again for the
// same clan, in which case the old picture is replaced.
void WorldMap::BuildCatch(int k) {
    if (!WorldData::S || k < 0 || k >= static_cast<int>(WorldData::S->clans.size())) return;
    const ClanData& clan = WorldData::S->clans[static_cast<std::size_t>(k)];
    field->SetBlock(clan.CatchBlock(), true);

    GameObject* art = GameObject::Create(clan.name + " Catch", root.Get());
    art->transform.SetPosition(CatchPos(k));
    GameObject* glow = Child(*art, "Glow", 3.3f);
    SpriteFactory::AddRenderer(*glow, Shape::Circle, ClanColor(k).WithAlpha(0.3f), 2);
    GameObject* treasure = Child(*art, "Treasure", 2.7f);
    SpriteFactory::AddArt(*treasure, "catch", Shape::Circle, Color{1.0f, 0.95f, 0.85f, 1.0f}, 4);

    if (k < static_cast<int>(catchArt.size())) {
        Destroy(catchArt[static_cast<std::size_t>(k)].Get());
        catchArt[static_cast<std::size_t>(k)] = art;
    } else {
        // Only reached when k is past the end, so the resize never drops entries. With 2 entries
        // and k = 4 it grows the list to 4 with empty handles, and the push then puts the art at
        // index 4.
        catchArt.resize(static_cast<std::size_t>(k));
        catchArt.push_back(art);
    }
}

// Rebuilds one place from its saved state. The picture, and whether it has towers, depend on its
// kind and on whether it is away or its fort is shielded. Support on the field isn't refreshed
// here; RefreshNpcs does that once after the whole batch.
void WorldMap::BuildNpc(int i) {
    const NpcData* npc = NpcOf(i);
    if (!npc) return;
    if (auto it = npcVisuals.find(i); it != npcVisuals.end() && it->second) {
        // The towers leave the field before their objects are destroyed, because DropTowersOf
        // recognises them by their place under the old visual.
        DropTowersOf(*it->second);
        Destroy(it->second.Get());
    }

    const bool away = npc->Away();
    // Records the state this scene was built for, next to the visual itself, so it can be compared
    // with the place's current state.
    npcShownAway[i] = away;
    field->SetBlock(npc->Block(), true);

    const char* kindName = npc->kind == NpcKind::TreasureIsland  ? "TreasureIsland"
                           : npc->kind == NpcKind::PirateHideout ? "PirateHideout"
                                                                 : "Leviathan";
    GameObject* place = GameObject::Create(kindName, root.Get());
    const Vec3 pos = NpcPos(i);
    place->transform.SetPosition(pos);
    npcVisuals[i] = place;

    switch (npc->kind) {
        case NpcKind::PirateHideout: {
            // While the shield lasts the hideout is only a ruin without towers, so nothing there
            // shoots. Once it has run out, a rebuild brings back the full fort.
            if (npc->fort && WorldData::Now() < npc->fort->shieldUntil) {
                GameObject* ruins = Child(*place, "Ruins", 2.95f);
                SpriteFactory::AddArt(*ruins, "hideout_ruins", Shape::Square, Color{0.3f, 0.25f, 0.2f, 1.0f}, 3);
            } else if (npc->fort) {
                // A fort is saved as a city, so it is drawn by the same code as real cities. It
                // gets team -2 and is never the player's.
                BuildCityVisual(*npc->fort, *field, npc->Block(), *place, -2, kPirateClan, false);
                GameObject* flag = Child(*place, "Flag", 0.9f);
                flag->transform.SetPosition(pos + Vec3{0.55f, 0.75f, 0.0f});
                SpriteFactory::AddArt(*flag, "icon_pirate", Shape::Triangle, Color::Black(), 9);
            }
            break;
        }
        case NpcKind::TreasureIsland: {
            GameObject* island = Child(*place, "Island", 3.0f);
            SpriteFactory::AddArt(*island, away ? "island_looted" : "island_treasure", Shape::Circle,
                                  Color{0.85f, 0.78f, 0.5f, 1.0f}, 3);
            break;
        }
        case NpcKind::Leviathan: {
            const MonsterDef& m = Regions::MonsterOf(*npc);
            GameObject* glow = Child(*place, "Glow", 3.4f);
            SpriteFactory::AddRenderer(*glow, Shape::Circle, away ? Color{0.6f, 0.8f, 1.0f, 0.08f} : m.glow, 2);
            GameObject* beast = Child(*place, "Beast", 3.1f);
            const Color bonesFallback{0.3f, 0.7f, 0.4f, 1.0f};
            // Leaving here skips the bites below, so a beaten monster shows its bones and does not
            // shoot.
            if (away) {
                SpriteFactory::AddArt(*beast, "boss_bones", Shape::Circle, bonesFallback, 4, m.deadTint);
                break;
            }
            SpriteFactory::AddArt(*beast, m.art, Shape::Circle, bonesFallback, 4);
            const Cell c = npc->Center();
            // One bite sits on the centre cell, and a monster with tentacles gets two more on
            // opposite diagonal cells. The number of tentacles doesn't matter beyond being above
            // zero.
            std::vector<Cell> bites{c};
            if (m.tentacles > 0) {
                bites.push_back(c + Cell{-1, -1});
                bites.push_back(c + Cell{1, 1});
            }
            const TowerDef def = Defs::Tower(m.attack);
            // Towers are built at levels 1 to 3, so a monster of level 7 still bites with level 3
            // towers.
            const int level = std::clamp(npc->level, 1, 3);
            for (const Cell b : bites) {
                // The attack is a real tower on the monster's own team, so the field treats it
                // like other towers; only its pictures are switched off.
                GameObject* bite = AddTower(def, level, b, *field, *place, BossTeam(i), false);
                bite->SetName("Bite");
                // The bite shoots unseen.
                EachDescendant(*bite, [](GameObject& o) {
                    for (SpriteRenderer* sr : o.GetComponents<SpriteRenderer>()) sr->SetEnabled(false);
                });
                // EachDescendant leaves out the object it is given, so the bite's own renderers
                // are hidden here.
                for (SpriteRenderer* sr : bite->GetComponents<SpriteRenderer>()) sr->SetEnabled(false);
            }
            break;
        }
    }
}

// Rebuilds every place after a change to the list or its state. The order matters: destroy the old
// scenes, drop their towers, build anew, then refresh support once.
void WorldMap::RefreshNpcs() {
    if (!WorldData::S) return;
    // Every place's old scene goes first and its towers leave the field in
    // one pass, so a refresh stays linear in the places (a destroyed tower
    // reads as none at once).
    for (auto& [index, visual] : npcVisuals) {
        if (GameObject* old = visual.Get()) Destroy(old);
    }
    std::erase_if(field->Towers, [](const Handle<Tower>& t) { return !t.Get(); });
    // The old visuals already read as none, so BuildNpc skips its own removal step and doesn't
    // search the tower list again for each place.
    for (int i = 0; i < static_cast<int>(WorldData::S->npcs.size()); ++i) BuildNpc(i);
    field->RefreshSupport();
}

// Removes the towers that belong to the visual, whether they sit on it or anywhere below it, and
// also clears handles whose tower is already gone. It has to run while the visual still exists.
void WorldMap::DropTowersOf(GameObject& visual) {
    std::erase_if(field->Towers, [&](const Handle<Tower>& t) {
        const Tower* tower = t.Get();
        return !tower || &tower->gameObject == &visual || tower->gameObject.IsChildOf(&visual);
    });
}

// Replaces the city's old scene, if there is one, and blocks its cells. Visuals are kept by city
// id, not by position in the list. Pass refresh as false when building many cities, and call
// RefreshSupport once afterwards.
void WorldMap::BuildCity(const CityData& city, bool refresh) {
    if (auto it = cityVisuals.find(city.id); it != cityVisuals.end() && it->second) {
        DropTowersOf(*it->second);
        Destroy(it->second.Get());
    }
    field->SetBlock(city.Block(), true);

    GameObject* visual = BuildCityVisual(city, *field, city.Block(), *root, city.clan, ClanColor(city.clan), city.isPlayer);
    cityVisuals[city.id] = visual;
    const Vec3 p = CityPos(city);

    if (city.isPlayer) {
        // Runs before the empty-slot rings are added, so the fading during a vacation reaches the
        // towers and ground but not the rings.
        DecoratePlayerCity(*visual);
        for (int i = 0; i < CityData::SlotCount; ++i) {
            // A slot is empty if the saved list is too short to contain it or holds a number that
            // is no tower type. BuildCityVisual skips the same slots, so each one shows either a
            // tower or a ring.
            const bool empty = i >= static_cast<int>(city.slotType.size()) ||
                               !ValidTowerType(city.slotType[static_cast<std::size_t>(i)]);
            if (!empty) continue;
            const Cell off = WorldData::SlotOffsets[static_cast<std::size_t>(i)];
            GameObject* ring = Child(*visual, "EmptySlot", 0.55f);
            ring->transform.SetPosition(field->CellCenter(city.Center() + off));
            SpriteFactory::AddArt(*ring, "fx_ring", Shape::Circle, Color{1.0f, 1.0f, 1.0f, 0.3f}, 4,
                                  Color{1.0f, 1.0f, 1.0f, 0.45f});
        }
    } else {
        // Every city except the player's carries the white flag. The city id stored on it ties the
        // flag to its city.
        GameObject* flag = Child(*visual, "WhiteFlag", 1.1f);
        flag->transform.SetPosition(p + Vec3{0.45f, 0.6f, 0.0f});
        SpriteFactory::AddArt(*flag, "flag_white", Shape::Triangle, Color::White(), 11);
        flag->AddComponent<SurrenderFlag>()->cityId = city.id;
    }
    if (refresh) field->RefreshSupport();
}

// Draws a city in the given block on the given field, with a fortress in the middle and a tower
// for each filled slot. Field, team and colour come in as arguments and not from the city, which
// lets pirate forts share this code. Blocking the cells is left to the caller.
GameObject* WorldMap::BuildCityVisual(const CityData& city, SeaField& onField, CellRect block, GameObject& parent,
                                      int team, Color clanColor, bool mine) {
    GameObject* object = GameObject::Create(city.name, &parent);
    const Cell c{block.x + 1, block.y + 1};
    const Vec3 p = onField.CellCenter(c);

    // The coloured square is 3.0 wide and the ground above it 2.84, so a rim of 0.08 in the clan's
    // colour stays visible on each side.
    GameObject* edge = Child(*object, "ClanEdge", 3.0f);
    edge->transform.SetPosition(p);
    SpriteFactory::AddRenderer(*edge, Shape::Square, clanColor.WithAlpha(0.85f), 2);
    GameObject* ground = Child(*object, "Ground", 2.84f);
    ground->transform.SetPosition(p);
    SpriteFactory::AddArt(*ground, "city_ground", Shape::Square, Color{0.55f, 0.5f, 0.4f, 1.0f}, 3);

    AddTower(Defs::Tower(TowerType::Fortress), std::clamp(city.hq, 1, 3), c, onField, *object, team, mine);
    // The saved list may be shorter or longer than the number of slots; the smaller value keeps
    // both the list and SlotOffsets within bounds.
    const int slots = std::min<int>(CityData::SlotCount, static_cast<int>(city.slotType.size()));
    for (int i = 0; i < slots; ++i) {
        const int type = city.slotType[static_cast<std::size_t>(i)];
        if (!ValidTowerType(type)) continue;
        // The level list may be shorter than the type list. A tower without a stored level is
        // built at level 1.
        const int level = i < static_cast<int>(city.slotLevel.size()) ? city.slotLevel[static_cast<std::size_t>(i)] : 1;
        AddTower(Defs::Tower(static_cast<TowerType>(type)), std::clamp(level, 1, 3),
                 c + WorldData::SlotOffsets[static_cast<std::size_t>(i)], onField, *object, team, mine);
    }
    return object;
}

// Init comes before SetLevel, so the level is applied to a tower that already has its definition
// and field. The tower is also added to the field's list, so whoever destroys it should call
// DropTowersOf first or clear the dead handles afterwards.
GameObject* WorldMap::AddTower(const TowerDef& def, int level, Cell cell, SeaField& onField, GameObject& parent,
                               int team, bool mine) {
    GameObject* object = GameObject::Create(std::string(def.name), &parent);
    object->transform.SetPosition(onField.CellCenter(cell));
    Tower* tower = object->AddComponent<Tower>();
    tower->Init(def, &onField, cell, team, mine);
    tower->SetLevel(level);
    onField.Towers.emplace_back(tower);
    return object;
}

void WorldMap::DecoratePlayerCity(GameObject& visual) {
    if (Vacation::Active()) {
        // The towers rest and the whole city fades while the captain is away.
        EachDescendant(visual, [](GameObject& o) {
            // Disabling the component keeps the tower in place and visible but stops it from
            // acting. Returning from vacation therefore needs a rebuild of the city, which creates
            // enabled towers.
            for (Tower* t : o.GetComponents<Tower>()) t->SetEnabled(false);
            for (SpriteRenderer* sr : o.GetComponents<SpriteRenderer>()) sr->color.a = 0.4f;
        });
    }
    const int t = Shop::TroveLevel();
    // Without a trove level there is no aura, but the vacation fading above has already been
    // applied.
    if (t <= 0) return;
    const CityData* me = WorldData::Player();
    if (!me) return;
    const Color c = Shop::TroveColor();
    const Vec3 p = CityPos(*me);

    // The aura grows by 0.1 per level, so level 5 gives a size of 5.1. It is added after the
    // fading pass and keeps its full colour during a vacation.
    GameObject* aura = Child(visual, "TroveAura", 4.6f + 0.1f * static_cast<float>(t));
    aura->transform.SetPosition(p);
    SpriteFactory::AddArt(*aura, "fx_glow", Shape::Circle, c, 1, c.WithAlpha(0.55f));
    aura->AddComponent<TroveAura>()->spin = 0.0f;
    // Rays appear from level 7 and turn at 12, or at 25 from level 15 on. At level 10 they are 6.7
    // wide, a little larger than the aura at 5.6, so they show around it.
    if (t >= 7) {
        GameObject* rays = Child(visual, "TroveRays", 5.2f + 0.15f * static_cast<float>(t));
        rays->transform.SetPosition(p);
        SpriteFactory::AddArt(*rays, "fx_rays", Shape::Circle, c, 1, c.WithAlpha(0.3f));
        rays->AddComponent<TroveAura>()->spin = t < 15 ? 12.0f : 25.0f;
    }
}

// Compares the number of unlocked regions with the one last drawn and rebuilds the fog only if it
// changed or no fog exists yet. That makes it cheap to call often.
void WorldMap::RefreshFog() {
    int n = 0;
    for (int r = 0; r < Regions::Count; ++r) n += Regions::Unlocked(r) ? 1 : 0;
    if (n == unlockedRegions && fog) return;

    // A stored count of zero or less means nothing has been drawn yet, so loading a world doesn't
    // announce regions that were opened long ago. A falling count is redrawn without a message.
    if (unlockedRegions > 0 && unlockedRegions < n && WorldData::S) {
        const int level = WorldData::S->captainLevel;
        // Goes from the last region down and stops at the first match, so several regions opening
        // at once lead to a single announcement.
        for (int r = Regions::Count - 1; r >= 1; --r) {
            const RegionDef& d = Regions::All[static_cast<std::size_t>(r)];
            // Only regions that need the captain's current level or up to two below it count as
            // new. At level 12, those needing 10, 11 or 12 qualify and one needing 9 is passed
            // over.
            if (!Regions::Unlocked(r) || d.captainLevel <= level - 3) continue;
            std::string blurb(d.blurb);
            // The text continues a sentence after a colon, so its first letter is made small. The
            // cast to unsigned char is needed because tolower is undefined for negative values,
            // and the test for empty protects the access to the first letter.
            if (!blurb.empty()) blurb[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(blurb[0])));
            Announce("New waters charted! The " + std::string(d.name) + " is open: " + blurb + ".");
            Juice::Float(std::string(d.name) + " unlocked!",
                         {static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.3f},
                         d.label, 3.0f);
            Sound::Play(Sfx::Fanfare, 0.9f);
            break;
        }
    }

    unlockedRegions = n;
    // The mist and locks are children of this one object, so destroying it clears the old fog
    // completely before the new one is built.
    Destroy(fog.Get());
    GameObject* f = GameObject::Create("Fog", root.Get());
    fog = f;
    for (int r = 1; r < Regions::Count; ++r) {
        if (Regions::Unlocked(r)) continue;
        const RegionDef& d = Regions::All[static_cast<std::size_t>(r)];
        // Both corners are in cells from the board's origin. A region at plot 6 that is 3 plots
        // wide runs from 18 to 27 with plots of 3 cells, so its mist is centred on 22.5 and 9
        // wide.
        const Vec3 lo{static_cast<float>(d.x * P), static_cast<float>(d.y * P), 0.0f};
        const Vec3 hi{static_cast<float>((d.x + d.width) * P), static_cast<float>((d.y + d.height) * P), 0.0f};
        const Vec3 centre = Origin + (lo + hi) * 0.5f;
        GameObject* mist = GameObject::Create("Mist", f);
        mist->transform.SetPosition(centre);
        mist->transform.SetLocalScale({hi.x - lo.x, hi.y - lo.y, 1.0f});
        // Order 13 lies above the city flags at 11, so the mist dims everything in a locked
        // region, and the lock at 14 stays clear on top of it.
        SpriteFactory::AddRenderer(*mist, Shape::Square, Color{0.01f, 0.03f, 0.07f, 0.6f}, 13);
        GameObject* lock = GameObject::Create("Lock", f);
        lock->transform.SetPosition(centre);
        lock->transform.SetLocalScale({2.4f, 2.4f, 1.0f});
        SpriteFactory::AddArt(*lock, "icon_lock", Shape::Circle, Color{0.8f, 0.8f, 0.8f, 0.8f}, 14);
    }
}

}  // namespace qv
