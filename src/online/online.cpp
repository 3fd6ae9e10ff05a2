#include "online/online.h"

#include <memory>

#include "online/service_settings.h"
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/secure_store.h"
#include "platform/time.h"
#include "tour/dev_shots.h"
#include "world/player_wallet.h"
#include "world/world_data.h"

namespace qv {
namespace {

using State = Online::State;

// Everything the client keeps for the run; main thread only.
struct Client {
    State status = State::Off;
    std::string userId;
    std::unique_ptr<BackendClient> api;
    std::optional<BackendSession> session;
    bool progressDirty = false;
    bool uploading = false;
    float lastUploadTime = -999.0f;
    // The connect resumes before the frame's updates; its upload waits a frame.
    int connectedFrame = -1;
    bool tourRunning = false;
    Handle<Online::OnlineBadge> badge;
};

Client client;

// The origin travels with the id because it decides whether the saved tokens may be tried.
struct DeviceIdentity {
    std::string id;
    bool fromStore = false;  // false: the tour's, or made just now
};

// A server's text for the log: one line, not too long.
std::string LogText(std::string text) {
    if (text.size() > 300) text.resize(300);
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, fall
    // below 0x20 and be blanked like a control character.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// Picks the tour's id, the stored one, or a new one, in that order. Only the tour's can be empty,
// which is why the sign-in routines check for it. Outside the tour a call may write to the store.
DeviceIdentity ResolveDeviceId() {
    if (client.tourRunning) return {ServiceSettings::Current().tourDeviceId, false};
    const std::optional<std::string> stored = SecureStore::Get(Online::DeviceIdKey);
    if (stored && !stored->empty()) {
        if (!SecureStore::IsSealed(Online::DeviceIdKey)) {
            // Found in the clear (an older store): keep it sealed from now on.
            SecureStore::Put(Online::DeviceIdKey, *stored);
            Prefs::Save();
        }
        return {*stored, true};
    }
    // Only an unreadable id is worth a warning; an empty one leads to a new id without a word.
    if (!stored) Log::Warning("Online: the saved device id can't be read; making a new one.");
    DeviceIdentity fresh{"qv-" + SecureStore::RandomHex(16), false};
    SecureStore::Put(Online::DeviceIdKey, fresh.id);
    Prefs::Save();
    return fresh;
}

// Stores the session for the device id it was granted to (never during the tour).
BackendSession Remember(const BackendSession& session, const std::string& deviceId) {
    // The tour must leave the player's saved sign-in alone. Otherwise the tokens are written under
    // the device id, and ReadStoredTokens has to pass the same id to get them back.
    if (!client.tourRunning) {
        SecureStore::Put(Online::TokenKey, session.token, deviceId);
        SecureStore::Put(Online::RefreshKey, session.refreshToken, deviceId);
        Prefs::Save();
    }
    return session;
}

// Drops a session the server refused, so that it is never sent again; the
// device id stays (never during the tour, whose sessions are not stored).
void Forget() {
    if (client.tourRunning) return;
    Prefs::DeleteKey(Online::TokenKey);
    Prefs::DeleteKey(Online::RefreshKey);
    Prefs::Save();
}

void UseSession(const BackendSession& session) {
    client.session = session;
    client.userId = session.userId;
}

// Only records the failure; the calling routine must still co_return. The Failed status is also
// what lets a tap on the badge call Retry.
void Fail(const std::string& message) {
    client.status = State::Failed;
    Log::Warning("Online: couldn't connect. " + message);
}

// The tokens stored for this device id; empty when there are none for it.
void ReadStoredTokens(const DeviceIdentity& device, std::string& token, std::string& refresh) {
    token.clear();
    refresh.clear();
    if (client.tourRunning) return;
    const bool any = Prefs::HasKey(Online::TokenKey) && !Prefs::GetString(Online::TokenKey).empty();
    // An id made just now can't own tokens saved earlier, so they are left unread and the caller
    // signs in anew.
    if (!device.fromStore) {
        if (any) Log::Info("Online: the saved sign-in belongs to another device id; signing in again.");
        return;
    }
    const std::optional<std::string> t = SecureStore::Get(Online::TokenKey, device.id);
    const std::optional<std::string> r = SecureStore::Get(Online::RefreshKey, device.id);
    // The pair counts as a whole: if either token can't be read, neither is returned.
    if (!t || !r) {
        Log::Info("Online: the saved sign-in belongs to another device id or can't be read; signing in again.");
        return;
    }
    token = *t;
    refresh = *r;
    // Found in the clear (an older store): sealed for this device id from now on.
    const bool clearToken = !token.empty() && !SecureStore::IsSealed(Online::TokenKey);
    const bool clearRefresh = !refresh.empty() && !SecureStore::IsSealed(Online::RefreshKey);
    // Only what was in the clear is written again, and one save covers both.
    if (clearToken) SecureStore::Put(Online::TokenKey, token, device.id);
    if (clearRefresh) SecureStore::Put(Online::RefreshKey, refresh, device.id);
    if (clearToken || clearRefresh) Prefs::Save();
}

// Signs the device in anew and stores the session.
Routine SignIn(DeviceIdentity device, std::optional<BackendSession>* out, std::string* error) {
    if (device.id.empty()) {
        *error = "the tour's device id is not set";
        co_return;
    }
    Task<BackendSession> auth = client.api->AuthenticateDevice(device.id, true);
    co_await Wait::Done(auth);
    if (auth.Failed()) {
        *error = auth.Error();
        co_return;
    }
    *out = Remember(auth.Result(), device.id);
}

// *signedIn tells a session made just now from one restored or refreshed.
Routine RestoreOrSignIn(std::optional<BackendSession>* out, std::string* error, bool* signedIn) {
    const DeviceIdentity device = ResolveDeviceId();
    std::string token, refresh;
    ReadStoredTokens(device, token, refresh);
    if (!token.empty()) {
        const double now = Clock::UtcNow();
        std::optional<BackendSession> restored = BackendSession::Restore(token, refresh);
        if (!restored) {
            Log::Info("Online: saved sign-in couldn't be read, signing in again.");
        } else if (!restored->HasExpired(now + Online::ConnectMarginSeconds)) {
            *out = restored;
            co_return;
        } else if (!restored->IsRefreshExpired(now + Online::ConnectMarginSeconds)) {
            Task<BackendSession> refreshed = client.api->RefreshSession(*restored);
            co_await Wait::Done(refreshed);
            if (refreshed.Succeeded()) {
                *out = Remember(refreshed.Result(), device.id);
                co_return;
            }
            Log::Info("Online: saved sign-in couldn't be refreshed, signing in again. " + refreshed.Error());
        }
    }
    *signedIn = true;
    co_await SignIn(device, out, error);
}

Routine Connect() {
    client.status = State::Connecting;
    if (!client.api) {
        const ServiceSettings& s = ServiceSettings::Current();
        BackendConfig config{.scheme = s.backendScheme,
                             .host = s.backendHost,
                             .port = s.backendPort,
                             .serverKey = s.serverKey,
                             .timeoutSeconds = s.requestTimeoutSeconds};
        std::string why;
        if (!BackendClient::IsValid(config, &why)) {
            Fail(why);
            co_return;
        }
        client.api = std::make_unique<BackendClient>(std::move(config));
    }
    std::optional<BackendSession> session;
    std::string error;
    bool signedIn = false;
    co_await RestoreOrSignIn(&session, &error, &signedIn);
    if (!session) {
        Fail(error);
        co_return;
    }
    UseSession(*session);
    Task<std::string> health = client.api->Rpc(*session, "healthcheck", "{}");
    co_await Wait::Done(health);
    if (health.Failed() && BackendClient::IsRefusal(health.Error()) && !signedIn) {
        // Refused although its expiry says valid (the server's key rotated, the
        // session was revoked, the clock is behind): one new sign-in.
        Log::Info("Online: the server refused the saved sign-in, signing in again. " + health.Error());
        Forget();
        session.reset();
        co_await SignIn(ResolveDeviceId(), &session, &error);
        if (!session) {
            Fail(error);
            co_return;
        }
        UseSession(*session);
        health = client.api->Rpc(*session, "healthcheck", "{}");
        co_await Wait::Done(health);
    }
    if (health.Failed()) {
        Fail(health.Error());
        co_return;
    }
    client.status = State::Connected;
    client.connectedFrame = Time::FrameCount();
    Log::Info("Online: connected as " + client.userId + ". Server says " + LogText(health.Result()));
    client.progressDirty = true;
}

// A session good for the upload margin: refreshed, or signed in anew when
// the refresh token has lapsed or its refresh fails.
Routine RenewSession(std::optional<BackendSession>* out, std::string* error) {
    const double margin = Clock::UtcNow() + Online::UploadMarginSeconds;
    const DeviceIdentity device = ResolveDeviceId();
    if (!client.session->IsRefreshExpired(margin)) {
        Task<BackendSession> refreshed = client.api->RefreshSession(*client.session);
        co_await Wait::Done(refreshed);
        if (refreshed.Succeeded()) {
            *out = Remember(refreshed.Result(), device.id);
            co_return;
        }
        Log::Info("Online: sign-in couldn't be refreshed, signing in again. " + refreshed.Error());
    }
    co_await SignIn(device, out, error);
}

Routine Upload() {
    // However the step ends (or is stopped), the next upload may go.
    struct Done {
        ~Done() { client.uploading = false; }
    } done;
    auto fail = [](const std::string& message) {
        client.progressDirty = true;
        Log::Warning("Online: couldn't save progress on the server. " + message);
    };
    // A renewal the server refused leaves nothing to save with; one it did
    // not answer (or answered with an error) is an upload that failed.
    auto failRenewal = [&fail](const std::string& message) {
        fail(message);
        if (BackendClient::IsRefusal(message)) Fail(message);
    };
    if (client.session->HasExpired(Clock::UtcNow() + Online::UploadMarginSeconds)) {
        std::optional<BackendSession> fresh;
        std::string error;
        co_await RenewSession(&fresh, &error);
        if (!fresh) {
            failRenewal(error);
            co_return;
        }
        UseSession(*fresh);
    }
    const std::optional<std::string> payload = Online::BuildPayload(WorldData::SavedJson(), PlayerWallet::Pearls(),
                                                                    PlayerWallet::BestEndlessSeconds(), Application::Version());
    if (!payload) {
        // Nothing sound to send; the next save marks the progress again.
        Log::Warning("Online: couldn't save progress on the server. The saved world is not a JSON object.");
        co_return;
    }
    Task<std::string> saved = client.api->Rpc(*client.session, "save_progress", *payload);
    co_await Wait::Done(saved);
    if (saved.Failed() && BackendClient::IsRefusal(saved.Error())) {
        // The server no longer takes the session: renewed once and this upload
        // sent again. A fresh session refused again leaves nothing to save
        // with: the connection has failed.
        Log::Info("Online: the server refused the sign-in, renewing it. " + saved.Error());
        std::optional<BackendSession> fresh;
        std::string error;
        co_await RenewSession(&fresh, &error);
        if (!fresh) {
            failRenewal(error);
            co_return;
        }
        UseSession(*fresh);
        saved = client.api->Rpc(*client.session, "save_progress", *payload);
        co_await Wait::Done(saved);
        if (saved.Failed() && BackendClient::IsRefusal(saved.Error())) {
            fail(saved.Error());
            Fail(saved.Error());
            co_return;
        }
    }
    if (saved.Failed()) {
        fail(saved.Error());
        co_return;
    }
    Log::Info("Online: progress saved on the server. " + LogText(saved.Result()));
}

}  // namespace

// The order counts: Retry runs its routine on the badge, and the routine reads tourRunning to
// choose the device id. DevShots must already be on the host when this is called.
void Online::Begin(GameObject* host) {
    if (!host) return;
    client.badge = host->AddComponent<OnlineBadge>();
    client.tourRunning = host->GetComponent<DevShots>() != nullptr;
    if (!ServiceSettings::Current().HasBackend()) {
        Log::Info("Online: no back-end host is set; playing offline.");
        return;
    }
    Retry();
}

void Online::Retry() {
    if (client.status == State::Connecting) return;
    OnlineBadge* badge = client.badge.Get();
    if (!badge || !ServiceSettings::Current().HasBackend()) return;
    badge->StartRoutine(Connect());
}

void Online::ProgressChanged() { client.progressDirty = true; }

void Online::UploadProgress() {
    if (client.uploading || !client.session || client.status != State::Connected) return;
    // Returns before the mark is cleared, so the progress is still due once a world has been
    // stored.
    if (WorldData::SavedJson().empty()) return;
    OnlineBadge* badge = client.badge.Get();
    if (!badge) return;
    // Set before the routine starts, so a second call can't start another upload beside it.
    client.uploading = true;
    // Cleared at the start, not at the end: a change made while the request is under way marks the
    // progress again and gets its own upload.
    client.progressDirty = false;
    // Counts from the start, and failed attempts count too. An upload begun at 100 s that fails at
    // 103 s is tried again by Update from 120 s on.
    client.lastUploadTime = Time::RealtimeSinceStartup();
    badge->StartRoutine(Upload());
}

std::optional<std::string> Online::BuildPayload(const std::string& worldText, int pearls, float bestEndless,
                                                const std::string& version) {
    Json world;
    // Valid JSON is not enough: "[1]" parses but is refused, because the world must be an object.
    if (!json::Parse(worldText, world) || !world.is_object()) return std::nullopt;
    // The world goes in as the text that was stored (a checked JSON object,
    // so its numbers keep their digits); the rest is written by the serializer.
    const auto text = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
    // The replace handler puts a substitute character for invalid UTF-8, where the serializer
    // would otherwise throw.
    return "{\"world\":" + worldText + ",\"pearls\":" + text(Json(pearls)) +
           ",\"bestEndless\":" + json::FloatText(bestEndless) + ",\"clientVersion\":" + text(Json(version)) + "}";
}

Online::State Online::Status() { return client.status; }
const std::string& Online::UserId() { return client.userId; }
std::string Online::DeviceId() { return ResolveDeviceId().id; }

bool Online::ProgressMarked() { return client.progressDirty; }
void Online::ClearProgressMark() { client.progressDirty = false; }
bool Online::Uploading() { return client.uploading; }
float Online::LastUploadTime() { return client.lastUploadTime; }
bool Online::TourRunning() { return client.tourRunning; }
// Drops the badge handle too, so Retry and UploadProgress do nothing until Begin is called again.
void Online::Reset() { client = Client{}; }

// --- The badge.

const char* Online::OnlineBadge::TextFor(State state) {
    switch (state) {
        case State::Connecting: return ConnectingText;
        case State::Connected: return OnlineText;
        case State::Off:
        case State::Failed: break;
    }
    return OfflineText;
}

void Online::OnlineBadge::Update() {
    if (Time::FrameCount() == client.connectedFrame) return;
    if (client.progressDirty && Time::RealtimeSinceStartup() - client.lastUploadTime >= UploadEverySeconds)
        UploadProgress();
}

void Online::OnlineBadge::OnPause(bool paused) {
    if (!paused || !WorldData::S) return;
    // Saved first because the upload sends the stored text, not the live world. This path skips
    // both the mark and the 20 s interval.
    WorldData::Save();
    UploadProgress();
}

void Online::OnlineBadge::OnQuit() { Http::AbortAll(); }

void Online::OnlineBadge::OnGui() {
    // Made once from a copy of the skin's label, so the skin itself is unchanged. A 720-pixel
    // screen gives 15.84, rounded to 16; a later change of height doesn't alter it. Rich text is
    // needed for the colour tags in the badge texts.
    if (!style_) {
        style_ = Gui::Skin().label;
        style_->fontSize = num::RoundToInt(static_cast<float>(Screen::Height()) * 0.022f);
        style_->fontStyle = FontStyle::Bold;
        style_->richText = true;
    }
    const float fontSize = static_cast<float>(style_->fontSize);
    const Rect safe = Screen::SafeArea();
    // The safe area's y is taken off the bottom, while the rectangle's y runs down from the top.
    // With height 720, safe.y 0 and font size 16, the box starts at 690.4, is 25.6 high and ends 4
    // pixels above the edge.
    const Rect r{safe.x + 8.0f, static_cast<float>(Screen::Height()) - safe.y - 1.6f * fontSize - 4.0f,
                 0.3f * static_cast<float>(Screen::Width()), 1.6f * fontSize};
    // Drawn in the label's look and not covered: taps beside the text reach the map.
    if (Gui::Button(r, TextFor(client.status), *style_) && client.status == State::Failed) Retry();
}

}  // namespace qv
