/*
 * Builds the sprites that scene objects show, from shapes computed pixel by pixel or from PNG
 * files, and attaches them to objects through renderers. AddArt asks Art for a picture and falls
 * back to AddRenderer, which takes its shape from Get. Both lookups fill static caches on first
 * use, so later calls for the same shape or name share one sprite. Reset clears both caches and
 * switches the folder that Art reads.
 */
#include "app/sprite_factory.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace qv {

// Tests the pixel's centre, hence the half-pixel offset, in coordinates running from 0 to 1. The
// triangle's half-width shrinks from 0.45 at v = 0.05 to 0 at v = 0.95: in row 59, v is about
// 0.930 and the half-width about 0.010, so just columns 31 and 32 are inside.
bool SpriteFactory::Inside(Shape shape, int column, int row) {
    const float u = (static_cast<float>(column) + 0.5f) / static_cast<float>(Res);
    const float v = (static_cast<float>(row) + 0.5f) / static_cast<float>(Res);
    switch (shape) {
        case Shape::Square: return true;
        case Shape::Circle: return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f;
        case Shape::Triangle: return v >= 0.05f && v <= 0.95f && std::fabs(u - 0.5f) <= (0.95f - v) * 0.45f / 0.9f;
    }
    return false;
}

std::shared_ptr<const Sprite> SpriteFactory::Get(Shape shape) {
    auto it = cache_.find(shape);
    if (it != cache_.end()) return it->second;
    std::vector<Color> pixels(static_cast<size_t>(Res) * Res);
    for (int r = 0; r < Res; ++r)
        for (int c = 0; c < Res; ++c) pixels[static_cast<size_t>(r) * Res + c] = Inside(shape, c, r) ? Color{1, 1, 1, 1} : Color{0, 0, 0, 0};
    auto texture = Texture::FromColors(Res, Res, pixels);
    auto sprite = Sprite::Create(texture, Rect{0, 0, Res, Res}, {0.5f, 0.5f}, static_cast<float>(Res));
    cache_[shape] = sprite;
    return sprite;
}

// An empty name is refused too, as it would otherwise look up a file called just ".png".
bool SpriteFactory::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool SpriteFactory::IsPlainByDesign(std::string_view name) {
    return std::find(PlainByDesign.begin(), PlainByDesign.end(), name) != PlainByDesign.end();
}

std::shared_ptr<const Sprite> SpriteFactory::Art(std::string_view name) {
    auto it = artCache_.find(name);
    if (it != artCache_.end()) return it->second;
    std::shared_ptr<const Sprite> sprite;
    // Keeps a file that exists but does not load apart from a missing one, so that the "not found"
    // warning does not follow the load error.
    bool failed = false;
    if (IsValidName(name)) {
        const std::string path = artFolder_ + "/" + std::string(name) + ".png";
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            if (auto texture = Texture::LoadPng(path)) {
                // The width serves as pixels per unit, so a 128 x 64 picture becomes 1 x 0.5 world
                // units.
                const float w = static_cast<float>(texture->Width());
                sprite = Sprite::Create(texture, Rect{0, 0, w, static_cast<float>(texture->Height())}, {0.5f, 0.5f}, w);
            } else {
                Log::Exception("Art '" + std::string(name) + "' could not be loaded from " + path);
                failed = true;
            }
        }
    }
    if (!sprite && !failed && !IsPlainByDesign(name)) Log::Warning("Art '" + std::string(name) + "' not found - using a plain shape instead.");
    // A null sprite is stored as well: later calls return it without touching the disk or logging
    // again, and a file added meanwhile stays unseen until Reset.
    artCache_.emplace(std::string(name), sprite);
    return sprite;
}

SpriteRenderer* SpriteFactory::AddRenderer(GameObject& object, Shape shape, Color color, int order) {
    auto* renderer = object.AddComponent<SpriteRenderer>();
    renderer->sprite = Get(shape);
    renderer->color = color;
    renderer->sortingOrder = order;
    return renderer;
}

SpriteRenderer* SpriteFactory::AddArt(GameObject& object, std::string_view artName, Shape fallback, Color fallbackColor, int order,
                                      std::optional<Color> tint) {
    if (auto picture = Art(artName)) {
        SpriteRenderer* renderer = AddRenderer(object, fallback, tint.value_or(Color::White()), order);
        // Replaces the fallback shape that AddRenderer has just set; colour and order stay.
        renderer->sprite = picture;
        return renderer;
    }
    return AddRenderer(object, fallback, fallbackColor, order);
}

std::string SpriteFactory::DefaultArtFolder() {
    // Next to the executable (a build tree or a copy of it), then an installed
    // tree, then the build that compiled this code (tests and benchmarks run
    // from sub-folders of it).
    std::vector<std::filesystem::path> candidates;
    // With an error code, a failed link read or folder check does not throw; the candidates beside
    // the executable are then simply left out.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        candidates.push_back(exe.parent_path() / "Art");
        candidates.push_back(exe.parent_path().parent_path() / "share" / "quillaven" / "Art");
    }
    candidates.emplace_back(QV_ART_DIR);
    for (const auto& folder : candidates) {
        if (std::filesystem::is_directory(folder, ec)) return folder.string();
    }
    return std::string(QV_SOURCE_DIR) + "/assets/Art";
}

std::vector<std::string> SpriteFactory::LookedUp() {
    std::vector<std::string> names;
    names.reserve(artCache_.size());
    // Names come out in the map's sorted order, not in the order of lookup.
    for (const auto& [name, sprite] : artCache_) names.push_back(name);
    return names;
}

// Sprites that callers still hold survive through their shared pointers; the next lookup makes new
// ones.
void SpriteFactory::Reset(const std::string& artFolder) {
    cache_.clear();
    artCache_.clear();
    artFolder_ = artFolder;
}

}  // namespace qv
