/*
 * Guards the static tables of towers and ships that the battle rules read. The expected rows are
 * written out a second time, so a change of balance has to be made in both places on purpose.
 * Other tests cover the lookups around the tables: they hand out copies, an unknown type yields an
 * empty row, and art names, colours and behaviour flags are derived from the type.
 */
#include "battle/defs.h"

#include <gtest/gtest.h>

#include "battle/balance.h"

namespace qv {
namespace {

// The array position has to equal the enum value, otherwise a lookup by position would return
// another type's row. A type inserted in the middle of the enum needs its row at the same place.
TEST(Defs, RowsAreIndexedByTheirType) {
    for (int i = 0; i < UnitTypeCount; ++i) EXPECT_EQ(static_cast<int>(Defs::Enemies[i].type), i);
    for (int i = 0; i < TowerTypeCount; ++i) EXPECT_EQ(static_cast<int>(Defs::Towers[i].type), i);
}

// A short sample of values that matter to the rules, such as the divers' flag and the support
// strengths.
TEST(Defs, SpotValuesOfTheTables) {
    const EnemyDef kraken = Defs::Enemy(UnitType::Kraken);
    EXPECT_EQ(kraken.name, "Kraken");
    EXPECT_FLOAT_EQ(kraken.hp, 120.0f);
    EXPECT_FLOAT_EQ(kraken.speed, 0.9f);
    EXPECT_TRUE(kraken.divesUnderReefs);
    EXPECT_EQ(kraken.shape, Shape::Circle);
    EXPECT_EQ(kraken.trainCost, 14);
    EXPECT_FALSE(Defs::Enemy(UnitType::Siren).divesUnderReefs);
    EXPECT_EQ(Defs::Enemy(UnitType::Boat).trainCost, 8);

    const TowerDef wyrm = Defs::Tower(TowerType::Wyrm);
    EXPECT_EQ(wyrm.name, "Frost Wyrm");
    EXPECT_FLOAT_EQ(wyrm.slow, 0.35f);
    EXPECT_FLOAT_EQ(wyrm.splash, 0.9f);
    EXPECT_TRUE(Defs::Tower(TowerType::Reef).isWall);
    EXPECT_EQ(Defs::Tower(TowerType::Mortar).cost, 70);
    EXPECT_FLOAT_EQ(Defs::Tower(TowerType::Lighthouse).boost, 0.3f);
    EXPECT_FLOAT_EQ(Defs::Tower(TowerType::Spring).heal, 0.06f);
}

// Every row of the tower and ship tables, as the rules list them.
TEST(Defs, EveryRowOfTheTables) {
    struct TowerRow {
        const char* name;
        int cost;
        float range, fireRate, damage;
        bool isWall;
        float boost, slow, splash, heal;
        const char* blurb;
    };
    // Sized by the type count, so a new tower type without a line here leaves a zeroed row that
    // won't match its definition. The Fortress and the four monsters cost 0.
    const TowerRow towers[TowerTypeCount] = {
        {"Cannon", 40, 2.5f, 1.0f, 20, false, 0, 0, 0, 0, "beats Boats"},
        {"Harpoon", 50, 2.2f, 0.7f, 40, false, 0, 0, 0, 0, "beats Krakens"},
        {"Bell", 45, 2.8f, 2.0f, 9, false, 0, 0, 0, 0, "beats Sirens"},
        {"Reef", 10, 0, 0, 0, true, 0, 0, 0, 0, "blocks the way"},
        {"Lighthouse", 55, 1.6f, 0, 0, false, 0.3f, 0, 0, 0, "nearby towers hit harder"},
        {"Whirlpool", 45, 2.0f, 0, 0, false, 0, 0.35f, 0, 0, "slows enemies"},
        {"Fortress", 0, 3.0f, 1.2f, 16, false, 0, 0, 0, 0, "your main base"},
        {"Mortar", 70, 3.0f, 0.45f, 24, false, 0, 0, 1.1f, 0, "hits groups"},
        {"Spring", 60, 2.4f, 0, 0, false, 0, 0, 0, 0.06f, "heals ships and the Catch"},
        {"Leviathan", 0, 3.8f, 1.6f, 34, false, 0, 0, 0.9f, 0, "a sea monster"},
        {"Coral Colossus", 0, 3.6f, 1.1f, 46, false, 0, 0, 1.1f, 0, "giant claws"},
        {"Frost Wyrm", 0, 4.0f, 1.5f, 40, false, 0, 0.35f, 0.9f, 0, "icy breath"},
        {"Abyssal Maw", 0, 3.4f, 1.4f, 52, false, 0, 0, 0.7f, 0, "three hungry mouths"},
    };
    // Walks the enum values, so the rows above must stand in enum order. Numbers are compared
    // exactly, which works because both sides are plain float constants and nothing is calculated.
    for (int i = 0; i < TowerTypeCount; ++i) {
        const TowerDef d = Defs::Tower(static_cast<TowerType>(i));
        const TowerRow& w = towers[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(d.name, w.name);
        EXPECT_EQ(d.cost, w.cost);
        EXPECT_EQ(d.range, w.range);
        EXPECT_EQ(d.fireRate, w.fireRate);
        EXPECT_EQ(d.damage, w.damage);
        EXPECT_EQ(d.isWall, w.isWall);
        EXPECT_EQ(d.boost, w.boost);
        EXPECT_EQ(d.slow, w.slow);
        EXPECT_EQ(d.splash, w.splash);
        EXPECT_EQ(d.heal, w.heal);
        EXPECT_EQ(d.blurb, w.blurb);
    }

    // The second half does the same for the ships, including the looks. The Kraken is the one row
    // that dives, and so the one that can pass under reefs.
    struct ShipRow {
        const char* name;
        float hp, speed;
        int reward;
        Color color;
        Shape shape;
        float size;
        const char* art;
        bool dives;
        int siege, trainCost;
    };
    const ShipRow ships[UnitTypeCount] = {
        {"Boat", 60, 1.5f, 6, {0.65f, 0.42f, 0.22f, 1}, Shape::Square, 0.85f, "boat", false, 4, 8},
        {"Kraken", 120, 0.9f, 10, {0.62f, 0.32f, 0.85f, 1}, Shape::Circle, 0.95f, "kraken", true, 6, 14},
        {"Siren", 35, 2.4f, 6, {0.2f, 0.88f, 0.72f, 1}, Shape::Triangle, 0.8f, "siren", false, 3, 6},
    };
    for (int i = 0; i < UnitTypeCount; ++i) {
        const EnemyDef e = Defs::Enemy(static_cast<UnitType>(i));
        const ShipRow& w = ships[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(e.name, w.name);
        EXPECT_EQ(e.hp, w.hp);
        EXPECT_EQ(e.speed, w.speed);
        EXPECT_EQ(e.reward, w.reward);
        EXPECT_EQ(e.color, w.color);
        EXPECT_EQ(e.shape, w.shape);
        EXPECT_EQ(e.size, w.size);
        EXPECT_EQ(e.art, w.art);
        EXPECT_EQ(e.divesUnderReefs, w.dives);
        EXPECT_EQ(e.siege, w.siege);
        EXPECT_EQ(e.trainCost, w.trainCost);
    }
}

TEST(Defs, MazeTowersAreCannonHarpoonBellReef) {
    // Checked with an assertion that ends the test, because the loop indexes four entries. The
    // order counts too.
    ASSERT_EQ(Defs::MazeTowers.size(), 4u);
    const TowerType want[] = {TowerType::Cannon, TowerType::Harpoon, TowerType::Bell, TowerType::Reef};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Defs::MazeTowers[i].type, want[i]);
}

// Callers may alter the definition they get, for instance to scale one tower, without changing the
// rule for everyone else.
TEST(Defs, CopiesLeaveTheTablesUnchanged) {
    TowerDef t = Defs::Tower(TowerType::Cannon);
    t.damage = 999.0f;
    EnemyDef e = Defs::Enemy(UnitType::Boat);
    e.hp = 1.0f;
    // Row 0 is the Cannon in one table and the Boat in the other, the same types altered above.
    // Had the lookup handed out the table's own row, both sides would be equal here.
    ASSERT_NE(t.damage, Defs::Towers[0].damage);
    ASSERT_NE(e.hp, Defs::Enemies[0].hp);
    EXPECT_FLOAT_EQ(Defs::Tower(TowerType::Cannon).damage, 20.0f);
    EXPECT_FLOAT_EQ(Defs::Enemy(UnitType::Boat).hp, 60.0f);
}

// A number from a save may lie outside the enum on either side, here 40 and -1. The lookup must
// not read past the table but return a row with zeros, which can't shoot and has no hit points.
TEST(Defs, UnknownStoredTypeReadsAsAnEmptyRow) {
    const TowerDef t = Defs::Tower(static_cast<TowerType>(40));
    EXPECT_FALSE(t.Shoots());
    EXPECT_EQ(t.cost, 0);
    EXPECT_EQ(Defs::Enemy(static_cast<UnitType>(-1)).hp, 0.0f);
}

// What is worked out from a type and isn't held in a table column checked above.
struct LookCase {
    TowerType type;
    bool shoots;
    bool monster;
    bool turns;
    const char* turret;
    const char* shot;
};

TEST(Defs, DerivedLooks) {
    // The shooting types are those with a fire rate and damage in the tower table. The monsters
    // share the Bell's turret picture, and their shots agree with the damage rules: the Colossus
    // doubles against Boats and fires the Cannon's shot, the Maw against Krakens and fires the
    // Harpoon's. Fortress and Mortar borrow the Cannon's shot too. Towers that don't shoot still
    // get a name built the same way.
    const LookCase cases[] = {
        {TowerType::Cannon, true, false, true, "turret_cannon", "shot_cannon"},
        {TowerType::Harpoon, true, false, true, "turret_harpoon", "shot_harpoon"},
        {TowerType::Bell, true, false, false, "turret_bell", "shot_bell"},
        {TowerType::Reef, false, false, false, "turret_reef", "shot_reef"},
        {TowerType::Lighthouse, false, false, false, "turret_lighthouse", "shot_lighthouse"},
        {TowerType::Whirlpool, false, false, false, "turret_whirlpool", "shot_whirlpool"},
        {TowerType::Fortress, true, false, true, "turret_fortress", "shot_cannon"},
        {TowerType::Mortar, true, false, false, "turret_mortar", "shot_cannon"},
        {TowerType::Spring, false, false, false, "turret_spring", "shot_spring"},
        {TowerType::Leviathan, true, true, false, "turret_bell", "shot_bell"},
        {TowerType::Colossus, true, true, false, "turret_bell", "shot_cannon"},
        {TowerType::Wyrm, true, true, false, "turret_bell", "shot_bell"},
        {TowerType::Maw, true, true, false, "turret_bell", "shot_harpoon"},
    };
    // Turning is narrower than shooting: Bell, Mortar and the monsters fire without turning a
    // turret.
    for (const LookCase& c : cases) {
        const TowerDef d = Defs::Tower(c.type);
        SCOPED_TRACE(std::string(d.name));
        EXPECT_EQ(d.Shoots(), c.shoots);
        EXPECT_EQ(d.IsMonster(), c.monster);
        EXPECT_EQ(d.TurretTurns(), c.turns);
        EXPECT_EQ(d.TurretArt(), c.turret);
        EXPECT_EQ(d.ShotArt(), c.shot);
    }
}

// The first three equal the colours of the ships they beat: Cannon and Boat, Harpoon and Kraken,
// Bell and Siren. Changing a ship's colour in its table therefore calls for a look here as well.
TEST(Defs, TowerColours) {
    EXPECT_EQ(Defs::TowerColor(TowerType::Cannon), Color(0.65f, 0.42f, 0.22f, 1.0f));
    EXPECT_EQ(Defs::TowerColor(TowerType::Harpoon), Color(0.62f, 0.32f, 0.85f, 1.0f));
    EXPECT_EQ(Defs::TowerColor(TowerType::Bell), Color(0.2f, 0.88f, 0.72f, 1.0f));
    EXPECT_EQ(Defs::TowerColor(TowerType::Reef), Color(0.6f, 0.58f, 0.55f, 1.0f));
    EXPECT_EQ(Defs::TowerColor(TowerType::Wyrm), Color(0.7f, 0.92f, 1.0f, 1.0f));
    // Every type needs full opacity, including those whose colour isn't listed above; a type left
    // without a colour of its own would show up here if it came out transparent.
    for (int i = 0; i < TowerTypeCount; ++i) EXPECT_EQ(Defs::TowerColor(static_cast<TowerType>(i)).a, 1.0f);
}

}  // namespace
}  // namespace qv
