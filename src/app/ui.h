#pragma once
// The GUI kit shared by every screen and overlay: the GUI unit Ui::Bar from
// which every size is derived, six shared text styles, a framed panel, a
// clicking button, icons, a progress bar, countdown texts, the covered-area
// record that keeps taps on the GUI from reaching the scene below, and named
// marks that let one part of the GUI point at a rect drawn by another.
//
// Rects are GUI pixels (origin top-left, y down); IsCovered takes a screen
// point (origin bottom-left, y up).
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/style_extensions.h"
#include "platform/color.h"
#include "platform/gui_style.h"
#include "platform/rect.h"
#include "platform/texture.h"
#include "platform/vec.h"

namespace qv {

class Ui {
public:
    // The GUI unit in pixels: max(36, screen height / 11), read anew each time.
    static float Bar();

    // First call of every GUI pass that uses the kit: at the first layout
    // event of a frame the covered areas rotate; the styles are made once and
    // sized from Ui::Bar on every call.
    static void Begin();

    // The shared styles, made by the first Begin (the skin's until then).
    static const GuiStyle& Label();
    static const GuiStyle& Center();
    static const GuiStyle& Small();
    static const GuiStyle& Title();
    static const GuiStyle& Warn();
    static const GuiStyle& Button();
    static bool StylesReady() { return styles_.has_value(); }

    static constexpr Color PanelEdge{0.25f, 0.88f, 0.77f, 0.9f};
    static constexpr Color PanelFill{0.03f, 0.1f, 0.16f, 0.95f};
    // Covers r, frames it 2 px wide in edge and fills it.
    static void Panel(const Rect& r, Color edge = PanelEdge);
    static void Cover(const Rect& r);
    // Whether the screen point lies in what the GUI covered two frames back
    // (left and top edges inside, right and bottom outside).
    static bool IsCovered(Vec2 screenPoint);

    // Covers r; a button clickable only while enabled and the GUI enabled flag
    // are both true. A click plays the click sound.
    static bool Btn(const Rect& r, std::string_view text, bool enabled = true);
    // Black at alpha 0.6 over r, then c over the left fraction (clamped to 0..1).
    static void Bar01(const Rect& r, float fraction, Color c);

    // The picture's texture, or nullptr when there is no such picture.
    static std::shared_ptr<const Texture> Tex(std::string_view name);
    // The picture fitted inside r (centred, proportions kept) in white at alpha
    // or in tint; nothing when the picture is missing.
    static void Icon(const Rect& r, std::string_view name, float alpha = 1.0f);
    static void Icon(const Rect& r, std::string_view name, Color tint);
    // A button with an icon and an optional caption under it; marked as markAs when given.
    static bool IconBtn(const Rect& r, std::string_view icon, std::string_view text, bool enabled = true,
                        std::optional<std::string_view> markAs = std::nullopt);
    // An icon and a value text in a row; returns the x where the next item may start.
    static float IconValue(float x, float y, float h, std::string_view icon, std::string_view text, const GuiStyle& style);

    // Named rects, readable for the frame they were marked in and the two after.
    static void Mark(std::string_view key, const Rect& r);
    static bool TryGetMark(std::string_view key, Rect& r);

    // Countdown text: "{h}h {mm}m" from one hour up, else "{m}:{ss}".
    static std::string Clock(float seconds);
    // "Boats {0}  Krakens {1}  Sirens {2}" in ship type order.
    static std::string Army(std::span<const int> counts);

    // Forgets styles, covered areas and marks (tests).
    static void Reset();

private:
    struct Styles {
        GuiStyle label, center, small, title, warn, button;
    };
    static void SizeStyles();

    static inline std::optional<Styles> styles_;
    static inline std::optional<GuiStyle> caption_;
    static inline std::vector<Rect> covered_;
    static inline std::vector<Rect> coveredLastFrame_;
    static inline int lastRotateFrame_ = -1;
    static inline std::map<std::string, Rect, std::less<>> marks_;
    static inline std::map<std::string, int, std::less<>> markFrame_;
};

}  // namespace qv
