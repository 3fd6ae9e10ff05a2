/*
 * Fills and searches the draw lists, and keeps two of them that swap roles by index, so finishing
 * a frame copies no items. After the swap, the current list still holds older items until Clear
 * runs on it.
 */
#include "platform/draw_list.h"

namespace qv {
namespace {

DrawList lists[2];
int currentIndex = 0;

}  // namespace

void DrawItem::SetQuad(const Rect& d, const Affine2& m) {
    quad = {m.Apply({d.x, d.y}), m.Apply({d.xMax(), d.y}), m.Apply({d.xMax(), d.yMax()}), m.Apply({d.x, d.yMax()})};
}

void DrawList::Clear(int screenWidth, int screenHeight, Color clear) {
    width = screenWidth;
    height = screenHeight;
    clearColor = clear;
    items.clear();
}

// The reference holds only until the next Add, which may reallocate the vector.
DrawItem& DrawList::Add(DrawItem item) {
    items.push_back(std::move(item));
    return items.back();
}

const DrawItem* DrawList::FindText(std::string_view text) const {
    for (const auto& item : items) {
        if (item.text == text) return &item;
    }
    return nullptr;
}

const DrawItem* DrawList::FindTextContaining(std::string_view fragment) const {
    for (const auto& item : items) {
        // Items without text are skipped, since an empty fragment would otherwise match them.
        if (!item.text.empty() && item.text.find(fragment) != std::string::npos) return &item;
    }
    return nullptr;
}

// The pointers lead into items and dangle once it grows or is cleared.
std::vector<const DrawItem*> DrawList::OfKind(DrawKind kind) const {
    std::vector<const DrawItem*> out;
    for (const auto& item : items) {
        if (item.kind == kind) out.push_back(&item);
    }
    return out;
}

DrawList& DrawList::Current() { return lists[currentIndex]; }
const DrawList& DrawList::Last() { return lists[1 - currentIndex]; }

void DrawList::Complete() { currentIndex = 1 - currentIndex; }

void DrawList::Reset() {
    for (auto& list : lists) list = DrawList{};
    currentIndex = 0;
}

}  // namespace qv
