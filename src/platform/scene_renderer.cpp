/*
 * Collects the sprites to be drawn, sorts them and writes one draw item for each, with its corners
 * already in screen pixels. The main camera sets the clear colour and the mapping from world to
 * screen; without one, nothing is added after the clear to black.
 */
#include "platform/scene_renderer.h"

#include <algorithm>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"

namespace qv {

void SceneRenderer::Build(DrawList& list) {
    const Camera* camera = Camera::Main();
    list.Clear(Screen::Width(), Screen::Height(), camera ? camera->backgroundColor : Color::Black());
    if (!camera) return;

    SpriteRenderer::Compact();
    struct Entry {
        int order;
        const SpriteRenderer* renderer;
    };
    // Kept between calls so that its storage is reused, which means Build must not run twice at
    // the same time.
    static std::vector<Entry> drawn;
    drawn.clear();
    for (const SpriteRenderer* r : SpriteRenderer::All()) {
        if (!r || !r->sprite || !r->sprite->texture || !r->IsActiveAndEnabled()) continue;
        drawn.push_back({r->sortingOrder, r});
    }
    // Stable, so sprites with equal order keep their sequence in All().
    std::stable_sort(drawn.begin(), drawn.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

    // World (y up) to screen pixels with y down, in one matrix.
    const Vec3 cam = camera->transform.Position();
    const float ppu = camera->PixelsPerUnit();
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // With 100 pixels per unit, a 1280 x 720 screen and the camera at the origin, world (1, 2)
    // goes to x = 100 + 640 = 740 and y = 360 - 200 = 160.
    const Affine2 toScreen{ppu, 0.0f, w * 0.5f - cam.x * ppu, 0.0f, -ppu, h * 0.5f + cam.y * ppu};

    list.items.reserve(list.items.size() + drawn.size());
    for (const Entry& e : drawn) {
        const SpriteRenderer& r = *e.renderer;
        const Sprite& s = *r.sprite;
        Vec2 world[4];
        r.WorldCorners(world);
        DrawItem& item = list.items.emplace_back();
        item.kind = DrawKind::Sprite;
        item.texture = s.texture;
        const float texH = static_cast<float>(s.texture->Height());
        // Sprite rects count y from the bottom of the texture, the source from the top: in a
        // texture 256 high, a rect at y 32 and 64 high gives 256 - 96 = 160.
        item.source = {s.rect.x, texH - (s.rect.y + s.rect.height), s.rect.width, s.rect.height};
        // The source's top-left is the rect's top-left corner (world[3]), and so on round.
        item.quad = {toScreen.Apply(world[3]), toScreen.Apply(world[2]), toScreen.Apply(world[1]), toScreen.Apply(world[0])};
        item.color = r.color;
        item.flipX = r.flipX;
        item.flipY = r.flipY;
        item.rotation = r.transform.Rotation();
        item.sortingOrder = r.sortingOrder;
        item.component = r.Id();
        // Rotation can make any corner the outermost one, so the upright bounding rect is taken
        // over all four.
        float x0 = item.quad[0].x, x1 = x0, y0 = item.quad[0].y, y1 = y0;
        for (const Vec2& p : item.quad) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        item.rect = {x0, y0, x1 - x0, y1 - y0};
    }
}

}  // namespace qv
