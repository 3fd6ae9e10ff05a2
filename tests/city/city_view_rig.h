#pragma once
// The city view on its own root object with a main camera and a generated
// world in an in-memory store, stepped headless. The player's city starts
// with no towers, no buildings and plenty of gold and Pearls unless a test
// says otherwise; pictures come from a folder the test may fill.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "app/ui.h"
#include "city/city_view.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "world/player_wallet.h"
#include "world/world_data.h"

namespace qv::test {

class CityViewRig : public ScreenRig {
public:
    explicit CityViewRig(RigOptions options = {}, std::string artFolder = "qv_city_no_art")
        : ScreenRig({.artFolder = std::move(artFolder), .seed = 11, .rig = std::move(options)}) {
        CityData& me = Me();
        me.slotType.assign(CityData::SlotCount, -1);
        me.slotLevel.assign(CityData::SlotCount, 0);
        me.hq = 1;
        WorldData::S->buildings.assign(BuildingTypeCount, 0);
        WorldData::S->research.assign(12, 0);
        WorldData::S->shipLevels.assign(3, 0);
        WorldData::S->gold = 5000;
        // Far from the next captain level, so that no level-up pays gold into the sums.
        WorldData::S->captainLevel = 30;
        WorldData::S->xp = 0;
        SetPearls(500);
        view = host->AddComponent<CityView>();
        view->Init(camera);
        view->Open();
        // The camera takes its place and the GUI's covered areas settle.
        rig->Step(3);
    }

    static CityData& Me() { return *WorldData::Player(); }
    void SetSlot(int slot, int type, int level) {
        Me().slotType[static_cast<std::size_t>(slot)] = type;
        Me().slotLevel[static_cast<std::size_t>(slot)] = type < 0 ? 0 : level;
    }
    static void SetPearls(int n) { Prefs::SetInt(PlayerWallet::PearlsKey, n); }
    void SetBuilding(BuildingType t, int level) { WorldData::S->buildings[static_cast<std::size_t>(t)] = level; }

    static Vec3 CellPoint(Cell c) {
        return CityView::Origin + Vec3{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 0.0f};
    }
    static Vec3 SlotPoint(int slot) { return CellPoint(CityView::Center + WorldData::SlotOffsets[static_cast<std::size_t>(slot)]); }

    void Step(int frames = 1) { rig->Step(frames); }
    bool SavePng(const std::string& p) { return rig->SavePng(p); }
    void Tap(Vec3 world) {
        EngineRig::TapWorld(world);
        Step();
    }
    // Press at from, travel through the given world points, release at the last.
    template <class... P>
    void Drag(Vec3 from, P... through) {
        EngineRig::PressWorld(from);
        Step();
        Vec3 last = from;
        for (Vec3 p : {through...}) {
            Input::InjectPointerMove(EngineRig::ScreenOf(p));
            Step();
            last = p;
        }
        EngineRig::ReleaseWorld(last);
        Step();
    }
    // Clicks a drawn button or label and lets the GUI answer.
    bool ClickText(std::string_view text) {
        if (!Click(text)) return false;
        Step(2);
        return true;
    }

    // The range ring's state.
    bool RingShown() const { return view->rangeRing && view->rangeRing->ActiveSelf(); }
    float RingScale() const { return view->rangeRing->transform.LocalScale().x; }
    Vec3 RingPos() const { return view->rangeRing->transform.Position(); }

    CityView* view = nullptr;
};

}  // namespace qv::test
