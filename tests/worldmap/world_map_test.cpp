// The map's frame: the periodic save, the fog's announcements, the message
// line and the GUI frame's states.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "platform/screen.h"
#include "support/gui_rig.h"
#include "worldmap/map_fixture.h"

namespace qv {
namespace {

using test::MapRig;

bool SavedGold(int gold) { return WorldData::SavedJson().find("\"gold\":" + std::to_string(gold) + ",") != std::string::npos; }

// Saves after more than 15 s of shown, scaled time: with 0.25 s frames at
// scale 1 the 61st frame (15.25 s), at scale 0.5 the 121st (15.125 s).
struct SaveCase {
    float scale;
    int framesToSave;
};
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << "{time scale " << c.scale << ", saves on frame " << c.framesToSave << "}";
}
class WorldMapSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(WorldMapSave, AfterFifteenSecondsOfShownScaledTime) {
    const SaveCase c = GetParam();
    MapRig m({.frameStep = 0.25});
    m.rig->Step(1);  // the engine's first frame lasts 0 s
    m.map->saveTimer = 0.0f;
    Time::SetTimeScale(c.scale);
    WorldData::S->gold = 987654;
    ASSERT_FALSE(SavedGold(987654));
    m.rig->Step(c.framesToSave - 1);
    EXPECT_FALSE(SavedGold(987654));
    m.rig->Step(1);
    EXPECT_TRUE(SavedGold(987654));
    EXPECT_EQ(m.map->saveTimer, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Scales, WorldMapSave, ::testing::Values(SaveCase{1.0f, 61}, SaveCase{0.5f, 121}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return "scale_" + std::to_string(static_cast<int>(info.param.scale * 100.0f)) + "_percent";
                         });

TEST(WorldMapSaveHidden, HiddenTimeDoesNotCount) {
    MapRig m({.frameStep = 0.25});
    m.rig->Step(1);
    m.map->saveTimer = 0.0f;
    WorldData::S->gold = 424242;
    m.rig->Step(30);  // 7.5 s shown
    m.map->Hide();
    m.rig->Step(200);  // 50 s hidden
    EXPECT_FALSE(SavedGold(424242));
    m.map->Show();
    m.rig->Step(30);  // 15 s shown in all: not more than 15 yet
    EXPECT_FALSE(SavedGold(424242));
    m.rig->Step(1);
    EXPECT_TRUE(SavedGold(424242));
}

// Raising the captain level from `from` to `to` between two frames.
struct FogCase {
    int from;
    int to;
    const char* announced;  // empty: nothing
    int mists;              // locked regions afterwards
};
void PrintTo(const FogCase& c, std::ostream* os) {
    // The region's name is enough to tell the announcements apart.
    const std::string said = c.announced;
    const size_t from = said.find("! ");
    const size_t start = from == std::string::npos ? 0 : from + 2;
    const std::string region = said.substr(start, said.find(" is open") - start);
    *os << "{level " << c.from << " to " << c.to << ", mists left " << c.mists << ", "
        << (said.empty() ? std::string("no announcement") : "announces " + region) << "}";
}
class WorldMapFog : public ::testing::TestWithParam<FogCase> {};

TEST_P(WorldMapFog, AnnouncesTheNewestNearbyRegion) {
    const FogCase c = GetParam();
    MapRig m;
    WorldData::S->captainLevel = c.from;
    m.rig->Step(1);
    EXPECT_EQ(m.map->message, "") << "the first build announces nothing";
    WorldData::S->captainLevel = c.to;
    m.rig->Step(1);
    EXPECT_EQ(m.map->message, c.announced);
    int mists = 0;
    for (const GameObject* o : m.map->fog->Children()) mists += o->Name() == "Mist" ? 1 : 0;
    EXPECT_EQ(mists, c.mists);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WorldMapFog,
    ::testing::Values(
        FogCase{30, 30, "", 1},
        FogCase{1, 1, "", 3},
        FogCase{1, 14, "New waters charted! The Coral Labyrinth is open: bright reefs, richer treasure, and the Coral Colossus.", 2},
        FogCase{1, 15, "", 2},
        FogCase{1, 27, "New waters charted! The Frostbite Reach is open: icy waters, the Frost Wyrm, and even richer prizes.", 1},
        FogCase{1, 28, "", 1},
        FogCase{12, 41, "New waters charted! The Abyssal Trench is open: the deepest, darkest sea. The Abyssal Maw waits below.", 0}),
    [](const ::testing::TestParamInfo<FogCase>& info) {
        return "level" + std::to_string(info.param.from) + "_to" + std::to_string(info.param.to);
    });

// With 0.25 s frames a text shown at unscaled time T is drawn by frame k while T + k/4 < T + duration.
TEST(WorldMapMessage, AnnounceSevenSecondsSayThreeAndAHalf) {
    MapRig m({.frameStep = 0.25});
    m.rig->Step(2);
    m.map->Announce("A rival fleet was sunk.");
    m.rig->Step(27);
    EXPECT_NE(test::FindLabel("A rival fleet was sunk."), nullptr);
    m.rig->Step(1);
    EXPECT_EQ(test::FindLabel("A rival fleet was sunk."), nullptr);

    WorldMapProbe::Say(*m.map, "Not enough gold.");
    m.rig->Step(13);
    EXPECT_NE(test::FindLabel("Not enough gold."), nullptr);
    m.rig->Step(1);
    EXPECT_EQ(test::FindLabel("Not enough gold."), nullptr);
}

TEST(WorldMapMessage, ANewerTextReplacesTheOlder) {
    MapRig m({.frameStep = 0.25});
    m.rig->Step(2);
    m.map->Announce("First news");
    m.rig->Step(4);
    WorldMapProbe::Say(*m.map, "Refused");
    m.rig->Step(1);
    EXPECT_EQ(test::FindLabel("First news"), nullptr);
    EXPECT_NE(test::FindLabel("Refused"), nullptr);
    m.rig->Step(13);  // 3.5 s after the refusal, not 7 s after the news
    EXPECT_EQ(test::FindLabel("Refused"), nullptr);
    EXPECT_EQ(test::FindLabel("First news"), nullptr);

    m.map->Announce("Kept");
    m.map->Announce("");  // ignored
    m.rig->Step(1);
    EXPECT_NE(test::FindLabel("Kept"), nullptr);
    WorldMapProbe::Say(*m.map, "");  // replaces it with nothing
    m.rig->Step(1);
    EXPECT_EQ(test::FindLabel("Kept"), nullptr);
    EXPECT_FALSE(m.map->MessageShowing());
}

// A GUI component beside the map. At depth -1 it runs before the map in
// every layout and input event and records the popups the map has open; at
// depth 1 it runs after the map there (and before it in the repaint) and
// keeps `hold` open, as a drawn popup stays open.
struct PopupProbe {
    PopupProbe(WorldMap& map, int depth) {
        auto* probe = map.gameObject.AddComponent<test::GuiProbe>();
        probe->gui = [this, &map, depth] {
            Gui::depth = depth;
            if (map.popup != WorldMap::Popup::None) seen.push_back(map.popup);
            if (hold != WorldMap::Popup::None) map.popup = hold;
        };
    }
    std::vector<WorldMap::Popup> seen;
    WorldMap::Popup hold = WorldMap::Popup::None;
};

// The sound button: (W - bar, 0.05 bar, 0.85 bar, 0.75 bar); its centre.
Vec2 SoundButton() {
    const float bar = Ui::Bar();
    return {static_cast<float>(Screen::Width()) - bar + 0.425f * bar, 0.05f * bar + 0.375f * bar};
}

TEST(WorldMapGui, TopBarWalletAndThePopupHold) {
    MapRig m;
    WorldData::S->gold = 1234567;
    WorldData::S->army = {1234, 0, 56789};
    m.rig->Step(2);
    const DrawItem* gold = test::FindLabel("1,234,567");
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->enabled);
    // Ship counts stand as plain numbers, unlike the wallet.
    EXPECT_NE(test::FindLabel("1234"), nullptr);
    EXPECT_NE(test::FindLabel("56789"), nullptr);
    EXPECT_EQ(test::FindLabel("1,234"), nullptr);
    ASSERT_NE(test::FindLabel("Lv 1"), nullptr);
    ASSERT_NE(test::FindDrawn("Tide"), nullptr);

    // With a popup open the top bar is drawn inert and no message line shows.
    PopupProbe probe(*m.map, 1);
    m.rig->Step(1);
    probe.hold = WorldMap::Popup::Goals;
    m.map->Announce("Hidden under the popup");
    m.rig->Step(1);
    const DrawItem* inert = test::FindLabel("1,234,567");
    ASSERT_NE(inert, nullptr);
    EXPECT_FALSE(inert->enabled);
    ASSERT_NE(test::FindLabel("Shop"), nullptr);
    EXPECT_FALSE(test::FindLabel("Shop")->enabled);
    EXPECT_EQ(test::FindLabel("Hidden under the popup"), nullptr);
    const int mode = Sound::Mode();
    test::TapGui(SoundButton());
    m.rig->Step(1);
    EXPECT_EQ(Sound::Mode(), mode) << "the sound button is inert under a popup";

    probe.hold = WorldMap::Popup::None;
    m.map->popup = WorldMap::Popup::None;
    m.rig->Step(1);
    EXPECT_NE(test::FindLabel("Hidden under the popup"), nullptr);
    test::TapGui(SoundButton());
    m.rig->Step(1);
    EXPECT_NE(Sound::Mode(), mode);

    // The start screen holds back the whole pass.
    StartScreen::Showing = true;
    m.rig->Step(1);
    EXPECT_EQ(test::FindLabel("1,234,567"), nullptr);
    StartScreen::Showing = false;
}

TEST(WorldMapGui, SpanReadsDaysHoursAndMinutes) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {86400.0, "1d 0h"}, {90000.0, "1d 1h"}, {200000.0, "2d 7h"}, {3600.0, "1h 0m"},
        {7199.0, "1h 59m"}, {3599.0, "59:59"}, {61.0, "1:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(WorldMap::Span(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Each button asks for its popup. Nothing draws popups yet, so the map
// closes one at its next GUI event: the bar never stays inert and every
// button in turn still reacts.
TEST(WorldMapGui, TopBarButtonsOpenTheirPopups) {
    struct Case {
        const char* button;
        WorldMap::Popup popup;
    };
    const Case cases[] = {
        {"Event", WorldMap::Popup::Event},
        {"Codex 0/32", WorldMap::Popup::Codex},
        {"Shop", WorldMap::Popup::Shop},
        {"Goals", WorldMap::Popup::Goals},
    };
    test::MapRig m;
    m.rig->Step(2);
    const float bar = Ui::Bar();
    // The frame's close button: the only one 0.8 bar wide and 0.65 bar high.
    const auto closeButton = [bar]() -> const DrawItem* {
        for (const DrawItem& item : DrawList::Last().items) {
            if (item.element == GuiElement::Button && item.kind == DrawKind::Box &&
                std::abs(item.rect.width - 0.8f * bar) < 0.01f && std::abs(item.rect.height - 0.65f * bar) < 0.01f) {
                return &item;
            }
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::Click(c.button)) << c.button;
        m.rig->Step(1);
        EXPECT_EQ(m.map->popup, c.popup) << c.button;
        m.rig->Step(1);
        ASSERT_NE(test::FindLabel(c.button), nullptr);
        EXPECT_FALSE(test::FindLabel(c.button)->enabled) << c.button << ": the top bar is inert under its popup";
        const DrawItem* close = closeButton();
        ASSERT_NE(close, nullptr) << c.button;
        test::TapGui(test::GuiCenter(*close));
        m.rig->Step(2);
        EXPECT_EQ(m.map->popup, WorldMap::Popup::None) << c.button;
        EXPECT_TRUE(test::FindLabel(c.button)->enabled) << c.button;
    }

    // The captain portrait opens the Goals popup.
    const float h = 0.85f * bar;
    test::TapGui({0.2f * bar + 0.44f * h, 0.5f * h});
    m.rig->Step(1);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Goals);
    m.map->popup = WorldMap::Popup::None;

    // The tour's Daily popup closes itself when today's treasure was taken.
    m.map->DebugPopup(static_cast<int>(WorldMap::Popup::Daily));
    m.rig->Step(1);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);
    m.rig->Step(1);
    ASSERT_NE(test::FindLabel("Lv 1"), nullptr);
    EXPECT_TRUE(test::FindLabel("Lv 1")->enabled);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Zoomed out past 9 only the clan tags stay over the cities; region names appear from 7 on.
TEST(WorldMapGui, NamesGiveWayToTagsWhenZoomedOut) {
    test::MapRig m;
    const WorldSave& s = *WorldData::S;
    const CityData* member = nullptr;
    for (const CityData& c : s.cities) {
        if (!c.isPlayer && c.clan >= 0 && WorldData::Now() >= c.shieldUntil && !WorldData::IsNewcomer(c)) member = &c;
    }
    ASSERT_NE(member, nullptr);
    const std::string tag = "[" + s.clans[static_cast<std::size_t>(member->clan)].tag + "] ";
    const Vec3 at = WorldMap::Origin + Vec3{member->Center().x + 0.5f, member->Center().y + 0.5f, 0.0f};
    m.Look(at, 6.5f);
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel(tag + member->name), nullptr);
    EXPECT_EQ(test::FindLabel("Sunlit Shallows"), nullptr);
    m.Look(at, 12.0f);
    m.rig->Step(2);
    EXPECT_EQ(test::FindLabel(tag + member->name), nullptr);
    EXPECT_NE(test::FindLabel(tag), nullptr);
    EXPECT_NE(test::FindLabel("Sunlit Shallows"), nullptr);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The last text item drawn with this text: a shadowed label's coloured copy.
const DrawItem* Coloured(std::string_view text) {
    const DrawItem* found = nullptr;
    for (const DrawItem& i : DrawList::Last().items) {
        if (i.kind == DrawKind::Text && i.text == text) found = &i;
    }
    return found;
}

int FirstPlace(NpcKind kind, int monster = -1) {
    const auto& npcs = WorldData::S->npcs;
    for (int i = 0; i < static_cast<int>(npcs.size()); ++i) {
        const NpcData& n = npcs[static_cast<std::size_t>(i)];
        if (n.kind == kind && (monster < 0 || n.monster == monster)) return i;
    }
    return -1;
}

// Each place's label in each of its states; times are 90 s or one hour ahead,
// read by the countdown as "1:30" and "1h 00m".
TEST(WorldMapGui, PlaceLabelsFollowTheirState) {
    MapRig m;
    NpcData* place = nullptr;
    const auto look = [&](int i, auto&& change) {
        ASSERT_GE(i, 0);
        place = &WorldData::S->npcs[static_cast<std::size_t>(i)];
        change(*place, WorldData::Now());
        m.Look(m.map->NpcPos(i));
        m.rig->Step(2);
    };

    const int h = FirstPlace(NpcKind::PirateHideout);
    look(h, [](NpcData& n, double now) { n.fort->shieldUntil = now + 3600.0; });
    EXPECT_NE(Coloured("Pirates rebuilding 1h 00m"), nullptr);
    look(h, [](NpcData& n, double) { n.fort->shieldUntil = 0.0; n.level = 4; });
    ASSERT_NE(Coloured("Pirate Hideout  Lv 4"), nullptr);
    EXPECT_EQ(Coloured("Pirate Hideout  Lv 4")->color, (Color{1.0f, 0.5f, 0.45f, 1.0f}));

    const int island = FirstPlace(NpcKind::TreasureIsland);
    look(island, [](NpcData& n, double) { n.exploring = false; n.readyAt = 0.0; });
    EXPECT_NE(Coloured("Treasure Island"), nullptr);
    look(island, [](NpcData& n, double now) { n.readyAt = now + 90.0; });
    EXPECT_NE(Coloured("Restocking 1:30"), nullptr);
    look(island, [](NpcData& n, double now) { n.exploring = true; n.readyAt = now + 90.0; });
    EXPECT_NE(Coloured("Exploring 1:30"), nullptr);
    look(island, [](NpcData& n, double now) { n.exploring = true; n.readyAt = now - 1.0; });
    ASSERT_NE(Coloured("Expedition back!"), nullptr);
    EXPECT_EQ(Coloured("Expedition back!")->color, (Color{1.0f, 0.9f, 0.55f, 1.0f}));

    // The trophy monster's label is green; the others take their region's label colour.
    const int beast = FirstPlace(NpcKind::Leviathan, 0);
    look(beast, [](NpcData& n, double) { n.readyAt = 0.0; n.level = 3; });
    ASSERT_NE(Coloured("LEVIATHAN  Lv 3"), nullptr);
    EXPECT_EQ(Coloured("LEVIATHAN  Lv 3")->color, (Color{0.55f, 1.0f, 0.6f, 1.0f}));
    look(beast, [](NpcData& n, double now) { n.readyAt = now + 90.0; });
    EXPECT_NE(Coloured("Leviathan (slain) 1:30"), nullptr);
    const int colossus = FirstPlace(NpcKind::Leviathan, 1);
    look(colossus, [](NpcData& n, double) { n.readyAt = 0.0; n.level = 2; });
    ASSERT_NE(Coloured("CORAL COLOSSUS  Lv 2"), nullptr);
    EXPECT_EQ(Coloured("CORAL COLOSSUS  Lv 2")->color, (Color{1.0f, 0.6f, 0.7f, 1.0f}));
}

// A rival city's label and its clan's Catch: shielded and plundered states.
TEST(WorldMapGui, CityAndCatchLabelsFollowTheirState) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    CityData* member = nullptr;
    for (CityData& c : s.cities) {
        if (!c.isPlayer && c.clan >= 0 && !member) member = &c;
    }
    ASSERT_NE(member, nullptr);
    const ClanData& clan = s.clans[static_cast<std::size_t>(member->clan)];
    member->shieldUntil = WorldData::Now() + 600.0;
    m.Look(m.map->CityPos(*member));
    m.rig->Step(2);
    const DrawItem* label = Coloured("[" + clan.tag + "] " + member->name + " (shielded)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->color, clan.color);

    s.clans[static_cast<std::size_t>(member->clan)].recoverUntil = WorldData::Now() + 600.0;
    m.Look(m.map->CatchPos(member->clan));
    m.rig->Step(2);
    EXPECT_NE(Coloured(test::PossessiveOfGeneratedClan(clan.name) + " Catch (plundered)"), nullptr);
    EXPECT_EQ(Coloured(test::PossessiveOfGeneratedClan(clan.name) + " Catch"), nullptr);
}

}  // namespace
}  // namespace qv
