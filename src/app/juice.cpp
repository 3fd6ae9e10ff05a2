/*
 * Runs the short-lived effects drawn over the screens: floating texts, icons flying to the purse,
 * flashes, the level banner and the simulated advert. Static calls put entries or timers on the
 * one instance, and without an instance they do nothing. Update ages everything in unscaled time
 * and removes what has ended; OnGui then works out each position, size and fade from the age alone
 * and changes no effect, except that the advert's buttons end the advert. A reward links the
 * parts: its icons land in Update, which plays the sound and starts the flash that OnGui draws
 * around the purse mark.
 */
#include "app/juice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace qv {
namespace {

constexpr int kDepth = -60;
constexpr Color kGoldText{1.0f, 0.86f, 0.35f, 1.0f};
constexpr Color kPearlText{0.9f, 0.85f, 1.0f, 1.0f};
constexpr Color kGoldFlash{1.0f, 0.85f, 0.3f, 1.0f};
constexpr Color kPearlFlash{0.9f, 0.85f, 1.0f, 1.0f};
constexpr Color kBannerRays{1.0f, 0.85f, 0.4f, 0.35f};
constexpr Color kBannerText{1.0f, 0.88f, 0.35f, 1.0f};
constexpr float kFloatShadow = 2.0f;  // pixels right and down

// Remembers the Gui colour on entry and puts it back at the end of the scope, so a tint or fade
// cannot spill into whatever is drawn next.
struct ColorScope {
    Color saved = Gui::color;
    ~ColorScope() { Gui::color = saved; }
};

struct MatrixScope {
    Affine2 saved = Gui::matrix;
    ~MatrixScope() { Gui::matrix = saved; }
};

Vec2 Centre(const Rect& r) { return Vec2{r.x + r.width / 2, r.y + r.height / 2}; }

// A centred, unwrapped copy of the title style at the given size.
GuiStyle TitleAt(float size) {
    GuiStyle s = StyleExtensions::Center(Ui::Title());
    s.wordWrap = false;
    s.fontSize = num::RoundToInt(size);
    return s;
}

// Draws the black copy first so that the front text covers it. Gui::color is left changed on
// return, so callers hold a ColorScope around it.
void Shadowed(const Rect& r, std::string_view text, const GuiStyle& style, float offset, Color c, float alpha) {
    GuiStyle shadow = style;
    shadow.normal.textColor = Color{0, 0, 0, 1};
    Gui::color = Color{1, 1, 1, 0.8f * alpha};
    Gui::Label(Rect{r.x + offset, r.y + offset, r.width, r.height}, text, shadow);
    GuiStyle front = style;
    front.normal.textColor = Color{1, 1, 1, 1};
    Gui::color = Color{c.r, c.g, c.b, alpha};
    Gui::Label(r, text, front);
}

// A floating text's box: 6 bars wide around x, or as wide as the text when
// that is longer, so the text shows whole on one line; moved just enough to
// keep it and its shadow on the screen (a text wider than the screen keeps
// its start in view).
Rect FloatBox(float x, float y, std::string_view text, const GuiStyle& style) {
    const float bar = Ui::Bar();
    const Vec2 size = style.CalcSize(text);
    const float w = std::max(6.0f * bar, size.x);
    const float h = std::max(0.6f * bar, size.y);
    const float right = static_cast<float>(Screen::Width()) - kFloatShadow;
    const float bottom = static_cast<float>(Screen::Height()) - kFloatShadow;
    // The left edge is limited last, so it wins over the right one. With right = 998, a 300 wide
    // box centred on 950 moves from 800 to 698; a 1200 wide one would get -202 and starts at 0
    // instead.
    const float left = std::max(0.0f, std::min(x - w / 2, right - w));
    const float top = std::max(0.0f, std::min(y, bottom - h));
    return Rect{left, top, w, h};
}

}  // namespace

void Juice::Create(GameObject* host) {
    if (!host) return;
    I = host->AddComponent<Juice>();
}

Juice::~Juice() {
    if (I == this) I = nullptr;
}

void Juice::Float(const std::string& text, Vec2 pos, Color color, float life) {
    if (I == nullptr) return;
    // A new text slides below texts still fresh at the same place, at most 6 steps.
    const float step = 0.5f * Ui::Bar();
    // A text one step above is not in the way, even when rounding leaves the
    // distance a hair under the step.
    const float near = step * 0.999f;
    // With a bar of 100 the step is 50: a second text at y 300 goes to 350, a third to 400. After
    // six moves the text is placed even if that spot is crowded too.
    for (int n = 0; n < 6; n++) {
        bool crowded = false;
        for (const Floater& f : I->floaters) {
            // A text is in the way for the first 60% of its life, 0.9 s of a 1.5 s one. Its
            // starting place is compared, because the rise is added only when drawing and pos
            // never moves.
            if (f.t < 0.6f * f.life && std::fabs(f.pos.x - pos.x) < 2.5f * Ui::Bar() && std::fabs(f.pos.y - pos.y) < near) {
                crowded = true;
                break;
            }
        }
        if (!crowded) break;
        pos.y += step;
    }
    I->floaters.push_back({.text = text, .pos = pos, .color = color, .t = 0.0f, .life = life});
}

void Juice::FloatAtWorld(const std::string& text, Vec3 world, Color color) {
    if (App::I == nullptr || App::I->Cam == nullptr) return;
    const Vec3 s = App::I->Cam->WorldToScreenPoint(world);
    // The camera's screen point counts y upwards from the bottom while the GUI counts downwards,
    // so y is flipped: 300 on a 1080 high screen becomes 780.
    Float(text, Vec2{s.x, static_cast<float>(Screen::Height()) - s.y}, color, 1.0f);
}

void Juice::AddFlyer(const std::string& icon, Vec2 from, Vec2 to, float delay, bool pearl) {
    const float bar = Ui::Bar();
    // One random offset, up to 1.1 bars long, shapes the whole flight: a quarter of it shifts the
    // start and all of it shifts the bend, so icons of one reward fan out and meet again at the
    // target.
    const Vec2 r = Random::InsideUnitCircle() * (bar * 1.1f);
    Flyer f;
    f.icon = icon;
    f.from = from + r * 0.25f;
    f.bend = Vec2{from.x + r.x, from.y + r.y - 0.8f * bar};  // the curve bows upwards
    f.to = to;
    f.dur = 0.65f + 0.2f * Random::Value();
    f.delay = delay;
    f.pearl = pearl;
    flyers.push_back(std::move(f));
}

void Juice::Reward(Vec2 from, int gold, int pearls) {
    if (I == nullptr) return;
    const float bar = Ui::Bar();
    Rect mark;
    // Icons aim at the purse's mark when there is one, else at a fixed place near the top left
    // corner.
    const Vec2 goldTo = Ui::TryGetMark("hud_gold", mark) ? Centre(mark) : Vec2{0.55f * bar, 0.42f * bar};
    const Vec2 pearlTo = Ui::TryGetMark("hud_pearl", mark) ? Centre(mark) : Vec2{2.8f * bar, 0.42f * bar};
    if (gold > 0) {
        // Whole-number division: 600 gold gives 5 + 3 = 8 icons, 50 gold gives 3, raised to 4, and
        // from 1,320 gold on it stays at 14.
        const int n = std::clamp(gold / 120 + 3, 4, 14);
        for (int i = 0; i < n; i++) I->AddFlyer("icon_gold", from, goldTo, 0.045f * static_cast<float>(i), false);
        Float("+" + fmt::N0(static_cast<long long>(gold)), Vec2{from.x, from.y - 0.3f * bar}, kGoldText, 1.5f);
    }
    if (pearls > 0) {
        // 20 pearls give 4 + 2 = 6 icons; from 40 pearls on it stays at 10.
        const int n = std::clamp(pearls / 5 + 2, 3, 10);
        for (int i = 0; i < n; i++) I->AddFlyer("icon_pearl", from, pearlTo, 0.15f + 0.06f * static_cast<float>(i), true);
        // Beside a gold text the pearl text starts 0.55 bar lower. That is more than Float's 0.5
        // bar step, so the two do not push each other apart.
        const float k = gold > 0 ? 0.25f : -0.3f;
        Float(fmt::Sub("+{0} Pearls", {std::to_string(pearls)}), Vec2{from.x, from.y + k * bar}, kPearlText, 1.6f);
    }
}

void Juice::LevelUp(int level, int gold, int pearls) {
    if (I == nullptr) return;
    I->bannerLevel = level;
    // Zero starts the banner, and a level gained while one is showing restarts it with the new
    // number.
    I->bannerT = 0.0f;
    Sound::Play(Sfx::Fanfare, 0.9f);
    Reward(Vec2{0.5f * static_cast<float>(Screen::Width()), 0.45f * static_cast<float>(Screen::Height())}, gold, pearls);
}

bool Juice::AdPlaying() { return I != nullptr && I->adLeft > 0.0f; }

// The exact comparison of floats works because Update stores this very constant when the countdown
// ends.
bool Juice::RewardWaiting() { return I != nullptr && I->adLeft == AdWaiting; }

void Juice::PlayTestAd(std::function<void()> onReward) {
    if (I == nullptr) return;
    // A reward already earned is the player's: a new advert must not replace it.
    if (I->adLeft == AdWaiting) return;
    I->adReward = std::move(onReward);
    I->adLeft = AdLength;
}

void Juice::Update() {
    const float dt = Time::UnscaledDeltaTime();
    // Walks backwards so that erasing an entry does not make the loop skip the one after it.
    for (size_t i = floaters.size(); i-- > 0;) {
        floaters[i].t += dt;
        if (floaters[i].t > floaters[i].life) floaters.erase(floaters.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = flyers.size(); i-- > 0;) {
        Flyer& f = flyers[i];
        f.t += dt;
        // The age includes the delay, so an icon lands at delay + dur after it was added.
        if (f.t - f.delay > f.dur) {
            // Copied out first, because f refers to an element that the erase below destroys.
            const bool pearl = f.pearl;
            (pearl ? pearlFlash : goldFlash) = FlashLength;
            flyers.erase(flyers.begin() + static_cast<std::ptrdiff_t>(i));
            if (pearl)
                Sound::Play(Sfx::Pearl, 0.45f);
            else
                Sound::Play(Sfx::Coin, 0.35f);
        }
    }
    // These run on below zero; drawing tests for a positive value, and the next landing sets the
    // full length again.
    goldFlash -= dt;
    pearlFlash -= dt;
    if (bannerT >= 0.0f) {
        bannerT += dt;
        // Any negative value means no banner.
        if (bannerT > BannerLength) bannerT = -1.0f;
    }
    if (adLeft > 0.0f) {
        adLeft -= dt;
        if (adLeft <= 0.0f) adLeft = AdWaiting;
    }
}

void Juice::DrawFlash(const Rect& r, float k, Color c) const {
    ColorScope restore;
    // As k falls from 1 to 0 the ring grows and fades. At k = 0.25 it has an alpha of 0.125 and
    // stands 0.1125 bar outside the mark on every side.
    Gui::color = Color{c.r, c.g, c.b, 0.5f * k};
    const float g = (1.0f - k) * 0.15f * Ui::Bar();
    auto ring = Ui::Tex("fx_ring");
    Gui::DrawTexture(Rect{r.x - g, r.y - g, r.width + 2 * g, r.height + 2 * g}, ring ? ring : Texture::White(), ScaleMode::ScaleToFit);
}

void Juice::OnGui() {
    Gui::depth = kDepth;
    Ui::Begin();
    const float bar = Ui::Bar();
    Rect mark;
    if (goldFlash > 0.0f && Ui::TryGetMark("hud_gold", mark)) DrawFlash(mark, 4.0f * goldFlash, kGoldFlash);
    if (pearlFlash > 0.0f && Ui::TryGetMark("hud_pearl", mark)) DrawFlash(mark, 4.0f * pearlFlash, kPearlFlash);

    for (const Flyer& f : flyers) {
        float p = (f.t - f.delay) / f.dur;
        // A negative p means the icon is still waiting out its delay and is not drawn.
        if (p < 0.0f) continue;
        p = std::min(p, 1.0f);
        // Eases in and out: a quarter of the time gives about 0.16 of the way, half the time gives
        // half.
        const float e = p * p * (3.0f - 2.0f * p);
        const Vec2 a = f.from + (f.bend - f.from) * e;
        const Vec2 b = f.bend + (f.to - f.bend) * e;
        // Blending the two blended points gives a quadratic curve. It is only pulled towards the
        // bend: at e = 0.5 the icon is at a quarter of from, half of bend and a quarter of to.
        const Vec2 at = a + (b - a) * e;
        // Grows from nothing over the first tenth of the flight, while the base size shrinks from
        // 0.42 bar at the start to 0.27 at the target.
        const float s = bar * (0.42f - 0.15f * e) * (p < 0.1f ? 10.0f * p : 1.0f);
        Ui::Icon(Rect{at.x - s / 2, at.y - s / 2, s, s}, f.icon, 1.0f);
    }

    {
        ColorScope restore;
        for (const Floater& f : floaters) {
            const float c = f.t / f.life;
            // The text pops in from 0.6 of its size. At c = 0.12 the formula gives 0.996, so the
            // change to full size does not show.
            const GuiStyle style = TitleAt(0.36f * bar * (c < 0.12f ? 3.3f * c + 0.6f : 1.0f));
            // Solid for 70% of its life, then fading: at c = 0.85 the alpha is 0.5.
            const float a = c < 0.7f ? 1.0f : 1.0f - (c - 0.7f) / 0.3f;
            const float y = f.pos.y - 0.9f * bar * c - 0.3f * bar;
            Shadowed(FloatBox(f.pos.x, y, f.text, style), f.text, style, kFloatShadow, f.color, a);
        }
    }

    if (bannerT >= 0.0f) DrawBanner();
    // Drawn last so that the advert lies over the other effects.
    if (adLeft > 0.0f || adLeft == AdWaiting) DrawAdvert();
}

void Juice::DrawBanner() const {
    ColorScope restore;
    const float T = bannerT;
    const float bar = Ui::Bar();
    const float cx = 0.5f * static_cast<float>(Screen::Width());
    const float cy = 0.4f * static_cast<float>(Screen::Height());
    float a = 1.0f;
    // The scale overshoots and settles: 0.4 at the start, 1.1 at 0.25 s, 1.0 from 0.4 s on. Both
    // pieces give 1.1 where they meet, so there is no jump.
    if (T < 0.25f)
        a = 0.4f + 0.7f * num::Clamp01(4.0f * T);
    else if (T < 0.4f)
        a = 1.1f - 0.1f * num::Clamp01((T - 0.25f) / 0.15f);
    // The fade starts at 2.7 s and takes half a second: at 2.95 s f is 0.5.
    const float f = T <= 2.7f ? 1.0f : 1.0f - 2.0f * (T - 2.7f);
    if (auto rays = Ui::Tex("fx_rays")) {
        // Limits the rotation to the rays; the icon and the text below must stay upright.
        MatrixScope keep;
        Gui::RotateAroundPivot(40.0f * T, Vec2{cx, cy});
        Gui::color = Color{kBannerRays.r, kBannerRays.g, kBannerRays.b, kBannerRays.a * f};
        const float side = 5.0f * bar * a;
        Gui::DrawTexture(Rect{cx - side / 2, cy - side / 2, side, side}, rays);
    }
    // The rays' tint has to go before the icon is drawn, since restore acts only at the end of the
    // function.
    Gui::color = restore.saved;
    const float s = 1.8f * bar * a;
    Ui::Icon(Rect{cx - 0.5f * s, cy - 0.75f * s, s, s}, "icon_captain", f);
    const GuiStyle style = TitleAt(0.6f * bar * a);
    Shadowed(Rect{cx - 6 * bar, cy + 0.25f * s, 12 * bar, 0.9f * bar}, fmt::Sub("Captain Level {0}!", {std::to_string(bannerLevel)}), style,
             3.0f, kBannerText, f);
}

void Juice::DrawAdvert() {
    const float bar = Ui::Bar();
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    const Rect screen{0, 0, W, H};
    Ui::Cover(screen);
    {
        ColorScope restore;
        Gui::color = Color{0, 0, 0, 0.92f};
        Gui::DrawTexture(screen, Texture::White());
    }
    const float w = std::min(0.7f * W, 10 * bar);
    const float h = 4 * bar;
    const float x = (W - w) / 2;
    const float y = (H - h) / 2;
    Ui::Panel(Rect{x, y, w, h});
    Ui::Icon(Rect{x + w / 2 - 0.6f * bar, y + 0.3f * bar, 1.2f * bar, 1.2f * bar}, "icon_ad", 1.0f);
    const GuiStyle title = StyleExtensions::Center(Ui::Title());
    if (adLeft > 0.0f) {
        // Rounded up, so 4.2 seconds left shows 5 and the last number seen is 1, not 0.
        Gui::Label(Rect{x, y + 1.6f * bar, w, 0.8f * bar}, fmt::Sub("Test ad  ·  {0}", {std::to_string(num::CeilToInt(adLeft))}), title);
        Gui::Label(Rect{x, y + 2.3f * bar, w, 0.6f * bar}, "Real video ads plug in here once the ad account is set up.",
                   StyleExtensions::Center(Ui::Small()));
        if (Ui::Btn(Rect{x + w / 2 - 1.5f * bar, y + h - 0.9f * bar, 3 * bar, 0.65f * bar}, "Skip (no reward)")) {
            // Skipping drops the callback without running it, which also frees whatever it
            // captured.
            adReward = nullptr;
            adLeft = AdIdle;
        }
    } else {
        Gui::Label(Rect{x, y + 1.6f * bar, w, 0.8f * bar}, "Reward unlocked!", title);
        if (Ui::Btn(Rect{x + w / 2 - 1.5f * bar, y + h - 1.1f * bar, 3 * bar, 0.8f * bar}, "<b>Collect</b>")) {
            // The advert is closed and its callback moved out before the callback runs. The
            // callback can then start another advert: PlayTestAd would refuse while adLeft still
            // said waiting, and would otherwise overwrite the function being run.
            adLeft = AdIdle;
            std::function<void()> reward = std::move(adReward);
            adReward = nullptr;
            if (reward) reward();
        }
    }
    // The advert stands over the whole screen: no tap reaches a button drawn under it.
    Event& e = Event::Current();
    // Must come after the buttons above, which need to see the same event first.
    if (e.IsMouse()) e.Use();
}

}  // namespace qv
