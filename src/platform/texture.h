#pragma once
// A picture in memory: RGBA, 8 bits per channel, sampled bilinearly with
// clamped edges. Pixel coordinates have the origin at the bottom-left (y up),
// as sprite rects do; the rows are stored top-down. The render backend
// uploads a texture when it is first drawn and again after it changes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/color.h"

namespace qv {

enum class RowOrder { TopDown, BottomUp };

class Texture {
public:
    // rgba holds width * height * 4 bytes (anything else gives a blank texture).
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<std::uint8_t> rgba, RowOrder rows);
    // One colour everywhere.
    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    // Pixels row by row from the bottom row up (width * height colours).
    static std::shared_ptr<Texture> FromColors(int width, int height, std::span<const Color> pixels);
    // A PNG file; nullptr when it is missing or unreadable.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    // The shared plain white texture (4 x 4).
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixel at (x, y), y up; coordinates are clamped to the edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Bilinear sample at normalised (u, v), v up; clamped like the GPU does it.
    Color Sample(float u, float v) const;

    // Rows top-down, 4 bytes a pixel (what the backend uploads).
    const std::vector<std::uint8_t>& Rgba() const { return rgba_; }
    // Unique for the life of the process.
    std::uint64_t Serial() const { return serial_; }
    // Changes whenever the pixels change.
    std::uint32_t Version() const { return version_; }

    Texture(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
    std::uint64_t serial_ = 0;
    std::uint32_t version_ = 0;
};

}  // namespace qv
