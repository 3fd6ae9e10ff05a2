#pragma once
// Reading the map's panels off the last frame: the button under a caption,
// whether it takes taps, and the captions of a row of buttons left to right.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/text.h"
#include "support/gui_rig.h"

namespace qv::test {

// The button drawn with this text, or the last button box drawn before the
// caption label that holds the label's centre (an icon button's caption).
inline const DrawItem* ButtonOf(std::string_view text, const DrawList& list = DrawList::Last()) {
    if (const DrawItem* b = FindButton(text, list)) return b;
    const DrawItem* label = FindLabel(text, list);
    if (!label) return nullptr;
    const Vec2 c = label->rect.center();
    const DrawItem* found = nullptr;
    for (const DrawItem& item : list.items) {
        if (&item == label) break;
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && item.rect.Contains(c)) found = &item;
    }
    return found;
}

// Whether the button with this text is drawn live (enabled).
inline bool Live(std::string_view text) {
    const DrawItem* b = ButtonOf(text);
    return b != nullptr && b->enabled;
}

// Texts of the labels and buttons whose centre lies within the rows y0..y1
// (GUI pixels), left to right, with rich-text tags removed.
inline std::vector<std::string> TextsBetween(float y0, float y1, const DrawList& list = DrawList::Last()) {
    std::vector<const DrawItem*> found;
    for (const DrawItem& item : list.items) {
        if (item.kind != DrawKind::Text || item.text.empty()) continue;
        const Vec2 c = item.rect.center();
        if (c.y >= y0 && c.y <= y1) found.push_back(&item);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->rect.x < b->rect.x; });
    // A shadowed label draws its text twice, 1.5 px apart: it counts once.
    std::vector<std::string> texts;
    float lastX = -1.0e9f;
    for (const DrawItem* item : found) {
        std::string t = StripRichText(item->text);
        if (texts.empty() || texts.back() != t || item->rect.x - lastX > 3.0f) texts.push_back(t);
        lastX = item->rect.x;
    }
    return texts;
}

}  // namespace qv::test
