// The world map's modal popups over a dimmed screen: the daily treasure, the
// map chest, the goals, the vacation planner, the starter offer, the weekly
// sea event and the relic codex (the shop is world_map_shop.cpp), with the
// clan-spoils chest on the sea and the popups Show opens by itself.
//
// Sections: dispatch and frame; daily; chest; goals; vacation; offer; event;
// codex; clan spoils; Show's popups and the tour's entry.
//
// GUI rects are pixels with y down; (x, y, w, h) is the popup's panel and
// mx its centre line. t is unscaled time.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/ads.h"
#include "app/juice.h"
#include "app/start_screen.h"
#include "app/style_extensions.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "world/counter.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/vacation.h"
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

// Tint of the floating texts in the weekly event popup that name a gain other than plain gold or
// pearls.
constexpr Color kGain{0.6f, 1.0f, 0.8f, 1.0f};

}  // namespace

// Taps on the sea count only while nothing lies over it: an open popup, an advert or a reward
// still waiting each turn them off, and so does a running vacation.
bool WorldMap::SeaButtonsLive() const {
    return popup == Popup::None && !Vacation::Active() && !Juice::AdPlaying() && !Juice::RewardWaiting();
}

// ---- Dispatch and frame ----

bool WorldMap::DrawPopup(float bar) {
    // False tells the caller that no popup was up and nothing was drawn.
    if (popup == Popup::None) return false;
    const Rect screen{0.0f, 0.0f, ScreenW(), ScreenH()};
    Ui::Cover(screen);
    Fill(screen, Color{0.0f, 0.02f, 0.05f, 0.6f});
    // The kind is read once here. A popup that closes itself or opens another while drawing only
    // changes the member, so the new state is drawn from the next call on.
    switch (popup) {
        case Popup::Daily: DrawDaily(bar); break;
        case Popup::Chest: DrawChest(bar); break;
        case Popup::Goals: DrawGoals(bar); break;
        case Popup::Shop: DrawShop(bar); break;
        case Popup::Vacation: DrawVacation(bar); break;
        case Popup::Offer: DrawOffer(bar); break;
        case Popup::Event: DrawEvent(bar); break;
        case Popup::Codex: DrawCodex(bar); break;
        case Popup::None: break;
    }
    // True even when the popup closed during this very call, since the dimming was already drawn.
    return true;
}

// Draws the frame the popups share and returns the panel, centred on the screen, for the caller to
// lay its content out in. The close button only clears popup: the caller runs on and draws its
// content once more, so content code must not take popup to be still set.
Rect WorldMap::PopupPanel(float bar, float w, float h, std::string_view icon, std::string_view title) {
    const float x = (ScreenW() - w) / 2.0f;
    const float y = (ScreenH() - h) / 2.0f;
    Ui::Panel(Rect{x, y, w, h}, Color{1.0f, 0.85f, 0.4f, 1.0f});
    Ui::Icon(Rect{x + 0.2f * bar, y + 0.12f * bar, 0.65f * bar, 0.65f * bar}, icon);
    // The title runs from 1 bar after the left edge to 1.2 bars before the right one, which leaves
    // a quarter of a bar free before the close button at 0.95.
    Gui::Label(Rect{x + bar, y + 0.1f * bar, w - 2.2f * bar, 0.7f * bar}, title, Ui::Title());
    // Drawn before the content, so it closes in the same event the content reacts.
    if (Ui::IconBtn(Rect{x + w - 0.95f * bar, y + 0.1f * bar, 0.8f * bar, 0.65f * bar}, "icon_close", "")) {
        popup = Popup::None;
    }
    return Rect{x, y, w, h};
}

// ---- Daily treasure ----

void WorldMap::DrawDaily(float bar) {
    // With no reward waiting the popup closes itself before the frame is drawn, so neither button
    // can be offered for a day already claimed.
    if (!Progress::DailyWaiting()) {
        popup = Popup::None;
        return;
    }
    const float W = ScreenW();
    const Rect f = PopupPanel(bar, std::min(0.94f * W, 14.0f * bar), 4.6f * bar, "icon_chest", "Daily treasure");
    const float mx = f.x + f.width / 2.0f;
    const int d = Progress::DailyIndex();
    const float t = Time::UnscaledTime();
    const float gap = 0.12f * bar;
    // The side margins and six gaps come off before the split into seven cards. On a 14 bar panel
    // that is (14 - 0.4 - 0.72) / 7 = 1.84 bars a card. The 6 and 7 are fixed here while the loop
    // runs to DailyDays, so they must change together.
    const float cw = (f.width - 0.4f * bar - 6.0f * gap) / 7.0f;
    const float cy = f.y + 0.95f * bar;
    const GuiStyle small = StyleExtensions::Center(Ui::Small());
    for (int k = 0; k < Progress::DailyDays; ++k) {
        const float cx = f.x + 0.2f * bar + static_cast<float>(k) * (cw + gap);
        Color edge{0.25f, 0.5f, 0.6f, 1.0f};
        // Cards before today's index turn green, today's pulses in gold, and later ones keep the
        // dull blue.
        if (k < d) {
            edge = Color{0.3f, 0.7f, 0.45f, 1.0f};
        } else if (k == d) {
            // The sine is mapped to 0..1 and scaled, so pulse swings between 0 and 0.4. At its
            // peak the edge is (1, 0.91, 0.58), paler than the resting (1, 0.85, 0.3).
            const float pulse = std::clamp((std::sin(5.0f * t) * 0.5f + 0.5f) * 0.4f, 0.0f, 1.0f);
            edge = Color{1.0f, 0.85f + 0.15f * pulse, 0.3f + 0.7f * pulse, 1.0f};
        }
        Ui::Panel(Rect{cx, cy, cw, 2.0f * bar}, edge);
        Gui::Label(Rect{cx, cy + 0.05f * bar, cw, 0.4f * bar}, fmt::Sub("Day {0}", {Int(k + 1)}), small);
        const int gold = Progress::DailyGold[static_cast<std::size_t>(k)];
        const int pearls = Progress::DailyPearls[static_cast<std::size_t>(k)];
        // Pearls alone win over the last day's chest, so a last day that gave only pearls would
        // show a pearl. Gold is the fallback for the rest.
        const char* icon = pearls > 0 && gold == 0 ? "icon_pearl" : k == Progress::DailyDays - 1 ? "icon_chest" : "icon_gold";
        const float s = std::min(0.7f * cw, 0.9f * bar);
        Ui::Icon(Rect{cx + cw / 2.0f - s / 2.0f, cy + 0.5f * bar, s, s}, icon, k < d ? 0.35f : 1.0f);
        std::string reward;
        if (k < d) {
            reward = "<b>Got it</b>";
        } else {
            // Gold and pearls share one line: 500 gold with 5 pearls reads "500 +5P", and 5 pearls
            // alone read "5P" without the plus.
            if (gold >= 1) reward = fmt::N0(gold);
            if (pearls > 0) reward += (gold >= 1 ? " +" : "") + Int(pearls) + "P";
        }
        Gui::Label(Rect{cx, cy + 1.5f * bar, cw, 0.45f * bar}, reward, small);
    }

    const Vec2 from{mx, cy + bar};
    const float by = f.y + 0.95f * bar + 2.3f * bar;
    const bool advert = Ads::RewardAvailable();
    // With an advert on offer the two 3.4 bar buttons sit 0.15 bar either side of the centre line,
    // so the left one spans -3.55 to -0.15. Without one, Collect is centred by half its width,
    // 1.7.
    const float collectX = advert ? mx - 3.55f * bar : mx - 1.7f * bar;
    if (Ui::IconBtn(Rect{collectX, by, 3.4f * bar, bar}, "icon_upgrade", "Collect")) {
        Progress::ClaimDaily(from, 1);
        popup = Popup::None;
    }
    if (advert && Ui::IconBtn(Rect{mx + 0.15f * bar, by, 3.4f * bar, bar}, "icon_ad", "Watch ad: x2")) {
        // Paid only when collected, and only while today's reward still waits.
        Ads::ShowRewarded([from] {
            // from is captured by value because this can run after DrawDaily has returned. The 2
            // is the multiplier promised on the button; Collect passes 1.
            if (Progress::DailyWaiting()) Progress::ClaimDaily(from, 2);
        });
        // Closes at once and leaves the claim to the callback. If the advert pays nothing, the
        // reward stays unclaimed and OfferPopups can bring the popup up again.
        popup = Popup::None;
    }
}

// ---- Map chest ----

void WorldMap::DrawChest(float bar) {
    const Rect f = PopupPanel(bar, std::min(0.8f * ScreenW(), 9.0f * bar), 4.4f * bar, "icon_chest", "Treasure chest!");
    const float mx = f.x + f.width / 2.0f;
    const float t = Time::UnscaledTime();
    // The chest bobs by 0.05 bar around its place, about once every two seconds.
    Ui::Icon(Rect{mx - 0.75f * bar, f.y + 0.85f * bar + std::sin(3.0f * t) * 0.05f * bar, 1.5f * bar, 1.5f * bar}, "icon_chest");
    const float ry = f.y + 2.4f * bar;
    // IconValue returns the x where the next item can start, so the pearls follow the gold however
    // long its number is.
    float x = Ui::IconValue(mx - 1.6f * bar, ry, 0.55f * bar, "icon_gold", "<b>" + fmt::N0(Progress::ChestGold()) + "</b>",
                            Ui::Label());
    Ui::IconValue(x, ry, 0.55f * bar, "icon_pearl", "<b>" + Int(Progress::ChestPearls()) + "</b>", Ui::Label());

    const Vec2 from{mx, f.y + 1.6f * bar};
    const float by = f.y + f.height - 1.15f * bar;
    const bool advert = Ads::RewardAvailable();
    // Laid out like the daily buttons but 3.2 bars wide: -3.35 to -0.15 beside the advert, or -1.6
    // to 1.6 alone.
    const float openX = advert ? mx - 3.35f * bar : mx - 1.6f * bar;
    if (Ui::IconBtn(Rect{openX, by, 3.2f * bar, 0.95f * bar}, "icon_chest", "Open")) {
        // Unlike the daily popup, this one doesn't close itself when its reward is gone, so the
        // chest is checked before paying. The tap closes the popup either way.
        if (Progress::ChestHere()) Progress::OpenChest(from, 1);
        popup = Popup::None;
    }
    if (advert && Ui::IconBtn(Rect{mx + 0.15f * bar, by, 3.2f * bar, 0.95f * bar}, "icon_ad", "Watch ad: x3")) {
        // The advert may end many frames later: pay only a chest that is still here.
        Ads::ShowRewarded([from] {
            if (Progress::ChestHere()) Progress::OpenChest(from, 3);
        });
        popup = Popup::None;
    }
}

// ---- Goals ----

void WorldMap::DrawGoals(float bar) {
    const WorldSave& s = *WorldData::S;
    const std::string title =
        fmt::Sub("Goals   <size={0}>Captain Lv {1} \u00b7 {2}/{3} XP</size>",
                 {Int(num::RoundToInt(0.22f * bar)), Int(s.captainLevel), Int(s.xp), Int(Progress::XpToNext(s.captainLevel))});
    const Rect f = PopupPanel(bar, std::min(0.9f * ScreenW(), 12.0f * bar), 5.4f * bar, "icon_goals", title);
    for (int i = 0; i < Progress::GoalSlots; ++i) {
        const float rx = f.x + 0.25f * bar;
        const float ry = f.y + 0.95f * bar + 1.35f * bar * static_cast<float>(i);
        const float rw = f.width - 0.5f * bar;
        const float rh = 1.2f * bar;
        // The goal, its readiness and its progress are read before the button, and g is a copy. A
        // claim made further down therefore leaves the rest of this row showing the goal just
        // claimed; the slot's new state appears on the next draw.
        const Progress::Goal g = Progress::Active(i);
        const bool ready = Progress::Ready(i);
        const int done = Progress::Done(i);
        Ui::Panel(Rect{rx, ry, rw, rh}, ready ? Color{1.0f, 0.85f, 0.3f, 1.0f} : Color{0.2f, 0.45f, 0.55f, 1.0f});
        const float side = 0.8f * rh;
        Ui::Icon(Rect{rx + 0.1f * bar, ry + (rh - side) / 2.0f, side, side}, g.icon);
        const float tx = rx + side + 0.3f * bar;
        // The text column starts 0.3 bar after the icon and ends 3.3 bars before the row's right
        // edge, 0.4 bar short of the button at 2.9.
        const float tw = rw - side - 3.6f * bar;
        Gui::Label(Rect{tx, ry + 0.05f * bar, tw, 0.5f * rh}, fmt::Sub(g.text, {Int(g.amount)}), Ui::Label());
        // A goal with an amount of 0 gets an empty bar instead of a division by zero.
        const float fraction = g.amount > 0 ? static_cast<float>(done) / static_cast<float>(g.amount) : 0.0f;
        Ui::Bar01(Rect{tx, ry + 0.6f * rh, 0.6f * tw, 0.2f * rh}, fraction,
                  ready ? Color{1.0f, 0.85f, 0.3f, 1.0f} : Color{0.45f, 0.9f, 1.0f, 1.0f});
        Gui::Label(Rect{tx + 0.6f * tw + 0.15f * bar, ry + 0.6f * rh - 0.1f * bar, 1.2f * bar, 0.2f * bar + 0.2f * rh},
                   fmt::Sub("{0}/{1}", {Int(done), Int(g.amount)}), Ui::Small());

        const float bx = rx + rw - 2.9f * bar;
        const float by = ry + 0.1f * bar;
        const float bh = rh - 0.2f * bar;
        // Drawn without a caption, because the reward icons and the CLAIM line are laid over it
        // below. The ready flag keeps it disabled until the goal is done.
        if (Ui::Btn(Rect{bx, by, 2.75f * bar, bh}, "", ready)) {
            Progress::Claim(i, {bx + 1.375f * bar, by + bh / 2.0f});
            Sound::Play(Sfx::Upgrade, 0.7f);
        }
        float x = bx + 0.2f * bar;
        // x moves on only when gold is shown, so a goal that pays pearls alone has them at the
        // left of the button.
        if (g.gold >= 1) x = Ui::IconValue(x, by + 0.05f * bh, bh / 2.0f, "icon_gold", fmt::N0(g.gold), Ui::Small());
        if (g.pearls >= 1) Ui::IconValue(x, by + 0.05f * bh, bh / 2.0f, "icon_pearl", Int(g.pearls), Ui::Small());
        Gui::Label(Rect{bx, by + bh / 2.0f, 2.75f * bar, bh / 2.0f}, ready ? "<b>CLAIM!</b>" : "in progress",
                   StyleExtensions::Center(Ui::Small()));
    }
}

// ---- Vacation planner ----

void WorldMap::DrawVacation(float bar) {
    const WorldSave& s = *WorldData::S;
    const Rect f = PopupPanel(bar, std::min(0.86f * ScreenW(), 11.0f * bar), 5.6f * bar, "icon_home", "Vacation");
    const float mx = f.x + f.width / 2.0f;
    const GuiStyle L = Sized(Ui::Label(), 0.25f * bar, TextAnchor::MiddleCenter, false);
    const GuiStyle small = Sized(Ui::Small(), 0.2f * bar, TextAnchor::MiddleCenter, false);
    // Message and button rects are shared by the states below, so both keep their place whichever
    // state is drawn.
    const Rect text{f.x + 0.4f * bar, f.y + 0.95f * bar, f.width - 0.8f * bar, 1.6f * bar};
    const Rect button{mx - 1.8f * bar, f.y + f.height - 1.15f * bar, 3.6f * bar, 0.9f * bar};
    const double now = WorldData::Now();

    // A planned vacation comes first, then the wait after one, and the planner is drawn only when
    // neither holds. The early returns keep its controls off the screen, so a second vacation
    // can't be asked for in those states.
    if (Vacation::Pending()) {
        // Start and end are in seconds, 86400 to a day. Rounding absorbs small errors in the
        // division: 432000 seconds gives 5 days.
        const int days = num::RoundToInt(static_cast<float>((s.vacationEnd - s.vacationStart) / 86400.0));
        Gui::Label(text,
                   "Your vacation starts in <b>" + Span(s.vacationStart - now) + "</b> and lasts " +
                       fmt::Sub("<b>{0} days</b>.\nYou can still play normally until then.", {Int(days)}),
                   L);
        if (Ui::IconBtn(button, "icon_close", "Cancel vacation")) {
            Vacation::Cancel();
            popup = Popup::None;
        }
        return;
    }
    if (Vacation::CoolingDown()) {
        Gui::Label(text,
                   "Welcome back, Captain!\nYou can plan your next vacation in <b>" + Span(s.vacationCooldown - now) + "</b>.",
                   L);
        return;
    }
    // The 24 hours here and on the button, and the 7-day wait below, are plain words that aren't
    // read from Vacation. Changing the rule there means changing them too.
    Gui::Label(text,
               "Taking a break? Your city will be safe: no attacks and no pirates, and your towers rest. Protection starts "
               "24 hours after you ask, so plan ahead.",
               L);
    const float y2 = f.y + 0.95f * bar + 1.6f * bar + 0.15f * bar;
    // The button is disabled at the lower end and the new value is clamped as well. vacationDays
    // is a member, so the choice lasts from one draw to the next.
    if (MoneyBtn(Rect{mx - 2.2f * bar, y2, 0.9f * bar, 0.8f * bar}, "-", vacationDays > Vacation::MinDays)) {
        vacationDays = std::max(Vacation::MinDays, vacationDays - 1);
    }
    Gui::Label(Rect{mx - 1.2f * bar, y2, 2.4f * bar, 0.8f * bar}, fmt::Sub("<b>{0} days</b>", {Int(vacationDays)}),
               Sized(Ui::Label(), 0.36f * bar, TextAnchor::MiddleCenter, false));
    if (MoneyBtn(Rect{mx + 1.3f * bar, y2, 0.9f * bar, 0.8f * bar}, "+", vacationDays < Vacation::MaxDays)) {
        vacationDays = std::min(Vacation::MaxDays, vacationDays + 1);
    }
    Gui::Label(Rect{f.x, y2 + 0.85f * bar, f.width, 0.4f * bar},
               "While away you can't attack or join rallies. After a vacation there's a 7-day wait before the next one.", small);
    if (Ui::IconBtn(button, "icon_home", "Start in 24 hours")) {
        // Request answers with a message when it refuses and with an empty one when it accepts;
        // only then is the confirmation built here. Either text is announced, and the popup closes
        // in both cases.
        std::string said = Vacation::Request(vacationDays);
        if (said.empty()) {
            said = fmt::Sub("Vacation planned: you'll be protected for {0} days, starting in 24 hours.", {Int(vacationDays)});
        }
        Announce(said);
        popup = Popup::None;
    }
}

// ---- Starter offer ----

void WorldMap::DrawOffer(float bar) {
    const Rect f = PopupPanel(bar, std::min(0.8f * ScreenW(), 9.0f * bar), 5.0f * bar, "icon_chest", "Captain's Starter Pack");
    const float mx = f.x + f.width / 2.0f;
    // Pearls, gold and price are read from the same product that is passed to StartBuying, so they
    // can't differ from it. The single Barrier is written out by hand.
    const Product& p = Shop::Starter;
    const float t = Time::UnscaledTime();
    Ui::Icon(Rect{mx - 0.7f * bar, f.y + 0.85f * bar + std::sin(3.0f * t) * 0.05f * bar, 1.4f * bar, 1.4f * bar}, "icon_chest");
    const float ry = f.y + 2.4f * bar;
    float x = mx - 2.6f * bar;
    // Each item starts 0.2 bar after the last one ended, so longer numbers push the rest to the
    // right.
    x = Ui::IconValue(x, ry, 0.5f * bar, "icon_pearl", "<b>" + Int(p.pearls) + "</b>", Ui::Label()) + 0.2f * bar;
    x = Ui::IconValue(x, ry, 0.5f * bar, "icon_gold", "<b>" + fmt::N0(p.gold) + "</b>", Ui::Label()) + 0.2f * bar;
    Ui::IconValue(x, ry, 0.5f * bar, "icon_shield", "<b>1</b> Barrier", Ui::Label());
    Gui::Label(Rect{f.x, f.y + 2.95f * bar, f.width, 0.4f * bar}, "The best value in the shop - only once per captain.",
               Sized(Ui::Small(), 0.21f * bar, TextAnchor::MiddleCenter, false));

    const float by = f.y + f.height - 1.1f * bar;
    if (MoneyBtn(Rect{mx - 3.15f * bar, by, 3.0f * bar, 0.85f * bar}, "$" + fmt::Fixed(p.price, 2), true)) {
        // The shop is opened on its offers tab before the purchase starts, and p is the very
        // product shown above.
        OpenShop(ShopTab::Offers);
        StartBuying(p);
    }
    if (Ui::Btn(Rect{mx + 0.15f * bar, by, 3.0f * bar, 0.85f * bar}, "No thanks")) popup = Popup::None;
}

// ---- Weekly sea event ----

void WorldMap::DrawEvent(float bar) {
    const Events::Def& e = Events::Current();
    const int points = Events::Points();
    const auto& M = Events::Milestones;
    const std::string title = fmt::Sub("{0}   <size={1}>ends in {2}</size>",
                                       {e.name, Int(num::RoundToInt(0.22f * bar)), Span(Events::SecondsLeft())});
    const Rect f = PopupPanel(bar, std::min(0.94f * ScreenW(), 14.0f * bar), 6.3f * bar, e.icon, title);
    const float x = f.x, y = f.y, w = f.width, h = f.height;
    Gui::Label(Rect{x + 0.3f * bar, y + 0.85f * bar, w - 0.6f * bar, 0.55f * bar}, e.blurb, Ui::Small());
    Ui::IconValue(x + 0.3f * bar, y + 1.45f * bar, 0.5f * bar, "icon_trophy", "<b>" + fmt::N0(points) + "</b>", Ui::Label());
    // The bar is scaled to the last milestone and clamped in case the points go past it: 1200 of
    // 1000 just fills it. A last milestone of 0 gives an empty bar rather than a division by zero.
    const float last = static_cast<float>(M.back());
    Ui::Bar01(Rect{x + 1.9f * bar, y + 1.57f * bar, w - 2.3f * bar, 0.26f * bar},
              std::clamp(last > 0.0f ? static_cast<float>(points) / last : 0.0f, 0.0f, 1.0f), Color{0.45f, 0.9f, 1.0f, 1.0f});

    const int n = static_cast<int>(M.size());
    const float gap = 0.12f * bar;
    // The cards share what the margins and gaps leave, whatever the number of milestones. Five on
    // a 14 bar panel would get (14 - 0.6 - 0.48) / 5 = 2.584 bars each.
    const float tw = (w - 0.6f * bar - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    const float ty = y + 2.0f * bar;
    const GuiStyle small = StyleExtensions::Center(Ui::Small());
    for (int k = 0; k < n; ++k) {
        const float tx = x + 0.3f * bar + static_cast<float>(k) * (tw + gap);
        // Both flags are read before the button below, so a claim changes this card's look only on
        // the next draw.
        const bool claimable = Events::CanClaim(k);
        const bool claimed = Events::Claimed(k);
        Ui::Panel(Rect{tx, ty, tw, 1.75f * bar}, claimable ? Color{1.0f, 0.85f, 0.3f, 1.0f}
                                                 : claimed ? Color{0.3f, 0.8f, 0.5f, 1.0f}
                                                           : Color{0.2f, 0.45f, 0.55f, 1.0f});
        Gui::Label(Rect{tx, ty + 0.02f * bar, tw, 0.3f * bar}, "<b>" + fmt::N0(M[static_cast<std::size_t>(k)]) + "</b> pts", small);
        Ui::Icon(Rect{tx + tw / 2.0f - 0.3f * bar, ty + 0.3f * bar, 0.6f * bar, 0.6f * bar}, Events::MilestoneIcon(k),
                 claimed ? 0.45f : 1.0f);
        const Rect tr{tx + 0.05f * bar, ty + 0.9f * bar, tw - 0.1f * bar, 0.35f * bar};
        const std::string reward = Events::MilestoneText(k);
        Gui::Label(tr, reward, StyleExtensions::FitLine(small, reward, tr.width));
        const Rect b{tx + 0.15f * bar, ty + 1.3f * bar, tw - 0.3f * bar, 0.38f * bar};
        // A claimed card gets a label in place of the button, and continue skips the code that
        // claims.
        if (claimed) {
            Gui::Label(b, "Claimed", small);
            continue;
        }
        // The shortfall is floored at 0, so a milestone that is reached but not claimable never
        // shows a negative number. With 120 points, a milestone at 200 reads "80 to go".
        const std::string text = claimable ? std::string("<b>Claim</b>")
                                           : fmt::N0(std::max(0, M[static_cast<std::size_t>(k)] - points)) + " to go";
        if (Ui::Btn(b, text, claimable)) {
            const Events::Granted got = Events::Claim(k);
            const Vec2 c = b.center();
            // The amounts shown are those Claim returned, not figures worked out here, so they
            // match the grant.
            Juice::Reward(c, got.gold, got.pearls);
            Sound::Play(Sfx::Chest, 0.8f);
            // Milestones from the third on (k counts from 0) announce a spell beside any gold or
            // pearls, and so does one that grants neither. Reordering the milestones means
            // changing this test too.
            if (k >= 2 || (got.gold == 0 && got.pearls == 0)) {
                Juice::Float("Spell added!", Vec2{c.x, c.y - 0.5f * bar}, kGain, 1.3f);
            }
        }
    }

    Gui::Label(Rect{x + 0.3f * bar, ty + 1.9f * bar, w - 0.6f * bar, 0.35f * bar},
               "<b>Event shop</b>  \u00b7  spend points (they reset on Monday)", Ui::Small());
    const int m = Events::ShopItemCount;
    const float iw = (w - 0.6f * bar - gap * static_cast<float>(m - 1)) / static_cast<float>(m);
    const float ry = ty + 2.28f * bar;
    // The shop row takes the height left down to 0.2 bar above the panel's bottom: 6.3 - 2 - 2.28
    // - 0.2 = 1.82 bars.
    const float rh = y + h - ry - 0.2f * bar;
    for (int j = 0; j < m; ++j) {
        const Events::Item& item = Events::ShopItems[static_cast<std::size_t>(j)];
        const float ix = x + 0.3f * bar + static_cast<float>(j) * (iw + gap);
        const Rect box{ix, ry, iw, rh};
        // Read before the button, so a purchase is counted on the next draw. Zero or less dims the
        // icon and reads as sold out.
        const int left = item.limit - Events::Bought(j);
        if (Ui::Btn(box, "", Events::CanBuy(j))) {
            int gold = 0;
            // Buy reports in two ways: gold through the reference, and a text for the player. When
            // there is gold, its reward effect takes the place of the text.
            const std::string said = Events::Buy(j, gold);
            if (gold > 0) {
                Juice::Reward(box.center(), gold, 0);
            } else if (j != 3 && !said.empty()) {
                // The relic (the fourth item) shows its own find.
                Juice::Float(said, box.center(), kGain, 1.3f);
            }
            Sound::Play(Sfx::Upgrade, 0.7f);
        }
        Ui::Icon(Rect{ix + 0.1f * bar, ry + 0.15f * rh, 0.7f * rh, 0.7f * rh}, item.icon, left <= 0 ? 0.4f : 1.0f);
        const float lx = ix + 0.7f * rh + 0.2f * bar;
        const float lw = iw - 0.7f * rh - 0.3f * bar;
        Gui::Label(Rect{lx, ry + 0.02f * bar, lw, rh / 2.0f}, item.name, Ui::Small());
        Gui::Label(Rect{lx, ry + rh / 2.0f, lw, rh / 2.0f},
                   left <= 0 ? std::string("sold out this week")
                             : fmt::Sub("<b>{0}</b> pts \u00b7 {1} left", {Int(item.cost), Int(left)}),
                   Ui::Small());
    }
}

// ---- Relic codex ----

void WorldMap::DrawCodex(float bar) {
    const std::string title =
        fmt::Sub("Sea Codex   <size={0}>{1}/{2} relics \u00b7 finish a set for a permanent bonus</size>",
                 {Int(num::RoundToInt(0.22f * bar)), Int(Relics::Found()), Int(Relics::Total)});
    const Rect f = PopupPanel(bar, std::min(0.94f * ScreenW(), 15.0f * bar), std::min(7.8f * bar, 0.92f * ScreenH()),
                              "icon_codex", title);
    const int sets = static_cast<int>(Relics::Sets.size());
    const float top = f.y + 0.85f * bar;
    // The sets split the space under the title evenly, so a new set makes the rows lower instead
    // of running off the panel. At the full 7.8 bars there are 7.8 - 0.85 - 0.15 = 6.8 to share;
    // eight sets would get 0.85 each.
    const float step = (f.y + f.height - top - 0.15f * bar) / static_cast<float>(sets);
    for (int k = 0; k < sets; ++k) {
        const Relics::SetDef& set = Relics::Sets[static_cast<std::size_t>(k)];
        const float rx = f.x + 0.25f * bar;
        const float ry = top + static_cast<float>(k) * step;
        const float rh = step - 0.06f * bar;
        const int count = Relics::Count(k);
        const bool complete = count == Relics::PerSet;
        Ui::Panel(Rect{rx, ry, f.width - 0.5f * bar, rh},
                  complete ? Color{1.0f, 0.85f, 0.3f, 1.0f} : Color{0.2f, 0.45f, 0.55f, 1.0f});
        Gui::Label(Rect{rx + 0.15f * bar, ry + 0.02f * bar, 3.6f * bar, 0.5f * rh},
                   fmt::Sub("<b>{0}</b>  {1}/{2}", {set.name, Int(count), Int(Relics::PerSet)}), Ui::Small());
        const std::string bonus =
            complete ? "<color=#9ff7c8>" + std::string(set.bonus) + "</color>" : "Set bonus: " + std::string(set.bonus);
        Gui::Label(Rect{rx + 0.15f * bar, ry + 0.48f * rh, 3.6f * bar, 0.5f * rh}, bonus,
                   StyleExtensions::FitLine(Ui::Small(), bonus, 3.6f * bar));
        const float s = 0.86f * rh;
        const float px = rx + 3.6f * bar + 0.2f * bar;
        for (int j = 0; j < Relics::PerSet; ++j) {
            const Rect pic{px + static_cast<float>(j) * (s + 0.12f * bar), ry + (rh - s) / 2.0f, s, s};
            if (Relics::Has(k, j)) {
                Ui::Icon(pic, Relics::Icon(k, j));
            } else {
                // A relic not yet found uses its own icon under a near-black tint, so its shape
                // gives a hint without the picture.
                Ui::Icon(pic, Relics::Icon(k, j), Color{0.02f, 0.05f, 0.1f, 0.75f});
            }
        }
        // The 4 stands for the pictures in a row and has to agree with PerSet, or this column
        // would no longer start right after the last one.
        const float cx = px + 4.0f * (s + 0.12f * bar) + 0.1f * bar;
        // An unfinished set tells where its relics come from and the current chance. ChanceNow is
        // a fraction, so 0.125 is shown as 12.5%.
        Gui::Label(Rect{cx, ry + 0.02f * bar, rx + f.width - 0.5f * bar - cx - 0.1f * bar, rh},
                   complete ? std::string("Complete!")
                            : fmt::Sub("Found by {0}\n<b>{1}%</b> chance each time",
                                       {set.source, fmt::Trim(Relics::ChanceNow(k) * 100.0f, 1)}),
                   Ui::Small());
    }
}

// ---- Clan spoils ----

void WorldMap::DrawClanSpoils(float bar, float ppt, float bob) {
    WorldSave& s = *WorldData::S;
    // One amount above zero is enough for the chest to show.
    if (s.clanSpoilsGold <= 0 && s.clanSpoilsPearls <= 0) return;
    const CityData* me = WorldData::Player();
    if (!me) return;
    const Vec3 p = ToScreen(CatchPos(me->clan) + Vec3{0.0f, 1.6f, 0.0f});
    // The size follows the zoom through ppt but stays between 0.8 and 1.2 bars, so the chest can
    // still be tapped when zoomed far out.
    const float side = std::clamp(0.9f * ppt, 0.8f * bar, 1.2f * bar);
    const float x = p.x - side / 2.0f;
    // Screen y runs up and GUI y down, so the point is flipped before half the icon comes off. On
    // a 1000 pixel screen a point at 300 lands at 700.
    const float y = ScreenH() - p.y - side / 2.0f + bob;
    Ui::Icon(Rect{x - side / 4.0f, y - side / 4.0f, 1.5f * side, 1.5f * side}, "fx_glow", 0.7f);
    if (Ui::Btn(Rect{x, y, side, side}, "")) {
        // One amount may be negative while the other lets the chest show; it then counts as 0 and
        // takes nothing from the player.
        const int gold = std::max(0, s.clanSpoilsGold);
        const int pearls = std::max(0, s.clanSpoilsPearls);
        s.gold = counter::Add(s.gold, gold);
        PlayerWallet::AddPearls(pearls);
        Juice::Reward({x + side / 2.0f, y + side / 2.0f}, gold, pearls);
        // Zeroed after paying and before the save, so the next draw finds nothing to pay and the
        // stored game holds both the gain and the emptied chest.
        s.clanSpoilsGold = 0;
        s.clanSpoilsPearls = 0;
        WorldData::Save();
        return;
    }
    Ui::Icon(Rect{x + 0.08f * side, y + 0.05f * side, 0.84f * side, 0.84f * side}, "icon_chest");
    // A copy, so the changes below stay out of the shared small style.
    GuiStyle amount = Ui::Small();
    amount.alignment = TextAnchor::MiddleCenter;
    amount.fontStyle = FontStyle::Bold;
    amount.wordWrap = false;
    Gui::Label(Rect{x - side, y + 0.9f * side, 3.0f * side, 0.35f * bar}, "Clan spoils " + fmt::N0(s.clanSpoilsGold), amount);
}

// ---- Show's popups and the tour's entry ----

void WorldMap::OfferPopups() {
    // Nothing opens over the start screen. The daily reward replaces a popup that is already open
    // but waits for the tutorial to end. The session offer gives way to an open popup, and
    // TakeSessionOffer stands last in its test so that it isn't called when the offer couldn't be
    // shown.
    if (StartScreen::Showing) return;
    if (!Tutorial::Active() && Progress::DailyWaiting()) {
        popup = Popup::Daily;
    } else if (popup == Popup::None && Shop::TakeSessionOffer()) {
        popup = Popup::Offer;
    }
}

// With popupOnly the planner is just opened. Otherwise a 5 day vacation is requested and started
// without the 24 hour wait, and the result tells whether a vacation is in force.
bool WorldMap::DebugVacation(bool popupOnly) {
    if (popupOnly) {
        popup = Popup::Vacation;
        return true;
    }
    Vacation::Request(5);
    Vacation::DebugStartNow();
    popup = Popup::None;
    return Vacation::Active();
}

}  // namespace qv
