// The city view's frame: the camera over the board, then the pointer. A press
// on the GUI belongs to the GUI; a press on a built slot becomes a drag once
// it travels past the threshold, and dropping the tower on another slot moves
// it there (or swaps it with the tower standing there). Any other release of
// a press on the scene is a tap. Screen points are pixels with y up.
#include <algorithm>

#include "app/sprite_factory.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/sea_field.h"
#include "city/city_view.h"
#include "platform/camera.h"
#include "platform/color.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "world/world_data.h"

namespace qv {

float CityView::DragThreshold() { return std::max(12.0f, 0.08f * Screen::Dpi()); }

int CityView::SlotAt(Cell cell) {
    const Cell o = cell - Center;
    const auto& offsets = WorldData::SlotOffsets;
    const auto it = std::find(offsets.begin(), offsets.end(), o);
    return it == offsets.end() ? -1 : static_cast<int>(it - offsets.begin());
}

void CityView::Update() {
    if (Camera* c = cam.Get()) {
        const float w = static_cast<float>(Screen::Width());
        float h = static_cast<float>(Screen::Height());
        if (h < 2.0f) h = 1.0f;
        c->orthographicSize = std::max(6.8f, 8.0f / (w / h));
        c->gameObject.transform.SetPosition({Origin.x + 7.5f, Origin.y + 4.45f, Origin.z - 10.0f});
    }
    HandleInput();
}

void CityView::HandleInput() {
    const Camera* c = cam.Get();
    if (!c || !field || researchOpen || shipsOpen) return;
    const Vec2 s = Input::PointerPosition();
    const Vec3 world = c->ScreenToWorldPoint({s.x, s.y, 10.0f});
    const Cell cell = field->CellAt(world);

    if (Input::PointerDown()) {
        dragging = false;
        pressing = !Ui::IsCovered(s);
        pressStart = s;
        const int slot = SlotAt(cell);
        dragFrom = pressing && slot >= 0 && SlotTower(slot) ? slot : -1;
    } else if (Input::PointerHeld() && pressing && dragFrom >= 0) {
        GameObject* ghost = dragGhost.Get();
        if (!dragging && Vec2::Distance(pressStart, s) > DragThreshold()) {
            dragging = true;
            if (ghost) {
                const std::optional<TowerType> type = SlotTower(dragFrom);
                auto sprite = type ? SpriteFactory::Art(Defs::Tower(*type).TurretArt()) : nullptr;
                // A picture shows in white; only the plain shape keeps the ghost's tint.
                if (SpriteRenderer* sr = ghost->GetComponent<SpriteRenderer>(); sr && sprite) {
                    sr->sprite = sprite;
                    sr->color = Color::White();
                }
                ghost->SetActive(true);
            }
        }
        if (dragging && ghost) ghost->transform.SetPosition({world.x, world.y, 0.0f});
    }

    if (Input::PointerUp()) {
        if (dragging) {
            if (GameObject* ghost = dragGhost.Get()) ghost->SetActive(false);
            const int to = SlotAt(cell);
            if (to >= 0 && to != dragFrom) {
                WorldData::MoveTower(dragFrom, to);
                selSlot = to;
                sel = Sel::Slot;
                BuildCity();
                Sound::Play(Sfx::Click, 1.0f);
                Say("Tower moved.");
            }
        } else if (pressing) {
            Tap(world, cell);
        }
        pressing = false;
        dragging = false;
        dragFrom = -1;
    }
}

void CityView::Tap(Vec3 world, Cell cell) {
    Sound::Play(Sfx::Click, 1.0f);
    const Vec2 local{world.x - Origin.x, world.y - Origin.y};
    for (int i = 0; i < BuildingTypeCount; ++i) {
        if (Vec2::Distance(local, Spots[static_cast<std::size_t>(i)]) < BuildingReach) {
            sel = Sel::Building;
            selBuilding = static_cast<BuildingType>(i);
            ShowRange();
            return;
        }
    }
    const int slot = SlotAt(cell);
    if (cell == Center) {
        sel = Sel::Fortress;
    } else if (slot < 0) {
        sel = Sel::None;
    } else {
        sel = Sel::Slot;
        selSlot = slot;
    }
    ShowRange();
}

}  // namespace qv
