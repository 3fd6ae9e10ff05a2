#pragma once
// Where the online services go: the game back-end (host and server key),
// the web host of the self-update, and the tour's fixed device id. Nothing
// is built in: with an empty host the game stays offline and sends nothing.
//
// Read once, from "online.json" in the data folder and then from the
// environment, which wins:
//   backendHost   QUILLAVEN_BACKEND_HOST   host name, optionally ":port" (else 443)
//   serverKey     QUILLAVEN_SERVER_KEY
//   updateHost    QUILLAVEN_UPDATE_HOST    host name, optionally ":port"
//   tourDeviceId  QUILLAVEN_TOUR_DEVICE_ID "qv-" and 21 more characters
// A value that is not of its form is dropped with a warning (a key's value
// is never logged). Both services speak https only; tests set the settings
// directly (Use), with plain http to loopback servers of their own.
#include <string>

namespace qv {

struct ServiceSettings {
    static constexpr const char* FileName = "online.json";

    std::string backendScheme = "https";
    std::string backendHost;  // without port
    int backendPort = 443;
    std::string serverKey;
    std::string tourDeviceId;
    std::string updateScheme = "https";
    std::string updateHost;  // with ":port" when not the scheme's own
    // Back-end calls; the manifest request (4 s); a download without a byte.
    double requestTimeoutSeconds = 30.0;
    double checkTimeoutSeconds = 4.0;
    double downloadStallSeconds = 30.0;

    bool HasBackend() const { return !backendHost.empty(); }
    bool HasUpdateHost() const { return !updateHost.empty(); }
    // scheme://host[:port] of the web host; empty without one.
    std::string UpdateBase() const;

    // The settings in force (loaded at first use).
    static const ServiceSettings& Current();
    // Reads the file in folder (none when empty) and then the environment.
    static ServiceSettings Load(const std::string& folder);
    // Tests: these settings until Reset.
    static void Use(ServiceSettings settings);
    static void Reset();
};

}  // namespace qv
