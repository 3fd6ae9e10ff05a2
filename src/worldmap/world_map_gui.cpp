// The world map's GUI pass: labels over cities, Catches, places and regions,
// the vacation screen, the top bar, the map rewards, the banners and the
// message line. W and H are the screen size in pixels; ppt is pixels per
// world unit; GUI rects are pixels with y down, screen points y up.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/juice.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "world/events.h"
#include "world/progress.h"
#include "world/regions.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/vacation.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_draw.h"
#include "worldmap/world_map_rally.h"

namespace qv {
namespace {

using mapdraw::ScreenH;
using mapdraw::ScreenW;

// Null covers a city without a clan, which has a negative index, and an index past the list, so
// callers must test for it.
const ClanData* ClanAt(int clan) {
    if (!WorldData::S || clan < 0 || clan >= static_cast<int>(WorldData::S->clans.size())) return nullptr;
    return &WorldData::S->clans[static_cast<std::size_t>(clan)];
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for most negative values and char may be signed, so each byte passes
    // through unsigned char first.
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace

Vec3 WorldMap::ToScreen(Vec3 world) const {
    const Camera* c = cam.Get();
    return c ? c->WorldToScreenPoint(world) : Vec3{};
}

// The orthographic size is half the view height, so a 1080 pixel screen at size 9 gives 1080 / 18
// = 60 pixels per unit. With no camera, or one whose size isn't positive, camZoom is used instead.
float WorldMap::Ppt() const {
    const Camera* c = cam.Get();
    const float size = c && c->orthographicSize > 0.0f ? c->orthographicSize : camZoom;
    return ScreenH() / (2.0f * size);
}

// p is a screen point with y up. The margins keep labels whose anchor lies just off the sides or
// the top; an anchor below the bottom edge is dropped at once.
bool WorldMap::Culled(Vec3 p) const { return p.x < -100.0f || p.x > ScreenW() + 100.0f || p.y < 0.0f || p.y > ScreenH() + 50.0f; }

void WorldMap::OnGui() {
    // The label methods below use S without a test of their own, so this guard has to stand before
    // them.
    if (StartScreen::Showing || !WorldData::S || !cam) return;
    Ui::Begin();
    const float bar = Ui::Bar();
    // Under a reward advert nothing of the map takes a tap.
    if (Juice::AdPlaying() || Juice::RewardWaiting()) Gui::enabled = false;

    // Labels lie under everything that follows, in every state.
    DrawLabels(bar);
    DrawNpcLabels(bar);
    DrawRegionLabels(bar);

    if (Vacation::Active()) {
        DrawAway(bar);
        return;
    }
    if (popup != Popup::None) {
        // Draws the top bar behind the popup with its buttons dead. The old value is put back
        // instead of true, because an advert may have turned input off above.
        const bool saved = Gui::enabled;
        Gui::enabled = false;
        DrawTopBar(bar);
        Gui::enabled = saved;
        if (!DrawPopup(bar)) popup = Popup::None;
        return;
    }
    DrawMapRewards(bar);
    // True means the Tide button has opened its screen, so the rest of the map's GUI isn't drawn
    // in this pass.
    if (DrawTopBar(bar)) return;
    // Starts just under the top bar, which is 0.85 bar high. Each banner method returns the y
    // below its last row, so the message slides down as banners appear.
    float y = DrawBanners(bar, 0.9f * bar);
    y = DrawShopBanners(bar, y);
    DrawMessage(bar, y);
    DrawBottom(bar);
}

void WorldMap::DrawMessage(float bar, float y) {
    if (MessageShowing()) DrawMessageLine(bar, y, message);
}

// Repeats the conditions under which OnGui gets as far as DrawMessage, so a change to the early
// returns there belongs here too.
bool WorldMap::DrawsMessageLine() const {
    return Shown() && !StartScreen::Showing && WorldData::S && cam && !Vacation::Active() && popup == Popup::None;
}

void WorldMap::DrawMessageLine(float bar, float y, std::string_view text) {
    const float w = std::min(0.9f * ScreenW(), 16.0f * bar);
    const float x = (ScreenW() - w) / 2.0f;
    Ui::Panel(Rect{x, y + 0.1f * bar, w, 0.8f * bar}, Color{1.0f, 0.85f, 0.4f, 0.8f});
    Gui::Label(Rect{x + 0.2f * bar, y + 0.1f * bar, w - 0.4f * bar, 0.8f * bar}, text, Ui::Center());
}

void WorldMap::DrawLabels(float bar) {
    const WorldSave& s = *WorldData::S;
    const float h = ScreenH();
    const double now = WorldData::Now();
    // Names show up to a zoom of 9. Farther out only the clan tag stays, and a city without a clan
    // then has an empty text and is skipped.
    const bool named = camZoom <= 9.0f;
    for (const CityData& city : s.cities) {
        const Vec3 p = ToScreen(CityPos(city) + Vec3{0.0f, 1.75f, 0.0f});
        if (Culled(p)) continue;
        std::string text;
        if (const ClanData* clan = ClanAt(city.clan)) text = "[" + clan->tag + "] ";
        if (named) {
            text += city.name;
            // A shield outranks the newcomer mark, so a city with both reads as shielded.
            if (now < city.shieldUntil) {
                text += " (shielded)";
            } else if (WorldData::IsNewcomer(city)) {
                text += " (new)";
            }
        }
        // The title ends 0.4 bar above the anchor, just where the name line begins, so the two
        // don't overlap.
        if (city.isPlayer && named && Shop::TroveLevel() > 0) {
            Shadowed(Rect{p.x - 2.0f * bar, h - p.y - 0.75f * bar, 4.0f * bar, 0.35f * bar}, Shop::TroveTitle(),
                     Shop::TroveColor(), Ui::Small());
        }
        if (text.empty()) continue;
        const Color c = city.isPlayer ? Color{1.0f, 0.95f, 0.5f, 1.0f} : ClanColor(city.clan);
        Shadowed(Rect{p.x - 2.0f * bar, h - p.y - 0.4f * bar, 4.0f * bar, 0.4f * bar}, text, c, Ui::Small());
    }

    const float ppt = Ppt();
    for (int k = 0; k < static_cast<int>(s.clans.size()); ++k) {
        const ClanData& clan = s.clans[static_cast<std::size_t>(k)];
        const Vec3 p = ToScreen(CatchPos(k) + Vec3{0.0f, 1.75f, 0.0f});
        if (Culled(p)) continue;
        // Of the 0.62 bar above the anchor the name takes 0.4, which leaves 0.22 for the health
        // strip under it.
        const float y = h - p.y - 0.62f * bar;
        const bool recovering = clan.Recovering();
        Shadowed(Rect{p.x - 2.5f * bar, y, 5.0f * bar, 0.4f * bar},
                 Possessive(clan.name) + (recovering ? " Catch (plundered)" : " Catch"), clan.color, Ui::Small());
        // The strip's width is in world units and follows the zoom, while its height follows the
        // GUI scale and stays at 5 pixels or more. A maximum of 0 gives an empty strip instead of
        // a division by zero.
        const float bw = 2.6f * ppt;
        const float fraction = clan.catchMax > 0.0f ? clan.catchHp / clan.catchMax : 0.0f;
        Ui::Bar01(Rect{p.x - bw / 2.0f, y + 0.4f * bar, bw, std::max(5.0f, 0.1f * bar)}, fraction,
                  recovering ? Color{0.5f, 0.5f, 0.5f, 1.0f} : Color{1.0f, 0.85f, 0.3f, 1.0f});
    }
}

void WorldMap::DrawNpcLabels(float bar) {
    const WorldSave& s = *WorldData::S;
    const float h = ScreenH();
    const float ppt = Ppt();
    const double now = WorldData::Now();
    for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        const Vec3 p = ToScreen(NpcPos(i) + Vec3{0.0f, 1.75f, 0.0f});
        if (Culled(p)) continue;
        const Rect label{p.x - 2.5f * bar, h - p.y - 0.62f * bar, 5.0f * bar, 0.4f * bar};
        const auto left = [&](double until) { return Ui::Clock(static_cast<float>(until - now)); };
        switch (n.kind) {
            case NpcKind::PirateHideout: {
                // A hideout may have no fort, so that is tested first. The fort's shieldUntil also
                // marks the end of the rebuilding.
                const bool rebuilding = n.fort && now < n.fort->shieldUntil;
                Shadowed(label,
                         rebuilding ? "Pirates rebuilding " + left(n.fort->shieldUntil)
                                    : fmt::Sub("Pirate Hideout  Lv {0}", {std::to_string(n.level)}),
                         Color{1.0f, 0.5f, 0.45f, 1.0f}, Ui::Small());
                break;
            }
            case NpcKind::TreasureIsland: {
                const bool back = n.exploring && now >= n.readyAt;
                // The order matters: back implies exploring, so it must be asked first. With
                // readyAt at 100 an expedition shows 10 seconds left at 90 and counts as back from
                // 100 on. Away is asked only when no expedition is out.
                const std::string text = back          ? std::string("Expedition back!")
                                         : n.exploring ? "Exploring " + left(n.readyAt)
                                         : n.Away()    ? "Restocking " + left(n.readyAt)
                                                       : std::string("Treasure Island");
                Shadowed(label, text, Color{1.0f, 0.9f, 0.55f, 1.0f}, Ui::Small());
                if (back && SeaButtonsLive()) {
                    // The button follows the zoom within limits. At a bar of 60 it stays between
                    // 45 and 72 pixels, so 40 pixels per unit gives 45 and 100 gives 72.
                    const float side = std::clamp(0.9f * ppt, 0.75f * bar, 1.2f * bar);
                    const Vec3 q = ToScreen(NpcPos(i));
                    const float bob = std::sin(4.0f * Time::UnscaledTime()) * 0.08f * bar;
                    const float x = q.x - side / 2.0f;
                    const float y = h - q.y - side / 2.0f + bob;
                    Ui::Icon(Rect{x - side / 4.0f, y - side / 4.0f, 1.5f * side, 1.5f * side}, "fx_glow", 0.9f);
                    // The button has no text and is drawn between the glow and the chest, so the
                    // chest stays on top. Its tap area bobs along with the picture.
                    if (Ui::Btn(Rect{x, y, side, side}, "")) CollectExpedition(i, {x + side / 2.0f, y + side / 2.0f});
                    Ui::Icon(Rect{x, y, side, side}, "icon_chest");
                }
                break;
            }
            case NpcKind::Leviathan: {
                const MonsterDef& d = Regions::MonsterOf(n);
                const bool away = n.Away();
                // Trophy monsters share one green; the others take the label colour of their
                // region.
                const Color c = d.trophy ? Color{0.55f, 1.0f, 0.6f, 1.0f} : Regions::Def(Regions::Of(n)).label;
                Shadowed(label,
                         away ? std::string(d.name) + " (slain) " + left(n.readyAt)
                              : fmt::Sub("{0}  Lv {1}", {Upper(d.name), std::to_string(n.level)}),
                         c, Ui::Small());
                if (!away) {
                    const float fraction = n.hpMax > 0.0f ? n.hp / n.hpMax : 0.0f;
                    Ui::Bar01(Rect{p.x - 1.3f * ppt, label.y + 0.4f * bar, 2.6f * ppt, std::max(5.0f, 0.1f * bar)},
                              fraction, Color{0.5f, 1.0f, 0.55f, 1.0f});
                }
                break;
            }
        }
    }
}

void WorldMap::DrawRegionLabels(float bar) {
    if (camZoom < 7.0f) return;
    GuiStyle style = Ui::Title();
    // style is a copy, so the shared title style keeps its size.
    style.fontSize = num::RoundToInt(bar * 0.42f);
    const float w = ScreenW(), h = ScreenH();
    const float ppt = Ppt();
    for (int r = 0; r < Regions::Count; ++r) {
        const RegionDef& d = Regions::All[static_cast<std::size_t>(r)];
        const bool unlocked = Regions::Unlocked(r);
        const float ax = Origin.x + 3.0f * (static_cast<float>(d.x) + static_cast<float>(d.width) * 0.5f);
        // An unlocked region is named near its top edge, a locked one 2.2 units above its centre.
        // For y 4 and height 6 that is 30 - 0.7 = 29.3 or 21 + 2.2 = 23.2 above Origin.y. The max
        // finds the upper edge even when the height is negative.
        const float ay = unlocked ? Origin.y + 3.0f * static_cast<float>(std::max(d.y, d.y + d.height)) - 0.7f
                                  : Origin.y + 3.0f * (static_cast<float>(d.y) + static_cast<float>(d.height) * 0.5f) + 2.2f;
        const Vec3 sp = ToScreen({ax, ay, 0.0f});
        if (sp.x < -200.0f || sp.x > w + 200.0f || sp.y < 0.0f || sp.y > h) continue;
        const float top = h - sp.y - 0.3f * bar;
        Shadowed(Rect{sp.x - 4.0f * bar, top, 8.0f * bar, 0.6f * bar}, d.name, d.label.WithAlpha(unlocked ? 0.55f : 0.95f),
                 style);
        if (!unlocked) {
            // The level line starts another 3.2 world units down, which puts it below the region's
            // centre. Measuring with ppt makes the gap between the two lines grow and shrink with
            // the map.
            Shadowed(Rect{sp.x - 4.0f * bar, top + 0.6f * bar + ppt * 3.2f, 8.0f * bar, 0.4f * bar},
                     fmt::Sub("Captain level {0}", {std::to_string(d.captainLevel)}), Color{1.0f, 1.0f, 1.0f, 0.9f},
                     Ui::Small());
        }
    }
}

void WorldMap::DrawAway(float bar) {
    const float sw = ScreenW(), sh = ScreenH();
    Ui::Cover(Rect{0.0f, 0.0f, sw, sh});
    // Gui::color tints later drawing as well, so it is put back right after the dimming.
    const Color saved = Gui::color;
    Gui::color = Color{0.0f, 0.02f, 0.05f, 0.45f};
    Gui::DrawTexture(Rect{0.0f, 0.0f, sw, sh}, Texture::White());
    Gui::color = saved;

    const float w = std::min(0.86f * sw, 10.0f * bar), h = 4.2f * bar;
    const float x = (sw - w) / 2.0f, y = (sh - h) / 2.0f;
    Ui::Panel(Rect{x, y, w, h}, Color{0.5f, 0.85f, 1.0f, 1.0f});
    Ui::Icon(Rect{x + 0.3f * bar, y + 0.25f * bar, 0.8f * bar, 0.8f * bar}, "icon_home");
    Gui::Label(Rect{x + 1.3f * bar, y + 0.2f * bar, w - 1.6f * bar, 0.9f * bar}, "On vacation", Ui::Title());
    const double left = WorldData::S->vacationEnd - WorldData::Now();
    Gui::Label(Rect{x + 0.4f * bar, y + 1.15f * bar, w - 0.8f * bar, 1.5f * bar},
               "Your city is protected for <b>" + Span(left) +
                   "</b> more.\nTowers are resting and pirates stay away. Enjoy your break!",
               Sized(Ui::Label(), 0.25f * bar, TextAnchor::MiddleCenter, false));
    if (Ui::IconBtn(Rect{x + w / 2.0f - 1.8f * bar, y + h - 1.1f * bar, 3.6f * bar, 0.85f * bar}, "icon_home",
                    "Come back early")) {
        Vacation::Cancel();
        Announce("Welcome back, Captain! Your towers are awake again.");
    }
}

bool WorldMap::DrawTopBar(float bar) {
    const float w = ScreenW();
    const float h = 0.85f * bar;
    Ui::Panel(Rect{0.0f, 0.0f, w, h});
    // DrawWallet reports a tap on the portrait through this variable and returns the x where the
    // ship counts go on.
    bool portrait = false;
    float x = DrawWallet(bar, h, portrait);
    if (portrait) popup = Popup::Goals;
    const WorldSave& s = *WorldData::S;
    for (int t = 0; t < UnitTypeCount; ++t) {
        // An army list shorter than the number of unit types counts the missing ones as 0.
        const int home = t < static_cast<int>(s.army.size()) ? s.army[static_cast<std::size_t>(t)] : 0;
        x = Ui::IconValue(x, 0.0f, h, Defs::Enemies[static_cast<std::size_t>(t)].art, std::to_string(home), Ui::Label());
    }

    const float bh = h - 0.1f * bar;
    const float by = 0.05f * bar;
    const float bw = 1.45f * bar;
    DrawEventButtons(bar, bh);
    // Buttons are placed from the right edge, 1.55 bar apart at a width of 1.45, which leaves gaps
    // of 0.1. DrawEventButtons goes on to the left with the same step, at 7.2 and 8.75, so a new
    // button means shifting both sets.
    const Rect shop{w - 5.65f * bar, by, bw, bh};
    if (Ui::IconBtn(shop, "icon_pearl", "Shop")) OpenShop(ShopTab::Pearls);
    Badge(shop, (Shop::TroveGiftReady() ? 1 : 0) + (Shop::PassReady() ? 1 : 0));
    const Rect goals{w - 4.1f * bar, by, bw, bh};
    if (Ui::IconBtn(goals, "icon_goals", "Goals")) popup = Popup::Goals;
    Badge(goals, Progress::ReadyCount());
    // OpenTides runs only on a tap, and only its success ends the pass; otherwise drawing goes on.
    if (Ui::IconBtn(Rect{w - 2.55f * bar, by, bw, bh}, "icon_tide", "Tide", true, "btn_tide") && OpenTides()) return true;
    if (Ui::IconBtn(Rect{w - bar, by, 0.85f * bar, bh}, Sound::ButtonIcon(), "")) {
        Sound::CycleMode({w - 0.6f * bar, 0.5f * bar});
    }
    return false;
}

void WorldMap::DrawEventButtons(float bar, float bh) {
    const float w = ScreenW();
    const float by = 0.05f * bar;
    const float bw = 1.45f * bar;
    const Rect event{w - 8.75f * bar, by, bw, bh};
    if (Ui::IconBtn(event, Events::Current().icon, "Event")) popup = Popup::Event;
    Badge(event, Events::ReadyCount());
    const std::string codex = fmt::Sub("Codex {0}/{1}", {std::to_string(Relics::Found()), std::to_string(Relics::Total)});
    if (Ui::IconBtn(Rect{w - 7.2f * bar, by, bw, bh}, "icon_codex", codex)) popup = Popup::Codex;
}

void WorldMap::DrawMapRewards(float bar) {
    if (popup != Popup::None) return;
    const CityData* me = WorldData::Player();
    if (!me) return;
    const float h = ScreenH();
    const float t = Time::UnscaledTime();
    const float bob = std::sin(3.0f * t) * 0.06f * bar;
    const float ppt = Ppt();
    const WorldSave& s = *WorldData::S;

    if (s.vault > 0) {
        const Vec3 p = ToScreen(CityPos(*me) + Vec3{1.25f, 1.35f, 0.0f});
        // How full the vault is, from 0 to 1. The max with 1 prevents a division by zero, and the
        // clamp covers gold beyond the limit.
        const float f = std::clamp(static_cast<float>(s.vault) / static_cast<float>(std::max(1, Progress::VaultMax())), 0.0f, 1.0f);
        // The coin grows with the fill. A quarter full at 60 pixels per unit asks for 60 * 0.8375
        // = 50.25 pixels, which the lower limit at a bar of 60 raises to 51.
        const float side = std::clamp(ppt * (0.75f + 0.35f * f), 0.85f * bar, 1.3f * bar);
        const float x = p.x - side / 2.0f;
        const float y = h - p.y - side / 2.0f + bob;
        Ui::Icon(Rect{x - 0.2f * side, y - 0.2f * side, 1.4f * side, 1.4f * side}, "fx_glow", 0.6f + 0.3f * f);
        if (Ui::Btn(Rect{x, y, side, side}, "")) Progress::CollectVault({x + side / 2.0f, y + side / 2.0f});
        Ui::Icon(Rect{x + 0.1f * side, y + 0.05f * side, 0.8f * side, 0.8f * side}, "icon_gold");
        GuiStyle amount = Ui::Small();
        amount.alignment = TextAnchor::MiddleCenter;
        amount.fontStyle = FontStyle::Bold;
        amount.wordWrap = false;
        // Three coin sides wide and centred on the coin, so a long number has room on one line.
        Gui::Label(Rect{x - side, y + 0.9f * side, 3.0f * side, 0.35f * bar},
                   fmt::N0(s.vault) + (f >= 1.0f ? " FULL" : ""), amount);
    }

    DrawClanSpoils(bar, ppt, bob);

    if (Progress::ChestHere() && popup == Popup::None) {
        const Vec3 p = ToScreen(CityPos(*me) + Vec3{2.3f, -1.1f, 0.0f});
        const float side = std::clamp(0.9f * ppt, 0.7f * bar, 1.2f * bar);
        const float x = p.x - side / 2.0f;
        const float y = h - p.y - side / 2.0f - bob;
        Ui::Icon(Rect{x - side / 4.0f, y - side / 4.0f, 1.5f * side, 1.5f * side}, "fx_glow", 0.8f);
        if (Ui::Btn(Rect{x, y, side, side}, "")) popup = Popup::Chest;
        // Only the icon rocks, by up to 8 degrees each way. The button is drawn before the
        // rotation and keeps an upright tap area, and the matrix is restored for later drawing.
        const Affine2 saved = Gui::matrix;
        Gui::RotateAroundPivot(8.0f * std::sin(2.2f * t), {x + side / 2.0f, y + side / 2.0f});
        Ui::Icon(Rect{x, y, side, side}, "icon_chest");
        Gui::matrix = saved;
    }
}

float WorldMap::DrawBanners(float bar, float y) {
    const float w = std::min(0.9f * ScreenW(), 13.0f * bar);
    const float x = (ScreenW() - w) / 2.0f;
    // One banner row; true when its watch button was tapped.
    const auto banner = [&](std::optional<Color> edge, std::string_view icon, std::string_view text, const GuiStyle& style) {
        // The lambda holds y by reference, so each row moves it down by 0.08 + 0.65 = 0.73 bar:
        // from 0.9 to 1.63 and then to 2.36. The order of the calls is the order on the screen.
        const float top = y + 0.08f * bar;
        if (edge) {
            Ui::Panel(Rect{x, top, w, 0.65f * bar}, *edge);
        } else {
            Ui::Panel(Rect{x, top, w, 0.65f * bar});
        }
        Ui::Icon(Rect{x + 0.1f * bar, top + 0.05f * bar, 0.55f * bar, 0.55f * bar}, icon);
        Gui::Label(Rect{x + 0.75f * bar, top, w - 1.7f * bar, 0.65f * bar}, text, style);
        const bool watch = Ui::IconBtn(Rect{x + w - 0.85f * bar, top + 0.04f * bar, 0.78f * bar, 0.57f * bar}, "icon_watch", "");
        y = top + 0.65f * bar;
        return watch;
    };

    // An enemy rally shows both while gathering and after launch; our own shows only after launch.
    if (const Rally* r = theirs.get()) {
        const ClanData* attacker = ClanAt(r->attackerClan);
        const std::string tag = "[" + (attacker ? attacker->tag : std::string()) + "]";
        // The ship count adds those still queued to those alive: 5 in the queue and 3 alive read
        // as 8.
        const std::string text =
            r->launched ? fmt::Sub("{0} attack our Catch!  {1} ships, {2} sunk",
                                   {tag, std::to_string(static_cast<int>(r->queue.size()) + r->alive), std::to_string(r->sunk)})
                        : tag + " rally on our Catch in " + Ui::Clock(r->gatherLeft) + "!";
        if (banner(Color{1.0f, 0.4f, 0.3f, 0.9f}, "icon_attack", text, Ui::Warn())) Watch(CatchPos(r->targetClan));
    }
    if (const Rally* r = ours.get(); r && r->launched) {
        const std::string text = fmt::Sub("{0}:  {1} sailing, {2} sunk, {3} arrived",
                                          {TargetShort(*r), std::to_string(static_cast<int>(r->queue.size()) + r->alive),
                                           std::to_string(r->sunk), std::to_string(r->arrived)});
        if (banner(std::nullopt, "icon_rally", text, Ui::Center())) Watch(TargetPos(*r));
    }
    return DrawPirateBanner(bar, y, x, w);
}

float WorldMap::DrawShopBanners(float bar, float y) {
    std::string text;
    // One row at most: an active Barrier hides a pending vacation. With neither, y comes back
    // unchanged and no gap is left above the message.
    const bool barrier = Shop::SpellActive(Spell::Barrier);
    if (barrier) {
        text = "Barrier up \u00b7 " + Span(Shop::SpellLeft(Spell::Barrier));
    } else if (Vacation::Pending()) {
        text = "Vacation starts in " + Span(WorldData::S->vacationStart - WorldData::Now());
    } else {
        return y;
    }
    const float w = std::min(0.6f * ScreenW(), 7.0f * Ui::Bar());
    const float x = (ScreenW() - w) / 2.0f;
    const float top = y + 0.08f * bar;
    Ui::Panel(Rect{x, top, w, 0.55f * bar}, Color{0.45f, 0.75f, 1.0f, 0.9f});
    Ui::IconValue(x + 0.2f * bar, top, 0.55f * bar, barrier ? "icon_shield" : "icon_home", text, Ui::Small());
    return top + 0.55f * bar;
}

std::string WorldMap::TargetShort(const Rally& r) const {
    if (r.pirates) return "Pirates";
    // A negative boss means the target is a Catch; otherwise boss is an index into npcs. Pirates
    // are asked first, before either target field is read.
    if (r.boss < 0) {
        const ClanData* clan = ClanAt(r.targetClan);
        return "[" + (clan ? clan->tag : std::string()) + "] Catch";
    }
    // An index past the list gives level 0 instead of a read outside it.
    const int level = WorldData::S && r.boss < static_cast<int>(WorldData::S->npcs.size())
                          ? WorldData::S->npcs[static_cast<std::size_t>(r.boss)].level
                          : 0;
    return fmt::Sub("{0} Lv {1}", {MonsterName(r.boss), std::to_string(level)});
}

}  // namespace qv
