/*
 * Animates a fixed set of crest sprites that are reused, not destroyed and remade. Create only
 * stores the camera; Start builds one shared picture and a renderer for each crest, and Update
 * then ages, fades and drifts them. A crest that outlives its life or leaves the view or the sea
 * goes back through Respawn, which gives it a new place and new random values. Area is read on
 * each frame, so a change of sea takes effect at the next Update.
 */
#include "app/sea_shimmer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace qv {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 16;
constexpr float kPi = std::numbers::pi_v<float>;

// The camera's view: lower-left and upper-right corners in world units.
void View(const Camera& cam, Vec2& lo, Vec2& hi) {
    // orthographicSize is half the height of the view: size 5 at aspect 2 gives a view 20 wide and
    // 10 high.
    const float h = cam.orthographicSize;
    const Vec2 half{h * cam.Aspect(), h};
    const Vec3 p = cam.transform.Position();
    lo = Vec2{p.x, p.y} - half;
    hi = Vec2{p.x, p.y} + half;
}

}  // namespace

void SeaShimmer::Create(GameObject* host, Camera* camera) {
    if (!host) return;
    SeaShimmer* s = host->AddComponent<SeaShimmer>();
    s->cam = camera;
    I = s;
}

SeaShimmer::~SeaShimmer() {
    if (I == this) I = nullptr;
}

std::shared_ptr<const Sprite> SeaShimmer::CrestSprite() {
    std::vector<Color> pixels(static_cast<size_t>(kWidth * kHeight));
    for (int c = 0; c < kWidth; c++) {
        // Dividing by the last column, 63, makes u run from exactly 0 to 1, so the sine fades both
        // tips of the crest to nothing.
        const float u = static_cast<float>(c) / 63.0f;
        const float s = std::sin(kPi * u);
        const float k = 2.0f * u - 1.0f;
        // The centre line rises from row 5 at the tips to about row 11 in the middle.
        const float a = 5.0f + 6.0f * (1.0f - k * k);  // the crest arches upwards
        for (int r = 0; r < kHeight; r++) {
            // Opacity falls off as a bell curve around that line: 1.4 rows away it is down to
            // about 37%.
            const float q = (static_cast<float>(r) - a) / 1.4f;
            const float d = num::Clamp01(s * std::exp(-(q * q)));
            // Alpha d * 255 truncated, as a byte.
            const float alpha = static_cast<float>(static_cast<int>(d * 255.0f)) / 255.0f;
            pixels[static_cast<size_t>(r * kWidth + c)] = Color{1, 1, 1, alpha};
        }
    }
    auto texture = Texture::FromColors(kWidth, kHeight, pixels);
    return Sprite::Create(texture, Rect{0, 0, kWidth, kHeight}, Vec2{0.5f, 0.5f}, 64.0f);
}

void SeaShimmer::Start() {
    if (ready_) return;
    GameObject* r = GameObject::Create("Sea Shimmer");
    root = r;
    const std::shared_ptr<const Sprite> sprite = CrestSprite();
    for (Crest& c : crests) {
        GameObject* object = GameObject::Create("Crest", r);
        SpriteRenderer* renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = sprite;
        renderer->sortingOrder = 1;
        c.renderer = renderer;
        Respawn(c);
        // Replaces the zero age set by Respawn; without it all the crests would first fade in
        // together.
        c.age = Random::Value() * c.life;  // the crests start at different points of their lives
    }
    ready_ = true;
}

void SeaShimmer::Respawn(Crest& c) const {
    SpriteRenderer* renderer = c.renderer.Get();
    const Camera* camera = cam.Get();
    if (!renderer || !camera) return;
    Vec2 lo, hi;
    View(*camera, lo, hi);
    if (Area) {
        // Off the sea's edges, with more room on the right, where crests drift.
        lo = Vec2{std::max(lo.x, Area->x + 0.3f), std::max(lo.y, Area->y + 0.2f)};
        hi = Vec2{std::min(hi.x, Area->x + Area->width - 0.8f), std::min(hi.y, Area->y + Area->height - 0.2f)};
    }
    // The margins can push hi below lo in a narrow sea, and the range then shrinks to the point
    // lo. A sea 1 wide gives lo at 0.3 and hi at 0.2 from its left edge, so x is 0.3.
    const float x = Random::Range(lo.x, std::max(lo.x, hi.x));
    const float y = Random::Range(lo.y, std::max(lo.y, hi.y));
    renderer->transform.SetLocalPosition(Vec3{x, y, 0.0f});
    c.age = 0.0f;
    c.life = Random::Range(2.2f, 4.5f);
    c.size = Random::Range(0.7f, 1.3f);
    const float dx = Random::Range(0.15f, 0.35f);
    const float dy = Random::Range(-0.05f, 0.08f);
    c.drift = Vec2{dx, dy};
    renderer->flipX = Random::Value() < 0.5f;
}

void SeaShimmer::Update() {
    const Camera* camera = cam.Get();
    if (!ready_ || !camera) return;
    const float dt = Time::DeltaTime();
    const float h = camera->orthographicSize;
    // At size 5 the factor is 0.45; size 2 would give 0.18 and is raised to 0.3, and size 30 would
    // give 2.7 and is held at 2.2.
    const float k = std::clamp(0.09f * h, 0.3f, 2.2f);  // crests grow with the zoom
    const Vec3 cp = camera->transform.Position();
    // The limit lies 10% beyond the view, so a crest drifting over the edge is not moved while
    // part of it may still show.
    const float halfW = 1.1f * h * camera->Aspect();
    const float halfH = 1.1f * h;
    for (Crest& c : crests) {
        SpriteRenderer* renderer = c.renderer.Get();
        if (!renderer) continue;
        c.age += dt;
        Vec3 p = renderer->transform.LocalPosition();
        const bool outOfView = std::fabs(p.x - cp.x) > halfW || std::fabs(p.y - cp.y) > halfH;
        const bool offSea = Area && !(p.x >= Area->x && p.x < Area->x + Area->width && p.y >= Area->y && p.y < Area->y + Area->height);
        if (outOfView || offSea || c.age >= c.life) {
            Respawn(c);
            // Respawn has moved the crest, so its position is read again; the old p would put it
            // back when written below.
            p = renderer->transform.LocalPosition();
        }
        const float f = c.age / c.life;
        // Alpha is 0 at both ends of a life and peaks at 0.2 halfway, which hides the jump of a
        // crest that respawns by age.
        renderer->color = Color{0.8f, 0.97f, 1.0f, 0.2f * std::sin(kPi * f)};
        // Only the width stretches with age, from 0.8 to 1.2 of its size.
        renderer->transform.SetLocalScale(Vec3{(0.8f + 0.4f * f) * k * c.size, k * c.size, 1.0f});
        renderer->transform.SetLocalPosition(p + Vec3{k * c.drift.x * dt, k * c.drift.y * dt, 0.0f});
    }
}

}  // namespace qv
