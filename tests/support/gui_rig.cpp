#include "support/gui_rig.h"

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace qv::test {
namespace {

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

Vec2 GuiCenter(const DrawItem& item) { return item.matrix.Apply(item.rect.center()); }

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
