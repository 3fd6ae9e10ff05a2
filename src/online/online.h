#pragma once
// The game back-end client. Signs the player in with a device id, keeps the
// session in the store (encrypted), checks the server with "healthcheck",
// and uploads the progress ("save_progress") while it changes: at most
// every 20 s of real time and on every pause. The game never waits: each
// call is a routine step on the badge that resumes on the main thread, and
// a failure only changes the badge. With no back-end host set nothing is
// sent and the badge stays "Offline".
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/gui_style.h"

namespace qv {

class GameObject;

class Online {
public:
    enum class State { Off = 0, Connecting = 1, Connected = 2, Failed = 3 };

    static constexpr float UploadEverySeconds = 20.0f;
    // How long a session must still be good for: at connect, before an upload.
    static constexpr double ConnectMarginSeconds = 300.0;
    static constexpr double UploadMarginSeconds = 60.0;

    // The player's credentials, sealed in the store.
    static constexpr const char* DeviceIdKey = "online.deviceId";
    static constexpr const char* TokenKey = "online.token";
    static constexpr const char* RefreshKey = "online.refresh";

    // The connection badge at the lower left; drives the uploads.
    class OnlineBadge : public Component {
    public:
        void Update() override;
        void OnPause(bool paused) override;
        void OnGui() override;
        // A request to a stalled server must not hold the quit up.
        void OnQuit() override;

        static constexpr const char* ConnectingText = "<color=#FFD966>● Connecting...</color>";
        static constexpr const char* OnlineText = "<color=#7CFC9A>● Online</color>";
        static constexpr const char* OfflineText = "<color=#FF8080>● Offline (tap to retry)</color>";
        static const char* TextFor(State state);

    private:
        std::optional<GuiStyle> style_;
    };

    // Once at start-up: adds the badge to host and starts connecting (when
    // a back-end is set).
    static void Begin(GameObject* host);
    // Connects again unless a connect is under way.
    static void Retry();
    // Marks the progress for upload; may be called any number of times.
    static void ProgressChanged();
    // Starts an upload (does nothing while one runs or while not connected).
    static void UploadProgress();

    static State Status();
    static const std::string& UserId();
    // The device id this run signs in with (made and stored at first need).
    static std::string DeviceId();

    // The upload's payload: {"world":<the stored world>,"pearls":N,
    // "bestEndless":F,"clientVersion":"V"}, compact, in that order; nullopt
    // when the world text is not a JSON object.
    static std::optional<std::string> BuildPayload(const std::string& worldText, int pearls, float bestEndless,
                                                   const std::string& version);

    // Tests.
    static bool ProgressMarked();
    static void ClearProgressMark();
    static bool Uploading();
    static float LastUploadTime();
    static bool TourRunning();
    static void Reset();
};

}  // namespace qv
