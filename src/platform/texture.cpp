/*
 * Builds RGBA pixel buffers from raw bytes, a fill colour, float colours or a PNG, and reads,
 * writes and samples their texels. The factories go through the constructor, which fixes the
 * buffer at width * height * 4 bytes, the size the index arithmetic relies on. GetPixel and
 * SetPixel turn y-up coordinates into top-down rows, and Sample reads through GetPixel, so it
 * shares that flip and the edge clamping.
 */
#include "platform/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {
namespace {

std::uint64_t nextSerial = 1;

// The negated test sends NaN to 0 along with negatives. The rest rounds to nearest: 0.5 becomes
// 127.5, then 128.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

// Sizes below 1 are raised to 1, so the buffer is never empty and the clamps in GetPixel keep a
// valid range.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), serial_(nextSerial++) {
    rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<std::uint8_t> rgba, RowOrder rows) {
    auto texture = std::make_shared<Texture>(width, height);
    // The dimensions need their own test: a 0 x 1 request gets a 1 x 1 buffer, which 4 bytes of
    // input would match.
    if (width <= 0 || height <= 0 || rgba.size() != texture->rgba_.size()) return texture;
    if (rows == RowOrder::TopDown) {
        texture->rgba_ = std::move(rgba);
    } else {
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) {
            // With height 3, input row 0 lands in stored row 2.
            std::memcpy(&texture->rgba_[static_cast<std::size_t>(height - 1 - y) * stride],
                        &rgba[static_cast<std::size_t>(y) * stride], stride);
        }
    }
    return texture;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto texture = std::make_shared<Texture>(width, height);
    const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < texture->rgba_.size(); i += 4) std::memcpy(&texture->rgba_[i], px, 4);
    return texture;
}

std::shared_ptr<Texture> Texture::FromColors(int width, int height, std::span<const Color> pixels) {
    auto texture = std::make_shared<Texture>(width, height);
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return texture;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->SetPixel(x, y, pixels[static_cast<std::size_t>(y) * width + x]);
    }
    // SetPixel counted each write, so the count returns to 0, where the other factories leave it.
    texture->version_ = 0;
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    // RGBA32 means the bytes lie in memory as R, G, B, A on any endianness, the order of rgba_.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because pitch may include padding beyond the pixels.
        std::memcpy(&bytes[static_cast<std::size_t>(y) * rgba->w * 4], static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return Create(w, h, std::move(bytes), RowOrder::TopDown);
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = Create(4, 4, Color::White());
    return white;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
    return {rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, rgba_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    // Unlike GetPixel, a position outside is dropped rather than clamped, and version_ stays as it
    // was.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
    rgba_[i] = ToByte(c.r);
    rgba_[i + 1] = ToByte(c.g);
    rgba_[i + 2] = ToByte(c.b);
    rgba_[i + 3] = ToByte(c.a);
    ++version_;
}

Color Texture::Sample(float u, float v) const {
    // Texel centres sit at (i + 0.5) / size; outside the outer centres the edge texel repeats.
    const float fx = u * width_ - 0.5f;
    // With height 4, v = 0.5 gives 1.5, an even mix of rows 1 and 2.
    const float fy = v * height_ - 0.5f;
    // Floor, not a plain cast: -0.5 must become -1 with weight 0.5, where a cast would give 0 and
    // a negative weight.
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    const Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0);
    const Color c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    auto mix = [](const Color& p, const Color& q, float t) {
        return Color{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

}  // namespace qv
