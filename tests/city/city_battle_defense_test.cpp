// The harbour defence: raiders queue and enter, the defence ends only after
// the raid's last delivery with nothing afloat, sunk pirates pay and arriving
// ones steal, and an unseen harbour is silent.
#include <gtest/gtest.h>

#include <string>

#include "app/sea_shimmer.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "city_fixture.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/tasks.h"

namespace qv {
namespace {

using test::CityRig;
using U = UnitType;

class CityDefense : public ::testing::Test {
protected:
    CityDefense() {
        rig.battle->visible = false;  // as the app sets up its defence
        rig.battle->DefenseOver = [this](const std::string& text) { announced.push_back(text); };
    }

    CityRig rig;
    std::vector<std::string> announced;
};

TEST_F(CityDefense, TwoRaidersInOneFrameQueueAndEnterApartAtRandomGates) {
    rig.battle->AddRaider(U::Boat, 1.0f);
    rig.battle->AddRaider(U::Siren, 2.0f);
    EXPECT_TRUE(rig.battle->Defending());
    EXPECT_FALSE(rig.battle->visible);
    EXPECT_EQ(rig.battle->queue, (std::vector<U>{U::Boat, U::Siren}));
    EXPECT_EQ(rig.battle->raiderHp, (std::vector<float>{1.0f, 2.0f}));
    ASSERT_NE(rig.battle->root.Get(), nullptr);
    EXPECT_EQ(rig.battle->root->Name(), "HarborDefense");

    rig.rig->Step();
    ASSERT_EQ(rig.Ships().size(), 1u);
    EXPECT_EQ(rig.Ships()[0]->Def.type, U::Boat);
    EXPECT_FALSE(rig.Ships()[0]->PlayerOwned);
    // 0.3 s at 1/64 s a frame: the second enters on the 20th frame after the first.
    rig.rig->Step(19);
    EXPECT_EQ(rig.battle->queue.size(), 1u);
    rig.rig->Step(1);
    EXPECT_TRUE(rig.battle->queue.empty());
    ASSERT_EQ(rig.Ships().size(), 2u);
    EXPECT_EQ(rig.Ships()[1]->Def.type, U::Siren);
    EXPECT_FLOAT_EQ(rig.Ships()[1]->MaxHp(), 70.0f);  // 35 hit points x 2
}

TEST_F(CityDefense, EndsOnlyAfterTheRaidIsDeliveredAndNothingIsAfloat) {
    const int gold = WorldData::S->gold;
    rig.battle->AddRaider(U::Boat, 1.0f);
    rig.rig->Step();
    rig.SinkAll();
    rig.rig->Step(30);
    // All sunk, but the raid on the map may still deliver more.
    EXPECT_TRUE(rig.battle->Defending());
    EXPECT_TRUE(announced.empty());

    rig.battle->AddRaider(U::Kraken, 1.0f);  // joins the running defence
    rig.battle->RaidDelivered();
    rig.rig->Step();
    ASSERT_EQ(rig.Ships().size(), 1u);
    EXPECT_TRUE(rig.battle->Defending());  // delivered, but a pirate is afloat
    rig.SinkAll();
    rig.rig->Step();
    EXPECT_FALSE(rig.battle->Defending());
    // Boat 6 + Kraken 10.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], "Your harbor held! All 2 pirates that got in were sunk (+16 gold bounty).");
    EXPECT_EQ(WorldData::S->gold, gold + 16);
    // Unseen, the defence simply ends.
    EXPECT_FALSE(rig.battle->Enabled());
    EXPECT_EQ(rig.battle->root.Get(), nullptr);
}

TEST_F(CityDefense, ArrivingPiratesStealUpToFifteenGoldEachDownToNothing) {
    WorldData::S->gold = 20;
    for (int i = 0; i < 3; ++i) rig.battle->AddRaider(U::Boat, 1.0f);
    rig.battle->RaidDelivered();
    for (int i = 0; i < 3; ++i) {
        rig.rig->Step(i == 0 ? 1 : 20);
        rig.ArriveAll();
    }
    rig.rig->Step();
    EXPECT_EQ(WorldData::S->gold, 0);
    EXPECT_EQ(rig.battle->defStolen, 20);  // 15, then 5, then nothing
    EXPECT_EQ(rig.battle->defArrived, 3);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0],
              "Your harbor sank 0 of 3 pirates (+0 gold), but 3 reached the Fortress and stole 20 gold. Build more reefs "
              "and towers!");
}

TEST_F(CityDefense, WatchingShowsTheRunningDefenceWithoutRebuildingIt) {
    rig.battle->AddRaider(U::Boat, 1.0f);
    rig.rig->Step();
    const GameObject* root = rig.battle->root.Get();
    rig.battle->Watch(true);
    rig.rig->Step(2);
    EXPECT_EQ(rig.battle->root.Get(), root);
    EXPECT_EQ(SeaShimmer::Area, (Rect{0.0f, -100.0f, 15.0f, 9.0f}));
    EXPECT_NE(test::FindLabel("Pirates in your harbor!"), nullptr);
    EXPECT_NE(test::FindLabel("1 coming"), nullptr);
    rig.battle->Watch(false);
    rig.rig->Step();
    EXPECT_EQ(rig.battle->root.Get(), root);
    EXPECT_FALSE(SeaShimmer::Area.has_value());
    EXPECT_EQ(test::FindLabel("Pirates in your harbor!"), nullptr);
    EXPECT_TRUE(rig.battle->Defending());
}

TEST_F(CityDefense, AWatchedDefenceKeepsItsResultsUntilMap) {
    rig.battle->AddRaider(U::Boat, 1.0f);
    rig.battle->RaidDelivered();
    rig.battle->Watch(true);
    rig.rig->Step();
    rig.SinkAll();
    rig.rig->Step(2);
    ASSERT_EQ(rig.battle->phase, CityBattle::Phase::Done);
    EXPECT_TRUE(rig.battle->Enabled());
    ASSERT_EQ(announced.size(), 1u);
    ASSERT_TRUE(test::Click("Map"));
    rig.rig->Step();
    EXPECT_FALSE(rig.battle->Enabled());
}

TEST_F(CityDefense, RaidDeliveredAndWatchDoNothingWithoutADefence) {
    rig.battle->RaidDelivered();
    rig.battle->Watch(true);
    EXPECT_FALSE(rig.battle->raidDelivered);
    EXPECT_FALSE(rig.battle->visible);
    EXPECT_FALSE(rig.battle->Enabled());
}

TEST_F(CityDefense, TheFirstRaidLeavesTheMapsShimmerArea) {
    const Rect map{0.0f, 100.0f, 54.0f, 36.0f};
    SeaShimmer::Area = map;
    rig.battle->AddRaider(U::Boat, 1.0f);
    EXPECT_EQ(SeaShimmer::Area, map);
}

// An unseen board makes no sound; a watched one does.
class Noisy : public Component {
public:
    void Update() override { Sound::Play(Sfx::Cannon, 0.5f); }
};

// Cannon one-shots now sounding (nothing pulls the headless mixer, so none ends).
int Cannons() {
    int n = 0;
    for (const AudioMixer::Voice& v : Audio::Mixer().Voices()) n += v.oneShot && v.clip == "Cannon";
    return n;
}

TEST_F(CityDefense, AnUnseenHarbourIsSilent) {
    Audio::Init(true);
    Music::SetRenderer([](Track) { return Task<std::vector<float>>::FromResult(std::vector<float>(100, 0.0f)); });
    Sound::Init(rig.host);
    float now = 0.0f;
    Sound::SetClock([&now] { return now; });
    rig.battle->AddRaider(U::Boat, 1.0f);
    GameObject* gun = GameObject::Create("Gun", rig.battle->root.Get());
    gun->AddComponent<Noisy>();
    const int before = Cannons();
    rig.rig->Step(2);
    EXPECT_EQ(Cannons(), before);

    rig.battle->Watch(true);
    now += 5.0f;
    rig.rig->Step();
    EXPECT_EQ(Cannons(), before + 1);

    // The same effect from outside the harbour is heard while the harbour is unseen.
    rig.battle->Watch(false);
    now += 5.0f;
    GameObject* outside = GameObject::Create("Outside");
    outside->AddComponent<Noisy>();
    gun->Destroy();
    rig.rig->Step();
    EXPECT_EQ(Cannons(), before + 2);

    Sound::Reset();
    Music::SetRenderer(nullptr);
    Audio::Shutdown();
}

}  // namespace
}  // namespace qv
