#pragma once
// Client of the game back-end server, over Http (JSON over https):
//   device sign-in  POST /v2/account/authenticate/device?create=true
//                   Basic auth (server key, empty password), {"id": device id}
//                   -> {"token", "refresh_token", "created"}
//   refresh         POST /v2/account/session/refresh, Basic auth, {"token": refresh token}
//                   -> {"token", "refresh_token"}
//   remote call     POST /v2/rpc/{id}, "Authorization: Bearer " + token,
//                   the payload as one JSON string -> {"id", "payload"}
// Tokens are JWTs whose payload carries "uid" (user id) and "exp" (Unix
// seconds). A non-2xx answer fails the call with the server's "message";
// a 401 (the session or the server key not taken) with RefusedMark before it.
// Every call runs on the task pool; a failed task's Error() is the message.
// Tokens and the server key never appear in an error text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/tasks.h"

namespace qv {

struct BackendConfig {
    std::string scheme = "https";
    std::string host;  // a host name or address, no port
    int port = 443;
    std::string serverKey;
    double timeoutSeconds = 30.0;
};

struct BackendSession {
    std::string token;
    std::string refreshToken;  // empty when the session has none
    std::string userId;
    double expiresAt = 0.0;         // Unix seconds
    double refreshExpiresAt = 0.0;  // Unix seconds; 0 without a readable refresh token

    // Whether the auth token has expired by the Unix time t.
    bool HasExpired(double t) const { return expiresAt <= t; }
    bool IsRefreshExpired(double t) const { return refreshToken.empty() || refreshExpiresAt <= t; }

    // A session from stored tokens, without the network; nullopt (and why)
    // when the auth token can't be read.
    static std::optional<BackendSession> Restore(const std::string& token, const std::string& refreshToken,
                                                 std::string* error = nullptr);
};

class BackendClient {
public:
    static constexpr std::string_view RefusedMark = "refused (401): ";
    // Whether a failed call's error says the server refused its session or key.
    static bool IsRefusal(std::string_view error) { return error.starts_with(RefusedMark); }

    // Whether the config can make requests; why not otherwise.
    static bool IsValid(const BackendConfig& config, std::string* why = nullptr);

    explicit BackendClient(BackendConfig config);

    Task<BackendSession> AuthenticateDevice(const std::string& deviceId, bool create = true) const;
    Task<BackendSession> RefreshSession(const BackendSession& session) const;
    // The answer's payload as text.
    Task<std::string> Rpc(const BackendSession& session, const std::string& id, const std::string& payload) const;

private:
    std::string Url(const std::string& path) const;
    BackendConfig config_;
};

}  // namespace qv
