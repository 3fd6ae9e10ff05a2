// Small GUI routines of the world map that other screens reuse: the wallet,
// the count badge, an info row, a price button, durations and sized styles.
// Rects are GUI pixels (origin top-left, y down).
#include <cmath>

#include "app/ui.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

// Whole units toward zero, saturating for absurd stored times.
long long Truncate(double v) {
    // The negated test is also true for NaN, which v != v then picks out and turns into 0. Casting
    // NaN or an out-of-range double to long long is undefined behaviour, so both range checks must
    // come before the cast.
    if (!(v > -9.0e15)) return v != v ? 0 : -9000000000000000LL;
    if (v > 9.0e15) return 9000000000000000LL;
    return static_cast<long long>(v);
}

}  // namespace

// Gives the two largest units, each cut down rather than rounded: 90000 s is one day with 3600 s
// left, so "1d 1h", and 5399 s is "1h 29m".
std::string WorldMap::Span(double seconds) {
    if (seconds >= 86400.0) {
        return fmt::Sub("{0}d {1}h", {std::to_string(Truncate(seconds / 86400.0)),
                                      std::to_string(Truncate(std::fmod(seconds, 86400.0) / 3600.0))});
    }
    if (seconds >= 3600.0) {
        return fmt::Sub("{0}h {1}m", {std::to_string(Truncate(seconds / 3600.0)),
                                      std::to_string(Truncate(std::fmod(seconds, 3600.0) / 60.0))});
    }
    // Negative and NaN times also end up here, since they fail both comparisons above.
    return Ui::Clock(static_cast<float>(seconds));
}

// Only the last letter decides: "Boris" becomes "Boris'", "Anna" becomes "Anna's", and an empty
// name gives just "'s".
std::string WorldMap::Possessive(std::string_view name) {
    const bool s = !name.empty() && (name.back() == 's' || name.back() == 'S');
    return std::string(name) + (s ? "'" : "'s");
}

// Works on a copy, so the style passed in stays as it was. With bold false the style's own
// fontStyle is kept, not cleared.
GuiStyle WorldMap::Sized(const GuiStyle& s, float px, TextAnchor a, bool bold) {
    GuiStyle copy = s;
    copy.fontSize = num::RoundToInt(px);
    copy.alignment = a;
    copy.wordWrap = true;
    if (bold) copy.fontStyle = FontStyle::Bold;
    return copy;
}

void WorldMap::Shadowed(const Rect& r, std::string_view text, Color color, const GuiStyle& style) {
    GuiStyle s = style;
    s.alignment = TextAnchor::MiddleCenter;
    s.wordWrap = false;
    s.normal.textColor = Color{0.0f, 0.0f, 0.0f, 0.85f};
    // The dark copy goes first, 1.5 pixels right and down, so that the coloured text covers it.
    Gui::Label(Rect{r.x + 1.5f, r.y + 1.5f, r.width, r.height}, text, s);
    s.normal.textColor = color;
    Gui::Label(r, text, s);
}

// Lays the parts out left to right, each x built on the one before, and returns the x that follows
// the pearls. Without a loaded world it shows level 1, an empty bar and 0 gold. badgeTapped is
// overwritten on every call.
float WorldMap::DrawWallet(float bar, float h, bool& badgeTapped) {
    const WorldSave* s = WorldData::S.get();
    const Rect portrait{0.2f * bar, 0.06f * h, 0.88f * h, 0.88f * h};
    badgeTapped = Ui::Btn(portrait, "");
    Ui::Icon(Rect{portrait.x + 3.0f, portrait.y + 3.0f, portrait.width - 6.0f, portrait.height - 6.0f}, "icon_captain");

    const float x1 = 0.2f * bar + 0.88f * h + 0.1f * bar;
    GuiStyle level = Ui::Small();
    level.alignment = TextAnchor::MiddleLeft;
    level.fontStyle = FontStyle::Bold;
    level.wordWrap = false;
    level.normal.textColor = Color{1.0f, 0.88f, 0.4f, 1.0f};
    Gui::Label(Rect{x1, 0.08f * h, 1.1f * bar, 0.45f * h}, "Lv " + std::to_string(s ? s->captainLevel : 1), level);
    Ui::Bar01(Rect{x1, 0.58f * h, 1.1f * bar, 0.16f * h}, s ? Progress::LevelFraction() : 0.0f,
              Color{0.45f, 0.9f, 1.0f, 1.0f});

    const float x2 = x1 + 1.1f * bar + 0.3f * bar;
    const float x3 = Ui::IconValue(x2, 0.0f, h, "icon_gold", "<b>" + fmt::N0(s ? s->gold : 0) + "</b>", Ui::Label());
    Ui::Mark("hud_gold", Rect{x2, 0.15f * h, 0.7f * h, 0.7f * h});
    const float x4 = Ui::IconValue(x3, 0.0f, h, "icon_pearl", "<b>" + fmt::N0(PlayerWallet::Pearls()) + "</b>", Ui::Label());
    Ui::Mark("hud_pearl", Rect{x3, 0.15f * h, 0.7f * h, 0.7f * h});
    return x4;
}

// The size swings between 0.92 and 1.08 of d about once a second, on unscaled time. Only width and
// height pulse, so the dot grows from its fixed top left corner. For a rect 100 high, d is 36 and
// the dot sticks out about 7 pixels at the top and right.
void WorldMap::Badge(const Rect& r, int count) {
    if (count <= 0) return;
    const float d = 0.36f * r.height;
    const float k = 1.0f + 0.08f * std::sin(6.0f * Time::UnscaledTime());
    const Rect dot{r.x + r.width - 0.8f * d, r.y - 0.2f * d, d * k, d * k};
    const Color saved = Gui::color;
    Gui::color = Color{0.95f, 0.25f, 0.25f, 1.0f};
    auto texture = Ui::Tex("dot");
    Gui::DrawTexture(dot, texture ? texture : Texture::White());
    // The tint is shared GUI state: left red, it would carry over into later drawing.
    Gui::color = saved;
    GuiStyle s = Ui::Small();
    s.alignment = TextAnchor::MiddleCenter;
    s.wordWrap = false;
    Gui::Label(dot, "<b>" + std::to_string(count) + "</b>", s);
}

void WorldMap::Info(const Rect& r, std::string_view icon, std::string_view title, std::string_view line) {
    const float i = 0.92f * r.height;
    Ui::Icon(Rect{r.x, r.y + (r.height - i) / 2.0f, i, i}, icon);
    const float tx = r.x + i + 0.15f * Ui::Bar();
    const float w = r.x + r.width - tx;
    Gui::Label(Rect{tx, r.y, w, 0.5f * r.height}, "<b>" + std::string(title) + "</b>", Ui::Label());
    Gui::Label(Rect{tx, r.y + 0.48f * r.height, w, 0.52f * r.height}, line, Ui::Small());
}

// The price is only displayed: gold is neither checked nor spent here, so the caller decides
// enabled and handles the payment on a click. The coin is drawn after the button to lie on top of
// it.
bool WorldMap::CostBtn(const Rect& r, std::string_view icon, int gold, bool enabled, std::optional<std::string_view> markAs) {
    const bool clicked = Ui::IconBtn(r, icon, fmt::N0(gold), enabled, markAs);
    const float side = 0.3f * r.height;
    Ui::Icon(Rect{r.x + r.width - side - 2.0f, r.y + 2.0f, side, side}, "icon_gold", enabled ? 1.0f : 0.4f);
    return clicked;
}

}  // namespace qv
