#pragma once
// A small world for the rule tests: an in-memory store, the virtual clock at
// Monday 2024-01-01 12:00 UTC, a record with only the player's city, and a
// feedback overlay that keeps what it was asked to show.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/juice.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "world/player_wallet.h"
#include "world/shop.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv::test {

class RulesTest : public ::testing::Test {
protected:
    static constexpr double Monday = 1704067200.0;  // 2024-01-01 00:00 UTC
    static constexpr double Day = 86400.0;
    static constexpr double Start = Monday + 12 * 3600.0;
    static constexpr int StartDay = 19723;  // whole days since 1970 at Start

    void SetUp() override {
        Prefs::OpenInMemory();
        Clock::UseVirtual(Start);
        Screen::Reset();
        WorldData::Reset();
        WorldData::S = std::make_unique<WorldSave>();
        WorldData::S->version = WorldData::Version;
        CityData home;
        home.isPlayer = true;
        home.name = "Home";
        WorldData::S->cities.push_back(home);
        // A fresh overlay on an object of its own.
        Scene::Clear();
        Juice::Create(GameObject::Create("Quillaven"));
        Shop::ResetSession();
    }

    void TearDown() override {
        Scene::Clear();  // the overlay and its object
        WorldData::Reset();
    }

    WorldSave& S() { return *WorldData::S; }

    bool Floated(const std::string& text) const {
        for (const auto& f : juice().floaters)
            if (f.text == text) return true;
        return false;
    }

    static Juice& juice() { return *Juice::I; }
};

}  // namespace qv::test
