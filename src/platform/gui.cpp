/*
 * Replays a frame's pointer events through the components' OnGui and collects what they draw as
 * quads in the current DrawList. RunPass sends layout, input and repaint events to RunEvent, which
 * prepares the shared Gui statics and the GuiState before each component's call. The controls
 * called from OnGui look at the current event in that state to decide whether to draw, react or do
 * nothing. Buttons keep no state of their own: only the key of the pressed one lasts from event to
 * event and across frames.
 */
#include "platform/gui.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace qv {
namespace {

// Names a button by position: the third Button call in a component's OnGui has index 2. The calls
// before it must be the same at press, repaint and release for the key to match.
struct ControlKey {
    ObjectId owner;
    int index = 0;
    bool operator==(const ControlKey&) const = default;
};

// component is set only while an OnGui call runs. hot may stay set for many frames while the
// pointer is held down.
struct GuiState {
    Event event;
    Component* component = nullptr;
    int callIndex = 0;
    std::optional<ControlKey> hot;
    bool installed = false;
};

GuiState& State() {
    static GuiState state;
    return state;
}

bool Repainting() { return State().event.type == EventType::Repaint; }

Color Dimmed(Color c, bool enabled) { return enabled ? c : c.WithAlpha(c.a * kDisabledAlpha); }

// Copies matrix and depth at the time of the call, so later changes to the Gui statics do not
// affect items already made.
DrawItem BaseItem(DrawKind kind, GuiElement element, const Rect& rect, bool enabled) {
    DrawItem item;
    item.kind = kind;
    item.element = element;
    item.rect = rect;
    item.matrix = Gui::matrix;
    item.enabled = enabled;
    item.depth = Gui::depth;
    return item;
}

// A solid quad (no texture) over rect in colour; element rect is the whole element's.
void Fill(const Rect& rect, Color color, GuiElement element, const Rect& elementRect, const GuiStyle& style, bool enabled,
          std::string_view text = {}) {
    // Invisible or empty quads add no item, so callers can pass degenerate rects without checking
    // them.
    if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    DrawItem item = BaseItem(DrawKind::Box, element, elementRect, enabled);
    item.color = color;
    item.style = style.name;
    item.text = std::string(text);
    item.SetQuad(rect, Gui::matrix);
    DrawList::Current().Add(std::move(item));
}

// The style's background and frame for one look; the first quad carries text
// so tools can find the element by it.
void DrawBackground(GuiElement element, const Rect& rect, const GuiStyle& style, const GuiStyleState& look, bool enabled,
                    std::string_view text) {
    const Color tint = Gui::color;
    const Color fill = Dimmed(look.background * tint, enabled);
    const Color edge = Dimmed(look.border * tint, enabled);
    // Capped at half the rect so that opposite edges cannot cross: a border of 8 on a width of 10
    // becomes 5, and the empty inner fill is then dropped by Fill.
    const float b = std::min({style.borderWidth, rect.width * 0.5f, rect.height * 0.5f});
    if (b > 0.0f && edge.a > 0.0f) {
        Fill(Rect{rect.x + b, rect.y + b, rect.width - 2 * b, rect.height - 2 * b}, fill, element, rect, style, enabled, text);
        Fill(Rect{rect.x, rect.y, rect.width, b}, edge, element, rect, style, enabled);
        Fill(Rect{rect.x, rect.yMax() - b, rect.width, b}, edge, element, rect, style, enabled);
        // The side strips leave out the corners, which the top and bottom strips cover; otherwise
        // a translucent border would blend twice there.
        Fill(Rect{rect.x, rect.y + b, b, rect.height - 2 * b}, edge, element, rect, style, enabled);
        Fill(Rect{rect.xMax() - b, rect.y + b, b, rect.height - 2 * b}, edge, element, rect, style, enabled);
    } else {
        Fill(rect, fill, element, rect, style, enabled, text);
    }
}

// Clip rect in screen pixels; only an axis-aligned matrix can clip.
bool ScreenClip(const Rect& rect, Rect& out) {
    const Affine2& m = Gui::matrix;
    // A rotated or skewed rect has no equal axis-aligned one. out is then left untouched, so
    // callers must check the result.
    if (m.m01 != 0.0f || m.m10 != 0.0f) return false;
    const Vec2 a = m.Apply({rect.x, rect.y});
    const Vec2 b = m.Apply({rect.xMax(), rect.yMax()});
    // A negative scale swaps the corners, hence min and fabs: x from 10 to 30 under scale -1 gives
    // x = -30, width 20.
    out = Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    return true;
}

// Strict comparisons: rects that only share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

void DrawText(GuiElement element, const Rect& rect, std::string_view text, const GuiStyle& style, const GuiStyleState& look,
              bool enabled) {
    if (text.empty()) return;
    const Rect content = style.padding.Remove(rect);
    const TextFormat format = style.Format(look.textColor);
    auto layout = Text::Layout(text, format, content.width);
    Rect clip;
    // When the matrix cannot clip, clipped is false and the text is drawn in full, even past its
    // rect.
    const bool clipped = style.clipping == TextClipping::Clip && ScreenClip(content, clip);
    // Pieces wholly off the screen (or out of their clip) are neither
    // rasterised nor drawn: a long text costs only what shows of it.
    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    for (const TextPiece& piece : layout->pieces) {
        Vec2 at = layout->PiecePosition(piece, content, style.alignment);
        // Whole pixels keep glyphs crisp.
        at = {std::floor(at.x + 0.5f), std::floor(at.y + 0.5f)};
        const Rect dest{at.x, at.y, piece.width, piece.height};
        // If the matrix cannot map dest to a screen rect, the test fails and the piece is drawn
        // without culling.
        if (Rect onScreen; ScreenClip(dest, onScreen) &&
                           (!Overlaps(onScreen, screen) || (clipped && !Overlaps(onScreen, clip)))) {
            continue;
        }
        auto texture = Text::PieceTexture(piece);
        if (!texture) continue;
        DrawItem item = BaseItem(DrawKind::Text, element, rect, enabled);
        item.style = style.name;
        item.texture = texture;
        item.source = Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        item.SetQuad(dest, Gui::matrix);
        // A piece's own colour replaces the style's text colour, but it is still tinted and
        // dimmed.
        item.color = Dimmed((piece.hasColor ? piece.color : look.textColor) * Gui::color, enabled);
        item.text = std::string(text);
        item.fontSize = piece.size;
        item.bold = piece.bold;
        item.italic = piece.italic;
        item.clipped = clipped;
        item.clipRect = clip;
        DrawList::Current().Add(std::move(item));
    }
}

Vec2 PointerGui() {
    const Vec2 p = Input::PointerPosition();
    // Input counts y from the bottom, the GUI from the top: y = 700 on a screen 720 high becomes
    // 20.
    return {p.x, static_cast<float>(Screen::Height()) - p.y};
}

// Sends one event to the components in depth order. dropped is shared by all events of the pass
// and indexed like components.
void RunEvent(EventType type, Vec2 guiPointer, const std::vector<Component*>& components, std::vector<bool>& dropped) {
    GuiState& s = State();
    s.event.type = type;
    s.event.screenPosition = guiPointer;

    // Indices are sorted instead of the components so that dropped[i] still refers to the same
    // component. The stable sort keeps ties in registration order.
    std::vector<size_t> order(components.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const bool repaint = type == EventType::Repaint;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int da = components[a]->GuiDepth(), db = components[b]->GuiDepth();
        return repaint ? da > db : da < db;
    });

    for (size_t i : order) {
        if (s.event.type == EventType::Used) break;
        Component* c = components[i];
        if (dropped[i]) continue;
        // The drop lasts for the rest of the pass, so a component switched back on midway does not
        // get only part of the event sequence.
        if (!c->IsActiveAndEnabled() || !c->HasGui()) {
            dropped[i] = true;  // no more events for it this frame
            continue;
        }
        Gui::color = Color::White();
        Gui::enabled = true;
        Gui::matrix = Affine2::Identity();
        Gui::depth = c->GuiDepth();
        s.component = c;
        // Numbering restarts for each call, so a button gets the same key on every event.
        s.callIndex = 0;
        try {
            c->OnGui();
        } catch (const std::exception& e) {
            // A failing component is logged and the loop goes on to the next one; items it had
            // already added stay in the draw list.
            Log::Exception(std::string("GUI pass of '") + c->gameObject.Name() + "': " + e.what());
        }
        // OnGui may have changed Gui::depth. This event's order is already fixed, so the new depth
        // counts from the next event; a depth set during layout therefore applies to the input or
        // repaint that follows.
        if (c->IsAlive()) c->SetGuiDepth(Gui::depth);
        s.component = nullptr;
    }
}

}  // namespace

// Under a matrix that scales by 2, a pointer at 200 is reported as 100, in the same units as the
// rects passed to the controls.
Vec2 Event::MousePosition() const { return Gui::matrix.Inverse().Apply(screenPosition); }

// screenPosition is kept, so Button can still test the pointer after using the event.
void Event::Use() { type = EventType::Used; }

Event& Event::Current() { return State().event; }

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    if (!Repainting()) return;
    DrawText(GuiElement::Label, rect, text, style, style.normal, enabled);
}

void Gui::Box(const Rect& rect, std::string_view text, const GuiStyle& style) {
    if (!Repainting()) return;
    DrawBackground(GuiElement::Box, rect, style, style.normal, enabled, text);
    DrawText(GuiElement::Box, rect, text, style, style.normal, enabled);
}

bool Gui::Button(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiState& s = State();
    // The index advances on every event type, before any return, so that later buttons keep their
    // numbers.
    const ControlKey id{.owner = s.component ? s.component->Id() : ObjectId{}, .index = s.callIndex++};
    Event& e = s.event;
    const bool isHot = s.hot && *s.hot == id;
    switch (e.type) {
        case EventType::MouseDown:
            if (enabled && rect.Contains(e.MousePosition())) {
                s.hot = id;
                e.Use();
            }
            return false;
        case EventType::MouseUp:
            // Only the button that took the press reacts to the release; for others the event
            // stays unused.
            if (!isHot) return false;
            s.hot.reset();
            e.Use();
            // A button disabled since the press still consumes the release but reports no click.
            return enabled && rect.Contains(e.MousePosition());
        case EventType::Repaint: {
            GuiLook look = GuiLook::Normal;
            if (!enabled) {
                look = GuiLook::Disabled;
            } else if (rect.Contains(e.MousePosition())) {
                // Hover shows only while no button is held, so dragging a press across other
                // buttons leaves them normal.
                look = isHot ? GuiLook::Active : (!s.hot ? GuiLook::Hover : GuiLook::Normal);
            } else if (isHot) {
                look = GuiLook::Active;
            }
            const GuiStyleState& state = style.State(look);
            DrawBackground(GuiElement::Button, rect, style, state, enabled, text);
            DrawText(GuiElement::Button, rect, text, style, state, enabled);
            return false;
        }
        default:
            return false;
    }
}

void Gui::DrawTexture(const Rect& rect, const std::shared_ptr<const Texture>& texture, ScaleMode mode, float imageAspect) {
    if (!Repainting() || !texture || texture->Width() <= 0 || texture->Height() <= 0) return;
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    const float aspect = imageAspect > 0.0f ? imageAspect : tw / th;
    Rect dest = rect;
    Rect source{0, 0, tw, th};
    // An empty rect skips the fitting, which would divide by its height or use its proportions.
    if (rect.width > 0.0f && rect.height > 0.0f && mode != ScaleMode::StretchToFill) {
        const float rectAspect = rect.width / rect.height;
        if (mode == ScaleMode::ScaleToFit) {
            // A square image in a 200 by 100 rect: 2 > 1, so w = 100 and the picture starts 50
            // from the left.
            if (rectAspect > aspect) {
                const float w = rect.height * aspect;
                dest = Rect{rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
            } else {
                const float h = rect.width / aspect;
                dest = Rect{rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
            }
        } else {
            // Crop the source so that it has the rect's proportions.
            if (rectAspect > aspect) {
                const float h = th * aspect / rectAspect;
                source = Rect{0, (th - h) * 0.5f, tw, h};
            } else {
                const float w = tw * rectAspect / aspect;
                source = Rect{(tw - w) * 0.5f, 0, w, th};
            }
        }
    }
    DrawItem item = BaseItem(DrawKind::Texture, GuiElement::Texture, rect, enabled);
    item.texture = texture;
    item.source = source;
    item.SetQuad(dest, matrix);
    // Pictures take the GUI colour as it is; only styled elements dim while disabled.
    item.color = color;
    DrawList::Current().Add(std::move(item));
}

// Multiplying on the left applies the rotation after the existing matrix, so pivot is a point in
// that matrix's output space.
void Gui::RotateAroundPivot(float degrees, Vec2 pivot) { matrix = Affine2::RotationAbout(pivot, degrees) * matrix; }

void Gui::ScaleAroundPivot(Vec2 scale, Vec2 pivot) {
    // Reads right to left: existing matrix, pivot to the origin, scale, pivot back. Scaling by 2
    // about x = 100 takes 110 to 10, 20, then 120.
    matrix = Affine2::Translation(pivot) * Affine2::Scale(scale) * Affine2::Translation({-pivot.x, -pivot.y}) * matrix;
}

void Gui::RunPass() {
    Text::BeginFrame();
    // Components added during the pass join from the next frame.
    const std::vector<Component*> components = Engine::GuiComponents();
    std::vector<bool> dropped(components.size(), false);
    RunEvent(EventType::Layout, PointerGui(), components, dropped);
    for (const PointerEvent& pe : Input::FrameEvents()) {
        // Each press or release gets a layout at its own position, so several in one frame are
        // handled in turn, each where it happened.
        RunEvent(EventType::Layout, pe.guiPosition, components, dropped);
        const bool down = pe.kind == PointerEventKind::Down;
        RunEvent(down ? EventType::MouseDown : EventType::MouseUp, pe.guiPosition, components, dropped);
        // Runs whether or not a button took the release, so the next press starts with no button
        // held.
        if (!down) State().hot.reset();
    }
    RunEvent(EventType::Layout, PointerGui(), components, dropped);
    RunEvent(EventType::Repaint, PointerGui(), components, dropped);
    // The default event type is Ignore, so controls called outside a pass neither draw nor react.
    State().event = Event{};
    color = Color::White();
    enabled = true;
    matrix = Affine2::Identity();
}

bool Gui::Start(std::string* error) {
    // Fonts come first: if they fail, the pass is not installed and the engine never calls into
    // text drawing through it.
    if (!Text::Init(error)) return false;
    Install();
    return true;
}

void Gui::Install() {
    GuiState& s = State();
    if (s.installed) return;
    s.installed = true;
    Engine::SetGuiPass([] { Gui::RunPass(); });
}

Component* Gui::CurrentComponent() { return State().component; }

bool Gui::HasHotControl() { return State().hot.has_value(); }

// installed is left alone: the engine still has the pass, and Install must not register it again.
void Gui::Reset() {
    GuiState& s = State();
    s.event = Event{};
    s.component = nullptr;
    s.callIndex = 0;
    s.hot.reset();
    color = Color::White();
    enabled = true;
    depth = 0;
    matrix = Affine2::Identity();
}

}  // namespace qv
