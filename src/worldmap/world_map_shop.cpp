// The shop popup: the Treasure Trove strip, five tabs (Pearl packs, offers,
// gold crates, spells, loyalty tiers) and the simulated purchase. A priced
// product opens a confirmation that says plainly no money is charged; its
// "Buy" grants the product through Shop::Grant. Nothing here reaches a store
// or a payment service.
//
// Sections: opening and the tour's entries; the frame and tabs; the five
// tabs; button styles; confirmation and completing a purchase.
//
// GUI rects are pixels with y down; c is the content rectangle of a tab.
#include <algorithm>
#include <string>

#include "app/hints.h"
#include "app/juice.h"
#include "app/style_extensions.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "world/player_wallet.h"
#include "world/shop.h"
#include "world/world_data.h"
#include "world/world_save.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_draw.h"

namespace qv {
namespace {

using mapdraw::Fill;
using mapdraw::Int;
using mapdraw::ScreenH;
using mapdraw::ScreenW;
// Shared by the buy buttons and the confirmation, so both show a price the same way: two decimals
// after a dollar sign, 5 as "$5.00".
std::string Price(float dollars) { return "$" + fmt::Fixed(dollars, 2); }

// Pale green for the floating texts that report something gained: a spell bought or used, or the
// Trove's free spells claimed.
constexpr Color kGain{0.6f, 1.0f, 0.8f, 1.0f};

// A row of icon-and-value items with 0.2 bar between them.
float RowItem(float x, float y, float h, std::string_view icon, const std::string& text, float bar) {
    // Returns the x where the next item starts, so a caller chains calls by feeding each result
    // into the next, and a longer number pushes its neighbours right instead of overlapping them.
    return Ui::IconValue(x, y, h, icon, text, Ui::Label()) + 0.2f * bar;
}

}  // namespace

// ---- Opening and the tour's entries ----

void WorldMap::OpenShop(ShopTab tab) {
    // Sets the whole popup state at once. Clearing buying matters because DrawShop puts the
    // confirmation over whichever tab is showing while that flag is set, so one left from an
    // earlier visit would reappear here.
    shopTab = tab;
    buying = false;
    popup = Popup::Shop;
    Hints::Trigger("shop");
}

// Grants nothing: it notes the product and raises the flag that makes DrawShop call DrawConfirm.
// The product is handed over in CompletePurchase, after "Buy" is pressed there.
void WorldMap::StartBuying(const Product& p) {
    buyingWhat = p;
    buying = true;
}

// A negative number closes the popup and counts as success. A number past the last tab still opens
// the shop on the Trove, but the result is false so the caller learns that the tab does not exist.
bool WorldMap::DebugShop(int tab) {
    if (tab < 0) {
        popup = Popup::None;
        return true;
    }
    // The clamp comes before the cast, so shopTab holds one of the tabs that the switch in
    // DrawShop handles.
    OpenShop(static_cast<ShopTab>(std::min(tab, static_cast<int>(ShopTab::Trove))));
    return tab <= static_cast<int>(ShopTab::Trove);
}

// Buys without the confirmation. A negative pack means the starter offer, 0 and up index
// Shop::Packs, and a number past the end returns false with nothing bought.
bool WorldMap::DebugBuy(int pack) {
    if (pack >= static_cast<int>(Shop::Packs.size())) return false;
    const Product& p = pack < 0 ? Shop::Starter : Shop::Packs[static_cast<std::size_t>(pack)];
    // Asked before the purchase, because CompletePurchase returns nothing and the grant itself can
    // change the answer: a once-only product is no longer buyable afterwards, which would make a
    // successful purchase look refused.
    const bool granted = Shop::CanBuy(p);
    CompletePurchase(p, {ScreenW() / 2.0f, ScreenH() / 2.0f});
    return granted;
}

// Shows the confirmation for a Pearl pack without buying it. Unlike DebugBuy, a negative number is
// rejected here rather than taken as the starter offer.
bool WorldMap::DebugConfirm(int pack) {
    if (pack < 0 || pack >= static_cast<int>(Shop::Packs.size())) return false;
    // Must come before StartBuying: OpenShop clears the buying flag, so in the other order the
    // confirmation would vanish at once.
    OpenShop(ShopTab::Pearls);
    StartBuying(Shop::Packs[static_cast<std::size_t>(pack)]);
    return true;
}

// ---- Frame and tabs ----

void WorldMap::DrawShop(float bar) {
    // The panel is at most 16 by 8.8 bars and shrinks to fit smaller screens. The tabs lay
    // themselves out from the content rectangle derived from it, so they follow this size.
    const Rect f = PopupPanel(bar, std::min(0.97f * ScreenW(), 16.0f * bar), std::min(ScreenH() - 0.3f * bar, 8.8f * bar),
                              "icon_pearl", "Shop");
    const float x = f.x, y = f.y, w = f.width, h = f.height;
    const int level = Shop::TroveLevel();
    const Rect strip{x + 3.2f * bar, y + 0.3f * bar, w - 4.6f * bar, 0.3f * bar};
    // At level 0 no tier has been reached yet, so the bar takes a neutral gold and the label below
    // leaves out number and title.
    Ui::Bar01(strip, Shop::TroveFraction(), level > 0 ? Shop::TroveColor() : Color{1.0f, 0.8f, 0.3f, 1.0f});
    Gui::Label(Rect{strip.x, y + 0.28f * bar, strip.width, 0.3f * bar},
               level > 0 ? fmt::Sub("Treasure Trove {0}: {1}", {Int(level), Shop::TroveTitle()}) : std::string("Treasure Trove"),
               Sized(Ui::Small(), 0.2f * bar, TextAnchor::MiddleCenter, true));

    const float cw = w - 0.4f * bar;
    // The five tabs share the content width equally. Each is drawn 0.08 bar narrower than its
    // share, which forms the gap to the next.
    const float tw = cw / 5.0f;
    const float x0 = x + 0.2f * bar;
    const float ty = y + 0.85f * bar;
    for (int i = 0; i < 5; ++i) {
        const Rect tab{x0 + static_cast<float>(i) * tw, ty, tw - 0.08f * bar, 0.75f * bar};
        // The current tab's button is drawn disabled, so pressing it does nothing and, in
        // particular, does not drop an open confirmation.
        const bool current = static_cast<int>(shopTab) == i;
        if (current) Ui::Panel(tab, Color{1.0f, 0.85f, 0.4f, 1.0f});
        // Choosing another tab also drops a confirmation that was showing.
        if (Ui::Btn(tab, "", !current)) {
            shopTab = static_cast<ShopTab>(i);
            buying = false;
        }
        Ui::IconValue(tab.x + 0.18f * tab.width, ty + 0.05f * bar, 0.65f * bar, TabIcons[i], TabNames[i], Ui::Label());
        // Two tabs can call for attention: the Trove while its free spells wait, and the offers
        // while the pass has a day's Pearls to claim.
        const bool badge = (i == static_cast<int>(ShopTab::Trove) && Shop::TroveGiftReady()) ||
                           (i == static_cast<int>(ShopTab::Offers) && Shop::PassReady());
        Badge(tab, badge ? 1 : 0);
    }

    // Starts 0.9 bar below the top of the tabs and ends 0.15 bar above the panel's edge. With the
    // full height of 8.8 bars it runs from 1.75 to 8.65 bars, which leaves 6.9 for the tab.
    const Rect c{x0, ty + 0.9f * bar, cw, y + h - ty - 1.05f * bar};
    // The tab under a confirmation is still drawn but takes no input. The earlier value is put
    // back before DrawConfirm, or its Buy and Cancel buttons would be dead too. The tab buttons
    // above are drawn before this, so they keep working.
    const bool saved = Gui::enabled;
    if (buying) Gui::enabled = false;
    switch (shopTab) {
        case ShopTab::Pearls: DrawPacks(c, bar); break;
        case ShopTab::Offers: DrawOffers(c, bar); break;
        case ShopTab::Gold: DrawCrates(c, bar); break;
        case ShopTab::Spells: DrawSpells(c, bar); break;
        case ShopTab::Trove: DrawTrove(c, bar); break;
    }
    Gui::enabled = saved;
    // The flag is read again after the tab is drawn, so a price pressed during this pass brings up
    // its confirmation in the same pass.
    if (buying) DrawConfirm(bar);
}

// ---- Pearls ----

void WorldMap::DrawPacks(const Rect& c, float bar) {
    const float gap = 0.15f * bar;
    // The grid has three columns and two rows, filled row by row: pack 4 sits in column 1, row 1.
    // It has room for six packs; a seventh would start a third row below the content rectangle.
    const float cw = (c.width - 0.3f * bar) / 3.0f;
    const float ch = (c.height - 0.15f * bar) / 2.0f;
    for (int i = 0; i < static_cast<int>(Shop::Packs.size()); ++i) {
        const Product& pack = Shop::Packs[static_cast<std::size_t>(i)];
        const float cx = c.x + static_cast<float>(i % 3) * (cw + gap);
        const float cy = c.y + static_cast<float>(i / 3) * (ch + gap);
        Ui::Panel(Rect{cx, cy, cw, ch}, Color{0.4f, 0.7f, 0.9f, 0.6f});
        const float b = 0.42f * ch;
        Ui::Icon(Rect{cx + 0.2f * bar, cy + 0.12f * ch, b, b}, pack.icon);
        const float tx = cx + b + 0.35f * bar;
        const float tw = cw - b - 0.5f * bar;
        Gui::Label(Rect{tx, cy + 0.06f * ch, tw, 0.22f * ch}, pack.name,
                   Sized(Ui::Label(), 0.26f * bar, TextAnchor::MiddleLeft, true));
        Ui::IconValue(tx, cy + 0.3f * ch, 0.24f * ch, "icon_pearl", "<b>" + fmt::N0(pack.pearls) + "</b>",
                      Sized(Ui::Label(), 0.34f * bar, TextAnchor::MiddleLeft, false));
        // Packs without a bonus leave this line empty instead of showing "+0%"; the other texts
        // keep their places either way.
        if (pack.BonusPercent() > 0) {
            Gui::Label(Rect{tx, cy + 0.54f * ch, tw, 0.16f * ch},
                       fmt::Sub("<color=#9ff7c8>+{0}% bonus</color>", {Int(pack.BonusPercent())}),
                       Sized(Ui::Small(), 0.2f * bar, TextAnchor::MiddleLeft, true));
        }
        // PriceBtn is given true because a pack has no condition of its own here; whether it can
        // be bought is decided inside by Shop::CanBuy.
        if (PriceBtn(Rect{cx + 0.15f * cw, cy + 0.7f * ch, 0.7f * cw, 0.24f * ch}, pack, true)) StartBuying(pack);
    }
}

// ---- Offers ----

void WorldMap::DrawOffers(const Rect& c, float bar) {
    const WorldSave& s = *WorldData::S;
    const float bw = (c.width - 0.2f * bar) / 2.0f;
    // Both buttons hang from the bottom edge, 0.8 bar high with 0.2 bar below, while the text
    // above is placed from the top. Extra height therefore opens up between them.
    const float by = c.y + c.height - bar;
    const GuiStyle titleStyle = Sized(Ui::Title(), 0.36f * bar, TextAnchor::MiddleCenter, false);
    const GuiStyle subStyle = Sized(Ui::Small(), 0.2f * bar, TextAnchor::MiddleCenter, false);

    const Product& p = Shop::Starter;
    Ui::Panel(Rect{c.x, c.y, bw, c.height}, Color{1.0f, 0.8f, 0.35f, 0.9f});
    Ui::Icon(Rect{c.x + bw / 2.0f - 0.75f * bar, c.y + 0.15f * bar, 1.5f * bar, 1.5f * bar}, "icon_chest");
    Gui::Label(Rect{c.x, c.y + 1.7f * bar, bw, 0.5f * bar}, "Starter Pack", titleStyle);
    Gui::Label(Rect{c.x, c.y + 2.15f * bar, bw, 0.35f * bar}, "Best value \u00b7 once per captain", subStyle);
    float x = c.x + bw / 2.0f - 2.6f * bar;
    const float ry = c.y + 2.6f * bar;
    // Each call moves x past the item just drawn. The last call's result is dropped because
    // nothing follows it.
    x = RowItem(x, ry, 0.5f * bar, "icon_pearl", "<b>" + Int(p.pearls) + "</b>", bar);
    x = RowItem(x, ry, 0.5f * bar, "icon_gold", "<b>" + fmt::N0(p.gold) + "</b>", bar);
    RowItem(x, ry, 0.5f * bar, "icon_shield", "<b>1</b> Barrier", bar);
    const Rect starterBtn{c.x + 0.2f * bw, by, 0.6f * bw, 0.8f * bar};
    // Once bought, the price gives way to a disabled button, so the offer stays visible but can't
    // reach StartBuying.
    if (s.starterBought) {
        Ui::Btn(starterBtn, "Bought - thank you!", false);
    } else if (PriceBtn(starterBtn, p, true)) {
        StartBuying(p);
    }

    const Product& q = Shop::Pass;
    const float qx = c.x + bw + 0.2f * bar;
    Ui::Panel(Rect{qx, c.y, bw, c.height}, Color{0.5f, 0.85f, 1.0f, 0.9f});
    Ui::Icon(Rect{qx + bw / 2.0f - 0.75f * bar, c.y + 0.15f * bar, 1.5f * bar, 1.5f * bar}, "icon_captain");
    Gui::Label(Rect{qx, c.y + 1.7f * bar, bw, 0.5f * bar}, "Captain's Pass", titleStyle);
    Gui::Label(Rect{qx, c.y + 2.15f * bar, bw, 0.35f * bar},
               fmt::Sub("{0} Pearls now + {1} every day for {2} days",
                        {Int(q.pearls), Int(Shop::PassDaily), Int(Shop::PassDays)}),
               subStyle);
    // The total is the Pearls paid at once plus one daily claim for each day. For instance, 100
    // now and 10 a day for 30 days would read 400.
    Ui::IconValue(qx + bw / 2.0f - 1.6f * bar, c.y + 2.6f * bar, 0.5f * bar, "icon_pearl",
                  "<b>" + fmt::N0(q.pearls + Shop::PassDaily * Shop::PassDays) + "</b> in total", Ui::Label());
    const Rect passBtn{qx + 0.2f * bw, by, 0.6f * bw, 0.8f * bar};
    // The pass has three states: active with a claim waiting, active with today's claim taken, and
    // not active. The price appears in the last alone, so a running pass can't be bought again
    // from here.
    if (Shop::PassActive()) {
        Gui::Label(Rect{qx, by - 0.45f * bar, bw, 0.4f * bar}, fmt::Sub("{0} days left", {Int(Shop::PassDaysLeft())}),
                   Sized(Ui::Small(), 0.22f * bar, TextAnchor::MiddleCenter, true));
        if (Shop::PassReady()) {
            if (Ui::IconBtn(passBtn, "icon_pearl", fmt::Sub("Claim {0} Pearls", {Int(Shop::PassDaily)}))) {
                Shop::ClaimPass();
                // The amounts go in as gold, then Pearls, hence the 0 in front; the crates below
                // pass them the other way round.
                Juice::Reward(passBtn.center(), 0, Shop::PassDaily);
            }
        } else {
            Ui::Btn(passBtn, "Come back tomorrow", false);
        }
    } else if (PriceBtn(passBtn, q, true)) {
        StartBuying(q);
    }
}

// ---- Gold crates ----

void WorldMap::DrawCrates(const Rect& c, float bar) {
    Gui::Label(Rect{c.x, c.y, c.width, 0.4f * bar}, "Turn Pearls into gold. Crates grow with your city's income.",
               Sized(Ui::Small(), 0.22f * bar, TextAnchor::MiddleCenter, false));
    // Three columns with two gaps of 0.2 bar between them.
    const float colw = (c.width - 0.4f * bar) / 3.0f;
    for (int i = 0; i < static_cast<int>(Shop::Crates.size()); ++i) {
        const Crate& crate = Shop::Crates[static_cast<std::size_t>(i)];
        const float cx = c.x + static_cast<float>(i) * (colw + 0.2f * bar);
        const float top = c.y + 0.5f * bar;
        Ui::Panel(Rect{cx, top, colw, c.height - 0.5f * bar}, Color{1.0f, 0.8f, 0.35f, 0.7f});
        // Bigger crates, bigger coins.
        const float g = (1.1f + 0.3f * static_cast<float>(i)) * bar;
        Ui::Icon(Rect{cx + colw / 2.0f - g / 2.0f, top + 0.2f * bar + (1.7f * bar - g) / 2.0f, g, g}, "icon_gold");
        Gui::Label(Rect{cx, top + 2.0f * bar, colw, 0.45f * bar}, crate.name,
                   Sized(Ui::Label(), 0.28f * bar, TextAnchor::MiddleCenter, true));
        Gui::Label(Rect{cx, top + 2.45f * bar, colw, 0.5f * bar}, "<b>+" + fmt::N0(Shop::CrateGold(crate)) + "</b> gold",
                   Sized(Ui::Label(), 0.3f * bar, TextAnchor::MiddleCenter, false));
        Gui::Label(Rect{cx, top + 2.9f * bar, colw, 0.35f * bar},
                   fmt::Sub("{0} hour{1} of income", {fmt::Fixed(crate.hours, 0), crate.hours > 1.0f ? "s" : ""}),
                   Sized(Ui::Small(), 0.2f * bar, TextAnchor::MiddleCenter, false));
        if (CostPearlsBtn(Rect{cx + 0.2f * colw, c.y + c.height - bar, 0.6f * colw, 0.8f * bar}, crate.pearls)) {
            // Taken before the purchase, so the reward shows the amount the panel quoted at the
            // moment of the press.
            const int gold = Shop::CrateGold(crate);
            // Animation and sound depend on this result, so a refused purchase shows no reward.
            if (Shop::BuyCrate(crate)) {
                Juice::Reward({cx + 0.5f * colw, c.y + c.height - 0.6f * bar}, gold, 0);
                Sound::Play(Sfx::Chest, 0.7f);
            }
        }
    }
}

// ---- Spells ----

void WorldMap::DrawSpells(const Rect& c, float bar) {
    const float colw = (c.width - 0.15f * bar) / 2.0f;
    const float rowh = (c.height - 0.3f * bar) / 3.0f;
    // The index serves both as position in Shop::Spells and as the Spell value, so the table must
    // stay in the enum's order; otherwise a row would show one spell and use another.
    for (int i = 0; i < static_cast<int>(Shop::Spells.size()); ++i) {
        const SpellDef& d = Shop::Spells[static_cast<std::size_t>(i)];
        const Spell spell = static_cast<Spell>(i);
        const bool active = Shop::SpellActive(spell);
        const int owned = Shop::Owned(spell);
        // Filled column by column, unlike the Pearl packs: spell 4 goes to column 1, row 1, and
        // spell 2 to column 0, row 2.
        const float bx0 = c.x + static_cast<float>(i / 3) * (colw + 0.15f * bar);
        const float by0 = c.y + static_cast<float>(i % 3) * (rowh + 0.15f * bar);
        Ui::Panel(Rect{bx0, by0, colw, rowh}, active ? Color{0.4f, 1.0f, 0.7f, 0.9f} : Color{0.4f, 0.7f, 0.9f, 0.5f});
        const float bx = bx0 + colw - 1.75f * bar - 0.12f * bar;
        // Two buttons are stacked on the right of each row. The 0.3 bar taken off is split into
        // 0.1 above, between and below them.
        const float bh = (rowh - 0.3f * bar) / 2.0f;
        Ui::Icon(Rect{bx0 + 0.15f * bar, by0 + 0.15f * rowh, 0.7f * rowh, 0.7f * rowh}, d.icon);
        const float tx = bx0 + 0.7f * rowh + 0.3f * bar;
        const float tw = bx0 + colw - 1.75f * bar - 0.25f * bar - tx;
        Gui::Label(Rect{tx, by0 + 0.06f * rowh, tw, 0.4f * rowh},
                   fmt::Sub("{0}  <size={1}>x{2}</size>", {d.name, Int(num::RoundToInt(0.2f * bar)), Int(owned)}),
                   Sized(Ui::Label(), 0.27f * bar, TextAnchor::MiddleLeft, true));
        Gui::Label(Rect{tx, by0 + 0.44f * rowh, tw, 0.52f * rowh},
                   active ? "<color=#9ff7c8>Active \u00b7 " + Span(Shop::SpellLeft(spell)) + " left</color>" : std::string(d.blurb),
                   Sized(Ui::Small(), 0.18f * bar, TextAnchor::UpperLeft, false));
        // The order of the condition matters: BuySpell runs only when the button was pressed. The
        // count in owned was read earlier in the pass, so a first copy enables "Use" from the next
        // draw on.
        if (CostPearlsBtn(Rect{bx, by0 + 0.1f * bar, 1.75f * bar, bh}, d.pearls) && Shop::BuySpell(d)) {
            Juice::Float("+1 " + std::string(d.name), {bx + 0.875f * bar, by0 + 0.1f * bar + bh / 2.0f}, kGain, 1.3f);
        }
        const float uy = by0 + 0.2f * bar + bh;
        const Rect use{bx, uy, 1.75f * bar, bh};
        if (Shop::IsReset(spell)) {
            // Resets are spent from a place's panel on the map.
            Ui::Btn(use, "Use on map", false);
        } else if (Ui::Btn(use, "<b>Use</b>", owned > 0)) {
            // An empty result means the spell took effect; any other text is the reason it did
            // not, and is announced to the player instead of the success effects.
            const std::string msg = Shop::UseSpell(spell);
            if (!msg.empty()) {
                Announce(msg);
            } else {
                Sound::Play(Sfx::Upgrade, 0.8f);
                Juice::Float(std::string(d.name) + "!", {bx + 0.875f * bar, uy + bh / 2.0f}, kGain, 1.3f);
            }
        }
    }
}

// ---- Treasure Trove ----

void WorldMap::DrawTrove(const Rect& c, float bar) {
    const WorldSave& s = *WorldData::S;
    // The level counts the tiers reached, while the table starts at 0. At level 3 tiles 0 to 2 are
    // unlocked and Trove[3] is the next goal, which is why i < L and i == L are the tests below.
    const int L = Shop::TroveLevel();
    const int tiers = static_cast<int>(Shop::Trove.size());
    Ui::Icon(Rect{c.x + 0.1f * bar, c.y, 1.1f * bar, 1.1f * bar}, "icon_trophy");
    const float tx = c.x + 1.35f * bar;
    Gui::Label(Rect{tx, c.y, 7.0f * bar, 0.5f * bar},
               L < 1 ? std::string("Not started yet")
                     : fmt::Sub("<color=#{0}>{1}</color>  \u00b7  Level {2}",
                                {Shop::TroveColor().ToHexRGB(), Shop::TroveTitle(), Int(L)}),
               Sized(Ui::Label(), 0.3f * bar, TextAnchor::MiddleLeft, true));
    Ui::Bar01(Rect{tx, c.y + 0.55f * bar, 6.5f * bar, 0.22f * bar}, Shop::TroveFraction(), Color{1.0f, 0.82f, 0.3f, 1.0f});
    std::string line;
    // At the top level L equals the table's size and there is no next tier, so this check also
    // keeps the index inside the table.
    if (L < tiers) {
        const TroveTier& next = Shop::Trove[static_cast<std::size_t>(L)];
        line = fmt::Sub("{0} / {1} points to {2}", {fmt::N0(s.trovePoints), fmt::N0(next.points), next.title});
    } else {
        line = fmt::N0(s.trovePoints) + " points \u00b7 top level!";
    }
    Gui::Label(Rect{tx, c.y + 0.78f * bar, 7.5f * bar, 0.35f * bar}, line + " \u00b7 1 point per Pearl bought",
               Sized(Ui::Small(), 0.19f * bar, TextAnchor::MiddleLeft, false));

    const float gx = c.x + c.width - 3.2f * bar;
    const Rect gift{gx, c.y + 0.05f * bar, 3.1f * bar, bar};
    // With a gift waiting the button can be pressed; from level 2 on it otherwise stays as a
    // disabled "claimed" note. Below level 2 with no gift, the corner is left empty.
    if (Shop::TroveGiftReady()) {
        if (Ui::IconBtn(gift, "icon_chest", "Claim free spells")) {
            const std::string got = Shop::ClaimTroveGifts();
            if (!got.empty()) Juice::Float("+ " + got, {gx + 1.55f * bar, c.y + 0.55f * bar}, kGain, 2.0f);
        }
    } else if (L >= 2) {
        Ui::Btn(gift, "Free spells claimed", false);
    }

    const float a = 0.1f * bar;
    // The tiles form five columns and three rows, with four gaps across and two down. Tier 7 falls
    // in column 2, row 1 and is labelled 8, since the printed numbers start at 1.
    const float tileW = (c.width - 4.0f * a) / 5.0f;
    const float top = c.y + 1.25f * bar;
    const float th = (c.y + c.height - top - 2.0f * a) / 3.0f;
    for (int i = 0; i < tiers; ++i) {
        const TroveTier& tier = Shop::Trove[static_cast<std::size_t>(i)];
        const float x = c.x + static_cast<float>(i % 5) * (tileW + a);
        const float y = top + static_cast<float>(i / 5) * (th + a);
        // Reached tiers take their own colour, the next one a bright white edge and later ones a
        // faint edge. The next tier's name is coloured as well, through i <= L below.
        const Color edge = i < L ? tier.color : i == L ? Color{1.0f, 1.0f, 1.0f, 0.7f} : Color{1.0f, 1.0f, 1.0f, 0.15f};
        Ui::Panel(Rect{x, y, tileW, th}, edge);
        // Inset by 3 pixels so the tint doesn't cover the coloured edge of the panel.
        if (i < L) Fill(Rect{x + 3.0f, y + 3.0f, tileW - 6.0f, th - 6.0f}, tier.color.WithAlpha(0.18f));
        GuiStyle name = Sized(Ui::Small(), 0.2f * bar, TextAnchor::UpperCenter, true);
        name.normal.textColor = i <= L ? tier.color : Color{0.75f, 0.8f, 0.85f, 1.0f};
        Gui::Label(Rect{x + 2.0f, y + 0.05f * th, tileW - 4.0f, 0.28f * th}, fmt::Sub("{0}. {1}", {Int(i + 1), tier.title}), name);
        Gui::Label(Rect{x + 4.0f, y + 0.33f * th, tileW - 8.0f, 0.45f * th}, tier.perk,
                   Sized(Ui::Small(), 0.16f * bar, TextAnchor::MiddleCenter, false));
        Gui::Label(Rect{x, y + 0.75f * th, tileW, 0.22f * th}, i < L ? std::string("<b>Unlocked</b>") : fmt::N0(tier.points),
                   Sized(Ui::Small(), 0.17f * bar, TextAnchor::MiddleCenter, false));
    }
}

// ---- Button styles ----

bool WorldMap::MoneyBtn(const Rect& r, std::string_view text, bool enabled) {
    // The button is drawn without text because the green fill goes over it; the label comes last
    // so that the tint doesn't dull it. The click is held until the end, so the button is painted
    // in full on that pass too.
    const bool clicked = Ui::Btn(r, "", enabled);
    Fill(Rect{r.x + 3.0f, r.y + 3.0f, r.width - 6.0f, r.height - 6.0f},
         enabled ? Color{0.25f, 0.75f, 0.4f, 0.55f} : Color{1.0f, 1.0f, 1.0f, 0.1f});
    GuiStyle style = Sized(Ui::Label(), 0.45f * r.height, TextAnchor::MiddleCenter, true);
    style.wordWrap = false;
    // The label is drawn separately from the button, so it has to be dimmed by hand to match the
    // disabled look.
    if (!enabled) style.normal.textColor = Color{1.0f, 1.0f, 1.0f, 0.5f};
    Gui::Label(r, text, style);
    return clicked;
}

bool WorldMap::PriceBtn(const Rect& r, const Product& p, bool enabled) {
    // A product must pass both the caller's condition and Shop::CanBuy to be pressable.
    // CompletePurchase asks CanBuy again, since time passes between this press and the
    // confirmation.
    return MoneyBtn(r, Price(p.price), enabled && Shop::CanBuy(p));
}

bool WorldMap::CostPearlsBtn(const Rect& r, int pearls) {
    // Having exactly the price is enough: 80 Pearls can pay for 80. No Pearls are spent here; the
    // caller does that through BuyCrate or BuySpell when this returns true.
    const bool clicked = Ui::Btn(r, "", PlayerWallet::Pearls() >= pearls);
    Ui::IconValue(r.x + r.width / 2.0f - 0.9f * r.height, r.y + 0.15f * r.height, 0.7f * r.height, "icon_pearl",
                  "<b>" + Int(pearls) + "</b>", Ui::Label());
    return clicked;
}

// ---- Confirmation and completing a purchase ----

void WorldMap::DrawConfirm(float bar) {
    // A local copy, so the text shown and the product passed on to CompletePurchase stay the same
    // for the whole pass.
    const Product p = buyingWhat;
    const float W = ScreenW(), H = ScreenH();
    // Dims the whole screen, including the shop panel, to set the confirmation apart. It is paint
    // alone: DrawShop is what stops input to the tab beneath.
    Fill(Rect{0.0f, 0.0f, W, H}, Color{0.0f, 0.02f, 0.05f, 0.6f});
    const float w = std::min(0.8f * W, 9.5f * bar), h = 4.6f * bar;
    const float x = (W - w) / 2.0f, y = (H - h) / 2.0f;
    const float mx = x + w / 2.0f;
    Ui::Panel(Rect{x, y, w, h}, Color{0.5f, 0.85f, 1.0f, 1.0f});
    Ui::Icon(Rect{x + 0.3f * bar, y + 0.3f * bar, 1.2f * bar, 1.2f * bar}, p.icon);
    Gui::Label(Rect{x + 1.7f * bar, y + 0.25f * bar, w - 2.0f * bar, 0.6f * bar},
               fmt::Sub("{0}  \u00b7  {1}", {p.name, Price(p.price)}), Sized(Ui::Title(), 0.34f * bar, TextAnchor::MiddleLeft, false));
    std::string contents;
    // The pass is tested by kind before gold is looked at, because a pass without gold would
    // otherwise be described as a plain Pearl pack and its daily Pearls left out.
    if (p.kind == ProductKind::Pass) {
        contents = fmt::Sub("{0} Pearls now, then {1} a day for {2} days",
                            {Int(p.pearls), Int(Shop::PassDaily), Int(Shop::PassDays)});
    } else if (p.gold <= 0) {
        contents = fmt::N0(p.pearls) + " Pearls";
    } else {
        contents = fmt::Sub("{0} Pearls, {1} gold and 1 Barrier", {Int(p.pearls), fmt::N0(p.gold)});
    }
    contents += "  \u00b7  +" + fmt::N0(p.trovePoints) + " Trove points";
    Gui::Label(Rect{x + 1.7f * bar, y + 0.85f * bar, w - 2.0f * bar, 0.45f * bar}, contents,
               Sized(Ui::Small(), 0.21f * bar, TextAnchor::MiddleLeft, false));
    Gui::Label(Rect{x + 0.3f * bar, y + 1.6f * bar, w - 0.6f * bar, 1.2f * bar},
               "<b>TEST PURCHASE</b> - no real money is charged in this version.\nIn the released game, Google Play asks you "
               "to confirm and pay.",
               Sized(Ui::Small(), 0.21f * bar, TextAnchor::MiddleCenter, false));
    const float by = y + h - 1.15f * bar;
    // The buttons are mirrored about the middle, each 0.15 bar from it. The two with their 0.3 bar
    // gap take 6.3 bars of a panel that is up to 9.5 wide.
    if (Ui::IconBtn(Rect{mx - 3.15f * bar, by, 3.0f * bar, 0.9f * bar}, "icon_upgrade", "Buy")) {
        CompletePurchase(p, {mx, y + h / 2.0f});
    }
    if (Ui::IconBtn(Rect{mx + 0.15f * bar, by, 3.0f * bar, 0.9f * bar}, "icon_close", "Cancel")) buying = false;
}

// Both ways of buying end here: "Buy" in the confirmation and DebugBuy. The point from is where
// the effects start.
void WorldMap::CompletePurchase(const Product& p, Vec2 from) {
    // Cleared before the check below, so a refused purchase closes the confirmation just as a
    // completed one does.
    buying = false;
    // A confirmation can outlive what made the product buyable (a pass bought
    // meanwhile, the starter taken): granting it again would restart the pass.
    if (!Shop::CanBuy(p)) return;
    // Grant returns the number of Trove levels gained. It must run before TroveLevel and
    // TroveTitle are read below, so that the message names the new level and not the old one.
    const int levels = Shop::Grant(p);
    Juice::Reward(from, p.gold, p.pearls);
    const float bar = Ui::Bar();
    // With y pointing down, subtracting lifts the text above the starting point. The level message
    // goes 0.8 bar higher still, so the two don't cover each other.
    Juice::Float("Thank you, Captain!", {from.x, from.y - 1.4f * bar}, Color{1.0f, 0.9f, 0.5f, 1.0f}, 2.0f);
    if (levels > 0) {
        Sound::Play(Sfx::Fanfare, 0.9f);
        Juice::Float(fmt::Sub("Treasure Trove {0}: {1}!", {Int(Shop::TroveLevel()), Shop::TroveTitle()}),
                     {from.x, from.y - 2.2f * bar}, Shop::TroveColor(), 3.0f);
        // The player's city is rebuilt when a level was gained, and skipped if there is no player
        // city to build.
        if (const CityData* me = WorldData::Player()) BuildCity(*me, true);
    }
}

}  // namespace qv
