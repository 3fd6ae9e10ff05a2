#pragma once
// Draws draw lists with SDL's renderer: the OpenGL driver in a window, or on
// SDL's offscreen video driver for --headless (Mesa's llvmpipe without a
// GPU); SDL's software renderer only when neither works. Textures are
// uploaded when first drawn and again after they change. SDL stays in here.
#include <memory>
#include <string>
#include <vector>

#include "platform/capture.h"

namespace qv {

class DrawList;

// What the window told us during one poll.
struct WindowEvents {
    bool closeRequested = false;
    bool focusChanged = false;
    bool focused = true;
    bool minimizedChanged = false;
    bool minimized = false;
    bool resized = false;
    int width = 0;
    int height = 0;
    // The window's contents were lost (uncovered, restored) and need drawing again.
    bool exposed = false;
};

class RenderBackend {
public:
    // headless: offscreen window (or a plain surface when there is no video device).
    static std::unique_ptr<RenderBackend> Create(bool headless, int width, int height, const std::string& title,
                                                 std::string* error);
    ~RenderBackend();

    // Draws the list to the window and shows it.
    void Present(const DrawList& list);
    // Rasterises the list off screen and reads the pixels back.
    bool Rasterise(const DrawList& list, CapturedImage& image, std::string* error);
    // Window events into Input's queue; the rest comes back.
    WindowEvents Poll();
    bool HasWindow() const;
    // "opengl", "software", ...
    std::string RendererName() const;
    float DisplayDpi() const;

    struct Impl;

private:
    explicit RenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
