// The world map's camera and input: one finger pans and taps, two fingers
// pinch, the mouse wheel zooms; taps select what lies on the tapped plot.
// Screen points are pixels with y up.
#include <algorithm>
#include <limits>

#include "app/hints.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "battle/sea_field.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {

// Takes the larger of 12 pixels and 0.08 inch, so a finger's wobble on a dense screen still counts
// as a tap. At 100 dpi the inch part is 8 and 12 wins; at 400 dpi the result is 32.
float WorldMap::DragThreshold() { return std::max(12.0f, Screen::Dpi() * 0.08f); }

Vec2 WorldMap::GuiPoint(Vec2 screen) { return {screen.x, static_cast<float>(Screen::Height()) - screen.y}; }

void WorldMap::HandleInput() {
    // Two fingers pinch; lifting them never taps.
    int pressed = 0;
    Vec2 first, second;
    for (const Touch& t : Input::Touches()) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (pressed == 0) first = t.position;
        if (pressed == 1) second = t.position;
        ++pressed;
    }
    if (pressed >= 2) {
        const float d = Vec2::Distance(first, second);
        // The zoom scales by the old finger distance over the new: spreading from 100 to 200
        // pixels halves camZoom and shows less of the map. The first pinch frame finds lastPinch
        // at 0 and only records a distance; the 1 pixel floor avoids dividing by almost nothing.
        if (d > 1.0f && lastPinch > 0.0f) camZoom = std::clamp(lastPinch * camZoom / d, MinZoom, MaxZoom);
        lastPinch = d;
        // Marks the press as a drag, so the finger that stays down after a pinch doesn't end in a
        // Tap.
        dragging = true;
        return;
    }
    lastPinch = 0.0f;

    const float wheel = Input::WheelDelta();
    if (wheel != 0.0f && !Ui::IsCovered(Input::MousePosition())) {
        // Only the wheel's sign counts, not its amount. Up then down gives 0.9 * 1.1 = 0.99 of the
        // old zoom, not quite the same.
        camZoom = std::clamp(camZoom * (wheel > 0.0f ? 0.9f : 1.1f), MinZoom, MaxZoom);
    }

    const Vec2 p = Input::PointerPosition();
    if (Input::PointerDown()) {
        dragging = false;
        // A press that starts on the UI neither pans nor taps, even if the pointer then slides
        // onto the map.
        pressing = !Ui::IsCovered(p);
        lastPointer = pressStart = p;
    } else if (pressing && Input::PointerHeld()) {
        if (!dragging) {
            if (Vec2::Distance(p, pressStart) > DragThreshold()) {
                dragging = true;
            } else {
                // Follows the pointer inside the threshold, so the pan starts from the last point
                // and the map doesn't jump by the whole threshold. The distance is measured from
                // pressStart, so a slow drag still gets there.
                lastPointer = p;
            }
        }
        if (dragging) {
            const Camera* c = cam.Get();
            const float size = c ? c->orthographicSize : camZoom;
            // orthographicSize is half the view height in world units: size 9 on a 1080 pixel
            // screen makes one pixel 18 / 1080, about 0.017 units. The camera's own size is used
            // because camZoom may have changed above without being applied yet.
            const float worldPerPixel = 2.0f * size / static_cast<float>(Screen::Height());
            const Vec2 delta = (p - lastPointer) * worldPerPixel;
            camPos.x -= delta.x;
            camPos.y -= delta.y;
            lastPointer = p;
        }
    }
    if (Input::PointerUp()) {
        if (pressing && !dragging) Tap(p);
        pressing = false;
    }
}

void WorldMap::ApplyCamera() {
    Camera* c = cam.Get();
    if (!c) return;
    const float hw = camZoom * c->Aspect();
    // The view may reach 1.2 past the sides, 2.2 below and 2.0 above the board.
    if (2.0f * hw < 56.4f) {
        // The board is 54 wide, so 56.4 is the board plus both margins. A half width of 10 keeps
        // the centre between 8.8 and 45.2 from Origin.x. Beyond 56.4 the bounds would cross, which
        // std::clamp forbids, so the view is centred instead.
        camPos.x = std::clamp(camPos.x, Origin.x + hw - 1.2f, Origin.x + 54.0f - hw + 1.2f);
    } else {
        camPos.x = Origin.x + 27.0f;
    }
    if (2.0f * camZoom < 38.4f) {
        camPos.y = std::clamp(camPos.y, Origin.y + camZoom - 2.2f, Origin.y + 36.0f - camZoom + 2.0f);
    } else {
        camPos.y = Origin.y + 18.0f;
    }
    c->orthographicSize = camZoom;

    Vec2 offset;
    // The offset goes into the transform and not into camPos, so a shake leaves no drift. A full
    // shake of 1 moves the view by up to 0.25 units and fades in 0.4 seconds of unscaled time.
    if (shake > 0.0f) offset = Random::InsideUnitCircle() * (shake * 0.25f);
    shake = std::max(0.0f, shake - 2.5f * Time::UnscaledDeltaTime());
    c->gameObject.transform.SetPosition({camPos.x + offset.x, camPos.y + offset.y, -10.0f});
}

void WorldMap::Tap(Vec2 screen) {
    const Camera* c = cam.Get();
    if (!c || !field || !WorldData::S) return;
    const Vec3 world = c->ScreenToWorldPoint({screen.x, screen.y, 10.0f});
    const Cell cell = field->CellAt(world);
    // Must come before the division into plots: integer division rounds toward zero, so a cell
    // just off the board at -1 would pass as plot 0.
    if (!field->InBounds(cell)) {
        Select(Sel::None);
        return;
    }
    Sound::Play(Sfx::Click, 1.0f);
    const Cell plot{cell.x / P, cell.y / P};

    if (CityData* city = WorldData::CityAt(plot.x, plot.y)) {
        if (!city->isPlayer) {
            // The city is kept as an index, which SelectedCity checks again on use. This needs
            // CityAt to return a pointer into the same cities vector.
            selCity = static_cast<int>(city - WorldData::S->cities.data());
            sel = Sel::City;
            HighlightPlot(plot);
            Hints::Trigger("power");
            return;
        }
        const Cell o = cell - city->Center();
        HighlightCell(cell);
        if (o == Cell{0, 0}) {
            sel = Sel::MyFortress;
            return;
        }
        const auto it = std::find(WorldData::SlotOffsets.begin(), WorldData::SlotOffsets.end(), o);
        selSlot = static_cast<int>(it - WorldData::SlotOffsets.begin());
        sel = Sel::MySlot;
        // Both a list too short for the slot and a negative entry mean that no tower stands there.
        const bool empty = selSlot >= static_cast<int>(city->slotType.size()) ||
                           city->slotType[static_cast<std::size_t>(selSlot)] < 0;
        if (empty) Tutorial::Event("slot_selected");
        return;
    }
    if (const int npc = WorldData::NpcAt(plot.x, plot.y); npc >= 0) {
        selNpc = npc;
        sel = Sel::Npc;
        HighlightPlot(plot);
        NpcHint(WorldData::S->npcs[static_cast<std::size_t>(npc)]);
        return;
    }
    if (const int clan = WorldData::CatchAt(plot.x, plot.y); clan >= 0) {
        selClan = clan;
        sel = Sel::Catch;
        HighlightPlot(plot);
        const ClanData& c = WorldData::S->clans[static_cast<std::size_t>(clan)];
        if (!c.isPlayers) Tutorial::Event("catch_selected");
        return;
    }
    sel = Sel::OpenSea;
    selPlot = plot;
    HighlightPlot(plot);
}

// Hides the highlight for None and Train only; for other selections the caller places it. selCity,
// selSlot and the other indices keep their old values.
void WorldMap::Select(Sel s) {
    sel = s;
    if (s == Sel::None || s == Sel::Train) {
        if (GameObject* h = highlight.Get()) h->SetActive(false);
    }
}

void WorldMap::HighlightCell(Cell cell) {
    GameObject* h = highlight.Get();
    if (!h || !field) return;
    h->SetActive(true);
    h->transform.SetPosition(field->CellCenter(cell));
    h->transform.SetLocalScale({1.0f, 1.0f, 1.0f});
}

void WorldMap::HighlightPlot(Cell plot) {
    GameObject* h = highlight.Get();
    if (!h || !field) return;
    h->SetActive(true);
    // The + 1 steps from the plot's first cell to the middle one of three, and the scale of 3 then
    // covers the plot. HighlightCell uses the same object, so both set the scale each time.
    h->transform.SetPosition(field->CellCenter({plot.x * P + 1, plot.y * P + 1}));
    h->transform.SetLocalScale({3.0f, 3.0f, 1.0f});
}

void WorldMap::Shake(Vec3 worldPos, float amount) {
    const Camera* c = cam.Get();
    if (!c) return;
    const Vec3 v = c->WorldToViewportPoint(worldPos);
    // Viewport coordinates run from 0 to 1 across the view, so events more than a tenth of it
    // outside are ignored. Shakes add up but stop at 1.
    if (v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f) shake = std::min(1.0f, shake + amount);
}

void WorldMap::Watch(Vec3 worldPos) {
    camPos = worldPos;
    // Only zooms out, to at least 7; a wider view stays. TutorialFocus does the reverse and caps
    // the zoom at 7.
    camZoom = std::max(camZoom, 7.0f);
}

CityData* WorldMap::SelectedCity() const {
    if (!WorldData::S || selCity < 0 || selCity >= static_cast<int>(WorldData::S->cities.size())) return nullptr;
    return &WorldData::S->cities[static_cast<std::size_t>(selCity)];
}

std::optional<Vec3> WorldMap::TutorialPoint(std::string_view what) const {
    const CityData* me = WorldData::Player();
    if (!me || !field) return std::nullopt;
    if (what == "city") return CityPos(*me) + Vec3{0.0f, 1.2f, 0.0f};
    if (what == "emptySlot") {
        for (int i = 0; i < CityData::SlotCount; ++i) {
            const bool empty = i >= static_cast<int>(me->slotType.size()) || me->slotType[static_cast<std::size_t>(i)] < 0;
            if (empty) return field->CellCenter(me->Center() + WorldData::SlotOffsets[static_cast<std::size_t>(i)]);
        }
        return CityPos(*me);
    }
    if (what == "loneCity") {
        if (const CityData* lone = LoneCityNear(*me)) return CityPos(*lone);
        return std::nullopt;
    }
    if (what == "rivalCatch") {
        for (int k = 0; k < static_cast<int>(WorldData::S->clans.size()); ++k) {
            if (!WorldData::S->clans[static_cast<std::size_t>(k)].isPlayers) return CatchPos(k);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void WorldMap::TutorialFocus(std::string_view what) {
    // Returns before Select, so the current selection and view stay as they are.
    if (what == "build_bar") return;
    Select(Sel::None);
    if (const auto point = TutorialPoint(what)) camPos = *point;
    camZoom = std::min(camZoom, 7.0f);
}

const CityData* WorldMap::LoneCityNear(const CityData& me) const {
    if (!WorldData::S || !field) return nullptr;
    const Vec3 from = CityPos(me);
    const CityData* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const double now = WorldData::Now();
    for (const CityData& c : WorldData::S->cities) {
        // Skips clan members, the player, shielded cities and those rated too strong for me.
        // Squared distances are enough to find the nearest, and on a tie the earlier city stays.
        if (c.clan >= 0 || c.isPlayer || now < c.shieldUntil || WorldData::TooStrongFor(me, c)) continue;
        const Vec3 d = CityPos(c) - from;
        const float sq = d.x * d.x + d.y * d.y;
        if (sq < bestD) {
            bestD = sq;
            best = &c;
        }
    }
    return best;
}

bool WorldMap::DebugSelectMySlot(int slot) {
    const CityData* me = WorldData::Player();
    if (!me || slot < 0 || slot >= CityData::SlotCount) return false;
    selSlot = slot;
    sel = Sel::MySlot;
    HighlightCell(me->Center() + WorldData::SlotOffsets[static_cast<std::size_t>(slot)]);
    return true;
}

bool WorldMap::DebugViewAll() {
    Select(Sel::None);
    camZoom = MaxZoom;
    camPos = Origin + Vec3{27.0f, 18.0f, 0.0f};
    return true;
}

bool WorldMap::DebugSelectNpc(NpcKind kind, int monster) {
    selNpc = -1;
    if (!WorldData::S) return false;
    const auto& npcs = WorldData::S->npcs;
    // selNpc doubles as the stop condition: the loop ends at the first match, and -1 afterwards
    // means none was found.
    for (int i = 0; i < static_cast<int>(npcs.size()) && selNpc < 0; ++i) {
        const NpcData& n = npcs[static_cast<std::size_t>(i)];
        if (n.kind == kind && n.monster == monster) selNpc = i;
    }
    if (selNpc < 0) return false;
    const NpcData& n = npcs[static_cast<std::size_t>(selNpc)];
    sel = Sel::Npc;
    HighlightPlot({n.px, n.py});
    camPos = NpcPos(selNpc);
    camZoom = 6.5f;
    return true;
}

bool WorldMap::DebugSelectNewcomer() {
    if (!WorldData::S) return false;
    const auto& cities = WorldData::S->cities;
    for (int i = 0; i < static_cast<int>(cities.size()); ++i) {
        const CityData& c = cities[static_cast<std::size_t>(i)];
        if (c.isPlayer || !WorldData::IsNewcomer(c)) continue;
        selCity = i;
        sel = Sel::City;
        HighlightPlot({c.px, c.py});
        camPos = CityPos(c);
        return true;
    }
    return false;
}

}  // namespace qv
