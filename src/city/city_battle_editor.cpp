// The harbour editor: the attack instance in Edit mode on the player's city.
// Every change goes through the harbour rules (which check, pay and save)
// and is followed by a rebuild of the whole scene.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/tower.h"
#include "city/city_battle.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

constexpr float kNoteSeconds = 4.0f;
constexpr Color kNoteEdge{1.0f, 0.85f, 0.4f, 0.8f};
constexpr Color kPickGlow{1.0f, 0.85f, 0.35f, 1.0f};

// Without a loaded world the purse reads as 0, so any button with a positive price fails its gold
// check.
int Gold() { return WorldData::S ? WorldData::S->gold : 0; }

}  // namespace

void CityBattle::OpenEditor() {
    // Comes first, while mode still names the old battle, so that an attack in progress sends its
    // ships home before the editor takes over.
    Hide();
    SetEnabled(true);
    visible = true;
    mode = Mode::Edit;
    phase = Phase::Deploy;
    if (const CityData* me = WorldData::Player()) {
        SetTarget(*me);
    } else {
        targetId = -1;
        targetNpc = -1;
    }
    selPiece = -1;
    BuildScene();
    Say("Tap the water to build. Make the ships take the long way past your towers!");
}

// A new note replaces the current one and restarts its four seconds. Unscaled time is used here
// and in DrawEditor(), so both sides compare the same clock.
void CityBattle::Say(const std::string& text) {
    note = text;
    noteUntil = Time::UnscaledTime() + kNoteSeconds;
}

void CityBattle::HandleEditTap() {
    if (!Input::PointerDown()) return;
    const Vec2 p = Input::PointerPosition();
    // A tap on a panel belongs to that panel and must not also build on the water behind it.
    if (Ui::IsCovered(p)) return;
    const Camera* c = cam.Get();
    if (!c) return;
    const Vec3 world = c->ScreenToWorldPoint({p.x, p.y, 10.0f});
    // Rounding down matters left of and below the board: an offset of -0.3 becomes cell -1, which
    // is out of bounds, whereas a bare cast would turn it into column or row 0.
    EditTap({static_cast<int>(std::floor(world.x - Origin.x)), static_cast<int>(std::floor(world.y - Origin.y))});
}

// A tap on a shown piece selects it, or deselects it if it was selected already. A tap on open
// water builds only when nothing is selected; otherwise it just drops the selection, so closing a
// piece's panel this way never spends gold.
void CityBattle::EditTap(Cell cell) {
    CityData* me = Target();
    if (!me) return;
    // usable_ holds indices into the harbour list as of the last BuildScene(), so each change to
    // the layout has to be followed by a rebuild before they are used again.
    const bool selected = std::find(usable_.begin(), usable_.end(), selPiece) != usable_.end();
    if (!selected) selPiece = -1;  // a piece sold or skipped is no selection
    if (Harbor::InBounds(cell)) {
        // Only pieces the scene shows can be picked: a stored piece that was skipped is not there.
        int at = -1;
        for (int k : usable_) {
            const HarborPiece& piece = me->harbor[static_cast<std::size_t>(k)];
            if (piece.x == cell.x && piece.y == cell.y) {
                at = k;
                break;
            }
        }
        if (at >= 0) {
            Sound::Play(Sfx::Click, 1.0f);
            selPiece = selPiece == at ? -1 : at;
            BuildScene();
            return;
        }
        if (!selected) {
            // An empty string means the piece was built; any other text is the reason for refusal,
            // shown as the note while the scene stays as it is.
            const std::string m = Harbor::Build(*me, cell, Defs::Tower(pick));
            if (!m.empty()) {
                Say(m);
                return;
            }
            Sound::Play(Sfx::Coin, 0.6f);
            Tutorial::Event("harbor_built");
            BuildScene();
            return;
        }
    }
    // Reached by taps outside the board and by taps on open water while a piece was selected.
    selPiece = -1;
    BuildScene();
}

// Draws the panels and acts on their buttons in the same pass. Building is left to EditTap(),
// while upgrading, selling and closing happen here. After a change to the layout or the selection
// the method returns at once, since the piece and indices read earlier no longer describe the
// harbour.
void CityBattle::DrawEditor(float bar) {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    CityData* me = Target();

    const float hb = 0.85f * bar;
    Ui::Panel({0.0f, 0.0f, w, hb});
    bool badge = false;
    float x = WorldMap::DrawWallet(bar, hb, badge);
    if (me) {
        const int hq = HqLevel(*me);
        std::vector<HarborPiece> layout;
        // Only pieces the scene shows are counted, so a stored piece that was skipped does not
        // appear in the totals against the caps.
        for (int k : usable_) layout.push_back(me->harbor[static_cast<std::size_t>(k)]);
        x = Ui::IconValue(x + 0.3f * bar, 0.15f * hb, 0.7f * hb, "reef",
                          fmt::Sub("{0}/{1}", {std::to_string(Harbor::Reefs(layout)), std::to_string(Harbor::ReefCap(hq))}),
                          Ui::Label());
        Ui::IconValue(x + 0.3f * bar, 0.15f * hb, 0.7f * hb, "turret_cannon",
                      fmt::Sub("{0}/{1}", {std::to_string(Harbor::Towers(layout)), std::to_string(Harbor::TowerCap(hq))}),
                      Ui::Label());
    }

    if (Ui::IconBtn({w - 1.9f * bar, 0.05f * bar, 1.75f * bar, hb - 0.1f * bar}, "icon_back", "City", true,
                    std::string_view("btn_back"))) {
        if (App::I) {
            App::I->ShowCity();
        } else {
            Hide();
        }
        return;
    }

    if (Time::UnscaledTime() < noteUntil) {
        const float nw = std::min(0.86f * w, 12.0f * bar);
        const Rect nr{(w - nw) / 2.0f, bar, nw, 0.7f * bar};
        Ui::Panel(nr, kNoteEdge);
        Gui::Label(nr, note, Ui::Center());
    }

    const float pw = std::min(0.96f * w, 15.0f * bar);
    const float px = (w - pw) / 2.0f;
    const float py = h - 1.5f * bar - 0.1f * bar;
    Ui::Panel({px, py, pw, 1.5f * bar});
    if (!me) return;
    const float by = py + 0.15f * bar;
    const float bh = 1.2f * bar;
    const float gap = 0.1f * bar;
    const float bw = 1.15f * bh;
    const float rx = px + pw - 0.25f * bar;
    // Places button i counted from the right edge. With bar at 100 a button is 138 wide and the
    // gap 10, so buttons 0, 1 and 2 start 138, 286 and 434 left of rx.
    auto right = [&](int i) {
        const float fi = static_cast<float>(i);
        return Rect{rx - bw * (fi + 1.0f) - gap * fi, by, bw, bh};
    };

    // The size check comes on top of the lookup because usable_ may date from before the harbour
    // list became shorter.
    const bool selected = std::find(usable_.begin(), usable_.end(), selPiece) != usable_.end() &&
                          selPiece < static_cast<int>(me->harbor.size());
    if (selected) {
        const HarborPiece p = me->harbor[static_cast<std::size_t>(selPiece)];
        const TowerDef def = Defs::Tower(static_cast<TowerType>(p.type));
        // Room for three buttons is kept free even when no upgrade is offered, so the text does
        // not shift between pieces.
        const Rect info{px + 0.25f * bar, by, rx - 3.0f * (gap + bw) - px - 0.4f * bar, bh};
        if (def.isWall) {
            WorldMap::Info(info, "reef", "Reef", "Blocks boats and sirens. Krakens dive under it!");
        } else {
            WorldMap::Info(info, def.TurretArt(),
                           fmt::Sub("{0}  Lv {1}/{2}", {def.name, std::to_string(std::clamp(p.level, 1, Tower::MaxLevel)),
                                                        std::to_string(Tower::MaxLevel)}),
                           def.blurb);
        }
        if (!def.isWall && p.level < Tower::MaxLevel) {
            const int cost = Harbor::UpgradeCost(p);
            if (WorldMap::CostBtn(right(2), "icon_upgrade", cost, Gold() >= cost, std::nullopt)) {
                // The gold check above only sets how the button is offered; Upgrade() has the last
                // word and returns a message when it refuses.
                const std::string m = Harbor::Upgrade(*me, selPiece);
                if (!m.empty()) {
                    Say(m);
                } else {
                    Sound::Play(Sfx::Upgrade, 0.7f);
                    BuildScene();
                }
                return;
            }
        }
        if (Ui::IconBtn(right(1), "icon_sell", "+" + std::to_string(Harbor::SellValue(p)))) {
            Harbor::Remove(*me, selPiece);
            // The index no longer stands for the sold piece, so it is dropped before the scene is
            // rebuilt.
            selPiece = -1;
            BuildScene();
            return;
        }
        if (Ui::IconBtn(right(0), "icon_close", "")) {
            selPiece = -1;
            BuildScene();
        }
        return;
    }

    std::vector<TowerDef> palette{Defs::Tower(TowerType::Reef)};
    for (const TowerDef& d : Bonuses::CityTowers()) palette.push_back(d);
    const float n = static_cast<float>(palette.size());
    // Buttons shrink when the palette grows. With bar at 100 and a panel 1500 wide, 6 entries keep
    // the full 150, while 10 get 1450 / 10 - 10 = 135 each. The Reef is always in the list, so n
    // is never zero.
    const float bwp = std::min(1.25f * bh, (pw - 0.5f * bar) / n - gap);
    float bx = px + 0.25f * bar;
    for (const TowerDef& def : palette) {
        const int price = def.isWall ? Harbor::ReefCost() : WorldData::BuildCost(def);
        if (def.type == pick) {
            // The tint is shared by all drawing, so it is put back right after the glow. The glow
            // is drawn before its button and three units larger on each side, which leaves a frame
            // around the chosen tower.
            const Color before = Gui::color;
            Gui::color = kPickGlow;
            Gui::DrawTexture({bx - 3.0f, by - 3.0f, bwp + 6.0f, bh + 6.0f}, Texture::White());
            Gui::color = before;
        }
        const std::string icon = def.isWall ? std::string("reef") : def.TurretArt();
        // Choosing only changes what the next tap on open water builds; nothing is paid here.
        if (WorldMap::CostBtn({bx, by, bwp, bh}, icon, price, Gold() >= price, std::nullopt)) pick = def.type;
        bx += bwp + gap;
    }
}

}  // namespace qv
