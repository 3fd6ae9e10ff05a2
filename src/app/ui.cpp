/*
 * Shared drawing kit for the immediate-mode screens, with its state common to all of them. A
 * screen calls Begin first in its GUI pass, which builds the styles once, sizes them to the screen
 * and swaps the lists of covered areas. Panels and buttons then record their rects through Cover,
 * and IsCovered answers from the previous frame's list. Mark and TryGetMark let one part draw a
 * control and another point at it. Reset drops all of this state.
 */
#include "app/ui.h"

#include <algorithm>
#include <cmath>

#include "app/sprite_factory.h"
#include "audio/sound.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace qv {
namespace {

// At a screen height of 1080 the bar is 98.2, so a factor of 0.27 gives 26.5, rounded to 27 px.
int FontSize(float factor) { return num::RoundToInt(factor * Ui::Bar()); }

// Restores the GUI colour when a drawing is done.
struct ColorScope {
    // Captured on construction, so the scope must be declared before the colour is changed. The
    // destructor also covers early returns, as in Bar01.
    Color saved = Gui::color;
    ~ColorScope() { Gui::color = saved; }
};

}  // namespace

// The common unit of size: 98.2 px at a height of 1080, and never under 36, which takes over below
// 396 px.
float Ui::Bar() { return std::max(36.0f, static_cast<float>(Screen::Height()) / 11.0f); }

void Ui::Begin() {
    // Several screens call Begin in one frame, but only the first Layout pass may swap the lists;
    // a second swap would throw away the rects recorded since the first.
    if (Event::Current().type == EventType::Layout && lastRotateFrame_ != Time::FrameCount()) {
        lastRotateFrame_ = Time::FrameCount();
        coveredLastFrame_.clear();
        coveredLastFrame_.insert(coveredLastFrame_.end(), covered_.begin(), covered_.end());
        covered_.clear();
    }
    if (!styles_) {
        const GuiSkin& skin = Gui::Skin();
        Styles s;
        s.label = skin.label;
        s.label.alignment = TextAnchor::MiddleLeft;
        s.label.wordWrap = true;
        s.label.richText = true;
        s.label.normal.textColor = Color{1, 1, 1, 1};
        // The other text styles copy label as it stands here, so shared settings must be made
        // above. The names come after the copies, or each copy would carry the name of its source.
        s.center = s.label;
        s.center.alignment = TextAnchor::MiddleCenter;
        s.small = s.label;
        s.small.normal.textColor = Color{0.75f, 0.88f, 0.9f, 1};
        s.title = s.label;
        s.title.fontStyle = FontStyle::Bold;
        s.title.normal.textColor = Color{0.75f, 0.95f, 1, 1};
        s.warn = s.center;
        s.warn.fontStyle = FontStyle::Bold;
        s.warn.normal.textColor = Color{1, 0.75f, 0.45f, 1};
        s.label.name = "Label";
        s.center.name = "Center";
        s.small.name = "Small";
        s.title.name = "Title";
        s.warn.name = "Warn";
        s.button = skin.button;
        s.button.name = "Button";
        s.button.wordWrap = true;
        s.button.richText = true;
        styles_ = std::move(s);
    }
    // Done on every call, not just when the styles are built, so the fonts follow a change of
    // window size.
    SizeStyles();
}

void Ui::SizeStyles() {
    styles_->label.fontSize = FontSize(0.27f);
    styles_->center.fontSize = FontSize(0.27f);
    styles_->small.fontSize = FontSize(0.22f);
    styles_->title.fontSize = FontSize(0.33f);
    styles_->warn.fontSize = FontSize(0.30f);
    styles_->button.fontSize = FontSize(0.23f);
}

// Before the first Begin these getters fall back to the skin's own styles. The reference points
// into styles_ and goes stale at Reset, so copy the style to keep or alter it.
const GuiStyle& Ui::Label() { return styles_ ? styles_->label : Gui::Skin().label; }
const GuiStyle& Ui::Center() { return styles_ ? styles_->center : Gui::Skin().label; }
const GuiStyle& Ui::Small() { return styles_ ? styles_->small : Gui::Skin().label; }
const GuiStyle& Ui::Title() { return styles_ ? styles_->title : Gui::Skin().label; }
const GuiStyle& Ui::Warn() { return styles_ ? styles_->warn : Gui::Skin().label; }
const GuiStyle& Ui::Button() { return styles_ ? styles_->button : Gui::Skin().button; }

// The edge is a rect 2 px larger on each side, painted first and then covered by the fill. Only r
// itself counts as covered, not the edge.
void Ui::Panel(const Rect& r, Color edge) {
    Cover(r);
    ColorScope restore;
    Gui::color = edge;
    Gui::DrawTexture(Rect{r.x - 2, r.y - 2, r.width + 4, r.height + 4}, Texture::White());
    Gui::color = PanelFill;
    Gui::DrawTexture(r, Texture::White());
}

// Holds for one frame's list only, so an area has to be recorded again in each frame in which it
// is drawn.
void Ui::Cover(const Rect& r) { covered_.push_back(r); }

// Uses last frame's list because the current one is still filling; a new panel therefore counts
// one frame late. Screen y runs upwards and GUI y downwards: at a height of 1080, y = 1000 becomes
// 80.
bool Ui::IsCovered(Vec2 screenPoint) {
    const Vec2 gui{screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y};
    for (const Rect& r : coveredLastFrame_) {
        if (r.Contains(gui)) return true;
    }
    return false;
}

bool Ui::Btn(const Rect& r, std::string_view text, bool enabled) {
    Cover(r);
    const bool saved = Gui::enabled;
    // The argument can only narrow the caller's state: inside a disabled group, enabled = true
    // still gives a disabled button. The area is covered either way.
    Gui::enabled = saved && enabled;
    const bool clicked = Gui::Button(r, text, Button());
    Gui::enabled = saved;
    if (clicked) Sound::Play(Sfx::Click, 1.0f);
    return clicked;
}

void Ui::Bar01(const Rect& r, float fraction, Color c) {
    ColorScope restore;
    Gui::color = Color{0, 0, 0, 0.6f};
    Gui::DrawTexture(r, Texture::White());
    // Clamped so the fill never leaves the track: on a 200 px bar, 0.25 gives 50 px and 1.7 gives
    // 200.
    const float w = r.width * num::Clamp01(fraction);
    if (!(w > 0.0f)) return;  // also a NaN fraction
    Gui::color = c;
    Gui::DrawTexture(Rect{r.x, r.y, w, r.height}, Texture::White());
}

std::shared_ptr<const Texture> Ui::Tex(std::string_view name) {
    auto sprite = SpriteFactory::Art(name);
    return sprite ? sprite->texture : nullptr;
}

void Ui::Icon(const Rect& r, std::string_view name, float alpha) { Icon(r, name, Color{1, 1, 1, alpha}); }

// A missing picture draws nothing and reports nothing, so callers need no check of their own.
void Ui::Icon(const Rect& r, std::string_view name, Color tint) {
    auto texture = Tex(name);
    if (!texture) return;
    ColorScope restore;
    Gui::color = tint;
    Gui::DrawTexture(r, texture, ScaleMode::ScaleToFit);
}

bool Ui::IconBtn(const Rect& r, std::string_view icon, std::string_view text, bool enabled, std::optional<std::string_view> markAs) {
    if (markAs) Mark(*markAs, r);
    const bool clicked = Btn(r, {}, enabled);
    // Built once from Center and kept until Reset, so Begin should have run before; otherwise the
    // caption is based on the skin's label for good.
    if (!caption_) {
        caption_ = Center();
        caption_->name = "caption";
        caption_->alignment = TextAnchor::MiddleCenter;
        caption_->wordWrap = false;
        caption_->clipping = TextClipping::Overflow;
    }
    // All icon buttons share this one style, so size and colour are set on each call; a disabled
    // button would otherwise dim the next one's caption.
    caption_->fontSize = FontSize(0.2f);
    caption_->normal.textColor = Color{1, 1, 1, enabled ? 1.0f : 0.45f};
    // A caption shrinks the picture to make room: on a 100 x 100 button it is 60 px, from 6 to 66,
    // with the caption box from 64 to 96. The width limit keeps it inside narrow buttons.
    float s = text.empty() ? r.height * 0.82f : r.height * 0.6f;
    s = std::min(s, 0.8f * r.width);
    Icon(Rect{r.x + r.width / 2 - s / 2, r.y + 0.06f * r.height, s, s}, icon, enabled ? 1.0f : 0.4f);
    if (!text.empty()) Gui::Label(Rect{r.x, r.y + r.height - 0.36f * r.height, r.width, 0.32f * r.height}, text, *caption_);
    return clicked;
}

// Returns the x at which the next item can start, so calls can be chained into a row. With x = 10,
// h = 40 and a text 50 px wide, the text starts at 41.2 and the result is 105.2.
float Ui::IconValue(float x, float y, float h, std::string_view icon, std::string_view text, const GuiStyle& style) {
    Icon(Rect{x, y + 0.15f * h, 0.7f * h, 0.7f * h}, icon, 1.0f);
    const float tx = x + 0.78f * h;
    const float w = style.CalcSize(text).x;
    Gui::Label(Rect{tx, y, w + 4, h}, text, style);
    return tx + w + 0.35f * h;
}

void Ui::Mark(std::string_view key, const Rect& r) {
    auto it = marks_.find(key);
    if (it == marks_.end()) {
        marks_.emplace(std::string(key), r);
        // Both maps gain a key together and are cleared together, which is why the lookups in
        // markFrame_ go unchecked.
        markFrame_.emplace(std::string(key), Time::FrameCount());
        return;
    }
    it->second = r;
    markFrame_.find(key)->second = Time::FrameCount();
}

bool Ui::TryGetMark(std::string_view key, Rect& r) {
    auto it = marks_.find(key);
    if (it == marks_.end()) {
        r = Rect{};
        return false;
    }
    r = it->second;
    // A mark counts while it is fresh: set in frame 100, it holds through frame 102 and fails from
    // 103. A stale one still fills r with its old rect, so callers must go by the result.
    return Time::FrameCount() - markFrame_.find(key)->second < 3;
}

std::string Ui::Clock(float seconds) {
    // Whole seconds rounded up, never below 0; long waits saturate instead of overflowing.
    const double up = std::ceil(static_cast<double>(seconds));
    // 59.2 rounds up to 60 and shows as 1 minute 0 seconds; 3725 shows as 1 hour 2 minutes, its
    // last 5 seconds dropped. NaN fails the comparison and gives 0, and the cap keeps infinity
    // within the integer's range.
    const long long s = up > 0.0 ? static_cast<long long>(std::min(up, 9.0e15)) : 0;
    if (s >= 3600) return fmt::Sub("{0}h {1}m", {std::to_string(s / 3600), fmt::Pad((s % 3600) / 60, 2)});
    return fmt::Sub("{0}:{1}", {std::to_string(s / 60), fmt::Pad(s % 60, 2)});
}

std::string Ui::Army(std::span<const int> counts) {
    // Missing entries count as 0, so a short or empty span works; entries past the third are
    // ignored.
    auto at = [&](size_t i) { return std::to_string(i < counts.size() ? counts[i] : 0); };
    return fmt::Sub("Boats {0}  Krakens {1}  Sirens {2}", {at(0), at(1), at(2)});
}

void Ui::Reset() {
    styles_.reset();
    caption_.reset();
    covered_.clear();
    coveredLastFrame_.clear();
    // Matches no real frame number, so the next Layout pass swaps the lists even within the
    // current frame.
    lastRotateFrame_ = -1;
    marks_.clear();
    markFrame_.clear();
}

}  // namespace qv
