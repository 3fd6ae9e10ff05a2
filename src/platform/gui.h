#pragma once
// The immediate-mode GUI. Components draw their GUI in Component::OnGui,
// which the GUI pass (frame step 5) calls once per GUI event:
//   one layout event; for each press or release of the frame a layout event
//   and then that input event; last a layout and a repaint event.
// For layout and input events components run in ascending GUI depth (ties in
// registration order), for repaint in descending depth, so the lowest depth
// draws on top and gets input first. A used event (Event::Use) reaches no
// further component. Only repaint events draw.
//
// Coordinates are GUI pixels: origin top-left, y down, then through
// Gui::matrix. Colour, enabled flag and matrix are reset before each
// component's pass.
//
// Buttons (id = the component and the button's call index in its pass;
// hot = the id that took the press):
//
//   event        | enabled, pointer inside        | enabled, pointer outside      | disabled
//   layout       | nothing                        | nothing                       | nothing
//   mouse-down   | hot = id; use; false           | nothing                       | nothing
//   mouse-up     | (hot = id) hot = none; use;    | (hot = id) hot = none; use;   | (hot = id) hot = none;
//                | true                           | false                         | use; false
//   repaint      | pressed if hot = id, hover if  | normal (pressed if hot = id)  | dimmed
//                | hot is none or id              |                               |
//
// After each mouse-up has been through every component, hot is none, so a
// button that vanished while pressed never fires later.
#include <memory>
#include <string>
#include <string_view>

#include "platform/affine.h"
#include "platform/color.h"
#include "platform/gui_style.h"
#include "platform/rect.h"
#include "platform/texture.h"
#include "platform/vec.h"

namespace qv {

class Component;

enum class EventType { Layout, Repaint, MouseDown, MouseUp, Used, Ignore };

// The event the GUI is handling now.
class Event {
public:
    EventType type = EventType::Ignore;
    // Pointer in GUI pixels (y down), before the GUI matrix.
    Vec2 screenPosition;

    // The pointer in the current GUI space (through the inverse of Gui::matrix).
    Vec2 MousePosition() const;
    // No further component sees this event.
    void Use();
    bool IsMouse() const { return type == EventType::MouseDown || type == EventType::MouseUp; }

    static Event& Current();
};

enum class ScaleMode {
    StretchToFill,  // the whole rect
    ScaleToFit,     // inside the rect keeping proportions, centred
    ScaleAndCrop,   // covering the rect keeping proportions, centred, cropped
};

class Gui {
public:
    // Tint of everything drawn (multiplies the style's colours).
    static inline Color color = Color::White();
    // While false, controls draw dimmed and take no input.
    static inline bool enabled = true;
    // The drawing component's GUI depth; lower draws on top.
    static inline int depth = 0;
    // Applied to every rect drawn and, inverted, to the pointer.
    static inline Affine2 matrix;

    static const GuiSkin& Skin() { return GuiSkin::Default(); }

    static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
    static void Label(const Rect& rect, std::string_view text) { Label(rect, text, Skin().label); }
    static void Box(const Rect& rect, std::string_view text, const GuiStyle& style);
    static void Box(const Rect& rect, std::string_view text = {}) { Box(rect, text, Skin().box); }
    // True on the release that clicks it (see the table above).
    static bool Button(const Rect& rect, std::string_view text, const GuiStyle& style);
    static bool Button(const Rect& rect, std::string_view text) { return Button(rect, text, Skin().button); }
    // imageAspect: width / height to fit to; 0 = the texture's own.
    static void DrawTexture(const Rect& rect, const std::shared_ptr<const Texture>& texture,
                            ScaleMode mode = ScaleMode::StretchToFill, float imageAspect = 0.0f);

    // Rotation (degrees, clockwise on screen) / scaling about a GUI point, on top of the matrix.
    static void RotateAroundPivot(float degrees, Vec2 pivot);
    static void ScaleAroundPivot(Vec2 scale, Vec2 pivot);

    // Opens the fonts and installs the GUI pass; false, with a message naming
    // the missing font file, when the fonts cannot be opened.
    static bool Start(std::string* error);
    // The frame's GUI pass over Engine::GuiComponents() and Input::FrameEvents().
    static void RunPass();
    // Makes RunPass the engine's GUI pass (idempotent).
    static void Install();

    // The component whose pass is running, or nullptr.
    static Component* CurrentComponent();
    // Whether some button holds the press (between its mouse-down and mouse-up).
    static bool HasHotControl();
    // Forget the hot control and the current event (tests, engine restarts).
    static void Reset();
};

}  // namespace qv
