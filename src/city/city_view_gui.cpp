// The city view's GUI pass: a name tag under each building, the top bar with
// the wallet, the city's name and the way back to the map, the message line,
// then the research panel, the ship panel or the bottom panel for the current
// selection. Every pressed button acts at once through the city actions,
// which check prices and save. Rects are GUI pixels (origin top-left, y down).
#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/juice.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/balance.h"
#include "battle/defs.h"
#include "battle/fx.h"
#include "city/city_draw.h"
#include "city/city_view.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

constexpr Color kMessageEdge{1.0f, 0.85f, 0.4f, 0.8f};
constexpr Color kBuiltLabel{1.0f, 0.95f, 0.75f, 1.0f};
constexpr Color kUnbuiltLabel{0.8f, 0.85f, 0.9f, 1.0f};
constexpr Color kUpgradeRing{1.0f, 0.85f, 0.3f, 0.9f};
constexpr Color kUpgradeFloat{0.6f, 1.0f, 0.7f, 1.0f};
// Opens a colour tag that the user of this text must close after the next level's effect.
constexpr std::string_view kArrow = "  \xE2\x86\x92  <color=#9ff7c8>";

using citydraw::ScreenH;
using citydraw::ScreenW;

// Without a save the purse counts as empty, so priced buttons are greyed out.
int Gold() { return CityView::S() ? CityView::S()->gold : 0; }
bool Affords(int gold, int pearls) { return Gold() >= gold && PlayerWallet::Pearls() >= pearls; }

// The bottom panel's geometry, shared by every selection but None.
struct Bottom {
    // Pixel measures: bar is the base unit, pw and ph the panel's size, x and y its top-left
    // corner, by and bh the buttons' top and height, bw their width, gap the space between them,
    // rx the right edge of the button row.
    float bar, ph, pw, x, y, by, bh, bw, gap, rx;

    // Each value builds on earlier ones, so the order matters. With bar 40 on a 1000 x 600 screen:
    // ph 60, pw min(960, 600) = 600, x 200, y 536, by 542, bh 48, bw 55.2, gap 4, rx 790.
    explicit Bottom(float b) : bar(b) {
        ph = 1.5f * bar;
        pw = std::min(0.96f * ScreenW(), 15.0f * bar);
        x = (ScreenW() - pw) / 2.0f;
        y = ScreenH() - ph - 0.1f * bar;
        by = y + 0.15f * bar;
        bh = ph - 0.3f * bar;
        bw = 1.15f * bh;
        gap = 0.1f * bar;
        rx = x + pw - 0.25f * bar;
    }
    Rect Panel() const { return {x, y, pw, ph}; }
    // Button slot i counted from the right (0 is the rightmost).
    Rect Right(int i) const {
        // With rx 790, bw 55.2 and gap 4, button 0 starts at 734.8 and button 1 at 675.6.
        return {rx - bw * static_cast<float>(i + 1) - gap * static_cast<float>(i), by, bw, bh};
    }
    // The info area left of n button slots.
    Rect InfoUpTo(int n) const { return {x + 0.25f * bar, by, rx - (bw + gap) * static_cast<float>(n) - x - 0.4f * bar, bh}; }
};

// Drawn disabled in the upgrade button's place, so the row keeps its layout at the top level.
bool MaxBtn(const Rect& r) { return Ui::IconBtn(r, "icon_upgrade", "Max", false); }
bool CloseBtn(const Rect& r) { return Ui::IconBtn(r, "icon_close", "", true); }

}  // namespace

// Screen points count y upwards and the GUI downwards: on a 600 pixel high screen, y 150 becomes
// 450. Without a camera the result is (0, 0).
Vec2 CityView::GuiPointOf(Vec3 world) const {
    const Camera* c = cam.Get();
    if (!c) return {};
    const Vec3 p = c->WorldToScreenPoint(world);
    return {p.x, ScreenH() - p.y};
}

// The labels are drawn first so that the bars and panels lie over them. Only one of the three
// lower parts is drawn per pass, and research wins if both panel flags are set.
void CityView::OnGui() {
    Ui::Begin();
    const float bar = Ui::Bar();
    DrawLabels(bar);
    bool left = false;
    DrawTopBarAndMessage(bar, left);
    // The Map button has switched the screen, which hides this view and destroys its scene, so the
    // rest of the pass must not run.
    if (left) return;
    if (researchOpen) DrawResearch(bar);
    else if (shipsOpen) DrawShips(bar);
    else DrawBottom(bar);
}

void CityView::DrawLabels(float bar) {
    const WorldSave* s = S();
    for (int i = 0; i < BuildingTypeCount; ++i) {
        const auto t = static_cast<BuildingType>(i);
        // The tag starts BuildingReach (1.045 units) below the building's spot, just under the 1.9
        // unit picture, whose half height is 0.95.
        const Vec2 p = GuiPointOf(BuildingPos(t) + Vec3{0.0f, -BuildingReach, 0.0f});
        const int level = s && i < static_cast<int>(s->buildings.size()) ? s->buildings[static_cast<std::size_t>(i)] : 0;
        const BuildingDef def = Bonuses::Building(t);
        const std::string text = level <= 0 ? std::string(def.name) + "  <i>build</i>"
                                            : fmt::Sub("{0}  <b>Lv {1}</b>", {def.name, std::to_string(level)});
        // The dark plate fits the text plus a margin, while the label itself gets a fixed 4 bars;
        // both are centred on p.x, so they line up whatever the name's length.
        const float w = Ui::Small().CalcSize(text).x + 0.3f * bar;
        // Gui::color is shared by all GUI drawing, so it is put back after the plate; otherwise
        // the text and everything later would be darkened.
        const Color saved = Gui::color;
        Gui::color = Color{0.0f, 0.0f, 0.0f, 0.55f};
        Gui::DrawTexture(Rect{p.x - w / 2.0f, p.y, w, 0.38f * bar}, Texture::White());
        Gui::color = saved;
        // A local copy, so the alignment and colour set below stay with this label.
        GuiStyle style = Ui::Small();
        style.alignment = TextAnchor::MiddleCenter;
        style.wordWrap = false;
        style.normal.textColor = level >= 1 ? kBuiltLabel : kUnbuiltLabel;
        Gui::Label(Rect{p.x - 2.0f * bar, p.y, 4.0f * bar, 0.38f * bar}, text, style);
    }
}

void CityView::DrawTopBarAndMessage(float bar, bool& left) {
    const float W = ScreenW();
    const float h = 0.85f * bar;
    Ui::Panel(Rect{0.0f, 0.0f, W, h});
    bool portrait = false;  // the captain's portrait does nothing here
    // The wallet returns where it ends, and the city's name fills the room from there to the Map
    // button.
    const float x = WorldMap::DrawWallet(bar, h, portrait);
    const CityData* me = WorldData::Player();
    Gui::Label(Rect{x, 0.0f, W - x - 1.8f * bar, h}, "<b>" + (me ? me->name : std::string()) + "</b>", Ui::Title());
    if (Ui::IconBtn(Rect{W - 1.6f * bar, 0.05f * bar, 1.45f * bar, 0.75f * bar}, "icon_back", "Map", true, "btn_back")) {
        if (App::I) App::I->ShowWorld();
        left = true;
        return;
    }
    // An expired message is just no longer drawn; its text stays until the next Say.
    if (Time::UnscaledTime() < messageUntil) {
        const float mw = std::min(0.8f * W, 11.0f * bar);
        const Rect r{(W - mw) / 2.0f, bar, mw, 0.7f * bar};
        Ui::Panel(r, kMessageEdge);
        Gui::Label(r, message, Ui::Center());
    }
}

void CityView::PriceLine(float centreX, float top, float s, int gold, int pearls, float alpha, float maxWidth) {
    const std::string g = fmt::N0(gold);
    const std::string p = std::to_string(pearls);
    GuiStyle style = Ui::Small();
    float fg = style.CalcSize(g).x;
    float fp = style.CalcSize(p).x;
    // Two icons of width s, a gap of 0.6 s between the pairs, and both texts. With s 20 and texts
    // of 50 and 10 this is 52 + 60 = 112.
    const float line = 2.6f * s + fg + fp;
    if (line > maxWidth && line > 0.0f) {
        // A long price on a narrow button would run under the next button:
        // icons and text shrink together until the line fits, its bottom kept.
        const float bottom = top + s;
        const float icon = s;
        // For a line of 112 in a room of 84, f is 0.75, so icons of 20 become 15 and a font of 16
        // becomes 12. The default maxWidth is infinite and never gets here.
        const float f = maxWidth / line;
        s *= f;
        style.fontSize = std::max(8, static_cast<int>(static_cast<float>(style.fontSize) * f));
        fg = style.CalcSize(g).x;
        fp = style.CalcSize(p).x;
        // Text width need not shrink exactly with the font size, so the line is measured again at
        // each smaller size until it fits or the font reaches 8.
        while (style.fontSize > 8 && 2.6f * s + fg + fp > maxWidth) {
            --style.fontSize;
            fg = style.CalcSize(g).x;
            fp = style.CalcSize(p).x;
        }
        // At the smallest font the icons give up what room is still missing.
        s = std::max(0.4f * icon, std::min(s, (maxWidth - fg - fp) / 2.6f));
        // The icon size may have changed again, so top is set from the kept bottom. Icons don't go
        // below 0.4 of their first size, and that floor wins over maxWidth.
        top = bottom - s;
    }
    const float x0 = centreX - (0.6f * s + 2.0f * s + fg + fp) / 2.0f;
    Ui::Icon(Rect{x0, top, s, s}, "icon_gold", alpha);
    Gui::Label(Rect{x0 + s, top, fg + 4.0f, s}, g, style);
    // The same 0.6 s gap that the line width counts; the 4 extra pixels in the label rects are
    // slack and are not part of it.
    const float px = x0 + s + fg + 0.6f * s;
    Ui::Icon(Rect{px, top, s, s}, "icon_pearl", alpha);
    Gui::Label(Rect{px + s, top, fp + 4.0f, s}, p, style);
}

bool CityView::PriceBtn(const Rect& r, std::string_view icon, int gold, int pearls, bool enabled,
                        std::optional<std::string_view> markAs) {
    if (markAs) Ui::Mark(*markAs, r);
    // The button is drawn first with no text of its own, and the icon and price go on top. For a
    // height of 100 the icon covers 5 to 53 and the price 64 to 94.
    const bool pressed = Ui::Btn(r, "", enabled);
    const float alpha = enabled ? 1.0f : 0.4f;
    const float i = 0.48f * r.height;
    Ui::Icon(Rect{r.center().x - i / 2.0f, r.y + 0.05f * r.height, i, i}, icon, alpha);
    const float s = 0.3f * r.height;
    PriceLine(r.center().x, r.yMax() - s - 0.06f * r.height, s, gold, pearls, alpha, r.width - 6.0f);
    return pressed;
}

void CityView::DrawBottom(float bar) {
    switch (sel) {
        case Sel::None: DrawNone(bar); break;
        case Sel::Building: DrawBuilding(bar); break;
        case Sel::Fortress: DrawFortress(bar); break;
        case Sel::Slot:
            // The range check and the SlotTower test are what DrawBuiltSlot relies on, since it
            // reads the tower without checking again.
            if (selSlot < 0 || selSlot >= CityData::SlotCount) DrawNone(bar);
            else if (SlotTower(selSlot)) DrawBuiltSlot(bar);
            else DrawEmptySlot(bar);
            break;
    }
}

void CityView::DrawNone(float bar) {
    // Only the vertical measures and the button size come from Bottom. This panel is narrower, at
    // most 11.5 bars, so it works out its own x and right edge and can't use Right or InfoUpTo.
    const Bottom b(bar);
    const float pn = std::min(0.9f * ScreenW(), 11.5f * bar);
    const float x = (ScreenW() - pn) / 2.0f;
    const float rx = x + pn - 0.25f * bar;
    Ui::Panel(Rect{x, b.y, pn, b.ph});
    WorldMap::Info(Rect{x + 0.25f * bar, b.by, pn - 2.0f * b.bw - b.gap - 0.7f * bar, b.bh}, "icon_city", "Your island",
                   "Tap a building to upgrade it. Drag a tower to move it.");
    const Rect r0{rx - b.bw, b.by, b.bw, b.bh};
    const Rect r1{rx - 2.0f * b.bw - b.gap, b.by, b.bw, b.bh};
    if (Ui::IconBtn(r0, "icon_research", "Research", Bonuses::Level(BuildingType::Admiralty) > 0)) researchOpen = true;
    // Switching to the harbour hides this view, so this stays the last step of the pass.
    if (Ui::IconBtn(r1, "reef", "Harbor", true, "btn_harbor")) {
        if (App::I) App::I->ShowHarbor();
    }
}

void CityView::DrawBuilding(float bar) {
    const Bottom b(bar);
    Ui::Panel(b.Panel());
    const BuildingType t = selBuilding;
    const BuildingDef def = Bonuses::Building(t);
    // The clamp keeps the level inside what Effect and the cost functions are asked for below,
    // whatever the stored value is.
    const int level = std::clamp(Bonuses::Level(t), 0, Bonuses::MaxBuildingLevel);
    // Shipyard and Admiralty have an extra button for their panel. The upgrade button takes slot n
    // - 1, so it moves from 1 to 2 and leaves slot 1 free; slot 0 is the close button.
    const bool twoButtons = t == BuildingType::Shipyard || t == BuildingType::Admiralty;
    const int n = twoButtons ? 3 : 2;

    std::string effect;
    // An unbuilt building has no present effect, so only that of level 1 is shown; the top level
    // has no next effect and shows its own alone.
    if (level <= 0) effect = "not built yet" + std::string(kArrow) + def.Effect(1) + "</color>";
    else if (level < Bonuses::MaxBuildingLevel) effect = def.Effect(level) + std::string(kArrow) + def.Effect(level + 1) + "</color>";
    else effect = def.Effect(Bonuses::MaxBuildingLevel);
    WorldMap::Info(b.InfoUpTo(n), def.icon,
                   fmt::Sub("{0}  Lv {1}/{2}", {def.name, std::to_string(level), std::to_string(Bonuses::MaxBuildingLevel)}),
                   effect);

    const Rect up = b.Right(n - 1);
    if (level >= Bonuses::MaxBuildingLevel) {
        MaxBtn(up);
    } else {
        // Costs are asked for with the current level, so level 0 gives the price of building it.
        // Affords only greys the button; UpgradeBuilding decides and returns a text when it
        // refuses.
        const int gold = def.GoldCost(level);
        const int pearls = def.PearlCost(level);
        if (PriceBtn(up, level == 0 ? "icon_city" : "icon_upgrade", gold, pearls, Affords(gold, pearls))) {
            const std::string r = WorldData::UpgradeBuilding(t);
            if (!r.empty()) {
                Say(r);
            } else {
                Sound::Play(Sfx::Upgrade, 0.7f);
                Fx::Spawn(BuildingPos(t), "fx_ring", Shape::Circle, kUpgradeRing, 0.6f, 0.6f, {}, 2.6f, root.Get(), 25);
                // This path doesn't go through CityChange, because a building's picture must also
                // be refreshed: at level 1 it goes from faded to solid. BuildCity then remakes the
                // towers after the upgrade.
                RefreshBuildings();
                BuildCity();
                Tutorial::Event("building_up");
                Progress::Record(Stat::BuildingUps, 1);
                // level was read before the upgrade, hence the + 1.
                Juice::Float(fmt::Sub("{0} Lv {1}!", {def.name, std::to_string(level + 1)}), GuiPointOf(BuildingPos(t)),
                             kUpgradeFloat, 1.3f);
            }
        }
    }
    if (t == BuildingType::Shipyard) {
        if (Ui::IconBtn(b.Right(1), "boat", "Ships", Bonuses::Level(BuildingType::Shipyard) > 0)) shipsOpen = true;
    } else if (t == BuildingType::Admiralty) {
        if (Ui::IconBtn(b.Right(1), "icon_research", "Research", Bonuses::Level(BuildingType::Admiralty) > 0))
            researchOpen = true;
    }
    // No ShowRange is needed here, as a selected building shows no ring.
    if (CloseBtn(b.Right(0))) sel = Sel::None;
}

void CityView::DrawFortress(float bar) {
    const Bottom b(bar);
    Ui::Panel(b.Panel());
    const CityData* me = WorldData::Player();
    // Without a player the panel reads as level 1.
    const int hq = me ? me->hq : 1;
    WorldMap::Info(b.InfoUpTo(2), "city_hq", fmt::Sub("Fortress  Lv {0}/3", {std::to_string(hq)}),
                   fmt::Sub("+{0} gold/s \xC2\xB7 shoots every ship", {fmt::Trim(WorldData::Income(), 1)}));
    if (hq > 2) {
        MaxBtn(b.Right(1));
    } else {
        const int price = WorldData::HqUpgradeCost(hq);
        if (WorldMap::CostBtn(b.Right(1), "icon_upgrade", price, Gold() >= price, std::nullopt)) {
            const std::string r = WorldData::UpgradeFortress();
            // Success and refusal both go through CityChange, which rebuilds or shows the text;
            // the statistic counts only a success.
            CityChange(r);
            if (r.empty()) Progress::Record(Stat::FortressUps, 1);
        }
    }
    if (CloseBtn(b.Right(0))) {
        sel = Sel::None;
        // The Fortress's ring is showing, and it stays on until ShowRange sees the cleared
        // selection.
        ShowRange();
    }
}

void CityView::DrawEmptySlot(float bar) {
    const Bottom b(bar);
    Ui::Panel(b.Panel());
    const std::vector<TowerDef> towers = Bonuses::CityTowers();
    // At least 1, so an empty tower list doesn't divide by zero. The room left of the close button
    // is shared out, up to the normal width: with 520.8 pixels and a gap of 4, 8 towers would get
    // 61.1 and are held to 55.2, while 12 get 39.4.
    const float n = static_cast<float>(std::max<std::size_t>(1, towers.size()));
    // The rightmost slot stays free for the close button.
    const float w = std::min(b.bw, (b.rx - b.x - 0.25f * bar - b.bw - b.gap) / n - b.gap);
    float bx = b.x + 0.25f * bar;
    // The list is a local copy, so building a tower inside the loop doesn't disturb it, and the
    // remaining buttons are still drawn in this pass.
    for (const TowerDef& def : towers) {
        const int price = WorldData::BuildCost(def);
        if (WorldMap::CostBtn(Rect{bx, b.by, w, b.bh}, def.TurretArt(), price, Gold() >= price, std::nullopt)) {
            const std::string r = WorldData::BuildTower(selSlot, def);
            CityChange(r);
            if (r.empty()) {
                Tutorial::Event("tower_built");
                Progress::Record(Stat::TowersBuilt, 1);
                // The ring goes with the selection.
                sel = Sel::None;
                ShowRange();
            }
        }
        // A tower with a counter shows the enemy it is strong against in the button's top-left
        // corner, drawn after the button so that it lies on top.
        if (Balance::HasCounter(def.type)) {
            const float c = 0.32f * b.bh;
            Ui::Icon(Rect{bx + 2.0f, b.by + 2.0f, c, c}, Defs::Enemy(Balance::StrongAgainst(def.type)).art);
        }
        bx += w + b.gap;
    }
    // An empty slot has no range ring, so clearing the selection is enough.
    if (CloseBtn(b.Right(0))) sel = Sel::None;
}

void CityView::DrawBuiltSlot(float bar) {
    const Bottom b(bar);
    Ui::Panel(b.Panel());
    // Requires a tower in selSlot; DrawBottom makes sure of that before calling.
    const TowerDef def = Defs::Tower(*SlotTower(selSlot));
    const int level = SlotLevel(selSlot);
    WorldMap::Info(b.InfoUpTo(3), def.TurretArt(), fmt::Sub("{0}  Lv {1}/3", {def.name, std::to_string(level)}),
                   std::string(def.blurb) + " \xC2\xB7 drag to move");
    if (level > 2) {
        MaxBtn(b.Right(2));
    } else {
        const int price = WorldData::SlotUpgradeCost(def, level);
        if (WorldMap::CostBtn(b.Right(2), "icon_upgrade", price, Gold() >= price, std::nullopt)) {
            // The slot stays selected, so the rebuild in CityChange also redraws the ring with the
            // upgraded tower's range.
            const std::string r = WorldData::UpgradeTower(selSlot);
            CityChange(r);
            if (r.empty()) Progress::Record(Stat::TowerUps, 1);
        }
    }
    if (Ui::IconBtn(b.Right(1), "icon_sell", "+" + std::to_string(WorldData::SlotSellValue(def, level)), true)) {
        // Selling returns no text to check, so the city is simply rebuilt, which also puts a ring
        // on the emptied slot and hides the range.
        WorldData::SellTower(selSlot);
        // The slot stays selected, so the next pass shows the build palette.
        BuildCity();
    }
    if (CloseBtn(b.Right(0))) {
        sel = Sel::None;
        ShowRange();
    }
}

}  // namespace qv
