// The Tides mode's GUI: the menu, and during a run the top bar, the blessing
// strip, the boss bar, the message line and one of the results, the blessing
// offer, the tower panel or the build bar. Its unit ("bar") is BarPixels, so
// the GUI scales with the board. Rects are GUI pixels, y down.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/balance.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/tower.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "tides/game_manager.h"
#include "world/economy.h"
#include "world/player_wallet.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {

namespace {

// Draws the mode in immediate style: OnGui runs one pass, and a button both draws itself and
// reports its click, so game state can change halfway through. OnGui therefore checks mode,
// runOver and OfferOpen again between steps, and several click handlers return at once instead of
// drawing on from old state. Sizes are mostly multiples of bar, with RowBtn, CenterPanel and Fill
// as the shared building blocks. Clicks act through StartMode, StartWave, EndRun, TakeBlessing and
// the calls for the selected tower.
int Font(float size) { return num::RoundToInt(size); }
std::string Num(long long v) { return std::to_string(v); }

GuiStyle WithText(GuiStyle s, Color c) {
    s.normal.textColor = c;
    s.hover.textColor = c;
    s.active.textColor = c;
    return s;
}

void Fill(const Rect& r, Color c) {
    // Gui::color is shared by later draw calls, so it is put back once the white texture has been
    // tinted with c.
    const Color before = Gui::color;
    Gui::color = c;
    Gui::DrawTexture(r, Texture::White());
    Gui::color = before;
}

}  // namespace

void GameManager::SetUpStyles() {
    // Built once from copies of the skin's label. Font sizes are left out because they follow bar,
    // which OnGui reads afresh on each pass.
    if (styles_) return;
    const GuiStyle& base = Gui::Skin().label;
    Styles s{base, base, base};
    s.message = WithText(base, {1.0f, 0.95f, 0.7f, 1.0f});
    s.message.alignment = TextAnchor::MiddleCenter;
    s.title = WithText(base, {0.75f, 0.95f, 1.0f, 1.0f});
    s.title.alignment = TextAnchor::MiddleCenter;
    s.title.fontStyle = FontStyle::Bold;
    s.panelText = WithText(base, Color::White());
    s.panelText.alignment = TextAnchor::MiddleCenter;
    s.panelText.wordWrap = true;
    s.panelText.richText = true;
    styles_ = s;
}

void GameManager::DrawSolidPanel(const Rect& r) const {
    Fill({r.x - 2.0f, r.y - 2.0f, r.width + 4.0f, r.height + 4.0f}, {0.25f, 0.88f, 0.77f, 0.9f});
    Fill(r, {0.03f, 0.1f, 0.16f, 0.96f});
}

Rect GameManager::CenterPanel(float bar, float widthBars, float heightBars) {
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    // The panel is cut to 90% of the width and 88% of the height if the wanted size is larger.
    // With bar 40, 12 bars and a 500 pixel wide screen, 480 becomes 450 and x is 25.
    const float w = std::min(bar * widthBars, 0.9f * W);
    const float h = std::min(bar * heightBars, 0.88f * H);
    return {(W - w) / 2.0f, (H - h) / 2.0f, w, h};
}

bool GameManager::RowBtn(const Rect& r, std::string_view icon, std::string_view text, bool enabled) {
    const bool clicked = Ui::Btn(r, "", enabled);
    const float h = r.height;
    // The icon is limited by height and by width. For a 200 by 100 button s is min(78, 60) = 60,
    // so the icon sits 20 from the top, and the label starts at 15 + 69 = 84 and is 200 - 84 = 116
    // wide, ending at the right edge.
    const float s = std::min(0.78f * h, 0.3f * r.width);
    Ui::Icon({r.x + 0.15f * h, r.y + (h - s) / 2.0f, s, s}, icon, enabled ? 1.0f : 0.4f);
    GuiStyle style = Ui::Label();
    style.fontSize = Font(std::min(0.3f * h, 0.12f * r.width));
    if (!enabled) style = WithText(style, {1.0f, 1.0f, 1.0f, 0.45f});
    Gui::Label({r.x + 0.15f * h + 1.15f * s, r.y, r.width - 1.4f * s, h}, text, style);
    return clicked;
}

void GameManager::DrawSoundButton(const Rect& r) {
    if (Ui::IconBtn(r, Sound::ButtonIcon(), "", true)) Sound::CycleMode(r.center());
}

void GameManager::OnGui() {
    if (!cam_) return;
    const float bar = BarPixels();
    SetUpStyles();
    styles_->message.fontSize = Font(0.3f * bar);
    styles_->title.fontSize = Font(0.9f * bar);
    styles_->panelText.fontSize = Font(0.28f * bar);

    if (mode == Mode::Menu) {
        DrawMenu(bar);
        return;
    }
    DrawTopBar(bar);
    if (mode == Mode::Menu) return;  // a button ended the run screen
    DrawBlessingStrip(bar);
    DrawBossBar(bar);
    // One of four views is drawn, in this order of priority: results, blessing offer, tower panel,
    // build bar. A run that DrawTopBar has just ended shows its results in the same pass.
    if (runOver) DrawResults(bar);
    else if (OfferOpen()) {
        if (DrawBlessingOffer(bar)) return;
    } else if (SelectedTower()) DrawTowerPanel(bar);
    else DrawTowerButtons(bar);

    // The state is tested again because the views above may have changed it, as the Menu button in
    // DrawResults does. Unscaled time keeps running while an offer holds the time scale at 0, so a
    // message can expire behind it. With a boss the line moves down to 1.35 bars, below the name
    // in DrawBossBar, which ends at 0.95 + 0.32 = 1.27.
    if (!runOver && !OfferOpen() && mode != Mode::Menu && Time::UnscaledTime() < messageUntil)
        Gui::Label({0.0f, (BossAlive() ? 1.35f : 0.9f) * bar, static_cast<float>(Screen::Width()), 0.6f * bar}, message,
                   styles_->message);
}

// --- Menu ---

void GameManager::DrawMenu(float bar) {
    Ui::Begin();
    const Rect panel = CenterPanel(bar, 12.0f, 8.4f);
    DrawSolidPanel(panel);
    // One menu unit. The panel is 8.4 units high, so the rows shrink with it when CenterPanel cuts
    // the height: with bar 100 on a screen 840 high, 739.2 / 8.4 gives u = 88.
    const float u = panel.height / 8.4f;
    const int small = Font(0.24f * u);
    const float cx = panel.x + panel.width / 2.0f;
    float y = panel.y + 0.2f * u;

    Ui::Icon({cx - 3.2f * u, y, 1.1f * u, 1.1f * u}, "icon_tide");
    GuiStyle title = styles_->title;
    title.alignment = TextAnchor::MiddleLeft;
    title.fontSize = Font(0.65f * u);
    Gui::Label({cx - 2.0f * u, y, 5.5f * u, 1.1f * u}, "ENDLESS TIDE", title);
    DrawSoundButton({panel.xMax() - 1.1f * u, y, 0.9f * u, 0.8f * u});

    y += 1.2f * u;
    // May be null; the reads of s below then fall back to 0 or are skipped.
    const WorldSave* s = WorldData::S.get();
    const float best = PlayerWallet::BestEndlessSeconds();
    float x = cx - 3.9f * u;
    x = Ui::IconValue(x, y, 0.6f * u, "icon_pearl", fmt::Sub("<b>{0}</b>", {Num(PlayerWallet::Pearls())}), Ui::Label()) + 0.3f * u;
    x = Ui::IconValue(x, y, 0.6f * u, "icon_watch", fmt::Sub("Best {0}", {best > 0.0f ? FormatTime(best) : std::string("-")}), Ui::Label()) +
        0.3f * u;
    Ui::IconValue(x, y, 0.6f * u, "icon_trophy", fmt::Sub("Deepest tide {0}", {Num(s ? std::max(0, s->tideBest) : 0)}), Ui::Label());

    GuiStyle depthStyle = WithText(StyleExtensions::Center(Ui::Small()), {1.0f, 0.9f, 0.6f, 1.0f});
    depthStyle.richText = true;
    depthStyle.fontSize = small;
    // depth is both the number of rewards already paid and the index of the next one. At
    // DepthRewardCount there is no next entry, so the tables are not read.
    const int depth = TideRules::SafeDepth(s ? s->tideDepth : 0);
    const std::string depthLine =
        depth < TideRules::DepthRewardCount
            ? fmt::Sub("Depth reward: reach tide {0} for +{1} Pearls (once)",
                       {Num(Economy::TideDepthLevels[static_cast<size_t>(depth)]), Num(Economy::TideDepthPearls[static_cast<size_t>(depth)])})
            : std::string("Every depth reward collected - well sailed, captain!");
    Gui::Label({panel.x + 0.5f * u, y + 0.68f * u, panel.width - u, 0.45f * u}, depthLine, depthStyle);

    const float rx = panel.x + 0.5f * u;
    const float rw = panel.width - u;
    float ry = y + 0.68f * u + 0.55f * u;
    const std::string smallText = Num(small);
    // StartMode changes mode, so the return keeps the rest of the menu from being drawn, and its
    // buttons from being read, over a run that has begun.
    if (RowBtn({rx, ry, rw, 1.35f * u}, "icon_tide",
               fmt::Sub("<b>Endless Tide</b>\n<size={0}>A new sea every run \u00b7 blessings \u00b7 tide bosses \u00b7 stop any time for Pearls</size>",
                        {smallText}),
               true))
        return StartMode(Mode::Endless);

    ry += 1.5f * u;
    const Rect dailyRow{rx, ry, rw, 1.35f * u};
    const TwistInfo& info = Twists::Info(TodayTwist());
    std::string bonus;
    // A free bonus is named first. A stored best counts only if its day is today, so an older time
    // is not shown as today's.
    if (DailyBonusFree()) bonus = "first run today: x1.5 Pearls";
    else if (s && s->tideDailyBestDay == Today()) bonus = "today's best " + FormatTime(s->tideDailyBest);
    else bonus = "bonus used today";
    if (RowBtn(dailyRow, "icon_calendar",
               fmt::Sub("<b>Daily Tide</b>  <size={0}>{1} \u00b7 the same sea for every captain</size>\n<size={2}>{3} \u00b7 {4}</size>",
                        {smallText, info.name, smallText, info.description, bonus}),
               true))
        return StartMode(Mode::Daily);
    if (DailyBonusFree()) WorldMap::Badge(dailyRow, 1);

    ry += 1.5f * u;
    if (RowBtn({rx, ry, rw, u}, "icon_attack",
               fmt::Sub("<b>Wave Defense</b>  <size={0}>practice - start each wave yourself</size>", {smallText}), true))
        return StartMode(Mode::Waves);

    ry += 1.15f * u;
    if (RowBtn({rx, ry, rw, 0.8f * u}, "icon_back", "World map", true)) {
        if (App::I) App::I->ShowWorld();
        else Hide();
    }
}

// --- Top bar, blessing strip and boss bar ---

void GameManager::DrawTopBar(float bar) {
    Ui::Begin();
    const float W = static_cast<float>(Screen::Width());
    GuiStyle style = Ui::Label();
    style.fontSize = Font(0.3f * bar);
    const float h = 0.9f * bar;
    float x = 0.3f * bar;
    x = Ui::IconValue(x, 0.0f, h, "icon_gold", fmt::Sub("<b>{0}</b>", {Num(gold)}), style);
    x = Ui::IconValue(x, 0.0f, h, "icon_heal", fmt::Sub("<b>{0}</b>", {Num(lives)}), style);
    if (mode == Mode::Waves) {
        Ui::IconValue(x, 0.0f, h, "icon_attack", fmt::Sub("Wave {0}", {Num(wave)}), style);
    } else {
        x = Ui::IconValue(x, 0.0f, h, "icon_tide", fmt::Sub("Tide {0}", {Num(TideLevel())}), style);
        x = Ui::IconValue(x, 0.0f, h, "icon_watch", FormatTime(elapsed), style);
        x = Ui::IconValue(x, 0.0f, h, "icon_pearl", fmt::Sub("+{0}", {Num(RunPearls(false, DailyBonusReady()))}), style);
        DrawNextSwell(x + 0.2f * bar, 0.9f * bar, bar);
    }
    DrawSoundButton({W - 4.7f * bar, 0.1f * bar, 0.9f * bar, 0.75f * bar});
    // While an offer or the results are up the action button is left out, so a wave cannot be
    // started, or the run ended, from here.
    if (runOver || OfferOpen()) return;
    const Rect r{W - 3.6f * bar, 0.1f * bar, 3.3f * bar, 0.75f * bar};
    if (mode == Mode::Waves) {
        // A running wave shows a disabled button. The label says wave + 1 because StartWave raises
        // the number before it starts the ships.
        if (waveRunning) RowBtn(r, "icon_attack", "Wave running", false);
        else if (RowBtn(r, "icon_attack", fmt::Sub("Start wave {0}", {Num(wave + 1)}), true)) StartWave();
    } else if (RowBtn(r, "icon_chest", "Stop & collect", true)) {
        EndRun(false);
    }
}

void GameManager::DrawNextSwell(float x, float h, float bar) {
    // Needs 8 bars of room up to the right edge. The sound button starts 4.7 bars from that edge,
    // which leaves at least 3.3 bars for this text.
    if (x > static_cast<float>(Screen::Width()) - 8.0f * bar) return;
    const int next = TideLevel() + 1;
    // Time left in the current level, rounded up so that it does not read 0: with a 30 second
    // level and 70 seconds elapsed, 30 - 10 gives 20.
    const int seconds = num::CeilToInt(levelSeconds - std::fmod(elapsed, levelSeconds));
    GuiStyle style = Ui::Label();
    style.fontSize = Font(0.24f * bar);
    // The same test as in OnTideRises, so that the forecast and the boss agree; change the two
    // together.
    if (next % TideRules::BossEvery == 0) {
        Ui::IconValue(x, 0.0f, h, "icon_boss", fmt::Sub("Tide boss in {0}s", {Num(seconds)}), style);
    } else {
        const Swell s = SwellAt(next);
        Ui::IconValue(x, 0.0f, h, SwellIcon(s), fmt::Sub("Next: {0} {1}s", {SwellName(s), Num(seconds)}), style);
    }
}

void GameManager::DrawBlessingStrip(float bar) {
    if (runOver || OfferOpen()) return;
    const float size = 0.42f * bar;
    float x = static_cast<float>(Screen::Width()) - 0.3f * bar;
    GuiStyle style = Ui::Small();
    style.alignment = TextAnchor::LowerRight;
    style.fontStyle = FontStyle::Bold;
    style.fontSize = Font(0.2f * bar);
    // Icons are placed from the right edge inwards, so walking the list backwards leaves them in
    // list order from left to right.
    for (int i = Blessings::Count - 1; i >= 0; --i) {
        const int n = blessings[static_cast<size_t>(i)];
        if (n <= 0) continue;
        x -= size * 1.12f;
        Ui::Icon({x, 0.9f * bar, size, size}, Blessings::All()[static_cast<size_t>(i)].icon);
        if (n >= 2) Gui::Label({x, 0.9f * bar, 0.5f * bar, 0.5f * bar}, Num(n), style);
    }
}

void GameManager::DrawBlessingIcons(const Rect& area, float size, bool centred) {
    // The kinds held are counted first because centring needs the full width. Three icons of size
    // 20 take 3 * 23 = 69 pixels, so the first starts 34.5 left of the middle.
    int count = 0;
    for (int n : blessings)
        if (n > 0) ++count;
    if (count == 0) return;
    float x = centred ? area.x + area.width / 2.0f - size * 1.15f * static_cast<float>(count) / 2.0f : area.x;
    GuiStyle style = Ui::Small();
    style.alignment = TextAnchor::LowerRight;
    style.fontStyle = FontStyle::Bold;
    style.fontSize = Font(0.4f * size);
    for (int i = 0; i < Blessings::Count; ++i) {
        const int n = blessings[static_cast<size_t>(i)];
        if (n <= 0) continue;
        Ui::Icon({x, area.y, size, size}, Blessings::All()[static_cast<size_t>(i)].icon);
        if (n > 1) Gui::Label({x, area.y, 1.15f * size, 1.1f * size}, Num(n), style);
        x += 1.15f * size;
    }
}

void GameManager::DrawBossBar(float bar) {
    const Enemy* b = Boss();
    // BossAlive reads the same handle as b, so past this line b is not null and can be used.
    if (!BossAlive() || runOver) return;
    const float W = static_cast<float>(Screen::Width());
    const float w = std::min(8.0f * bar, 0.6f * W);
    const float x = (W - w) / 2.0f;
    GuiStyle style = WithText(Ui::Small(), {1.0f, 0.75f, 0.6f, 1.0f});
    style.alignment = TextAnchor::MiddleRight;
    style.fontStyle = FontStyle::Bold;
    Gui::Label({x, 0.95f * bar, 0.32f * w, 0.32f * bar}, b->gameObject.Name() + "  ", style);
    Ui::Bar01({x + 0.32f * w, 1.01f * bar, 0.68f * w, 0.2f * bar}, b->HealthShare(), {1.0f, 0.4f, 0.3f, 1.0f});
}

// --- Results and the blessing offer ---

void GameManager::DrawResults(float bar) {
    Ui::Begin();
    const Rect panel = CenterPanel(bar, 12.0f, 6.4f);
    DrawSolidPanel(panel);
    Gui::Label({panel.x + 0.4f * bar, panel.y + 0.3f * bar, panel.width - 0.8f * bar, panel.height - 2.4f * bar}, resultText,
               styles_->panelText);
    DrawBlessingIcons({panel.x + 0.5f * bar, panel.yMax() - 2.0f * bar, panel.width - bar, 0.6f * bar}, 0.55f * bar, true);
    // Two equal buttons with half a bar at each side and between them. With bar 40 and width 480
    // each is 210 wide, from 20 to 230 and from 250 to 460.
    const float bw = (panel.width - 1.5f * bar) / 2.0f;
    const float y = panel.yMax() - 1.1f * bar;
    if (RowBtn({panel.x + 0.5f * bar, y, bw, 0.8f * bar}, "icon_reload", "Play again", true)) return StartMode(mode);
    if (RowBtn({panel.x + bar + bw, y, bw, 0.8f * bar}, "icon_back", "Menu", true)) {
        ClearBoard();
        mode = Mode::Menu;
    }
}

bool GameManager::DrawBlessingOffer(float bar) {
    Ui::Begin();
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    Fill({0.0f, 0.0f, W, H}, {0.0f, 0.0f, 0.0f, 0.55f});
    // Divides the width below, so this must only be called with at least one card in offer.
    const float n = static_cast<float>(offer.size());
    const float gap = 0.25f * bar;
    const float ch = std::min(4.4f * bar, 0.5f * H);
    // Cards are at most 4.2 bars wide and share 92% of the screen with their gaps. With W 1000,
    // bar 100 and four cards, (920 - 75) / 4 = 211.25, and x0 becomes (1000 - 920) / 2 = 40.
    const float cw = std::min(4.2f * bar, (0.92f * W - gap * (n - 1.0f)) / n);
    const float y0 = (H - ch) / 2.0f + 0.3f * bar;
    const float x0 = (W - (gap * (n - 1.0f) + cw * n)) / 2.0f;

    GuiStyle title = styles_->title;
    title.fontSize = Font(0.55f * bar);
    Gui::Label({0.0f, y0 - 1.25f * bar, W, 0.7f * bar}, "TIDE BLESSING", title);
    Gui::Label({0.0f, y0 - 0.62f * bar, W, 0.45f * bar}, "Choose one - it lasts for the rest of this run", styles_->message);

    GuiStyle rare = StyleExtensions::Center(Ui::Small());
    rare.richText = true;
    GuiStyle name = StyleExtensions::Center(Ui::Label());
    name.wordWrap = true;
    name.richText = true;
    name.fontSize = Font(0.3f * bar);
    GuiStyle text = Ui::Label();
    text.alignment = TextAnchor::UpperCenter;
    text.wordWrap = true;
    text.fontSize = Font(0.23f * bar);
    const GuiStyle owned = StyleExtensions::Center(Ui::Small());

    // A copy, because TakeBlessing empties offer from inside the loop.
    const std::vector<Blessing> cards = offer;
    for (size_t i = 0; i < cards.size(); ++i) {
        const Blessing b = cards[i];
        const BlessingDef& def = Blessings::Def(b);
        const float x = x0 + static_cast<float>(i) * (cw + gap);
        const Rect card{x, y0, cw, ch};
        DrawSolidPanel(card);
        // The button covers the whole card and is drawn before the icon and text, so they lie on
        // top of it and a click anywhere on the card counts.
        if (Ui::Btn(card, "", true)) {
            TakeBlessing(b);
            return true;
        }
        if (def.rare) {
            Fill({x + 3.0f, y0 + 3.0f, cw - 6.0f, 0.08f * bar}, {1.0f, 0.8f, 0.3f, 1.0f});
            Gui::Label({x, y0 + 0.1f * bar, cw, 0.3f * bar}, "<color=#ffd060><b>RARE</b></color>", rare);
        }
        const float s = std::min(1.5f * bar, 0.34f * ch);
        Ui::Icon({x + (cw - s) / 2.0f, y0 + 0.1f * ch, s, s}, def.icon);
        Gui::Label({x + 0.15f * bar, y0 + 0.48f * ch, cw - 0.3f * bar, 0.5f * bar}, fmt::Sub("<b>{0}</b>", {def.name}), name);
        Gui::Label({x + 0.2f * bar, y0 + 0.62f * ch, cw - 0.4f * bar, 0.28f * ch}, BlessingText(b), text);
        if (const int stacks = Has(b); stacks > 0)
            Gui::Label({x, y0 + ch - 0.42f * bar, cw, 0.35f * bar}, fmt::Sub("You have {0}", {Num(stacks)}), owned);
    }
    DrawBlessingIcons({0.0f, y0 + ch + 0.25f * bar, W, 0.5f * bar}, 0.45f * bar, true);
    return false;
}

// --- Tower panel and build bar ---

void GameManager::DrawTowerPanel(float bar) {
    Tower* tower = SelectedTower();
    if (!tower) return;
    Ui::Begin();
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    const float w = std::min(0.94f * W, 15.0f * bar);
    const float x = (W - w) / 2.0f;
    const float y = H - 0.85f * bar;
    const float h = 0.7f * bar;
    const TowerDef& def = tower->Def;
    Ui::Icon({x, y, h, h}, def.isWall ? std::string("reef") : def.TurretArt());
    GuiStyle style = Ui::Label();
    style.fontSize = Font(0.24f * bar);
    const std::string text = def.isWall ? std::string("<b>Reef</b>  blocks the way")
                                        : fmt::Sub("<b>{0}</b>  Lv {1}/{2}   <size={3}>{4}</size>",
                                                   {def.name, Num(tower->Level), "3", Num(Font(0.2f * bar)), def.blurb});
    Gui::Label({x + 1.15f * h, y, 0.4f * w - h, h}, text, style);

    const bool canUpgrade = tower->CanUpgrade();
    const int price = UpgradePrice(*tower);
    // A reef shows a dash and a tower that cannot be upgraded shows Max; otherwise the price
    // stands here, and the button works only with enough gold.
    const std::string upgradeText = def.isWall ? std::string("-") : canUpgrade ? Num(price) : std::string("Max");
    // Upgrading or selling returns at once, so tower is not used again after a call that may
    // change or remove it.
    if (RowBtn({x + 0.42f * w, y, 0.2f * w, h}, "icon_upgrade", upgradeText, canUpgrade && gold >= price)) return UpgradeSelected();
    if (RowBtn({x + 0.42f * w + 0.21f * w, y, 0.2f * w, h}, "icon_sell", fmt::Sub("+{0}", {Num(SellPrice(*tower))}), true)) return SellSelected();
    if (Ui::IconBtn({x + 0.84f * w, y, w - 0.84f * w, h}, "icon_close", "", true)) SelectTower(nullptr);
}

void GameManager::DrawTowerButtons(float bar) {
    Ui::Begin();
    const std::vector<TowerType> types = BuildableTowers();
    if (types.empty()) return;
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    const float n = static_cast<float>(types.size());
    const float bh = 0.7f * bar;
    // Buttons shrink so that the row fits. With six types, W / 6.6 each and gaps of 5% of a button
    // make 6.25 / 6.6, about 95% of W; up to 13 types fit this way.
    const float bw = std::min(2.6f * bar, W / (n + 0.6f));
    const float total = bw * (n + 0.05f * (n - 1.0f));
    const float e = std::max(3.0f, 0.06f * bar);
    const float y = H - 0.85f * bar;
    GuiStyle measure = Ui::Label();
    measure.fontSize = Font(0.3f * bh);
    for (size_t i = 0; i < types.size(); ++i) {
        const TowerType t = types[i];
        const TowerDef def = Defs::Tower(t);
        const Color colour = Defs::TowerColor(t);
        const float x = (W - total) / 2.0f + static_cast<float>(i) * 1.05f * bw;
        if (t == selected) Fill({x - e, y - e, bw + 2.0f * e, bh + 2.0f * e}, colour);
        const std::string cost = Num(def.cost);
        // The chosen type stays enabled when gold runs short, so it does not look switched off
        // while it is still selected.
        if (RowBtn({x, y, bw, bh}, def.isWall ? std::string("reef") : def.TurretArt(), cost, gold >= def.cost || t == selected))
            selected = t;
        const float s = 0.32f * bh;
        // Places the coin after the price. The first terms repeat the label offset in RowBtn, 0.15
        // h + 1.15 s with s = 0.78 h, so a change there must be made here too.
        const float tx = x + 0.15f * bh + 0.78f * bh * 1.15f + measure.CalcSize(cost).x + 3.0f;
        Ui::Icon({tx, y + (bh - s) / 2.0f, s, s}, "icon_gold");
        if (Balance::HasCounter(t))
            Ui::Icon({x + bw - 0.75f * bh, y + 0.08f * bh, 0.42f * bh, 0.42f * bh}, Defs::Enemy(Balance::StrongAgainst(t)).art);
        Fill({x + 3.0f, y + bh - 5.0f, bw - 6.0f, 3.0f}, colour);
    }
}

}  // namespace qv
