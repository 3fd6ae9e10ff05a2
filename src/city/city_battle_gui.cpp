// The city battle's GUI pass: the header with the Fortress bar, the
// fighting counters, the deploy panel and the results panel. Rects are GUI
// pixels with y down; bar is Ui::Bar.
#include <algorithm>

#include "app/ads.h"
#include "app/app.h"
#include "app/juice.h"
#include "app/ui.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "city/city_draw.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "world/player_wallet.h"
#include "world/world_data.h"

namespace qv {
namespace {

using citydraw::ScreenH;
using citydraw::ScreenW;

std::string Num(int v) { return std::to_string(v); }

// Reads as zero when no save is loaded, when the army list is shorter than t or when the stored
// count is negative, so DrawDeploy can use the result as an upper limit without checks of its own.
int ArmyAt(std::size_t t) {
    const WorldSave* s = WorldData::S.get();
    return s && t < s->army.size() ? std::max(0, s->army[t]) : 0;
}

// Handles that no longer resolve to a ship are skipped, so this can be less than the length of the
// list. A null field, as when BuildScene found no target, counts as zero.
int Afloat(const SeaField* field) {
    if (!field) return 0;
    int n = 0;
    for (const Handle<Enemy>& e : field->Enemies()) n += e.Get() ? 1 : 0;
    return n;
}

// Adds exactly three entries by hand. DrawDeploy also leaves room for three rows, so a change of
// UnitTypeCount needs both places changed.
int Sum(const std::array<int, UnitTypeCount>& a) { return a[0] + a[1] + a[2]; }

// Back to the world map, through the app when there is one.
void ToWorld(CityBattle& battle, std::string_view announce, bool over) {
    // Without an App the battle has to close itself. With one, over chooses the way out: true
    // hands announce to BattleOver, false only shows the world and drops announce.
    if (!App::I) {
        battle.Watch(false);
        battle.Hide();
        return;
    }
    if (over) {
        App::I->BattleOver(announce);
    } else {
        App::I->ShowWorld();
    }
}

}  // namespace

// Draws the battle from its current fields and acts on a click in the same call, so a button can
// change the phase or the scene halfway through a pass. Edit mode replaces the whole display; the
// other modes get the header first and then the one panel that belongs to the phase.
void CityBattle::OnGui() {
    if (!visible) return;
    Ui::Begin();
    const float bar = Ui::Bar();
    if (mode == Mode::Edit) {
        DrawEditor(bar);
        return;
    }
    DrawHeader(bar);
    if (phase == Phase::Fighting) {
        const Rect r{ScreenW() - 2.6f * bar, 0.06f * bar, 2.3f * bar, 0.78f * bar};
        if (mode == Mode::Attack) {
            // The pass goes on after Finish, so the switch below draws the panel for whatever
            // phase Finish leaves behind.
            if (Ui::IconBtn(r, "icon_back", "Retreat")) Finish(false);
        } else if (Ui::IconBtn(r, "icon_back", "Map")) {
            // Leaving a defence for the map does not end the battle, so over is false. The pass
            // stops here because ToWorld may already have hidden the battle.
            ToWorld(*this, {}, false);
            return;
        }
    }
    switch (phase) {
        case Phase::Fighting: DrawCounters(bar); break;
        case Phase::Deploy: DrawDeploy(bar); break;
        case Phase::Done: DrawResults(bar); break;
    }
}

void CityBattle::DrawHeader(float bar) {
    const float w = ScreenW();
    const float hb = 0.9f * bar;
    Ui::Panel({0.0f, 0.0f, w, hb});
    // A defence shows no Fortress bar, so it returns before a target is looked up.
    if (mode == Mode::Defend) {
        Ui::IconValue(0.3f * bar, 0.1f * hb, 0.8f * hb, "icon_pirate", "<b>Pirates in your harbor!</b>", Ui::Label());
        return;
    }
    const CityData* t = Target();
    std::string title = "<b>" + (t ? t->name : std::string()) + "</b>";
    // The clan index is tested at both ends before the lookup. A negative clan or one past the end
    // of the list just leaves the tag out of the title.
    if (t && t->clan >= 0 && WorldData::S && t->clan < static_cast<int>(WorldData::S->clans.size())) {
        title += " [" + WorldData::S->clans[static_cast<std::size_t>(t->clan)].tag + "]";
    }
    Ui::IconValue(0.3f * bar, 0.1f * hb, 0.8f * hb, t && t->clan == -2 ? "icon_pirate" : "icon_attack", title, Ui::Label());
    const Rect hpBar{0.47f * w, 0.28f * bar, 0.25f * w, 0.34f * bar};
    // A maximum of zero gives an empty bar instead of a division by zero.
    Ui::Bar01(hpBar, hqMax > 0.0f ? hqHp / hqMax : 0.0f, Color{1.0f, 0.45f, 0.35f, 1.0f});
    // Health is rounded up, so a Fortress with 0.4 points left still reads 1, and 0 appears only
    // when nothing is left. Overkill is cut off first: -12 reads 0.
    Gui::Label(hpBar, fmt::Sub("{0}/{1}", {Num(num::CeilToInt(std::max(hqHp, 0.0f))), Num(num::RoundToInt(hqMax))}), Ui::Center());
    Ui::Icon({0.47f * w - 0.75f * bar, 0.1f * bar, 0.65f * bar, 0.65f * bar}, "city_hq");
}

// The counters form a chain: IconValue returns the x where the next one continues, so a longer
// number pushes its neighbours to the right instead of overlapping them.
void CityBattle::DrawCounters(float bar) {
    const float y = ScreenH() - 0.7f * bar + 0.07f * bar;
    const float h = 0.56f * bar;
    float x = ScreenW() / 2.0f - 4.6f * bar;
    const int queued = static_cast<int>(queue.size());
    const int afloat = Afloat(field.get());
    if (mode == Mode::Attack) {
        const float gap = 0.4f * bar;
        x = Ui::IconValue(x, y, h, "icon_rally", Num(queued), Ui::Label()) + gap;
        x = Ui::IconValue(x, y, h, "boat", Num(afloat), Ui::Label()) + gap;
        x = Ui::IconValue(x, y, h, "icon_close", Num(Sum(lost)), Ui::Label()) + gap;
        Ui::IconValue(x, y, h, "city_hq", Num(Sum(returned)), Ui::Label());
    } else {
        const float gap = 0.5f * bar;
        // Ships still queued and ships already on the water are counted together: 7 queued and 3
        // afloat read as 10 coming.
        x = Ui::IconValue(x, y, h, "icon_pirate", Num(queued + afloat) + " coming", Ui::Label()) + gap;
        x = Ui::IconValue(x, y, h, "icon_close", Num(defSunk) + " sunk", Ui::Label()) + gap;
        Ui::IconValue(x, y, h, "icon_gold", "-" + Num(defStolen), Ui::Label());
    }
}

// Shows the target's defences, one row per unit type for count and gate, then the attack and map
// buttons. The choices live in send and gateFor, which outlast the pass.
void CityBattle::DrawDeploy(float bar) {
    const float w = ScreenW();
    const float h = ScreenH();
    const float pw = std::min(0.94f * w, 13.0f * bar);
    const float x = (w - pw) / 2.0f;
    // The panel height of 3.9 bars and the gap of 0.15 add up to the 4.05 bars that FitCamera
    // keeps free in the Deploy phase. Change them together, or the panel will cover the board.
    const float y = h - 3.9f * bar - 0.15f * bar;
    Ui::Panel({x, y, pw, 3.9f * bar});
    const CityData* t = Target();
    if (!t) return;

    // The defences, before the attacker commits.
    const float y1 = y + 0.15f * bar;
    float cx = Ui::IconValue(x + 0.3f * bar, y1, 0.5f * bar, "city_hq", "Lv " + Num(HqLevel(*t)), Ui::Small());
    // Limited by the stored list as well as by SlotCount, so a short list is not read past its
    // end.
    const int slots = std::min<int>(CityData::SlotCount, static_cast<int>(t->slotType.size()));
    for (int i = 0; i < slots; ++i) {
        const int type = t->slotType[static_cast<std::size_t>(i)];
        if (!IsTowerType(type)) continue;
        Ui::Icon({cx, y1 + 0.05f * bar, 0.4f * bar, 0.4f * bar}, Defs::Tower(static_cast<TowerType>(type)).TurretArt());
        cx += 0.45f * bar;
    }
    // usable_ dates from the last BuildScene, so its indices are checked against the harbour's
    // present size. Pieces that BuildScene rejected are not listed here either.
    std::vector<HarborPiece> layout;
    for (int k : usable_) {
        if (k < static_cast<int>(t->harbor.size())) layout.push_back(t->harbor[static_cast<std::size_t>(k)]);
    }
    cx = Ui::IconValue(cx + 0.2f * bar, y1, 0.5f * bar, "reef", Num(Harbor::Reefs(layout)), Ui::Small());
    cx += 0.15f * bar;
    for (const HarborPiece& p : layout) {
        // Reefs were already shown as one total, so only the other pieces get an icon each.
        if (p.type == static_cast<int>(TowerType::Reef)) continue;
        Ui::Icon({cx, y1 + 0.05f * bar, 0.4f * bar, 0.4f * bar}, Defs::Tower(static_cast<TowerType>(p.type)).TurretArt());
        cx += 0.45f * bar;
    }

    const float bh = 0.55f * bar;
    // Four count buttons at a pitch of 1.05 widths end 4.15 widths from bx. The gate button starts
    // at 4.3 and takes the rest of the row up to the margin.
    const float bw = 0.095f * pw;
    const float bx = x + 0.3f * bar + 0.27f * pw;
    const int small = num::RoundToInt(0.2f * bar);
    bool rebuild = false;
    for (std::size_t ti = 0; ti < static_cast<std::size_t>(UnitTypeCount); ++ti) {
        const UnitType type = static_cast<UnitType>(ti);
        const float ry = y1 + 0.6f * bar + 0.65f * bar * static_cast<float>(ti);
        const int army = ArmyAt(ti);
        // Clamped on every pass, because the army may have shrunk since the number was chosen. The
        // buttons below rely on send starting within 0 and army.
        send[ti] = std::clamp(send[ti], 0, army);
        Ui::Icon({x + 0.3f * bar, ry, 0.6f * bar, 0.6f * bar}, Defs::Enemy(type).art);
        Gui::Label({x + 0.99f * bar, ry, 0.2f * pw, 0.6f * bar},
                   fmt::Sub("<b>{0}</b> <size={1}>/ {2}</size>", {Num(send[ti]), Num(small), Num(army)}), Ui::Label());
        auto at = [&](float k) { return Rect{bx + k * 1.05f * bw, ry, bw, bh}; };
        if (Ui::Btn(at(0), "0")) send[ti] = 0;
        if (Ui::Btn(at(1), "<b>-10</b>")) send[ti] = std::max(send[ti] - 10, 0);
        // The step stops at the army: 45 of 48 becomes 48, not 55.
        if (Ui::Btn(at(2), "<b>+10</b>")) send[ti] = std::min(send[ti] + 10, army);
        if (Ui::Btn(at(3), "All")) send[ti] = army;
        const float gx = bx + 4.3f * bw;
        // An index outside GateNames, -1 included, reads as all gates, so the name lookup stays in
        // range.
        const std::string gate = gateFor[ti] < 0 || gateFor[ti] >= static_cast<int>(Harbor::GateNames.size())
                                     ? std::string("All gates")
                                     : std::string(Harbor::GateNames[static_cast<std::size_t>(gateFor[ti])]) + " gate";
        if (Ui::Btn({gx, ry, x + pw - 0.3f * bar - gx, bh}, gate)) {
            // Each click moves on one gate: -1, 0, 1, 2, 3 and back to -1. The scene is only
            // marked for rebuilding here, since BuildScene replaces the field and usable_ while
            // the panel is still being drawn.
            gateFor[ti] = gateFor[ti] < 3 ? gateFor[ti] + 1 : -1;
            rebuild = true;
        }
    }

    // Below the defence line and three rows of 0.65 bar, this lands 2.75 bars under the panel's
    // top. The buttons then end at 3.55 of the 3.9 bars.
    const float y2 = y1 + 0.6f * bar + 3.0f * 0.65f * bar + 0.05f * bar;
    const float hw = (pw - 0.9f * bar) / 2.0f;
    // Summed after the rows, so a count changed in this pass already shows on the attack button
    // and decides whether it is enabled.
    const int n = Sum(send);
    if (Ui::IconBtn({x + 0.3f * bar, y2, hw, 0.8f * bar}, "icon_attack", n < 1 ? std::string("Pick ships") : "Attack  (" + Num(n) + ")",
                    n > 0, std::string_view("btn_attack"))) {
        Launch();
        return;
    }
    if (Ui::IconBtn({x + 0.3f * bar + hw + 0.3f * bar, y2, hw, 0.8f * bar}, "icon_back", "Map")) {
        // Called off before anything happened: nothing to save.
        ToWorld(*this, {}, true);
        return;
    }
    // Reached only when the player stays on this panel. The rebuild lights the newly chosen gate
    // lanes.
    if (rebuild) BuildScene();
}

void CityBattle::DrawResults(float bar) {
    const float w = ScreenW();
    const float h = ScreenH();
    const float rw = std::min(0.8f * w, 11.0f * bar);
    const float rh = 4.2f * bar;
    const float x = (w - rw) / 2.0f;
    const float y = (h - rh) / 2.0f;
    Ui::Panel({x, y, rw, rh});
    Gui::Label({x + 0.4f * bar, y + 0.2f * bar, rw - 0.8f * bar, rh - 1.3f * bar}, resultText, Ui::Center());
    const float by = y + rh - 1.05f * bar;
    const float bh = 0.9f * bar;

    if (mode == Mode::Defend) {
        if (Ui::IconBtn({x + 0.25f * rw, by, 0.5f * rw, bh}, "icon_back", "Map")) {
            ToWorld(*this, {}, false);
            Hide();
        }
        return;
    }
    // The advert is offered only for a win of gold that has not been doubled, and not while
    // another advert is playing. Pearls alone do not bring up the offer.
    const bool offer = lootGold > 0 && !lootDoubled && Ads::Enabled() && !Juice::AdPlaying();
    // Only the first line of the result is announced on the map. With no line break, find gives
    // npos and substr takes the whole text.
    const std::string first = resultText.substr(0, resultText.find('\n'));
    if (!offer) {
        if (Ui::IconBtn({x + 0.25f * rw, by, 0.5f * rw, bh}, "icon_back", "Map")) ToWorld(*this, first, true);
        return;
    }
    if (Ui::IconBtn({x + 0.06f * rw, by, 0.42f * rw, bh}, "icon_back", "Map")) {
        ToWorld(*this, first, true);
        return;
    }
    if (Ui::IconBtn({x + 0.52f * rw, by, 0.42f * rw, bh}, "icon_ad", "Watch ad: double loot")) {
        // Set before the advert starts, so the next pass no longer draws the offer and it cannot
        // be taken twice.
        lootDoubled = true;
        // The amounts are fixed now: a later battle may have changed lootGold by the time the advert pays.
        const int gold = lootGold;
        const int pearls = lootPearls;
        // The callback captures two numbers and nothing of the battle, so it can run after the
        // battle has changed or closed. The save is looked up when it runs, for the same reason.
        Ads::ShowRewarded([gold, pearls] {
            if (WorldSave* s = WorldData::S.get()) s->gold += gold;
            PlayerWallet::AddPearls(pearls);
            Juice::Reward({ScreenW() / 2.0f, 0.4f * ScreenH()}, gold, pearls);
            WorldData::Save();
        });
    }
}

}  // namespace qv
