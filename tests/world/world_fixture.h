#pragma once
// A fresh world for each test: an in-memory store, the virtual clock at a
// fixed date and no world record.
#include <gtest/gtest.h>

#include "online/online.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "world/world_data.h"

namespace qv {

class WorldTest : public ::testing::Test {
protected:
    // 2026-03-02 00:00 UTC, a Monday.
    static constexpr double kStart = 1772409600.0;

    void SetUp() override {
        Prefs::OpenInMemory();
        Clock::UseVirtual(kStart);
        WorldData::Reset();
        Online::ClearProgressMark();
    }
    void TearDown() override {
        WorldData::Reset();
        Prefs::Close();
        Clock::UseReal();
    }

    // A loaded new world.
    static WorldSave& NewWorld() {
        WorldData::Load();
        return *WorldData::S;
    }
};

}  // namespace qv
