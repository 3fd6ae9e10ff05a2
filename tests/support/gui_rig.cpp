/*
 * Finds drawn items by their text and turns their places into pointer input. The finders scan a
 * draw list in order and return a pointer into it, or null. Click joins the steps: find the item,
 * take its centre through its matrix, flip y for the screen, then queue a press and a release.
 */
#include "support/gui_rig.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace qv::test {
namespace {

// Either form matches: "<b>Reef</b>" is found by itself or by "Reef". Items without text are
// refused first, so an empty search finds none of them.
bool Matches(const DrawItem& item, std::string_view text) {
    if (item.text.empty()) return false;
    return item.text == text || StripRichText(item.text) == text;
}

}  // namespace

const DrawItem* FindButton(std::string_view text, const DrawList& list) {
    for (const DrawItem& item : list.items) {
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && Matches(item, text)) return &item;
    }
    return nullptr;
}

const DrawItem* FindLabel(std::string_view text, const DrawList& list) {
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawKind::Text && Matches(item, text)) return &item;
    }
    return nullptr;
}

const DrawItem* FindDrawn(std::string_view text, const DrawList& list) {
    if (const DrawItem* b = FindButton(text, list)) return b;
    return FindLabel(text, list);
}

bool TextFits(std::string_view text, const DrawList& list) {
    bool drawn = false;
    for (const DrawItem& item : list.items) {
        if (item.kind != DrawKind::Text || !Matches(item, text)) continue;
        drawn = true;
        const Vec2 a = item.matrix.Apply({item.rect.x, item.rect.y});
        const Vec2 b = item.matrix.Apply({item.rect.xMax(), item.rect.yMax()});
        // The matrix may swap the corners, so min and max sort them before the pixel of slack is
        // added.
        const float x0 = std::min(a.x, b.x) - 1.0f, x1 = std::max(a.x, b.x) + 1.0f;
        const float y0 = std::min(a.y, b.y) - 1.0f, y1 = std::max(a.y, b.y) + 1.0f;
        for (const Vec2& q : item.quad) {
            if (q.x < x0 || q.x > x1 || q.y < y0 || q.y > y1) return false;
        }
    }
    // Text that was not drawn counts as not fitting.
    return drawn;
}

Vec2 GuiCenter(const DrawItem& item) { return item.matrix.Apply(item.rect.center()); }

// On a screen 720 high, GUI y 100 becomes screen y 620.
Vec2 GuiToScreen(Vec2 gui) { return {gui.x, static_cast<float>(Screen::Height()) - gui.y}; }

void PressGui(Vec2 gui) { Input::InjectPointerDown(GuiToScreen(gui)); }

void ReleaseGui(Vec2 gui) { Input::InjectPointerUp(GuiToScreen(gui)); }

void TapGui(Vec2 gui) {
    PressGui(gui);
    ReleaseGui(gui);
}

bool Click(std::string_view text) {
    const DrawItem* item = FindDrawn(text);
    if (!item) return false;
    TapGui(GuiCenter(*item));
    return true;
}

}  // namespace qv::test
