#pragma once
// Sprites for the scene: the three plain shapes drawn in code, and the
// optional pictures looked up by name in the art folder (assets/Art/<name>.png),
// cached with their misses. A missing picture is never an error: callers get
// nothing and show a shape instead; the miss is logged once per name, except
// for the names that are plain shapes by design.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shape.h"
#include "platform/color.h"
#include "platform/sprite.h"

namespace qv {

class GameObject;
class SpriteRenderer;

class SpriteFactory {
public:
    // Side of the shape textures in pixels.
    static constexpr int Res = 64;
    // Names the build draws no picture for: the scene tints their plain
    // shapes, which read better than a picture would. Their miss is expected,
    // so it is not logged.
    static constexpr std::array<std::string_view, 5> PlainByDesign = {"water", "lane", "tower_base", "city_ground", "dot"};

    // The shape's sprite: 64 x 64 px, pivot at the centre, 1 x 1 world unit.
    static std::shared_ptr<const Sprite> Get(Shape shape);
    // The picture called name, or nullptr; pictures are 1 world unit wide.
    static std::shared_ptr<const Sprite> Art(std::string_view name);

    // Adds a sprite renderer showing the shape in colour at sorting order.
    static SpriteRenderer* AddRenderer(GameObject& object, Shape shape, Color color, int order);
    // The picture in tint (white when none is given), or without it the
    // fallback shape in fallbackColor (the tint is then ignored).
    static SpriteRenderer* AddArt(GameObject& object, std::string_view artName, Shape fallback, Color fallbackColor, int order,
                                  std::optional<Color> tint = std::nullopt);

    // Whether pixel (column, row), rows counted from the bottom, is inside the shape.
    static bool Inside(Shape shape, int column, int row);
    // Names are letters, digits and "_" only, so a lookup never leaves the folder.
    static bool IsValidName(std::string_view name);
    // Whether name is one of PlainByDesign.
    static bool IsPlainByDesign(std::string_view name);

    // Art/ beside the executable, else share/quillaven/Art beside its folder,
    // else the build tree's Art/.
    static std::string DefaultArtFolder();
    // Every name looked up since the last reset, found or not.
    static std::vector<std::string> LookedUp();
    // Empties the caches and looks pictures up in folder from now on (tests).
    static void Reset(const std::string& artFolder = DefaultArtFolder());

private:
    static inline std::map<Shape, std::shared_ptr<const Sprite>> cache_;
    static inline std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> artCache_;
    static inline std::string artFolder_ = DefaultArtFolder();
};

}  // namespace qv
