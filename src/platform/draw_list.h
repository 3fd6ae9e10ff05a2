#pragma once
// What one frame draws, in drawing order: first the scene's sprites (sorted by
// sorting order, stable), then the GUI's items in the order the GUI drew them.
// The backend draws the list; tests read it instead of pixels.
//
// Coordinates: destinations are screen pixels with the origin at the top-left
// and y down (GUI pixels); source rects are texture pixels with the origin at
// the top-left, as the rows are stored.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/affine.h"
#include "platform/color.h"
#include "platform/rect.h"
#include "platform/scene_object.h"
#include "platform/texture.h"
#include "platform/vec.h"

namespace qv {

enum class DrawKind { Sprite, Texture, Text, Box };

// The GUI element an item was drawn for (None for scene sprites).
enum class GuiElement { None, Label, Button, Box, Texture };

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    // Nothing: a solid quad in colour.
    std::shared_ptr<const Texture> texture;
    Rect source;
    // Destination corners for the source's top-left, top-right, bottom-right, bottom-left.
    std::array<Vec2, 4> quad{};
    Color color = Color::White();
    // Nothing outside clipRect is drawn when clipped.
    bool clipped = false;
    Rect clipRect;

    // What was drawn, for tests and tools.
    bool flipX = false;
    bool flipY = false;
    float rotation = 0.0f;     // degrees
    int sortingOrder = 0;
    ObjectId component;       // the sprite renderer, for sprites
    Rect rect;                 // GUI rect before the matrix; for sprites the screen bounds (y down)
    Affine2 matrix;            // GUI matrix in force
    std::string text;
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool enabled = true;       // GUI enabled flag in force
    int depth = 0;             // GUI depth of the drawing component
    GuiElement element = GuiElement::None;
    std::string style;         // name of the GUI style drawn with

    // Destination corners from an axis-aligned rect (y down) through a matrix.
    void SetQuad(const Rect& destination, const Affine2& transform = {});
};

class DrawList {
public:
    int width = 0;
    int height = 0;
    Color clearColor = Color::Black();
    std::vector<DrawItem> items;

    void Clear(int screenWidth, int screenHeight, Color clear);
    DrawItem& Add(DrawItem item);

    // First item whose text is exactly / contains text, or nullptr.
    const DrawItem* FindText(std::string_view text) const;
    const DrawItem* FindTextContaining(std::string_view fragment) const;
    // Items of one kind, in order.
    std::vector<const DrawItem*> OfKind(DrawKind kind) const;

    // The list this frame is building (renderer, then GUI).
    static DrawList& Current();
    // The last completed frame (scene and GUI both drawn).
    static const DrawList& Last();

private:
    friend class Engine;
    // Ends the frame's drawing: the current list becomes the last one.
    static void Complete();
    static void Reset();
};

}  // namespace qv
