#pragma once
// Test helpers for the GUI: find what the last frame drew by its text and
// click it. Texts match exactly, or with the rich-text tags removed.
// Clicks are queued and happen in the next frame the engine steps.
#include <functional>
#include <string_view>

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/vec.h"

namespace qv::test {

// A component whose per-frame update and GUI pass are whatever a test gives it.
class GuiProbe : public Component {
public:
    std::function<void()> update;
    std::function<void()> gui;
    void Update() override {
        if (update) update();
    }
    void OnGui() override {
        if (gui) gui();
    }
};

// A button's background quad (the first quad it draws carries its text).
const DrawItem* FindButton(std::string_view text, const DrawList& list = DrawList::Last());
// The first text piece of a label, box or button with that text.
const DrawItem* FindLabel(std::string_view text, const DrawList& list = DrawList::Last());
// Either of the above, the button first.
const DrawItem* FindDrawn(std::string_view text, const DrawList& list = DrawList::Last());

// True when the frame drew text and every piece of it lies inside its
// label's rect (1 px of slack): nothing of it spills or is cut off.
bool TextFits(std::string_view text, const DrawList& list = DrawList::Last());

// Centre of the item's GUI rect through its GUI matrix, in GUI pixels (y down).
Vec2 GuiCenter(const DrawItem& item);
// GUI pixels (y down) <-> screen pixels (y up).
Vec2 GuiToScreen(Vec2 gui);

// Press and release at a GUI point in the next frame.
void TapGui(Vec2 gui);
void PressGui(Vec2 gui);
void ReleaseGui(Vec2 gui);
// Taps the centre of the drawn button (or, failing that, label) with this
// text; false when the last frame drew none.
bool Click(std::string_view text);

}  // namespace qv::test
