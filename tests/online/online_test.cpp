// The back-end client and its badge against a loopback back-end: sign-in,
// restore and refresh with their margins, the tour's device id, the upload
// payload and timing, failures, retry and the badge's texts.
#include "online/online.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <regex>
#include <thread>

#include "loopback_servers.h"
#include "online/service_settings.h"
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/secure_store.h"
#include "platform/time.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "tour/dev_shots.h"
#include "world/player_wallet.h"
#include "world/world_data.h"

namespace qv {
namespace {

using test::FakeBackend;
using State = Online::State;

// Token expiries in these tests are offsets from this moment, so kStart + 301 is a token with 301
// seconds left when the rig starts. The rig's clock moves on by a fixed step per frame, not with
// real time.
constexpr double kStart = 1704067200.0;  // the rig's start, 2024-01-01 UTC
// The "tour" part is not hexadecimal, so this id cannot match the "qv-" plus 32 hex digits pattern
// that the tests expect of a player's id.
constexpr const char* kTourId = "qv-tour-0000000000000001";

// Fixture that joins a FakeBackend, the service settings pointing at it and a ScreenRig. Online,
// ServiceSettings, Http and Screen hold process-wide state, so TearDown puts them back for the
// next test. The client does not connect until a test calls Begin, which leaves room to seed the
// stores and the server's answers first.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    // The order matters: the server has to be listening before its port can go into the settings,
    // and the settings are in force before the rig is built. With withBackend false the server
    // still runs but the settings do not name it, so a test can show that no call reached it.
    void Start(std::vector<std::string> args = {}, bool withBackend = true) {
        Http::SetLoopbackHttpAllowed(true);
        Online::Reset();
        server = std::make_unique<FakeBackend>();
        // Two hours for the access token and a day for the refresh token lie far beyond the
        // client's margins of five minutes and one minute, so a test that leaves these values
        // alone sees no refresh.
        server->Set([](FakeBackend& s) {
            s.tokenExp = kStart + 7200;
            s.refreshExp = kStart + 86400;
        });
        ServiceSettings settings;
        if (withBackend) {
            settings.backendScheme = "http";
            settings.backendHost = "127.0.0.1";
            settings.backendPort = server->Port();
            settings.serverKey = FakeBackend::ServerKey;
        }
        settings.tourDeviceId = kTourId;
        // Half a second of real time lets a stalled request time out well within Settle's default
        // of five seconds, while the fake server would hold the answer back for up to ten.
        settings.requestTimeoutSeconds = 0.5;
        ServiceSettings::Use(settings);
        test::ScreenSetup setup;
        setup.artFolder = "online-art";
        // Sixteen frames make one virtual second, so Step(16) is 1 s and Step(40 * 16) is 40 s. A
        // sixteenth is exact in binary, so adding up frames brings no rounding drift of its own.
        setup.rig.frameStep = 1.0 / 16.0;
        setup.rig.args = std::move(args);
        screen = std::make_unique<test::ScreenRig>(setup);
    }

    // The rig goes first, so that nothing of the game is still running when its server stops.
    // Stopping the server also releases stalled answers and joins its thread. The process-wide
    // settings follow once both are gone.
    void TearDown() override {
        screen.reset();
        server.reset();
        Online::Reset();
        ServiceSettings::Reset();
        Http::SetLoopbackHttpAllowed(false);
        Screen::Reset();
    }

    // Runs at least one frame before it looks at done(), even if the condition already holds. Each
    // round sleeps at least 1 ms and steps 1/16 s, so virtual time runs at most about 62 times
    // faster than real time.
    bool Settle(const std::function<bool()>& done, double realSeconds = 5.0) {
        return test::Settle(*screen->rig, done, realSeconds);
    }
    bool Connected() {
        return Settle([] { return Online::Status() == State::Connected; });
    }
    // Connected and the first upload (which follows at once) answered.
    void ConnectAndFirstUpload() {
        // ASSERT_TRUE in a helper returns from the helper, not from the test that called it. The
        // test still counts as failed but runs on.
        ASSERT_TRUE(Connected());
        // Both conditions are needed: the server counts a call when it arrives, before answering,
        // so the count alone could be 1 while the client is still waiting for the answer.
        ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") == 1 && !Online::Uploading(); }));
    }
    void Begin() { Online::Begin(screen->host); }

    // Takes the pair as GrantTokens returns it, access token first. The third argument of Put ties
    // a token to the device id, and a session filed under another id is not taken up (see
    // TokensOfAnotherDeviceIdAreIgnored).
    void StoreSession(const std::string& deviceId, const std::pair<std::string, std::string>& tokens) {
        SecureStore::Put(Online::DeviceIdKey, deviceId);
        SecureStore::Put(Online::TokenKey, tokens.first, deviceId);
        SecureStore::Put(Online::RefreshKey, tokens.second, deviceId);
        Prefs::Save();
    }
    // Gives "?" when no token can be read for this device id. A token from MakeJwt consists of
    // base64url characters and dots, so it cannot equal "?".
    std::string StoredToken(const std::string& deviceId) { return SecureStore::Get(Online::TokenKey, deviceId).value_or("?"); }
    // The calls to one path, in the order they came.
    std::vector<FakeBackend::Call> CallsTo(const std::string& path) {
        std::vector<FakeBackend::Call> out;
        for (const FakeBackend::Call& call : server->Calls())
            if (call.path == path) out.push_back(call);
        return out;
    }
    // Every credential the server was sent, and the key.
    std::vector<std::string> SentCredentials() {
        std::vector<std::string> secrets = {FakeBackend::ServerKey};
        for (const FakeBackend::Call& call : server->Calls()) {
            // Skips the seven characters of "Bearer ". Basic headers are left out, as the key they
            // carry is in the list from the start.
            if (call.authorization.starts_with("Bearer ")) secrets.push_back(call.authorization.substr(7));
            // With exceptions turned off, a body that does not parse becomes a discarded value and
            // fails is_object() below. Remote calls send a JSON string and drop out the same way,
            // which leaves the device id of a sign-in and the refresh token of a refresh.
            const nlohmann::json body = nlohmann::json::parse(call.body, nullptr, false);
            for (const char* key : {"id", "token"})
                if (body.is_object() && body.contains(key) && body[key].is_string()) secrets.push_back(body[key]);
        }
        return secrets;
    }
    // Searches the whole captured log but, of the drawn text, just the last frame. An empty secret
    // would be found at position 0 of any text and fail the check, so the list must hold non-empty
    // strings.
    void ExpectNotLoggedOrShown(const LogCapture& log, const std::vector<std::string>& secrets) {
        for (const LogLine& line : log.Lines())
            for (const std::string& secret : secrets) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        for (const DrawItem& item : screen->rig->LastFrame().items)
            for (const std::string& secret : secrets) EXPECT_EQ(item.text.find(secret), std::string::npos);
    }

    // Declared before the rig, so that plain destruction also takes the rig down first, in the
    // same order as TearDown.
    std::unique_ptr<FakeBackend> server;
    std::unique_ptr<test::ScreenRig> screen;
};

// --- Sign-in and session restore.

TEST_F(OnlineTest, FirstStartMakesADeviceIdSignsInChecksHealthAndUploadsAtOnce) {
    // Capturing starts before Begin, so that the lines written while connecting are in it.
    LogCapture log;
    Begin();
    EXPECT_EQ(Online::Status(), State::Connecting);
    ASSERT_TRUE(Connected());

    const std::string id = SecureStore::Get(Online::DeviceIdKey).value_or("");
    // regex_match has to cover the whole string, so a longer or shorter id fails too, as does the
    // empty string used when nothing was stored.
    EXPECT_TRUE(std::regex_match(id, std::regex("qv-[0-9a-f]{32}"))) << id;
    EXPECT_TRUE(SecureStore::IsSealed(Online::DeviceIdKey));
    // Looks at the raw preference, past SecureStore, to show that the id is not readable in what
    // is stored.
    EXPECT_EQ(Prefs::GetString(Online::DeviceIdKey).find(id), std::string::npos);

    const auto calls = server->Calls();
    // Guards the two indexes below.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "/v2/account/authenticate/device");
    EXPECT_EQ(calls[0].query, "create=true");
    EXPECT_EQ(calls[0].body, "{\"id\":\"" + id + "\"}");
    EXPECT_EQ(calls[1].path, "/v2/rpc/healthcheck");
    // A remote call's body is a JSON string that itself holds JSON. The server refuses a body that
    // is not a string with 400 and records the unwrapped text, so "{}" here means that "\"{}\""
    // was sent.
    EXPECT_EQ(server->Payloads("healthcheck"), std::vector<std::string>{"{}"});
    // The fake server numbers users in the order it creates them, so the first unknown device id
    // becomes user-1.
    EXPECT_EQ(Online::UserId(), "user-1");
    EXPECT_TRUE(log.Contains("Online: connected as user-1. Server says {\"healthy\":true}"));

    // The session is stored for this device id.
    const std::string token = StoredToken(id);
    EXPECT_NE(token, "?");
    EXPECT_TRUE(SecureStore::IsSealed(Online::TokenKey));

    // The first upload follows at once, with the session's token.
    ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") == 1; }));
    // Third in the list means that neither a refresh nor a second health check came between
    // connecting and the upload.
    EXPECT_EQ(server->Calls()[2].path, "/v2/rpc/save_progress");
    EXPECT_EQ(server->Calls()[2].authorization, "Bearer " + token);
}

// How a stored session is taken up at connect, by its expiry (seconds from now).
struct RestoreCase {
    const char* name;
    // tokenIn and refreshIn count from kStart. The counts at the end of the struct are the
    // requests the server should have seen once connected.
    double tokenIn;
    double refreshIn;
    // Puts a text that is not a JWT in place of the access token, so the client cannot read an
    // expiry from it. The refresh token stays good.
    bool garbageToken;
    int refreshStatus;
    int refreshes;
    int signIns;
};

class OnlineRestoreTest : public OnlineTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(OnlineRestoreTest, StoredSessionIsUsedRefreshedOrReplacedBySignIn) {
    const RestoreCase& c = GetParam();
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    // GrantTokens registers the pair with the server, so a session that is used or refreshed is
    // accepted. The entry in users makes a sign-in with this device id give user-7 as well, which
    // lets the same user check hold for every row. It is written without the lock because no
    // request is under way before Begin.
    auto tokens = server->GrantTokens("user-7", kStart + c.tokenIn, kStart + c.refreshIn);
    server->users[id] = "user-7";
    if (c.garbageToken) tokens.first = "not-a-token";
    StoreSession(id, tokens);
    server->Set([&](FakeBackend& s) { s.refreshStatus = c.refreshStatus; });

    Begin();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(server->Count("/v2/account/session/refresh"), c.refreshes);
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), c.signIns);
    EXPECT_EQ(Online::UserId(), "user-7");
    const std::string stored = StoredToken(id);
    // With neither request expected, the stored token must still be the very one put there.
    // Otherwise a refresh or a sign-in has replaced it.
    if (c.refreshes + c.signIns == 0) {
        EXPECT_EQ(stored, tokens.first) << "used unchanged";
    } else {
        EXPECT_NE(stored, tokens.first) << "the new session is stored";
    }
    // Whatever was used answers the health check.
    EXPECT_EQ(server->Count("/v2/rpc/healthcheck"), 1);
}

// The margin is 300 s: a token with 301 s left is used as it is, one with 299 s is refreshed. The
// margin holds for the refresh token too, so 299 s on both leads straight to a sign-in. A refused
// refresh costs one refresh and one sign-in. An unreadable access token leads to a sign-in without
// trying the refresh token, though that has a day left.
INSTANTIATE_TEST_SUITE_P(
    Margins, OnlineRestoreTest,
    ::testing::Values(RestoreCase{"ValidBeyondFiveMinutes", 301, 86400, false, 200, 0, 0},
                      RestoreCase{"ExpiresWithinFiveMinutes", 299, 86400, false, 200, 1, 0},
                      RestoreCase{"RefreshLapsedToo", 299, 299, false, 200, 0, 1},
                      RestoreCase{"RefreshRefused", 100, 86400, false, 401, 1, 1},
                      RestoreCase{"TokenUnreadable", 3600, 86400, true, 200, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The tokens are valid at the server, so using them would connect as user-9. The device id stored
// beside them is a different one, so the client has to sign in with that id, and the server
// creates a new user for it.
TEST_F(OnlineTest, TokensOfAnotherDeviceIdAreIgnored) {
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    const auto tokens = server->GrantTokens("user-9", kStart + 7200, kStart + 86400);
    SecureStore::Put(Online::DeviceIdKey, id);
    SecureStore::Put(Online::TokenKey, tokens.first, "qv-ffffffffffffffffffffffffffffffff");
    SecureStore::Put(Online::RefreshKey, tokens.second, "qv-ffffffffffffffffffffffffffffffff");
    Begin();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 1);
    EXPECT_EQ(server->Calls()[0].body, "{\"id\":\"" + id + "\"}");
    EXPECT_NE(Online::UserId(), "user-9");
}

// With no device id stored, the client makes a new one, and tokens from before cannot be known to
// belong to it. Taking them up would connect as user-9 without the sign-in counted here.
TEST_F(OnlineTest, TokensLeftWithoutAStoredDeviceIdAreIgnored) {
    const auto tokens = server->GrantTokens("user-9", kStart + 7200, kStart + 86400);
    Prefs::SetString(Online::TokenKey, tokens.first);  // unsealed, from an older store
    Prefs::SetString(Online::RefreshKey, tokens.second);
    Begin();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 1);
    EXPECT_NE(Online::UserId(), "user-9");
}

// The counterpart of the test before: here the device id is present, so unsealed tokens are
// accepted as belonging to it. No sign-in and user-4 show that the session itself was used, and
// afterwards the same values must be readable through SecureStore under that id.
TEST_F(OnlineTest, UnsealedCredentialsAreReadAndTheDeviceIdIsSealed) {
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    const auto tokens = server->GrantTokens("user-4", kStart + 7200, kStart + 86400);
    Prefs::SetString(Online::DeviceIdKey, id);
    Prefs::SetString(Online::TokenKey, tokens.first);
    Prefs::SetString(Online::RefreshKey, tokens.second);
    Begin();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 0);
    EXPECT_EQ(Online::UserId(), "user-4");
    EXPECT_TRUE(SecureStore::IsSealed(Online::DeviceIdKey));
    EXPECT_EQ(SecureStore::Get(Online::DeviceIdKey), id);
    // The tokens, used unchanged, do not stay in the clear either.
    EXPECT_TRUE(SecureStore::IsSealed(Online::TokenKey));
    EXPECT_TRUE(SecureStore::IsSealed(Online::RefreshKey));
    EXPECT_EQ(SecureStore::Get(Online::TokenKey, id), tokens.first);
    EXPECT_EQ(SecureStore::Get(Online::RefreshKey, id), tokens.second);
}

// --- A session the server refuses.

// A stored session that looks valid but that the server refuses at the
// health check (its key rotated, the session revoked): forgotten, the same
// device id signs in once more, and the connect goes on.
struct RefusedAtConnectCase {
    const char* name;
    // 7200 s is beyond the five-minute margin, so the stored token goes straight to the health
    // check. 100 s is inside it, so the token is refreshed first and the refreshed one meets the
    // refusal.
    double tokenIn;      // seconds the stored token has left
    bool serverGranted;  // false: tokens the server never made
    int refreshes;
};

class OnlineRefusedAtConnectTest : public OnlineTest, public ::testing::WithParamInterface<RefusedAtConnectCase> {};

TEST_P(OnlineRefusedAtConnectTest, IsReplacedByOneNewSignIn) {
    const RefusedAtConnectCase& c = GetParam();
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    server->users[id] = "user-7";
    // Tokens built here with MakeJwt are unknown to the server, which answers them with 401
    // without refuseTokens being set. The serials 901 and 902 keep them distinct: the server
    // counts from 1, and its new sign-in grants a token for the same user with the same expiry,
    // kStart + 7200, so without a different serial the refused token could equal the granted one.
    const auto tokens = c.serverGranted ? server->GrantTokens("user-7", kStart + c.tokenIn, kStart + 86400)
                                        : std::pair{test::MakeJwt("user-7", kStart + c.tokenIn, 901),
                                                    test::MakeJwt("user-7", kStart + 86400, 902)};
    StoreSession(id, tokens);
    // What was restored or refreshed is refused once; the new sign-in is taken.
    if (c.serverGranted) server->Set([](FakeBackend& s) { s.refuseTokens["healthcheck"] = 1; });
    LogCapture log;
    Begin();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(server->Count("/v2/account/session/refresh"), c.refreshes);
    const auto signIns = CallsTo("/v2/account/authenticate/device");
    // Exactly one sign-in, with the old device id: a refused session must not cost the player the
    // account tied to that id.
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].body, "{\"id\":\"" + id + "\"}");
    EXPECT_EQ(SecureStore::Get(Online::DeviceIdKey), id) << "the device id stays";
    EXPECT_EQ(Online::UserId(), "user-7");
    // The second health check carries the new session, which is stored.
    const auto checks = CallsTo("/v2/rpc/healthcheck");
    // One check with the refused token and one with its replacement. The stored token must be the
    // one the second check carried, or the next start would begin with the refused session again.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_NE(checks[1].authorization, checks[0].authorization);
    EXPECT_EQ(checks[1].authorization, "Bearer " + StoredToken(id));
    // A refusal that the new sign-in makes good is not reported as a failed connect.
    EXPECT_FALSE(log.Contains("Online: couldn't connect."));
    ExpectNotLoggedOrShown(log, SentCredentials());
}

INSTANTIATE_TEST_SUITE_P(Sessions, OnlineRefusedAtConnectTest,
                         ::testing::Values(RefusedAtConnectCase{"Restored", 7200, false, 0},
                                           RefusedAtConnectCase{"Refreshed", 100, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the new sign-in fails as well the connect fails, and the refused
// session is not kept: the next connect signs in without sending it.
TEST_F(OnlineTest, ARefusedSessionIsForgottenEvenWhenTheNewSignInFails) {
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    // As above, these tokens are unknown to the server, so the health check refuses them. Their
    // serials keep them apart from what the server grants later.
    const auto refused = std::pair{test::MakeJwt("user-7", kStart + 7200, 901), test::MakeJwt("user-7", kStart + 86400, 902)};
    StoreSession(id, refused);
    server->Set([](FakeBackend& s) { s.authStatus = 500; });
    LogCapture log;
    Begin();
    ASSERT_TRUE(Settle([] { return Online::Status() == State::Failed; }));
    EXPECT_TRUE(log.Contains("Online: couldn't connect. Sign-in refused"));
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 1);
    EXPECT_EQ(SecureStore::Get(Online::DeviceIdKey), id);
    // Read raw, so an empty string means that nothing is stored under the key, not even a sealed
    // value that cannot be opened. The device id above has to survive, as the retry signs in with
    // it.
    EXPECT_EQ(Prefs::GetString(Online::TokenKey), "");
    EXPECT_EQ(Prefs::GetString(Online::RefreshKey), "");

    server->Set([](FakeBackend& s) { s.authStatus = 200; });
    // The badge has to be drawn in its failed state before Click can find the label.
    screen->rig->Step();
    ASSERT_TRUE(test::Click("● Offline (tap to retry)"));
    ASSERT_TRUE(Connected());
    // Counts the failed sign-in as well. Together with the two health checks below, one before the
    // failure and one after, it shows that the retry went straight to a sign-in.
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 2);
    const auto checks = CallsTo("/v2/rpc/healthcheck");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_NE(checks[1].authorization, "Bearer " + refused.first);
    ExpectNotLoggedOrShown(log, SentCredentials());
}

// --- The tour's device id.

class OnlineTourTest : public OnlineTest {
protected:
    // Empty on purpose: each test here calls Start itself, because the arguments and the settings
    // must be known before the rig is built.
    void SetUp() override {}
};

TEST_F(OnlineTourTest, TheTourSignsInWithItsIdAndLeavesThePlayersStoreAlone) {
    Start({"-qshots", (std::filesystem::path(::testing::TempDir()) / "online-tour").string()});
    // The tour is there, as after start-up, but its script stays still.
    screen->host->AddComponent<DevShots>()->SetEnabled(false);
    const std::string playerId = "qv-0123456789abcdef0123456789abcdef";
    const auto tokens = server->GrantTokens("user-3", kStart + 7200, kStart + 86400);
    StoreSession(playerId, tokens);
    // The raw stored texts are kept, so the comparison at the end also notices a value that was
    // merely sealed again or rewritten.
    const std::string before[] = {Prefs::GetString(Online::DeviceIdKey), Prefs::GetString(Online::TokenKey),
                                  Prefs::GetString(Online::RefreshKey)};

    Begin();
    EXPECT_TRUE(Online::TourRunning());
    ASSERT_TRUE(Connected());
    // The player's session in the store is valid for two hours and would connect without a
    // sign-in. That one is made all the same shows that the tour does not use it.
    ASSERT_EQ(server->Count("/v2/account/authenticate/device"), 1);
    EXPECT_EQ(server->Calls()[0].body, std::string("{\"id\":\"") + kTourId + "\"}");
    EXPECT_EQ(Prefs::GetString(Online::DeviceIdKey), before[0]);
    EXPECT_EQ(Prefs::GetString(Online::TokenKey), before[1]);
    EXPECT_EQ(Prefs::GetString(Online::RefreshKey), before[2]);
}

TEST_F(OnlineTourTest, TheSwitchWithoutATourRunningKeepsThePlayersId) {
    Start({"-qshots"});  // no folder: the tour does not run
    Begin();
    EXPECT_FALSE(Online::TourRunning());
    ASSERT_TRUE(Connected());
    const std::string id = SecureStore::Get(Online::DeviceIdKey).value_or("");
    EXPECT_TRUE(std::regex_match(id, std::regex("qv-[0-9a-f]{32}")));
    EXPECT_EQ(server->Calls()[0].body, "{\"id\":\"" + id + "\"}");
}

TEST_F(OnlineTourTest, NoBackendHostSendsNothingAndTheBadgeSaysOffline) {
    // The fake server runs but no setting points at it, so the empty call list further down shows
    // that nothing was sent.
    Start({}, false);
    LogCapture log;
    Begin();
    screen->rig->Step(3);
    EXPECT_EQ(Online::Status(), State::Off);
    ASSERT_TRUE(test::FindLabel("● Offline (tap to retry)"));
    ASSERT_TRUE(test::Click("● Offline (tap to retry)"));
    screen->rig->Step(3);
    // The label reads the same as after a failed connect, but a tap must leave the state at Off,
    // as there is no host to try.
    EXPECT_EQ(Online::Status(), State::Off);
    EXPECT_TRUE(server->Calls().empty());
    // Playing offline does not make a device id either; that waits until there is a back-end to
    // sign in to.
    EXPECT_FALSE(Prefs::HasKey(Online::DeviceIdKey));
    EXPECT_TRUE(log.Contains("Online: no back-end host is set; playing offline."));
}

// --- The upload.

// The payload byte for byte: the stored world text unchanged, then the
// wallet and the version, no whitespace between the parts.
TEST(OnlinePayload, IsCompactJsonInOrderWithTheWorldUnchanged) {
    // Spacing, escapes and number forms inside the world text must come through as stored, so the
    // expected text repeats it character for character and does not compare parsed JSON.
    const std::string world = R"({"version":2,"gold":1.5,"name":"Ä \"x\""})";
    EXPECT_EQ(Online::BuildPayload(world, 12, 95.5f, "1.4"),
              R"({"world":{"version":2,"gold":1.5,"name":"Ä \"x\""},"pearls":12,"bestEndless":95.5,"clientVersion":"1.4"})");
    // Whole numbers are written without a decimal point, so 0.0f becomes 0, while 95.5f above
    // keeps its one digit.
    EXPECT_EQ(Online::BuildPayload("{}", 0, 0.0f, "0.1.0"), R"({"world":{},"pearls":0,"bestEndless":0,"clientVersion":"0.1.0"})");
    // A version with quotes and a backslash stays a string.
    EXPECT_EQ(Online::BuildPayload("{}", 3, 0.25f, "1.4 \"beta\"\\"),
              R"({"world":{},"pearls":3,"bestEndless":0.25,"clientVersion":"1.4 \"beta\"\\"})");
}

TEST(OnlinePayload, AWorldThatIsNotAnObjectIsNotSent) {
    // The world goes into the payload as text, so it has to be checked as one complete object
    // first. The last case shows why: placed after "world": it would still give JSON that parses,
    // but with a pearls member of its own. A refused world gives no payload at all.
    for (const char* world : {"", "[1,2]", "12", "{\"a\":", "{} {}", "{\"a\":1},\"pearls\":99999"})
        EXPECT_EQ(Online::BuildPayload(world, 1, 1.0f, "1"), std::nullopt) << world;
}

// A comma-decimal locale (C and C++ both) changes none of the digits.
TEST(OnlinePayload, IsTheSameUnderACommaDecimalLocale) {
    // Numbers written through a C++ stream in this locale get groups of three and a decimal comma:
    // 1234567 becomes 1.234.567 and 95.5 becomes 95,5. The values passed to BuildPayload below
    // would show either change.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the facet. A locale with a facet of its own has no name, so
    // making it global cannot be relied on to change the C locale, which is why setlocale is
    // called separately.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    bool cComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!cComma) {
        // Build the locale into a temp folder when the system has none.
        const auto dir = std::filesystem::path(::testing::TempDir()) / "qv-locales";
        std::filesystem::create_directories(dir);
        const std::string cmd = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        // A locale built by an earlier run is used again. When localedef is missing or fails, the
        // test goes on with the C++ locale alone.
        if (std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC") || std::system(cmd.c_str()) == 0) {
            // glibc looks in this folder on the next setlocale call, so the variable has to be set
            // before the second try.
            setenv("LOCPATH", dir.c_str(), 1);
            cComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
            EXPECT_TRUE(cComma) << "the locale was built but does not load";
        }
    }
    if (cComma) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // Built while both locales are in force but compared after they are put back, so the locale
    // change cannot reach the comparison, its failure text or later tests.
    const auto payload = Online::BuildPayload(R"({"gold":1.5})", 1234567, 95.5f, "1.4");
    std::setlocale(LC_ALL, cBefore.c_str());
    std::locale::global(before);
    EXPECT_EQ(payload, R"({"world":{"gold":1.5},"pearls":1234567,"bestEndless":95.5,"clientVersion":"1.4"})");
}

TEST_F(OnlineTest, TheServerGetsTheStoredWorldAndTheWallet) {
    const std::string world = R"({"version":2,"gold":10.25})";
    // Written straight to the preferences before Begin. The expected payload holds exactly this
    // text, so the upload must take the stored world and not write out the one in memory.
    Prefs::SetString(WorldData::SaveKey, world);
    Prefs::SetInt(PlayerWallet::PearlsKey, 12);
    Prefs::SetFloat(PlayerWallet::BestEndlessKey, 95.5f);
    Begin();
    ConnectAndFirstUpload();
    EXPECT_EQ(server->Payloads("save_progress"),
              std::vector<std::string>{R"({"world":{"version":2,"gold":10.25},"pearls":12,"bestEndless":95.5,"clientVersion":")" +
                                       Application::Version() + "\"}"});
}

// The connect resumes at the start of a frame; its first upload waits for
// the next frame.
TEST_F(OnlineTest, TheFirstUploadGoesOutOnTheFrameAfterConnecting) {
    Begin();
    ASSERT_TRUE(Connected());
    // Connecting marks the progress by itself; no save has happened in this test.
    EXPECT_TRUE(Online::ProgressMarked());
    int frames = 0;
    // Bounded at ten frames, so a missing upload fails the check below instead of looping for
    // ever. A count of 0 would mean that the upload went out within the connecting frame, 2 or
    // more that it was late.
    while (!Online::Uploading() && frames < 10) {
        screen->rig->Step();
        ++frames;
    }
    EXPECT_EQ(frames, 1);
    ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") == 1 && !Online::Uploading(); }));
}

TEST_F(OnlineTest, SavesWithinTwentySecondsMakeOneMoreUploadTwentySecondsAfterThePrevious) {
    Begin();
    ConnectAndFirstUpload();
    const float first = Online::LastUploadTime();
    // A save every 2 s for 30 s.
    float second = -1.0f;
    for (int i = 0; i < 30 * 16; ++i) {
        // 32 frames of 1/16 s are 2 s.
        if (i % 32 == 0) Online::ProgressChanged();
        screen->rig->Step();
        // Keeps the time of the first change, which is the start of the second upload; later
        // changes are ignored.
        if (Online::LastUploadTime() != first && second < 0.0f) second = Online::LastUploadTime();
        // Lets the answer arrive in real time. These frames add virtual time that the loop counter
        // does not see, hence the separate check of the clock that ends the loop at 30 s.
        if (Online::Uploading()) {
            ASSERT_TRUE(Settle([] { return !Online::Uploading(); }));
        }
        if (Time::RealtimeSinceStartup() - first > 30.0f) break;
    }
    ASSERT_GT(second, 0.0f);
    EXPECT_GE(second - first, 20.0f);
    // The upload may come up to two frames late: 20 s plus 2/16 s is 20.125 s. A wider gap would
    // mean that each save starts the wait anew.
    EXPECT_LT(second - first, 20.0f + 2.0f / 16.0f);
    // The saves after the second upload began wait for the third, 20 s on.
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), 2);
}

TEST_F(OnlineTest, PausingSavesTheWorldAndUploadsAtOnceUnlessOneIsRunning) {
    Begin();
    ConnectAndFirstUpload();
    // Far short of the 20 s interval, so an upload now must come from the pause and not from the
    // timer.
    screen->rig->Step(16);  // 1 s after the previous upload
    // Changed in memory without saving. Finding 4321 in the payload proves that the pause saved
    // the world before the upload read it.
    WorldData::S->gold = 4321;
    screen->rig->engine().SetFocused(false);
    screen->rig->Step();
    EXPECT_TRUE(Online::Uploading());
    ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") == 2 && !Online::Uploading(); }));
    EXPECT_NE(server->Payloads("save_progress")[1].find("\"gold\":4321"), std::string::npos);
    screen->rig->engine().SetFocused(true);
    screen->rig->Step();

    // A pause while an upload is running starts no second one.
    server->Set([](FakeBackend& s) { s.rpcDelayMs = 200; });
    // The server now waits 200 ms of real time before handling a remote call, which keeps this
    // upload under way while the focus is lost and regained.
    Online::UploadProgress();
    ASSERT_TRUE(Online::Uploading());
    screen->rig->engine().SetFocused(false);
    screen->rig->Step();
    screen->rig->engine().SetFocused(true);
    ASSERT_TRUE(Settle([] { return !Online::Uploading(); }));
    // The first upload, the one from the pause and the one started by hand. A fourth would have
    // come from the second pause.
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), 3);
}

// Before an upload the session must hold for one more minute.
struct UploadMarginCase {
    const char* name;
    // Both times are measured at the moment the clock is moved, not at kStart.
    double leftAtUpload;  // seconds the token has left when the upload starts
    double refreshLeft;
    int refreshStatus;
    int refreshes;
    int signIns;
};

class OnlineUploadMarginTest : public OnlineTest, public ::testing::WithParamInterface<UploadMarginCase> {};

TEST_P(OnlineUploadMarginTest, TheSessionIsRenewedOnlyWithinAMinuteAndALapsedOneSignsInAgain) {
    const UploadMarginCase& c = GetParam();
    // An hour is well beyond the five-minute margin at connect, so no renewal happens before the
    // one under test.
    const double exp = kStart + 3600;
    server->Set([&](FakeBackend& s) {
        s.tokenExp = exp;
        // Works back from the moment of the upload. With 59 s and 30 s left, the upload happens at
        // kStart + 3541 and the refresh token ends at kStart + 3571.
        s.refreshExp = exp - c.leftAtUpload + c.refreshLeft;
    });
    Begin();
    ConnectAndFirstUpload();
    const int signInsBefore = server->Count("/v2/account/authenticate/device");
    // Renewed tokens get a far later expiry, so that the new session clearly outlasts the upload
    // after the clock has been moved.
    server->Set([&](FakeBackend& s) {
        s.refreshStatus = c.refreshStatus;
        s.tokenExp = kStart + 90000;
        s.refreshExp = kStart + 90000;
    });
    // Moves the wall clock in one jump instead of running an hour of frames. UploadProgress then
    // starts the upload without waiting for the 20 s interval.
    Clock::SetUtc(exp - c.leftAtUpload);
    Online::ProgressChanged();
    Online::UploadProgress();
    ASSERT_TRUE(Settle([] { return !Online::Uploading(); }));
    // Counted over the whole test, since connecting made no refresh. Sign-ins are counted from
    // before the jump because the connect made one.
    EXPECT_EQ(server->Count("/v2/account/session/refresh"), c.refreshes);
    EXPECT_EQ(server->Count("/v2/account/authenticate/device") - signInsBefore, c.signIns);
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), 2) << "the upload itself went out";
    EXPECT_FALSE(Online::ProgressMarked());
    EXPECT_EQ(Online::Status(), State::Connected);
}

// The margin is 60 s: 61 s left needs no renewal, 59 s does. A refresh token with 30 s left
// already counts as lapsed, so that row signs in without trying it. A refused refresh falls back
// to a sign-in after one attempt.
INSTANTIATE_TEST_SUITE_P(Margins, OnlineUploadMarginTest,
                         ::testing::Values(UploadMarginCase{"MoreThanAMinuteLeft", 61, 86400, 200, 0, 0},
                                           UploadMarginCase{"LessThanAMinuteLeft", 59, 86400, 200, 1, 0},
                                           UploadMarginCase{"RefreshTokenLapsed", 59, 30, 200, 0, 1},
                                           UploadMarginCase{"RefreshRefused", 59, 86400, 401, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Renewed before an upload but refused at both refresh and sign-in: the
// connection has failed; merely unreachable it is an upload failure.
struct EarlyRenewalCase {
    const char* name;
    int refusalStatus;
    State after;
};

class OnlineEarlyRenewalTest : public OnlineTest, public ::testing::WithParamInterface<EarlyRenewalCase> {};

TEST_P(OnlineEarlyRenewalTest, ARefusedRenewalFailsTheConnection) {
    const EarlyRenewalCase& c = GetParam();
    const double exp = kStart + 3600;
    server->Set([&](FakeBackend& s) { s.tokenExp = exp; });
    Begin();
    ConnectAndFirstUpload();
    server->Set([&](FakeBackend& s) {
        s.refreshStatus = c.refusalStatus;
        s.authStatus = c.refusalStatus;
    });
    // 30 s left is inside the one-minute margin, so the upload has to renew first. The refresh
    // token still has most of its day, so the refresh is tried before the sign-in.
    Clock::SetUtc(exp - 30);
    Online::ProgressChanged();
    Online::UploadProgress();
    ASSERT_TRUE(Settle([] { return !Online::Uploading(); }));
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), 1) << "no upload without a session";
    // The progress stays marked, so it is not lost and can go out once there is a session again.
    EXPECT_TRUE(Online::ProgressMarked());
    EXPECT_EQ(Online::Status(), c.after);
    // The badge follows the state when it is drawn, so frames have to pass before its label is
    // looked up.
    screen->rig->Step(2);
    EXPECT_EQ(test::FindLabel("● Online") != nullptr, c.after == State::Connected);
}

// A 401 says that the session is not accepted, so the connection counts as failed. A 500 says
// nothing about the session, so the client stays connected and treats it as a failed upload.
INSTANTIATE_TEST_SUITE_P(Renewals, OnlineEarlyRenewalTest,
                         ::testing::Values(EarlyRenewalCase{"Refused", 401, State::Failed},
                                           EarlyRenewalCase{"ServerError", 500, State::Connected}),
                         [](const auto& info) { return std::string(info.param.name); });

// An upload refused with 401: the session is refreshed (signed in anew
// when the refresh is refused) and that upload is sent once more.
struct RefusedUploadCase {
    const char* name;
    int refreshStatus;
    int signIns;  // beyond the first
};

class OnlineRefusedUploadTest : public OnlineTest, public ::testing::WithParamInterface<RefusedUploadCase> {};

TEST_P(OnlineRefusedUploadTest, IsRenewedOnceAndLands) {
    const RefusedUploadCase& c = GetParam();
    server->Set([&](FakeBackend& s) {
        // Refuses the first upload whatever its token and then runs out, so the second attempt is
        // judged by its token alone.
        s.refuseTokens["save_progress"] = 1;
        s.refreshStatus = c.refreshStatus;
    });
    LogCapture log;
    Begin();
    ASSERT_TRUE(Connected());
    // Uploading() stays true through the renewal and the second attempt, so this waits for the
    // whole sequence and not just for the first refusal.
    ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") >= 1 && !Online::Uploading(); }));
    EXPECT_EQ(server->Count("/v2/account/session/refresh"), 1);
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 1 + c.signIns);
    const auto uploads = CallsTo("/v2/rpc/save_progress");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[1].authorization, uploads[0].authorization);
    EXPECT_EQ(uploads[1].authorization, "Bearer " + StoredToken(SecureStore::Get(Online::DeviceIdKey).value_or("")));
    // The server records a payload when it accepts the call, so the refused attempt appears in the
    // calls but not here.
    EXPECT_EQ(server->Payloads("save_progress").size(), 1u) << "the second one landed";
    EXPECT_FALSE(Online::ProgressMarked());
    EXPECT_EQ(Online::Status(), State::Connected);
    EXPECT_FALSE(log.Contains("Online: couldn't save progress on the server."));
    ExpectNotLoggedOrShown(log, SentCredentials());
}

INSTANTIATE_TEST_SUITE_P(Renewals, OnlineRefusedUploadTest,
                         ::testing::Values(RefusedUploadCase{"Refreshed", 200, 0}, RefusedUploadCase{"RefreshRefused", 401, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An upload refused with 401 whose renewal the server does not refuse but
// fails to answer: an upload failure like any other. The connection stays,
// and the next upload, once the server answers again, lands.
struct UnansweredRenewalCase {
    const char* name;
    // Sets how the server treats refresh and sign-in while the first upload is being refused.
    void (*during)(FakeBackend&);
};

class OnlineUnansweredRenewalTest : public OnlineTest, public ::testing::WithParamInterface<UnansweredRenewalCase> {};

TEST_P(OnlineUnansweredRenewalTest, KeepsTheConnectionAndTheUploadLandsLater) {
    // A stored session connects without a sign-in or a refresh.
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    server->users[id] = "user-7";
    // Needed here because refresh and sign-in fail from the outset in these cases; a connect that
    // had to use either would not succeed.
    StoreSession(id, server->GrantTokens("user-7", kStart + 7200, kStart + 86400));
    server->Set([&](FakeBackend& s) {
        s.refuseTokens["save_progress"] = 1;
        GetParam().during(s);
    });
    LogCapture log;
    Begin();
    ASSERT_TRUE(Connected());
    // Watched on every frame: the upload that fails may be followed by the
    // next within the same frame when the renewal took its 20 s.
    bool everFailed = false;
    // Wraps a condition so that each frame Settle checks also looks at the state. done is captured
    // by value, as the parameter is gone by the time the returned lambda runs; everFailed is
    // captured by reference and collects across both waits.
    const auto watching = [&](const std::function<bool()>& done) {
        return [&, done] {
            everFailed = everFailed || Online::Status() != State::Connected;
            return done();
        };
    };
    ASSERT_TRUE(Settle(watching([&] { return log.Contains("Online: couldn't save progress on the server."); })));
    // The refresh was tried, then a sign-in; neither was refused.
    EXPECT_EQ(server->Count("/v2/account/session/refresh"), 1);
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), 1);
    EXPECT_FALSE(everFailed);
    screen->rig->Step(2);
    EXPECT_TRUE(test::FindLabel("● Online"));

    server->Set([](FakeBackend& s) {
        s.refreshStatus = 200;
        s.authStatus = 200;
        s.stallPaths.clear();
    });
    // Waits on accepted payloads, as the refused attempt has already raised the call count. The
    // longer limit leaves room for the 20 s of virtual time between uploads.
    ASSERT_TRUE(Settle(watching([&] { return server->Payloads("save_progress").size() == 1 && !Online::Uploading(); }), 20.0));
    EXPECT_FALSE(everFailed);
    EXPECT_FALSE(Online::ProgressMarked());
    EXPECT_EQ(Online::Status(), State::Connected);
}

INSTANTIATE_TEST_SUITE_P(
    Renewals, OnlineUnansweredRenewalTest,
    ::testing::Values(UnansweredRenewalCase{"ServerError",
                                            [](FakeBackend& s) {
                                                s.refreshStatus = 500;
                                                s.authStatus = 500;
                                            }},
                      UnansweredRenewalCase{"NoAnswer",
                                            [](FakeBackend& s) {
                                                s.stallPaths = {"/v2/account/session/refresh", "/v2/account/authenticate/device"};
                                            }}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that refuses every token it granted: each refusal gets one
// renewal, then the connection counts as failed and the badge says so;
// no further request goes out, however long the game runs.
struct RefuseAllCase {
    const char* name;
    bool storedSession;
    bool refusedAtHealthCheck;  // else only the uploads are refused
    int refreshStatus;
    // Totals for the whole test, including the 40 s that run on after the failure.
    int signIns, refreshes, healthChecks, uploads;
};

class OnlineRefuseAllTest : public OnlineTest, public ::testing::WithParamInterface<RefuseAllCase> {};

TEST_P(OnlineRefuseAllTest, EndsFailedAfterABoundedNumberOfRequests) {
    const RefuseAllCase& c = GetParam();
    const std::string id = "qv-0123456789abcdef0123456789abcdef";
    if (c.storedSession) {
        server->users[id] = "user-7";
        StoreSession(id, server->GrantTokens("user-7", kStart + 7200, kStart + 86400));
    }
    server->Set([&](FakeBackend& s) {
        // Far more refusals than the requests expected below, so the server does not start
        // accepting calls during the test.
        if (c.refusedAtHealthCheck) s.refuseTokens["healthcheck"] = 1000;
        s.refuseTokens["save_progress"] = 1000;
        s.refreshStatus = c.refreshStatus;
    });
    LogCapture log;
    Begin();
    ASSERT_TRUE(Settle([] { return Online::Status() == State::Failed; }));
    // The same line is expected whether the health check or an upload was refused for good: both
    // end the connection, not just the upload.
    EXPECT_TRUE(log.Contains(std::string("Online: couldn't connect. ") + std::string(BackendClient::RefusedMark) + "Auth token invalid"));
    // 40 s more: past two upload intervals.
    screen->rig->Step(40 * 16);
    EXPECT_EQ(Online::Status(), State::Failed);
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), c.signIns);
    EXPECT_EQ(server->Count("/v2/account/session/refresh"), c.refreshes);
    EXPECT_EQ(server->Count("/v2/rpc/healthcheck"), c.healthChecks);
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), c.uploads);
    EXPECT_TRUE(test::FindLabel("● Offline (tap to retry)"));
    EXPECT_FALSE(test::FindLabel("● Online"));
    ExpectNotLoggedOrShown(log, SentCredentials());
}

// A refused health check right after a fresh sign-in fails at once, with 1 sign-in and 1 check. A
// stored session is replaced first, so there are 2 checks. A refused upload is refreshed and sent
// again, which makes 2 uploads and 1 refresh. When that refresh is refused as well, a second
// sign-in comes before the second upload.
INSTANTIATE_TEST_SUITE_P(
    Servers, OnlineRefuseAllTest,
    ::testing::Values(RefuseAllCase{"FreshSignIn", false, true, 200, 1, 0, 1, 0},
                      RefuseAllCase{"StoredSession", true, true, 200, 1, 0, 2, 0},
                      RefuseAllCase{"UploadsRefreshed", false, false, 200, 1, 1, 1, 2},
                      RefuseAllCase{"UploadsRefreshRefused", false, false, 401, 2, 1, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineTest, AFailedUploadMarksTheProgressAgainAndGoesOutTwentySecondsLater) {
    // An error other than 401 does not question the session, so no renewal is tried and the
    // connection stays.
    server->Set([](FakeBackend& s) { s.rpcStatus["save_progress"] = 500; });
    LogCapture log;
    Begin();
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") == 1 && !Online::Uploading(); }));
    EXPECT_TRUE(Online::ProgressMarked());
    EXPECT_TRUE(log.Contains("Online: couldn't save progress on the server. procedure failed"));
    EXPECT_EQ(Online::Status(), State::Connected);
    server->Set([](FakeBackend& s) { s.rpcStatus.clear(); });
    const float first = Online::LastUploadTime();
    ASSERT_TRUE(Settle([&] { return server->Count("/v2/rpc/save_progress") == 2; }, 10.0));
    // The interval runs from the start of the previous attempt, even a failed one, so a server in
    // trouble is not asked again on the next frame.
    EXPECT_GE(Online::LastUploadTime() - first, 20.0f);
}

TEST_F(OnlineTest, NoUploadWithoutAStoredWorld) {
    // Removed after the rig is up and before connecting, so the first upload finds no stored
    // world.
    Prefs::DeleteKey(WorldData::SaveKey);
    Begin();
    ASSERT_TRUE(Connected());
    // 40 frames are 2.5 s; with a world stored, the upload would have gone out on the first of
    // them.
    screen->rig->Step(40);
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), 0);
    EXPECT_TRUE(Online::ProgressMarked()) << "the mark waits for a save";
}

// --- Failures, the badge and retry.

struct ConnectFailure {
    const char* name;
    // Runs under the server's lock through Set, before the client makes its first request.
    std::function<void(FakeBackend&)> setUp;
    const char* message;
};

class OnlineFailureTest : public OnlineTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(OnlineFailureTest, AFailedConnectGoesOfflineWithTheReason) {
    server->Set(GetParam().setUp);
    LogCapture log;
    Begin();
    ASSERT_TRUE(Settle([] { return Online::Status() == State::Failed; }));
    EXPECT_TRUE(log.Contains(std::string("Online: couldn't connect. ") + GetParam().message)) << GetParam().message;
    // A failed connection must not let the upload that normally follows a connect go out.
    screen->rig->Step(40);
    EXPECT_EQ(server->Count("/v2/rpc/save_progress"), 0);
}

// The reason comes from different places: the server's own message for a refused sign-in or a
// failed procedure, the client's words for an answer that is not JSON, and the transfer library's
// text for a timeout. In the last row the sign-in succeeds, yet the connect fails, because the
// health check is part of it.
INSTANTIATE_TEST_SUITE_P(
    Answers, OnlineFailureTest,
    ::testing::Values(ConnectFailure{"SignInRefused", [](FakeBackend& s) { s.authStatus = 403; }, "Sign-in refused"},
                      ConnectFailure{"Garbage", [](FakeBackend& s) { s.garbageAll = true; }, "the server's answer couldn't be read"},
                      ConnectFailure{"Stalls", [](FakeBackend& s) { s.stallAll = true; }, "Timeout was reached"},
                      ConnectFailure{"HealthCheckFails", [](FakeBackend& s) { s.rpcStatus["healthcheck"] = 500; }, "procedure failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineTest, TheBadgeShowsEachStateAndATapAfterAFailureConnectsAgain) {
    server->Set([](FakeBackend& s) { s.authStatus = 500; });
    Begin();
    screen->rig->Step();
    const DrawItem* connecting = test::FindLabel("● Connecting...");
    ASSERT_TRUE(connecting);
    EXPECT_EQ(connecting->text, "<color=#FFD966>● Connecting...</color>");
    // A button in the label's look: bold, 0.022 of the screen height (15.84 -> 16).
    EXPECT_EQ(connecting->element, GuiElement::Button);
    EXPECT_TRUE(connecting->bold);
    EXPECT_EQ(connecting->fontSize, 16);
    // At the lower left: x = 8, y = 720 - 1.6 * 16 - 4, 0.3 of the width, 1.6 font sizes high.
    EXPECT_FLOAT_EQ(connecting->rect.x, 8.0f);
    EXPECT_FLOAT_EQ(connecting->rect.y, 690.4f);
    // The rig's screen is 1280 by 720, so 0.3 of the width is 384.
    EXPECT_FLOAT_EQ(connecting->rect.width, 384.0f);
    EXPECT_FLOAT_EQ(connecting->rect.height, 25.6f);

    ASSERT_TRUE(Settle([] { return Online::Status() == State::Failed; }));
    screen->rig->Step();
    const DrawItem* offline = test::FindLabel("● Offline (tap to retry)");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->text, "<color=#FF8080>● Offline (tap to retry)</color>");

    server->Set([](FakeBackend& s) { s.authStatus = 200; });
    ASSERT_TRUE(test::Click("● Offline (tap to retry)"));
    // The tap takes effect when the next frame runs.
    screen->rig->Step();
    EXPECT_EQ(Online::Status(), State::Connecting);
    ASSERT_TRUE(Connected());
    screen->rig->Step();
    const DrawItem* online = test::FindLabel("● Online");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->text, "<color=#7CFC9A>● Online</color>");

    // A tap while connected does nothing.
    const int signIns = server->Count("/v2/account/authenticate/device");
    ASSERT_TRUE(test::Click("● Online"));
    screen->rig->Step(3);
    EXPECT_EQ(Online::Status(), State::Connected);
    EXPECT_EQ(server->Count("/v2/account/authenticate/device"), signIns);
}

TEST_F(OnlineTest, TheBadgeKeepsOutOfTheSafeAreaInsets) {
    // The area ends at 20 + 680 = 700, so the badge's top is 700 - 25.6 - 4 = 670.4, and its left
    // edge is 30 + 8 = 38. The font size still follows the full height: from 680 it would be 15,
    // not 16, and the badge would sit lower.
    Screen::SetSafeArea(Rect{30.0f, 20.0f, 1220.0f, 680.0f});
    Begin();
    screen->rig->Step();
    const DrawItem* badge = test::FindLabel("● Connecting...");
    ASSERT_TRUE(badge);
    EXPECT_FLOAT_EQ(badge->rect.x, 38.0f);
    EXPECT_FLOAT_EQ(badge->rect.y, 670.4f);
}

TEST_F(OnlineTest, QuittingStopsRequestsToAStalledServer) {
    server->Set([](FakeBackend& s) { s.stallAll = true; });
    ServiceSettings settings = ServiceSettings::Current();
    // Longer than the five-second wait below, which in turn is shorter than the ten seconds the
    // server stalls. Neither a timeout nor a late answer can therefore end the request in time,
    // just Quit.
    settings.requestTimeoutSeconds = 20.0;
    ServiceSettings::Use(settings);
    Begin();
    screen->rig->Step();
    ASSERT_EQ(Online::Status(), State::Connecting);
    // A request of the test's own, because the one made by Online gives no handle whose result
    // could be read here.
    HttpRequest probe;
    probe.url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/v2/rpc/healthcheck";
    probe.method = "POST";
    probe.timeoutSeconds = 20.0;
    const Task<HttpResponse> waiting = Http::Send(probe);
    // Gives the request real time to get under way, so that Quit meets one that is waiting for its
    // answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    screen->rig->engine().Quit();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!waiting.IsDone() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(waiting.IsDone());
    EXPECT_EQ(waiting.Result().error, "the request was stopped");
}

TEST_F(OnlineTest, NoCredentialIsEverLoggedOrShown) {
    LogCapture log;
    // 50 s is inside the one-minute margin but still valid, so the refresh token travels as well,
    // and the test covers sign-in, health check, refresh and upload.
    server->Set([](FakeBackend& s) { s.tokenExp = kStart + 50; });  // refreshed before every upload
    Begin();
    ConnectAndFirstUpload();
    const std::string id = SecureStore::Get(Online::DeviceIdKey).value_or("");
    const std::string token = StoredToken(id);
    const std::string refresh = SecureStore::Get(Online::RefreshKey, id).value_or("");
    // An empty string would be found in any text, so the searches below would fail for the wrong
    // reason.
    ASSERT_FALSE(id.empty());
    ASSERT_FALSE(token.empty());
    std::vector<std::string> secrets = {id, token, refresh, FakeBackend::ServerKey};
    ExpectNotLoggedOrShown(log, secrets);
    // Nothing of them in the clear in the store either.
    for (const char* key : {Online::DeviceIdKey, Online::TokenKey, Online::RefreshKey}) {
        // Reads past SecureStore. Each stored text is searched for all four secrets, so one
        // credential left in the clear under another's key is noticed too.
        const std::string raw = Prefs::GetString(key);
        for (const std::string& secret : secrets) EXPECT_EQ(raw.find(secret), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace qv
