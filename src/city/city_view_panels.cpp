// The city view's two full panels: twelve research cards (four by three) and
// the three ship-upgrade cards. While either is open the scene takes no input.
// Rects are GUI pixels (origin top-left, y down).
#include <algorithm>
#include <string>

#include "app/juice.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "city/city_draw.h"
#include "city/city_view.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "world/bonuses.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/world_data.h"

namespace qv {
namespace {

// Draws the research and ship panels and makes their purchases, in the space below the top bar.
// OnGui calls one of them per pass while its open flag is set; the close button clears the flag
// and ends the method, and the bottom panel returns on the next pass. Card states are worked out
// from the saved levels and the purse before the card's button is tested, so a purchase shows on
// the card one pass later. An empty result from WorldData means success; other text goes to Say.
constexpr Color kDoneName{0.6f, 1.0f, 0.75f, 1.0f};
constexpr Color kFloat{0.6f, 1.0f, 0.8f, 1.0f};
constexpr Color kCardEdge{1.0f, 1.0f, 1.0f, 0.06f};
constexpr Color kPipDone{0.4f, 1.0f, 0.7f, 1.0f};
constexpr Color kPipOpen{1.0f, 1.0f, 1.0f, 0.35f};
constexpr Color kPipLocked{1.0f, 1.0f, 1.0f, 0.1f};

using citydraw::ScreenH;
using citydraw::ScreenW;
// Gold and Affords repeat the helpers in city_view_gui.cpp, each private to its file, so a change
// to the rule must be made in both.
int Gold() { return CityView::S() ? CityView::S()->gold : 0; }
bool Affords(int gold, int pearls) { return Gold() >= gold && PlayerWallet::Pearls() >= pearls; }

// Works on a copy, so other users of the small style keep their alignment.
GuiStyle CentredSmall() {
    GuiStyle s = Ui::Small();
    s.alignment = TextAnchor::MiddleCenter;
    return s;
}

// Icon, title and close button of a full panel; true when closed.
bool PanelHeader(const Rect& p, float bar, std::string_view icon, const std::string& title) {
    Ui::Icon(Rect{p.x + 0.2f * bar, p.y + 0.1f * bar, 0.6f * bar, 0.6f * bar}, icon);
    // The title ends 1.55 bars from the panel's right edge, leaving room before the close button,
    // which starts one bar from it.
    Gui::Label(Rect{p.x + 0.95f * bar, p.y + 0.05f * bar, p.width - 2.5f * bar, 0.7f * bar}, title, Ui::Title());
    return Ui::IconBtn(Rect{p.x + p.width - bar, p.y + 0.08f * bar, 0.85f * bar, 0.65f * bar}, "icon_close", "", true);
}

}  // namespace

void CityView::DrawResearch(float bar) {
    const float W = ScreenW();
    const float pw = std::min(0.94f * W, 15.0f * bar);
    const float x = (W - pw) / 2.0f;
    const float y = 1.05f * bar;
    // On a low screen the panel stops 0.15 bar above the bottom edge; otherwise it is 8.4 bars
    // high.
    const float ph = std::min(ScreenH() - 1.2f * bar, 8.4f * bar);
    const Rect panel{x, y, pw, ph};
    Ui::Panel(panel);
    const int admiralty = Bonuses::Level(BuildingType::Admiralty);
    const std::string title = fmt::Sub("Research   <size={0}>Admiralty Lv {1}</size>",
                                       {std::to_string(num::RoundToInt(0.22f * bar)), std::to_string(admiralty)});
    if (PanelHeader(panel, bar, "icon_research", title)) {
        researchOpen = false;
        // Skips the cards, so the press that closed the panel cannot also buy something.
        return;
    }

    const float g = 0.12f * bar;
    // Margins of 0.2 bar on both sides and three gaps come off before dividing by four: with bar
    // 100 and pw 1500, (1500 - 40 - 36) / 4 = 356.
    const float cw = (pw - 0.4f * bar - 3.0f * g) / 4.0f;
    const float ch = (ph - 0.85f * bar - 0.15f * bar - 2.0f * g) / 3.0f;
    for (std::size_t i = 0; i < Bonuses::Research.size(); ++i) {
        const ResearchDef& r = Bonuses::Research[i];
        const float column = static_cast<float>(i % 4);
        // Whole-number division fills the grid row by row: entry 5 lands in column 1, row 1, both
        // counted from 0.
        const float row = static_cast<float>(i / 4);
        const Rect card{x + 0.2f * bar + (cw + g) * column, y + 0.85f * bar + (ch + g) * row, cw, ch};
        const bool done = Bonuses::Has(r.type);
        // Being locked depends on the Admiralty level alone, apart from the price, so the card can
        // say which of the two is missing.
        const bool locked = admiralty < r.admiralty;
        const bool affordable = Affords(r.gold, r.pearls);

        // The whole card is the button and is drawn first, so the icon and texts below lie over
        // it.
        if (Ui::Btn(card, "", affordable && !done && !locked)) {
            const std::string m = WorldData::DoResearch(r.type);
            if (!m.empty()) {
                Say(m);
            } else {
                Sound::Play(Sfx::Upgrade, 0.8f);
                Juice::Float(std::string(r.name) + " researched!", card.center(), kFloat, 1.3f);
                Progress::Record(Stat::Research, 1);
                BuildCity();
            }
        }
        const float icon = 0.38f * ch;
        // Only a locked card fades its icon; one that is merely too expensive keeps it bright.
        Ui::Icon(Rect{card.center().x - icon / 2.0f, card.y + 0.05f * ch, icon, icon}, r.icon, locked ? 0.35f : 1.0f);

        GuiStyle name = CentredSmall();
        name.fontStyle = FontStyle::Bold;
        name.wordWrap = false;
        name.normal.textColor = done ? kDoneName : Color::White();
        Gui::Label(Rect{card.x, card.y + 0.43f * ch, card.width, 0.16f * ch}, r.name, name);

        GuiStyle blurb = Ui::Small();
        blurb.alignment = TextAnchor::UpperCenter;
        blurb.fontSize = num::RoundToInt(0.18f * bar);
        Gui::Label(Rect{card.x + 4.0f, card.y + 0.58f * ch, card.width - 8.0f, 0.22f * ch}, r.blurb, blurb);

        const Rect bottom{card.x, card.y + 0.8f * ch, card.width, 0.16f * ch};
        // Done is tested before locked, so finished research never shows a requirement, and a
        // price appears only on a card that could be bought with enough money.
        if (done) Gui::Label(bottom, "<b>Done</b>", Ui::Center());
        else if (locked) Gui::Label(bottom, fmt::Sub("Admiralty Lv {0}", {std::to_string(r.admiralty)}), CentredSmall());
        else PriceLine(card.center().x, bottom.y, 0.16f * ch, r.gold, r.pearls, 1.0f);
    }
}

void CityView::DrawShips(float bar) {
    const float W = ScreenW();
    const float pw = std::min(0.94f * W, 13.0f * bar);
    const float x = (W - pw) / 2.0f;
    const float y = 1.05f * bar;
    const float ph = std::min(ScreenH() - 1.3f * bar, 6.0f * bar);
    const Rect panel{x, y, pw, ph};
    Ui::Panel(panel);
    // The highest ship level allowed now; it decides both the pip colours and which button a card
    // gets.
    const int cap = Bonuses::ShipLevelCap();
    const std::string title =
        fmt::Sub("Ship upgrades   <size={0}>Shipyard Lv {1} allows up to Lv {2}</size>",
                 {std::to_string(num::RoundToInt(0.22f * bar)), std::to_string(Bonuses::Level(BuildingType::Shipyard)),
                  std::to_string(cap)});
    if (PanelHeader(panel, bar, "bld_shipyard", title)) {
        shipsOpen = false;
        return;
    }

    const float t0 = y + 0.85f * bar;
    const float ch = ph - 0.85f * bar - 0.2f * bar;
    // Divides the width for exactly three cards with two gaps of 0.15 bar, while the loop runs to
    // UnitTypeCount, so another ship type would need a new layout.
    const float cw = (pw - 0.4f * bar - 0.3f * bar) / 3.0f;
    for (int i = 0; i < UnitTypeCount; ++i) {
        const auto type = static_cast<UnitType>(i);
        const EnemyDef e = Defs::Enemy(type);
        // Keeps the pips, prices and percentages within the valid levels whatever the save holds.
        const int level = std::clamp(Bonuses::ShipLevel(type), 0, Bonuses::MaxShipLevel);
        const float cx = x + 0.2f * bar + (cw + 0.15f * bar) * static_cast<float>(i);
        const Rect card{cx, t0, cw, ch};
        const float mid = card.center().x;
        Ui::Panel(card, kCardEdge);

        const float pic = 0.34f * ch;
        Ui::Icon(Rect{mid - pic / 2.0f, t0 + 0.04f * ch, pic, pic}, e.art);
        GuiStyle head = Ui::Label();
        head.alignment = TextAnchor::MiddleCenter;
        head.fontStyle = FontStyle::Bold;
        Gui::Label(Rect{cx, t0 + 0.38f * ch, cw, 0.12f * ch},
                   fmt::Sub("{0}s  Lv {1}/{2}", {e.name, std::to_string(level), std::to_string(Bonuses::MaxShipLevel)}),
                   head);

        // Pips are p wide and 1.5 p apart, so 15 p holds ten of them within 0.8 of the card. For a
        // card 410 x 495 that gives 21.9, under the height limit of 29.7.
        const float p = std::min(0.8f * cw / 15.0f, 0.06f * ch);
        const Color saved = Gui::color;
        for (int j = 0; j < Bonuses::MaxShipLevel; ++j) {
            // With level 3 and cap 5, the first three pips are done, the next two open and the
            // rest locked.
            Gui::color = j < level ? kPipDone : (j < cap ? kPipOpen : kPipLocked);
            Gui::DrawTexture(Rect{mid - 7.5f * p + 1.5f * p * static_cast<float>(j), t0 + 0.52f * ch, p, p}, Texture::White());
        }
        // Restores the tint for the texts and buttons that follow.
        Gui::color = saved;

        // The 10 and 3 percent per level are written out here, so they must be kept in step with
        // the bonuses the ships really get. Level 4 reads +40% health and +12% speed.
        Gui::Label(Rect{cx, t0 + 0.6f * ch, cw, 0.1f * ch},
                   fmt::Sub("+{0}% health \xC2\xB7 +{1}% speed", {std::to_string(10 * level), std::to_string(3 * level)}),
                   CentredSmall());

        const Rect btn{cx + 0.12f * cw, t0 + 0.73f * ch, 0.76f * cw, 0.24f * ch};
        // The top level is tested before the cap, so a finished ship shows Max and not a Shipyard
        // requirement.
        if (level >= Bonuses::MaxShipLevel) {
            Ui::IconBtn(btn, "icon_upgrade", "Max", false);
        } else if (level < cap) {
            const int gold = Bonuses::ShipUpgradeGold(level);
            const int pearls = Bonuses::ShipUpgradePearls(level);
            if (PriceBtn(btn, "icon_upgrade", gold, pearls, Affords(gold, pearls))) {
                const std::string m = WorldData::UpgradeShip(type);
                if (!m.empty()) {
                    Say(m);
                } else {
                    Sound::Play(Sfx::Upgrade, 0.8f);
                    // level still holds the value from before the purchase, hence the + 1.
                    Juice::Float(fmt::Sub("{0}s Lv {1}!", {e.name, std::to_string(level + 1)}), Vec2{mid, t0 + 0.5f * ch},
                                 kFloat, 1.3f);
                    Progress::Record(Stat::BuildingUps, 1);
                }
            }
        } else {
            // Reached when the cap blocks the next level. The disabled button takes the Shipyard
            // level needed to be one above the ship's own.
            Ui::IconBtn(btn, "bld_shipyard", fmt::Sub("Shipyard Lv {0}", {std::to_string(level + 1)}), false);
        }
    }
}

}  // namespace qv
