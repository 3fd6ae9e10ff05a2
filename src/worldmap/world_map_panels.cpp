// The panel at the bottom of the world map and what it shows for each
// selection, the rally panel above it while the player's clan gathers, the
// panel of a selected place with its reset button, the training buttons and
// the pirate and harbour banners under the top bar. The commands they call
// belong to the map's simulation and commands; this file decides what shows,
// what is enabled and what a tap calls.
//
// Sections: bottom panel; each selection; place panel; reset button; rally
// panel; training button; banners.
//
// GUI rects are pixels with y down; bar = Ui::Bar. The selection and the
// rally are read afresh in every event and again after each command, since a
// command can end the rally or change the lists the selection points into.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <string>

#include "app/app.h"
#include "app/hints.h"
#include "app/juice.h"
#include "app/ui.h"
#include "battle/balance.h"
#include "battle/defs.h"
#include "city/city_battle.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/economy.h"
#include "world/player_wallet.h"
#include "world/regions.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/vacation.h"
#include "world/world_data.h"
#include "world/world_save.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_draw.h"
#include "worldmap/world_map_rally.h"
#include "worldmap/world_map_sim.h"

namespace qv {
namespace {

using mapdraw::Int;

// Lowercases byte by byte. The cast to unsigned char is needed because std::tolower is undefined
// for a negative value, which a plain char can hold for bytes outside ASCII.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Ships of one type at home. A type outside the army list counts as 0, so callers can loop over
// UnitTypeCount even when the list is shorter.
int Home(int type) {
    const std::vector<int>& army = WorldData::S->army;
    return type >= 0 && type < static_cast<int>(army.size()) ? army[static_cast<std::size_t>(type)] : 0;
}

// The button row of the bottom panel, shared by the selection branches.
struct Row {
    Rect panel;
    float right = 0.0f, bw = 0.0f, gap = 0.0f, y = 0.0f, bh = 0.0f;

    // Sizes follow from the panel's height and the bar, not from its width. With bar = 100 and a
    // panel 150 high, buttons are 120 high and 138 wide, 10 apart, and the right edge sits 25
    // inside the panel.
    static Row Of(const Rect& panel, float bar) {
        Row r;
        r.panel = panel;
        r.gap = 0.1f * bar;
        r.bh = panel.height - 0.3f * bar;
        r.bw = 1.15f * r.bh;
        r.y = panel.y + 0.15f * bar;
        r.right = panel.x + panel.width - 0.25f * bar;
        return r;
    }
    // The i-th button from the right, 0 = rightmost.
    Rect Right(int i) const {
        // Counts leftwards from the right edge. With buttons 138 wide and gaps of 10, button 0
        // starts 138 left of the edge and button 1 starts 286 left of it.
        return Rect{right - bw * static_cast<float>(i + 1) - gap * static_cast<float>(i), y, bw, bh};
    }
    // The info area left of n buttons.
    Rect InfoUpTo(int n, float bar) const {
        // The 0.4 bar is the 0.25 bar left margin plus 0.15 bar of air. Together with the gap
        // already taken off for the n-th button, the text ends 0.25 bar before the leftmost
        // button.
        return Rect{panel.x + 0.25f * bar, y, right - (bw + gap) * static_cast<float>(n) - panel.x - 0.4f * bar, bh};
    }
};

// Does nothing while there is no App instance, as does ShowBattle.
void ShowCity() {
    if (App::I) App::I->ShowCity();
}

void ShowBattle(const CityData& target) {
    if (App::I) App::I->ShowBattle(target);
}

bool HarbourFighting() { return App::I && App::I->Defense && App::I->Defense->Defending(); }

}  // namespace

// ---- Bottom panel ----

void WorldMap::DrawBottom(float bar) {
    // Drawing and tap handling happen in the same calls, so a command can run halfway through.
    // Without a player city nothing is drawn, not even the rally panel.
    WorldSave& s = *WorldData::S;
    CityData* me = WorldData::Player();
    if (!me) return;
    const float W = sim::ScreenW(), H = sim::ScreenH();
    const float pw = std::min(0.96f * W, 17.0f * bar);
    const Rect full{(W - pw) / 2.0f, H - 1.5f * bar - 0.1f * bar, pw, 1.5f * bar};
    // The rally panel shows from gathering until launch. It is 1.6 bar high and starts 1.75 bar
    // above the bottom panel, which leaves 0.15 bar between them. Its buttons can end the rally,
    // so the branches below test ours anew instead of keeping a copy.
    if (ours && !ours->launched) DrawRallyPanel(Rect{full.x, full.y - 1.75f * bar, pw, 1.6f * bar}, bar);

    if (sel == Sel::None) {
        // This row is built just to learn the button width and gap, which don't depend on the
        // panel's width. With bar = 100 the narrow panel is 4 * 138 + 3 * 10 + 50 = 632 wide, so
        // four buttons fill it with 25 to spare on each side.
        const Row base = Row::Of(full, bar);
        const float narrow = 4.0f * base.bw + 3.0f * base.gap + 0.5f * bar;
        const Rect panel{(W - narrow) / 2.0f, full.y, narrow, full.height};
        Ui::Panel(panel);
        const Row row = Row::Of(panel, bar);
        if (Ui::IconBtn(row.Right(3), "icon_city", "City", true, "btn_city")) {
            ShowCity();
            return;
        }
        if (Ui::IconBtn(row.Right(2), "icon_home", "Home")) camPos = CityPos(*me);
        // The button stands before the clan test because && stops at the first false. With the
        // operands swapped, a captain without a clan would not see the button at all.
        if (Ui::IconBtn(row.Right(1), "icon_catch", "Catch") && me->clan >= 0) camPos = CatchPos(me->clan);
        if (Ui::IconBtn(row.Right(0), "icon_train", "Train", true, "btn_train")) Select(Sel::Train);
        return;
    }

    Ui::Panel(full);
    const Row row = Row::Of(full, bar);
    const double now = WorldData::Now();
    // A branch that breaks gets the shared close button after the switch. A branch that returns
    // has either left the selection or drawn its own close button.
    switch (sel) {
        case Sel::MyFortress: {
            const std::string line =
                WorldData::IsNewcomer(*me) ? "New-captain shield " + Span(me->newUntil - now) : std::string("shoots every ship");
            Info(row.InfoUpTo(4, bar), "city_hq",
                 fmt::Sub("Fortress  Lv {0}/3  \u00b7  Power {1}", {Int(me->hq), fmt::N0(me->Power())}),
                 fmt::Sub("+{0} gold/s \u00b7 {1}", {fmt::Trim(WorldData::Income(), 1), line}));
            if (Ui::IconBtn(row.Right(3), "icon_home", Vacation::Pending() ? "Away soon" : "Vacation")) {
                popup = Popup::Vacation;
                Hints::Trigger("vacation");
            }
            // Level 3 is the top, so the upgrade cost is asked for levels up to 2 and the top
            // level shows a disabled button instead.
            if (me->hq > 2) {
                Ui::IconBtn(row.Right(2), "icon_upgrade", "Max", false);
            } else {
                const int cost = WorldData::HqUpgradeCost(me->hq);
                if (CostBtn(row.Right(2), "icon_upgrade", cost, s.gold >= cost, std::nullopt)) UpgradeFortressNow();
            }
            if (Ui::IconBtn(row.Right(1), "icon_city", "City")) {
                // The selection is cleared before the city opens, and the return skips the close
                // button, which has nothing left to close.
                Select(Sel::None);
                ShowCity();
                return;
            }
            break;
        }
        case Sel::MySlot: {
            // selSlot indexes both slotType and slotLevel, so it must fit in each. When it
            // doesn't, the panel holds nothing but the close button.
            if (selSlot < 0 || selSlot >= static_cast<int>(me->slotType.size()) ||
                selSlot >= static_cast<int>(me->slotLevel.size())) {
                break;
            }
            const int type = me->slotType[static_cast<std::size_t>(selSlot)];
            // A type outside the tower range marks an empty slot, which gets the build bar. Past
            // this block, type is a valid TowerType and can be cast.
            if (type < 0 || type >= TowerTypeCount) {
                // The build bar.
                const std::vector<TowerDef> towers = Bonuses::CityTowers();
                // At least 1, since the button width below divides by n and the tower list may be
                // empty.
                const float n = static_cast<float>(std::max<std::size_t>(1, towers.size()));
                // Shares the space left of the close button among n buttons, capped at the normal
                // width. With bar = 100 and a panel 1700 wide, 1502 is left: 8 towers would get
                // 177.75 each and are capped at 138, while 12 towers get about 115.
                const float bw =
                    std::min(row.bw, (row.right - full.x - 0.25f * bar - row.bw - row.gap) / n - row.gap);
                float x = full.x + 0.25f * bar;
                // Must come before the loop, which moves x. The last gap is taken off so that the
                // rectangle ends at the last button.
                Ui::Mark("build_bar", Rect{x, row.y, (row.gap + bw) * n - row.gap, row.bh});
                for (const TowerDef& d : towers) {
                    const int cost = WorldData::BuildCost(d);
                    if (CostBtn(Rect{x, row.y, bw, row.bh}, d.TurretArt(), cost, s.gold >= cost, std::nullopt)) {
                        Build(d);
                        break;  // the selection is gone with the slot built
                    }
                    // The small icon of the ship this tower counters goes in the button's top left
                    // corner. It is drawn after the button so that it lies on top.
                    if (Balance::HasCounter(d.type)) {
                        Ui::Icon(Rect{x + 2.0f, row.y + 2.0f, 0.32f * row.bh, 0.32f * row.bh},
                                 Defs::Enemy(Balance::StrongAgainst(d.type)).art);
                    }
                    x += bw + row.gap;
                }
                break;
            }
            const TowerDef d = Defs::Tower(static_cast<TowerType>(type));
            const int level = me->slotLevel[static_cast<std::size_t>(selSlot)];
            Info(row.InfoUpTo(3, bar), d.TurretArt(), fmt::Sub("{0}  Lv {1}/3", {d.name, Int(level)}), d.blurb);
            if (level > 2) {
                Ui::IconBtn(row.Right(2), "icon_upgrade", "Max", false);
            } else {
                const int cost = WorldData::SlotUpgradeCost(d, level);
                if (CostBtn(row.Right(2), "icon_upgrade", cost, s.gold >= cost, std::nullopt)) UpgradeTowerNow();
            }
            // The price on the label is worked out from the slot's type and level before the sale,
            // while the slot still holds them.
            if (Ui::IconBtn(row.Right(1), "icon_sell", "+" + Int(WorldData::SlotSellValue(d, level)))) {
                WorldData::SellTower(selSlot);
                CityChange("", false);
            }
            break;
        }
        case Sel::City: {
            const CityData* target = SelectedCity();
            // With no city behind the selection, the panel keeps just its close button, so the
            // player can still leave it.
            if (!target) break;
            const CityData& t = *target;
            const ClanData* clan = sim::ClanAt(t.clan);
            const std::string prefix = clan ? "[" + clan->tag + "] " : std::string();
            const bool same = t.clan == me->clan;
            // Protection of new captains is not tested for the player's own clan, so an ally is
            // labelled as an ally even when far weaker.
            const bool strong = !same && WorldData::TooStrongFor(*me, t);
            const int region = Regions::Of(t);
            const bool open = Regions::Unlocked(region);
            const bool shielded = now < t.shieldUntil;
            std::string line;
            // The info line and the button rank the reasons differently. For a new captain who is
            // also shielded, the line explains the protection while the button counts down the
            // shield. A locked region comes first in both.
            if (!open) {
                line = Regions::LockedText(region);
            } else if (strong) {
                line = "New captain \u00b7 protected from much stronger players for " + Span(t.newUntil - now);
            } else {
                line = fmt::Sub("Fortress Lv {0} \u00b7 {1} towers \u00b7 Power {2} (you: {3})",
                                {Int(t.hq), Int(t.TowerCount()), fmt::N0(t.Power()), fmt::N0(me->Power())});
            }
            Info(row.InfoUpTo(2, bar), "city_hq", prefix + t.name, line);
            const char* icon = !open ? "icon_lock" : (same || strong || shielded) ? "icon_shield" : "icon_attack";
            const std::string text = !open     ? std::string("Uncharted")
                                     : same     ? std::string("Ally")
                                     : shielded ? Ui::Clock(static_cast<float>(t.shieldUntil - now))
                                     : strong   ? std::string("New captain")
                                                : std::string("Attack");
            // Each condition that changes the label from Attack also disables the button. A new
            // reason for refusing an attack has to be added to the icon, the label and this test
            // together.
            if (Ui::IconBtn(row.Right(1), icon, text, open && !same && !shielded && !strong)) {
                // The world's own city: the battle shields it after a win.
                Select(Sel::None);
                ShowBattle(t);
                return;
            }
            break;
        }
        case Sel::Catch: {
            const ClanData* clan = sim::ClanAt(selClan);
            if (!clan) break;
            const bool recovering = clan->Recovering();
            const std::string line =
                recovering ? "Plundered \u00b7 back in " + Ui::Clock(static_cast<float>(clan->recoverUntil - now))
                           : fmt::Sub("Guardian {0}/{1}", {Int(num::CeilToInt(clan->catchHp)), fmt::Fixed(clan->catchMax, 0)});
            // The text gets the upper 62% of the row, and the reward preview starts at 64% and
            // takes the remaining 36%. Changing one height means changing the other.
            Rect info = row.InfoUpTo(2, bar);
            const float h = row.bh;
            info.height = 0.62f * h;
            Info(info, "catch", clan->isPlayers ? std::string("Our Catch") : Possessive(clan->name) + " Catch", line);
            // The player's own catch offers a look and no rally, and the break leaves out the
            // reward preview.
            if (clan->isPlayers) {
                if (Ui::IconBtn(row.Right(1), "icon_watch", "Look")) Watch(CatchPos(selClan));
                break;
            }
            // The preview scales fixed base amounts by the bonus. With a multiplier of 1.5 it
            // shows 4500 gold and 60 pearls.
            const float m = Bonuses::CatchRewardMultiplier();
            const float px = info.x + 0.6f * h, py = info.y + 0.64f * h, ph = 0.36f * h;
            const float x = Ui::IconValue(px, py, ph, "icon_gold", fmt::N0(static_cast<double>(m * 3000.0f)), Ui::Small());
            Ui::IconValue(x, py, ph, "icon_pearl", fmt::N0(static_cast<double>(m * 40.0f)), Ui::Small());
            // A rally of the player's clan, gathering or launched, blocks a new one and takes
            // precedence over the recovery wait on the label.
            const char* text = ours ? "Busy" : recovering ? "Wait" : "Rally";
            if (Ui::IconBtn(row.Right(1), "icon_rally", text, !ours && !recovering)) PlanRally(selClan);
            break;
        }
        case Sel::OpenSea: {
            const int region = Regions::At(selPlot.x, selPlot.y);
            const RegionDef& r = Regions::Def(region);
            // In a locked region the teleport button is not drawn at all, so the command can't be
            // reached from here.
            if (Regions::Unlocked(region)) {
                Info(row.InfoUpTo(2, bar), "icon_teleport", "Open sea \u00b7 " + std::string(r.name),
                     "Teleport your whole city here");
                const int cost = Bonuses::TeleportCost();
                if (CostBtn(row.Right(1), "icon_teleport", cost, s.gold >= cost, std::nullopt)) Teleport(selPlot);
            } else {
                Info(row.InfoUpTo(2, bar), "icon_lock", std::string(r.name) + " (uncharted)", Regions::LockedText(region));
            }
            break;
        }
        case Sel::Train: {
            float x = full.x + 0.25f * bar;
            // Splits the space left of the close button into three columns. The literal 3 has to
            // match UnitTypeCount, or the last column would run into the close button.
            const float cw = (row.right - full.x - 0.25f * bar - row.bw - row.gap) / 3.0f - row.gap;
            for (int i = 0; i < UnitTypeCount; ++i) {
                const UnitType type = static_cast<UnitType>(i);
                const float side = 0.8f * row.bh;
                Ui::Icon(Rect{x, row.y, side, side}, Defs::Enemy(type).art);
                Gui::Label(Rect{x, row.y + side, side, row.bh - side}, Int(Home(i)), Ui::Center());
                // Two buttons share what the ship icon and two gaps leave of the column. With bar
                // = 100 and a panel 1700 wide, the column is about 491 and each half would be 187,
                // so the cap of 138 applies.
                const float tw = std::min(row.bw, (cw - side - 2.0f * row.gap) / 2.0f);
                const int c = Bonuses::TrainCost(type);
                // TrainBtn takes the price of the whole batch, not of one ship. With a unit cost
                // of 20 the two buttons show 100 and 500.
                if (TrainBtn(Rect{x + side + row.gap, row.y, tw, row.bh}, 5, 5 * c)) Train(type, 5);
                if (TrainBtn(Rect{x + side + 2.0f * row.gap + tw, row.y, tw, row.bh}, 25, 25 * c)) Train(type, 25);
                x += cw + row.gap;
            }
            break;
        }
        // Returns because the place panel draws its own close button; a break would draw a second
        // one.
        case Sel::Npc: DrawNpcPanel(full, bar); return;
        case Sel::None: break;
    }
    if (Ui::IconBtn(row.Right(0), "icon_close", "")) Select(Sel::None);
}

// ---- Place panel ----

void WorldMap::DrawNpcPanel(const Rect& panel, float bar) {
    const Row row = Row::Of(panel, bar);
    // The same area as InfoUpTo(2): it leaves room for the action button and the close button.
    const Rect info{panel.x + 0.25f * bar, row.y, row.right - 2.0f * (row.bw + row.gap) - panel.x - 0.4f * bar, row.bh};
    const Rect action = row.Right(1);
    // Each way out of this method has to call this, except the attack, which has already cleared
    // the selection.
    const auto close = [&] {
        if (Ui::IconBtn(row.Right(0), "icon_close", "")) Select(Sel::None);
    };
    const NpcData* place = sim::NpcAt(selNpc);
    if (!place) {
        close();
        return;
    }
    const NpcData& p = *place;
    const WorldSave& s = *WorldData::S;
    const double now = WorldData::Now();
    const auto clock = [now](double until) { return Ui::Clock(static_cast<float>(until - now)); };
    const float bh = row.bh;
    const Rect shortInfo{info.x, info.y, info.width, 0.62f * bh};
    // The preview under a short info line: items one after the other.
    float px = info.x + 0.6f * bh;
    const float py = row.y + 0.64f * bh, ph = 0.36f * bh;
    // Captures px by reference and moves it past each item, so the order of the calls is the order
    // on screen.
    const auto preview = [&](std::string_view icon, const std::string& text) {
        px = Ui::IconValue(px, py, ph, icon, text, Ui::Small());
    };

    const int region = Regions::Of(p);
    // Tested before the kind of place, so a place in a locked region offers no action of any sort.
    if (!Regions::Unlocked(region)) {
        Info(info, "icon_lock", std::string(Regions::Def(region).name) + " (uncharted)",
             fmt::Sub("Reach Captain level {0} to sail here \u00b7 you're level {1}",
                      {Int(Regions::Def(region).captainLevel), Int(s.captainLevel)}));
        close();
        return;
    }

    switch (p.kind) {
        case NpcKind::PirateHideout: {
            if (!p.fort) break;
            const CityData& f = *p.fort;
            const std::string title = fmt::Sub("Pirate Hideout  Lv {0}", {Int(p.level)});
            // A hideout's rebuilding time is the shield on its fort, not the readyAt that the
            // island and the monsters use. The reset button takes the place of Attack meanwhile.
            if (now < f.shieldUntil) {
                Info(info, "icon_pirate", title, "Rebuilding \u00b7 back in " + clock(f.shieldUntil));
                DrawResetButton(action, selNpc);
            } else {
                Info(info, "icon_pirate", title, fmt::Sub("{0} towers \u00b7 DOUBLE loot", {Int(f.TowerCount())}));
                if (Ui::IconBtn(action, "icon_attack", "Attack")) {
                    // The world's own fort: a win leaves it in ruins while it rebuilds.
                    Select(Sel::None);
                    ShowBattle(f);
                    return;
                }
            }
            break;
        }
        case NpcKind::TreasureIsland: {
            // readyAt means the ships' return while exploring and the restocking time afterwards.
            // Both exploring cases are therefore tested before Away(), or a countdown could get
            // the wrong text.
            if (p.exploring && now >= p.readyAt) {
                Info(info, "island_treasure", "Expedition back!", "Your ships found treasure.");
                if (Ui::IconBtn(action, "icon_chest", "Collect")) {
                    CollectExpedition(selNpc, {action.x + row.bw / 2.0f, row.y + bh / 2.0f});
                }
            } else if (p.exploring) {
                Info(info, "island_treasure", "Exploring...", "Back with treasure in " + clock(p.readyAt));
            } else if (p.Away()) {
                Info(info, "island_looted", "Treasure Island", "Searched out \u00b7 restocks in " + clock(p.readyAt));
                DrawResetButton(action, selNpc);
            } else {
                Info(shortInfo, "island_treasure", "Treasure Island",
                     fmt::Sub("Send {0} ships for {1} \u00b7 they all come back",
                              {Int(ExpeditionShips), Ui::Clock(ExpeditionSeconds)}));
                // What an expedition of this island would bring at the captain's level.
                NpcData at = p;
                // Changes a local copy, so the island in the world keeps its own level. A captain
                // level below 1 counts as 1.
                at.level = std::max(1, s.captainLevel);
                preview("icon_gold", fmt::N0(IslandGold(at)));
                preview("icon_pearl", Int(IslandPearls(at)) + "+");
                // Ships of all types count towards the expedition together, and a total of exactly
                // ExpeditionShips is enough to enable the button.
                const int ships = std::accumulate(s.army.begin(), s.army.end(), 0);
                if (Ui::IconBtn(action, "icon_expedition", fmt::Sub("{0} ships", {Int(ExpeditionShips)}),
                                ships > ExpeditionShips - 1)) {
                    SendExpedition(selNpc);
                }
            }
            break;
        }
        case NpcKind::Leviathan: {
            const MonsterDef& d = Regions::MonsterOf(p);
            if (p.Away()) {
                Info(info, d.icon, "The " + std::string(d.name) + " (slain)", "Rises again, stronger, in " + clock(p.readyAt));
                DrawResetButton(action, selNpc);
                break;
            }
            std::string power(d.power);
            // A weakTo outside the unit types means no weakness, and the line then shows the power
            // alone. The same range test guards the table lookup for the damage preview below.
            if (d.weakTo >= 0 && d.weakTo < UnitTypeCount) {
                power = "weak to " + std::string(Defs::Enemies[static_cast<std::size_t>(d.weakTo)].name) + "s (" +
                        Lower(d.weakWhy) + ") \u00b7 " + power;
            }
            // Health is rounded up, so a monster with 0.3 left reads 1 and not 0 while it can
            // still be fought.
            Info(shortInfo, d.icon, fmt::Sub("{0}  Lv {1}", {d.name, Int(p.level)}),
                 fmt::Sub("Health {0}/{1} \u00b7 {2}",
                          {fmt::N0(num::CeilToInt(p.hp)), fmt::N0(static_cast<double>(p.hpMax)), power}));
            // One factor scales both rewards. With k = 1.5, a goldMul of 2 gives 4500 gold and a
            // pearlMul of 1 gives 9 pearls.
            const float k = Economy::BossLevelFactor(p.level) * Bonuses::BossRewardMultiplier();
            preview("icon_gold", fmt::N0(static_cast<double>(d.goldMul * k * 1500.0f)));
            preview("icon_pearl", fmt::N0(static_cast<double>(d.pearlMul * k * 6.0f)));
            if (d.weakTo >= 0 && d.weakTo < UnitTypeCount) {
                preview(Defs::Enemies[static_cast<std::size_t>(d.weakTo)].art, "x2 damage");
            }
            // A monster previews either a trophy or a relic chance, never both. The trophy text
            // changes at 10 trophies; the chance is a fraction, so 0.25 reads as 25%.
            if (d.trophy) {
                preview("icon_trophy", s.trophies < 10 ? "+5% gold" : "trophies maxed");
            } else {
                const int set = static_cast<int>(d.relics);
                preview(Relics::Icon(set, 0), fmt::Fixed(Relics::ChanceNow(set) * 100.0f, 0) + "% relic");
            }
            if (Ui::IconBtn(action, "icon_rally", ours ? "Busy" : "Rally", !ours)) PlanBossRally(selNpc);
            break;
        }
    }
    close();
}

// ---- Reset button ----

void WorldMap::DrawResetButton(const Rect& r, int i) {
    const NpcData* place = sim::NpcAt(i);
    if (!place) return;
    // Decides the label, the enabled state and the payment alike, in the order free, owned,
    // pearls. Keeping to this one answer makes the tap charge what the button showed.
    const BestResetChoice best = BestReset(place->kind);
    const auto spell = static_cast<std::size_t>(best.spell);
    const SpellDef& def = Shop::Spells[spell];
    const std::string text = best.free    ? std::string("Free reset")
                             : best.owned ? fmt::Sub("Reset ({0})", {Int(Shop::Owned(best.spell))})
                                          : fmt::Sub("Reset {0}", {Int(def.pearls)});
    const bool enabled = best.free || best.owned || PlayerWallet::Pearls() >= def.pearls;
    if (!Ui::IconBtn(r, def.icon, text, enabled)) return;
    if (best.free) {
        Shop::UseFree(best.spell);
    } else if (best.owned) {
        std::vector<int>& owned = WorldData::S->spells;
        // The count is lowered only when the entry exists and is above 0, so it can't go negative
        // or index past a shorter list.
        if (spell < owned.size() && owned[spell] > 0) owned[spell] -= 1;
    } else {
        PlayerWallet::SpendPearls(def.pearls);
    }
    // Comes after the payment. The text below uses def, which refers to the shop's table, and
    // place is not read again once the reset has run.
    ResetNpc(i);
    Juice::Float(std::string(def.name) + "!", r.center(), Color{0.6f, 0.95f, 1.0f, 1.0f}, 1.8f);
}

// ---- Rally panel ----

void WorldMap::DrawRallyPanel(const Rect& panel, float bar) {
    if (!ours) return;
    Ui::Panel(panel, Color{1.0f, 0.85f, 0.4f, 0.9f});
    const float y1 = panel.y + 0.08f * bar;
    const float h1 = 0.45f * bar;
    float x = panel.x + 0.25f * bar;
    x = Ui::IconValue(x, y1, h1, "icon_rally", "<b>" + TargetShort(*ours) + "</b>", Ui::Small());
    x = Ui::IconValue(x, y1, h1, "icon_watch", Ui::Clock(ours->gatherLeft), Ui::Small());
    for (int t = 0; t < UnitTypeCount; ++t) {
        x = Ui::IconValue(x, y1, h1, Defs::Enemies[static_cast<std::size_t>(t)].art, Int(ours->pool[static_cast<std::size_t>(t)]),
                          Ui::Small());
    }
    // Takes what is left of the row up to the inner right edge, since the width of the items
    // before it varies with their numbers.
    Gui::Label(Rect{x, y1, panel.x + 0.25f * bar + panel.width - 0.5f * bar - x, h1},
               ours->playerLeads ? std::string("You lead") : "Led by " + ours->leaderName, Ui::Small());

    // The leader has two more buttons, Launch and Cancel. With bar = 100 and a panel 1700 wide,
    // six buttons are about 267 wide each and four are 405.
    const int n = ours->playerLeads ? 6 : 4;
    const float bw = ((panel.width - 0.5f * bar) - 0.1f * bar * static_cast<float>(n - 1)) / static_cast<float>(n);
    const float step = bw + 0.1f * bar;
    const float yb = y1 + 0.5f * bar;
    const float bh = panel.y + panel.height - yb - 0.08f * bar;
    const auto at = [&](int k) { return Rect{panel.x + 0.25f * bar + static_cast<float>(k) * step, yb, bw, bh}; };

    for (int t = 0; t < UnitTypeCount; ++t) {
        const int home = Home(t);
        if (Ui::IconBtn(at(t), Defs::Enemies[static_cast<std::size_t>(t)].art, fmt::Sub("+10  ({0})", {Int(home)}), home > 0)) {
            Donate(static_cast<UnitType>(t), 10);
            // Donating can end the rally, and the next pass of the loop as well as the code below
            // read through ours.
            if (!ours) return;
        }
    }
    // Sits in the slot right after the three ship types. The sum names types 0 to 2 one by one, so
    // a further type would need both changed.
    if (Ui::IconBtn(at(3), "icon_train", "Send all", Home(0) + Home(1) + Home(2) > 0)) {
        // Only the types with ships at home: a refusal for an empty type
        // would replace the news of the ships that did go.
        for (int t = 0; t < UnitTypeCount && ours; ++t) {
            if (Home(t) > 0) Donate(static_cast<UnitType>(t), Home(t));
        }
        if (!ours) return;
    }
    // Clan members who don't lead stop here, which matches the four slots counted above.
    if (!ours->playerLeads) return;
    if (Ui::IconBtn(at(4), "icon_attack", "Launch!", ours->Total() > 0)) {
        Launch(ours.get());
        // After a launch the rally is either gone or under way, so Cancel must not be offered in
        // the same event.
        if (!ours || ours->launched) return;
    }
    // Stays last because nothing after it reads ours.
    if (Ui::IconBtn(at(5), "icon_close", "Cancel")) CancelRally();
}

// ---- Training button ----

bool WorldMap::TrainBtn(const Rect& r, int n, int cost) {
    // cost is the total for n ships. The caller does the training when this returns true.
    const int gold = WorldData::S->gold;
    const bool clicked =
        Ui::Btn(r, fmt::Sub("<size={0}><b>+{1}</b></size>\n\n", {Int(num::RoundToInt(0.34f * Ui::Bar())), Int(n)}), gold >= cost);
    const std::string price = fmt::N0(cost);
    const float tw = Ui::Small().CalcSize(price).x;
    const float i = 0.26f * r.height;
    // Centres the coin and the price as one group. For a button 120 high, the coin is 31.2 in size
    // and starts 76.8 below the top.
    const float ix = r.x + r.width / 2.0f - (i + tw) / 2.0f;
    const float iy = r.y + r.height - i - 0.1f * r.height;
    Ui::Icon(Rect{ix, iy, i, i}, "icon_gold", gold < cost ? 0.4f : 1.0f);
    Gui::Label(Rect{ix + i + 2.0f, iy, tw + 4.0f, i}, price, Ui::Small());
    return clicked;
}

// ---- Banners ----

namespace {

// One banner row under the top bar; true when its watch button was tapped.
bool PirateRow(float bar, float& y, float x, float w, Color edge, const std::string& text) {
    // y comes in as the bottom of what is above and leaves as the bottom of this row. With bar =
    // 100 and y = 200, the row starts at 208 and y becomes 273.
    const float top = y + 0.08f * bar;
    Ui::Panel(Rect{x, top, w, 0.65f * bar}, edge);
    Ui::Icon(Rect{x + 0.1f * bar, top + 0.05f * bar, 0.55f * bar, 0.55f * bar}, "icon_pirate");
    // The text ends 0.95 bar before the row's right edge and the watch button starts at 0.85 bar,
    // which keeps 0.1 bar between them.
    Gui::Label(Rect{x + 0.75f * bar, top, w - 1.7f * bar, 0.65f * bar}, text, Ui::Warn());
    const bool watch = Ui::IconBtn(Rect{x + w - 0.85f * bar, top + 0.04f * bar, 0.78f * bar, 0.57f * bar}, "icon_watch", "");
    y = top + 0.65f * bar;
    return watch;
}

}  // namespace

float WorldMap::DrawPirateBanner(float bar, float y, float x, float w) {
    // Without a pirate rally the harbour fight gets the banner, and with neither y comes back
    // unchanged so that no space is taken.
    if (!pirates) return HarbourFighting() ? DrawHarborBanner(bar, y, x, w) : y;
    const Rally& r = *pirates;
    const std::string text =
        r.launched ? fmt::Sub("Pirates raiding your city!  {0} left, {1} sunk",
                              {Int(static_cast<long long>(r.queue.size()) + r.alive), Int(r.sunk)})
                   : "Pirates attack in " + Ui::Clock(r.gatherLeft) + "!";
    if (PirateRow(bar, y, x, w, Color{0.9f, 0.2f, 0.2f, 0.95f}, text)) {
        // During a harbour fight the tap opens that view; otherwise it moves the map to the
        // player's city, if there is one.
        if (HarbourFighting()) {
            App::I->WatchHarbor();
        } else if (const CityData* me = WorldData::Player()) {
            Watch(CityPos(*me));
        }
    }
    return y;
}

float WorldMap::DrawHarborBanner(float bar, float y, float x, float w) {
    // The row is the first operand so that it is drawn, and y moved on, even without an App
    // instance; the second guards the call.
    if (PirateRow(bar, y, x, w, Color{0.9f, 0.45f, 0.2f, 0.95f}, "Pirates in your harbor!") && App::I) App::I->WatchHarbor();
    return y;
}

}  // namespace qv
