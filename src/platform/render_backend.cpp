/*
 * Turns a DrawList into pixels through SDL2, either on a window or in an image held in memory, and
 * feeds window, mouse and touch events back to the game. Create tries renderers from OpenGL down
 * to a plain software surface and keeps what it made in one Impl. Present and Rasterise both go
 * through Impl::Draw, which uploads textures on first use, joins neighbouring quads into batches
 * and sweeps out textures whose source has died. They share one renderer, so Rasterise hands the
 * render target back to the window when its picture is read. Poll empties SDL's queue, passing
 * pointer input straight to Input and returning window changes to the caller.
 */
#include "platform/render_backend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"

namespace qv {
namespace {

// Xlib's answer to a lost display connection is exit() from inside whatever
// call noticed it. Our handler ends the game as a quit does instead (the
// quit save first); it never returns, so Xlib never gets to exit on its own.
extern "C" int OnDisplayConnectionLost(void*) {
    Engine::DisplayLost();
    return 0;
}

// libX11 is already loaded by SDL's X11 driver; it is reached by name so the
// game does not link it for this one call.
void WatchX11Connection() {
    using IoHandler = int (*)(void*);
    using SetIoHandler = IoHandler (*)(IoHandler);
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so nothing new
    // is loaded here. On null the lookup falls back to the symbols visible globally.
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* symbol = lib ? dlsym(lib, "XSetIOErrorHandler") : dlsym(RTLD_DEFAULT, "XSetIOErrorHandler");
    if (!symbol) {
        Log::Warning("The X display connection can't be watched; losing it ends the game without saving.");
        return;
    }
    reinterpret_cast<SetIoHandler>(symbol)(OnDisplayConnectionLost);
}

// The renderer's copy of one Texture. The weak pointer lets the game free its Texture while the
// copy is cached, and its expiry marks the copy as garbage. The SDL_Texture is a raw pointer, so
// whoever erases an entry must destroy it first.
struct Uploaded {
    std::weak_ptr<const Texture> source;
    SDL_Texture* texture = nullptr;
    std::uint32_t version = 0;
};

// Maps a colour channel to 0..255 with rounding: 0.5 gives 127.5 and so 128. The negated test also
// sends NaN to 0, which a plain v <= 0 would let through to lround.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Call it right after the failing SDL call, since a later one may replace the message. The text is
// copied, so the result outlives SDL's own buffer.
std::string SdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown SDL error";
}

}  // namespace

// Owns every SDL object of the backend. Either window or surface carries the renderer, and the
// surface is set only in the headless fallback. Textures, including target, belong to the renderer
// that made them and can't be used with another.
struct RenderBackend::Impl {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the last fallback: no video device at all
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    int targetW = 0, targetH = 0;
    std::unordered_map<std::uint64_t, Uploaded> textures;
    int drawsSinceSweep = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool loggedTooLarge = false;

    // Order matters: textures go before their renderer, the renderer before the window or surface
    // it draws on, and the video subsystem last. Create relies on this too, as its early returns
    // just drop a half-built Impl.
    ~Impl() {
        for (auto& [serial, up] : textures) SDL_DestroyTexture(up.texture);
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Returns the renderer's copy of a texture, making it on first use and refreshing its pixels
    // in place when Version has moved on. Null means the copy could not be created, and Draw then
    // skips the quad.
    SDL_Texture* Upload(const std::shared_ptr<const Texture>& texture) {
        auto it = textures.find(texture->Serial());
        // A matching serial counts only while its source lives. An expired entry is treated as a
        // miss and replaced below, once the new texture exists.
        if (it != textures.end() && !it->second.source.expired()) {
            if (it->second.version != texture->Version()) {
                // The last argument is the length of a row in bytes, four per RGBA pixel: a
                // texture 64 wide has rows of 256.
                SDL_UpdateTexture(it->second.texture, nullptr, texture->Rgba().data(), texture->Width() * 4);
                it->second.version = texture->Version();
            }
            return it->second.texture;
        }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->Width(),
                                           texture->Height());
        if (!t) {
            // Draw asks again for each quad that uses the texture, so without the flag one failure
            // would fill the log every frame. It is never reset, so later failures of other
            // textures are silent as well.
            if (!loggedTooLarge) Log::Warning("A texture couldn't be uploaded: " + SdlError());
            loggedTooLarge = true;
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, texture->Rgba().data(), texture->Width() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        if (it != textures.end()) {
            SDL_DestroyTexture(it->second.texture);
            textures.erase(it);
        }
        textures[texture->Serial()] = {texture, t, texture->Version()};
        return t;
    }

    // Frees the copies of dead textures on every 60th draw, counting Present and Rasterise alike,
    // so the whole map isn't walked each frame.
    void Sweep() {
        if (++drawsSinceSweep < 60) return;
        drawsSinceSweep = 0;
        std::erase_if(textures, [](auto& entry) {
            if (!entry.second.source.expired()) return false;
            SDL_DestroyTexture(entry.second.texture);
            return true;
        });
    }

    // Sends the collected quads as one call, under the clip rectangle set at that moment. The
    // caller must therefore flush before changing the clip. An empty batch does nothing, which
    // makes the first flush in Draw harmless.
    void Flush(SDL_Texture* texture) {
        if (indices.empty()) return;
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        vertices.clear();
        indices.clear();
    }

    void Draw(const DrawList& list) {
        // SDL keeps the clip rectangle between calls. Clearing it makes the renderer agree with
        // batchClipped = false below; otherwise unclipped first quads would inherit an old clip.
        SDL_RenderSetClipRect(renderer, nullptr);
        const Color& c = list.clearColor;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        SDL_RenderClear(renderer);

        const float w = static_cast<float>(list.width), h = static_cast<float>(list.height);
        SDL_Texture* batchTexture = nullptr;
        bool batchClipped = false;
        SDL_Rect batchClip{};
        for (const DrawItem& item : list.items) {
            // The bounding box is taken over all four corners, because a quad may be rotated or
            // mirrored and no corner is known to be the leftmost or topmost.
            float x0 = item.quad[0].x, x1 = x0, y0 = item.quad[0].y, y1 = y0;
            for (const Vec2& p : item.quad) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            // Culling comes before Upload, so a texture seen only off screen or fully transparent
            // costs no upload.
            if (x1 < 0.0f || y1 < 0.0f || x0 > w || y0 > h || item.color.a <= 0.0f) continue;

            SDL_Texture* texture = nullptr;
            // A size of 1 keeps the divisions below valid for untextured quads, whose texture
            // coordinates SDL ignores.
            float tw = 1.0f, th = 1.0f;
            if (item.texture) {
                texture = Upload(item.texture);
                if (!texture) continue;
                tw = static_cast<float>(item.texture->Width());
                th = static_cast<float>(item.texture->Height());
            }
            SDL_Rect clip{};
            if (item.clipped) {
                clip = {static_cast<int>(std::floor(item.clipRect.x)), static_cast<int>(std::floor(item.clipRect.y)),
                        static_cast<int>(std::ceil(item.clipRect.width)), static_cast<int>(std::ceil(item.clipRect.height))};
                // Sizes are rounded up, so a clip 0.2 wide still becomes 1 pixel; only a width or
                // height of zero or less drops the quad.
                if (clip.w <= 0 || clip.h <= 0) continue;
            }
            const bool sameClip = item.clipped == batchClipped &&
                                  (!item.clipped || (clip.x == batchClip.x && clip.y == batchClip.y && clip.w == batchClip.w &&
                                                     clip.h == batchClip.h));
            // Items are drawn strictly in list order, since later quads blend over earlier ones.
            // Only neighbours with the same texture and clip share a batch: textures A, A, B, A
            // take three calls, not two.
            if (texture != batchTexture || !sameClip) {
                Flush(batchTexture);
                batchTexture = texture;
                if (!sameClip) {
                    SDL_RenderSetClipRect(renderer, item.clipped ? &clip : nullptr);
                    batchClipped = item.clipped;
                    batchClip = clip;
                }
            }
            const SDL_Color color{ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), ToByte(item.color.a)};
            // The source rectangle is in texels and SDL wants fractions: x 16 and width 32 in a
            // texture 64 wide give u from 0.25 to 0.75.
            const float u0 = item.source.x / tw, v0 = item.source.y / th;
            const float u1 = (item.source.x + item.source.width) / tw, v1 = (item.source.y + item.source.height) / th;
            const int base = static_cast<int>(vertices.size());
            vertices.push_back({{item.quad[0].x, item.quad[0].y}, color, {u0, v0}});
            vertices.push_back({{item.quad[1].x, item.quad[1].y}, color, {u1, v0}});
            vertices.push_back({{item.quad[2].x, item.quad[2].y}, color, {u1, v1}});
            vertices.push_back({{item.quad[3].x, item.quad[3].y}, color, {u0, v1}});
            // Two triangles share the diagonal from corner 0 to corner 2. Indices count from the
            // batch's start, so its second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
        Flush(batchTexture);
        SDL_RenderSetClipRect(renderer, nullptr);
        Sweep();
    }
};

RenderBackend::RenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which exists only in
// this file.
RenderBackend::~RenderBackend() = default;

std::unique_ptr<RenderBackend> RenderBackend::Create(bool headless, int width, int height, const std::string& title,
                                                     std::string* error) {
    auto impl = std::make_unique<Impl>();
    // With SDL's handlers off, SIGINT and SIGTERM don't turn into SDL_QUIT events. The hint must
    // be set before SDL initialises.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Override priority is needed to win over an SDL_VIDEODRIVER environment variable, which beats
    // a hint of normal priority.
    if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        impl->videoStarted = true;
    } else {
        why = SdlError();
    }
    const std::string driver = impl->videoStarted && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!headless && (driver == "offscreen" || driver == "dummy")) {
        // An invisible "window" would run unseen until killed.
        if (error) *error = "there is no display (SDL picked its '" + driver + "' video driver)";
        return nullptr;
    }
    if (impl->videoStarted) {
        const Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
        impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!impl->window) {
            // A window without OpenGL still takes a software renderer.
            impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                            headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
        }
        if (impl->window) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            // TARGETTEXTURE asks for a renderer that can draw into a texture, as Rasterise does
            // when there is no surface.
            impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (!impl->renderer) {
                why = SdlError();
                // An empty hint lets SDL choose among its other accelerated drivers. why keeps the
                // OpenGL error even if a later attempt succeeds, so the software warning below can
                // give the cause.
                SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
                impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            }
            if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
            if (!impl->renderer) why = SdlError();
        } else {
            why = SdlError();
        }
    }
    if (!impl->renderer && headless) {
        // No video device at all: a software renderer on a plain surface still makes pictures.
        if (impl->window) SDL_DestroyWindow(impl->window);
        // With the window gone, HasWindow turns false and Present and Poll do nothing; only
        // Rasterise still works.
        impl->window = nullptr;
        impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
        if (!impl->renderer) why += "; software surface: " + SdlError();
    }
    if (!impl->renderer) {
        if (error) *error = "no renderer could be made (" + why + ")";
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    const char* video = SDL_GetCurrentVideoDriver();
    Log::Info(std::string("Renderer: ") + (info.name ? info.name : "unknown") + " on " + (video ? video : "a plain surface"));
    if (std::string(info.name) == "software") {
        Log::Warning("Rendering falls back to SDL's software renderer: " + (why.empty() ? std::string("no OpenGL") : why));
    }
    // Last, so that no handler set up with the window replaces ours.
    if (driver == "x11") WatchX11Connection();
    return std::unique_ptr<RenderBackend>(new RenderBackend(std::move(impl)));
}

bool RenderBackend::HasWindow() const { return impl_->window != nullptr; }

std::string RenderBackend::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "none";
    return info.name ? info.name : "unknown";
}

float RenderBackend::DisplayDpi() const {
    float ddpi = 0.0f;
    const int display = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : 0;
    // Falls back to 96 when SDL can't tell or reports nothing positive. A failed window lookup
    // gives display -1, which is replaced by the first display.
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f)) return 96.0f;
    return ddpi;
}

void RenderBackend::Present(const DrawList& list) {
    if (!impl_->window) return;
    SDL_SetRenderTarget(impl_->renderer, nullptr);
    impl_->Draw(list);
    SDL_RenderPresent(impl_->renderer);
}

// Draws the list off screen and copies the result into image as tightly packed RGBA rows. A
// failure before drawing leaves image untouched; a failed read leaves it at full size.
bool RenderBackend::Rasterise(const DrawList& list, CapturedImage& image, std::string* error) {
    Impl& s = *impl_;
    const int w = std::max(1, list.width), h = std::max(1, list.height);
    if (s.surface) {
        if (s.surface->w != w || s.surface->h != h) {
            // A new surface needs a new renderer, and the uploaded textures belonged to the old one.
            for (auto& [serial, up] : s.textures) SDL_DestroyTexture(up.texture);
            s.textures.clear();
            SDL_DestroyRenderer(s.renderer);
            SDL_FreeSurface(s.surface);
            s.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            s.renderer = s.surface ? SDL_CreateSoftwareRenderer(s.surface) : nullptr;
            if (!s.renderer) {
                if (error) *error = "software surface: " + SdlError();
                return false;
            }
        }
    } else {
        // The target is kept between calls of the same size. If creating it failed, it is null and
        // the next call tries again, whatever size was noted.
        if (!s.target || s.targetW != w || s.targetH != h) {
            if (s.target) SDL_DestroyTexture(s.target);
            s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            s.targetW = w;
            s.targetH = h;
        }
        if (!s.target || SDL_SetRenderTarget(s.renderer, s.target) != 0) {
            if (error) *error = "render target: " + SdlError();
            return false;
        }
    }
    s.Draw(list);
    image.width = w;
    image.height = h;
    // The cast comes first so the product is computed in size_t: 32768 x 32768 x 4 would overflow
    // an int.
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    const int read = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4);
    // Must follow the read, which takes its pixels from the current target. From here on drawing
    // goes to the window again.
    if (!s.surface) SDL_SetRenderTarget(s.renderer, nullptr);
    if (read != 0) {
        if (error) *error = "reading pixels: " + SdlError();
        return false;
    }
    return true;
}

// Drains the whole queue in one call. Window changes are merged, so after several resizes or focus
// changes the last one stands, while pointer events are injected one by one in their order.
WindowEvents RenderBackend::Poll() {
    WindowEvents out;
    if (!impl_->window) return out;
    const float h = static_cast<float>(Screen::Height());
    const float w = static_cast<float>(Screen::Width());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.closeRequested = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.focusChanged = true; out.focused = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.focusChanged = true; out.focused = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED: out.minimizedChanged = true; out.minimized = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: out.minimizedChanged = true; out.minimized = false; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.resized = true;
                        out.width = e.window.data1;
                        out.height = e.window.data2;
                        break;
                    case SDL_WINDOWEVENT_CLOSE: out.closeRequested = true; break;
                    case SDL_WINDOWEVENT_EXPOSED: out.exposed = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL counts y downward from the top and Input gets it upward from the bottom: at
                // height 720, y 100 becomes 620.
                if (e.button.button == SDL_BUTTON_LEFT) Input::InjectPointerDown({float(e.button.x), h - float(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::InjectPointerUp({float(e.button.x), h - float(e.button.y)});
                break;
            case SDL_MOUSEMOTION: Input::InjectPointerMove({float(e.motion.x), h - float(e.motion.y)}); break;
            case SDL_MOUSEWHEEL: Input::InjectWheel(e.wheel.preciseY); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                // Finger positions are fractions of the window, so they are scaled as well as
                // flipped: y 0.25 at height 720 becomes 540.
                Input::InjectTouch(static_cast<int>(e.tfinger.fingerId), phase, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace qv
