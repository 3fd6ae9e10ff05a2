/*
 * Builds the three calls to the game back-end as complete requests on the calling thread and runs
 * each one on the task pool. Answer turns every reply into a JSON object or an exception. The
 * sign-in and refresh calls pass that object through SessionFrom to BackendSession::Restore, the
 * same reader that takes stored tokens, so a session is judged alike wherever it comes from. The
 * client holds nothing but its config; the caller keeps the session and passes it in for each
 * call.
 */
#include "platform/backend.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "platform/http.h"
#include "platform/json.h"

namespace qv {
namespace {

// Letters, digits, dots and hyphens only, because the host is pasted unescaped into the URL: a
// colon, slash or '@' would change what the rest of it means.
bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string Base64(std::string_view text) {
    // The encoded length counts a closing NUL, which the pop_back below removes: "key:" needs 9
    // bytes and leaves the 8 characters "a2V5Og==".
    std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();
    return out;
}

// The middle part of a JWT, as JSON; nullopt when it isn't one.
std::optional<Json> JwtClaims(const std::string& token) {
    const size_t a = token.find('.');
    const size_t b = a == std::string::npos ? std::string::npos : token.find('.', a + 1);
    // Exactly two dots, so three parts; the signature after the second is not looked at.
    if (b == std::string::npos || token.find('.', b + 1) != std::string::npos) return std::nullopt;
    std::string part = token.substr(a + 1, b - a - 1);
    while (!part.empty() && part.back() == '=') part.pop_back();
    // One byte more than the text, so the buffer is never empty; decoded bytes are always fewer
    // than the characters.
    std::vector<unsigned char> raw(part.size() + 1);
    size_t length = 0;
    // With no end pointer given, a stray character anywhere makes the decoding fail instead of
    // stopping early. This variant takes no padding, hence the '=' trimmed above.
    if (sodium_base642bin(raw.data(), raw.size(), part.data(), part.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    Json claims;
    if (!json::Parse(std::string_view(reinterpret_cast<const char*>(raw.data()), length), claims) || !claims.is_object())
        return std::nullopt;
    return claims;
}

std::optional<double> Expiry(const Json& claims) {
    const auto it = claims.find("exp");
    if (it == claims.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// A server's text for a log line: short, printable.
std::string Printable(std::string text) {
    if (text.size() > 200) text.resize(200);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// The answer as a JSON object, or the failure as an exception with the server's message.
Json Answer(const HttpResponse& response) {
    // No answer at all, so there is no status or body to judge and the transport's own error is
    // passed on.
    if (!response.Answered()) throw std::runtime_error(response.error);
    Json body;
    // Parsed before the status is looked at, since a refusal may carry its reason in the body; a
    // body that isn't JSON matters only when the status is good.
    const bool parsed = json::Parse(response.body, body) && body.is_object();
    if (!response.Ok()) {
        // The mark must come first, as IsRefusal tests the start of the text: a 401 with the
        // message "expired" becomes "refused (401): expired".
        const std::string mark(response.status == 401 ? BackendClient::RefusedMark : "");
        if (parsed && body.contains("message") && body["message"].is_string())
            throw std::runtime_error(mark + Printable(body["message"].get<std::string>()));
        throw std::runtime_error(mark + "the server answered with status " + std::to_string(response.status));
    }
    if (!parsed) throw std::runtime_error("the server's answer couldn't be read");
    return body;
}

// A missing refresh token is accepted and leaves the session without one; a missing or unreadable
// auth token throws, which fails the task this runs in.
BackendSession SessionFrom(const Json& body) {
    const auto token = body.find("token");
    if (token == body.end() || !token->is_string()) throw std::runtime_error("the server's answer holds no session");
    std::string refresh;
    if (const auto r = body.find("refresh_token"); r != body.end() && r->is_string()) refresh = r->get<std::string>();
    std::string error;
    std::optional<BackendSession> session = BackendSession::Restore(token->get<std::string>(), refresh, &error);
    if (!session) throw std::runtime_error("the server's session " + error);
    return *session;
}

}  // namespace

std::optional<BackendSession> BackendSession::Restore(const std::string& token, const std::string& refreshToken,
                                                      std::string* error) {
    const std::optional<Json> claims = JwtClaims(token);
    const std::optional<double> exp = claims ? Expiry(*claims) : std::nullopt;
    const auto uid = claims ? claims->find("uid") : Json::const_iterator{};
    // The missing claims are tested first, because uid is then an empty iterator that must not be
    // compared or read.
    if (!claims || !exp || uid == claims->end() || !uid->is_string()) {
        if (error) *error = "token can't be read";
        return std::nullopt;
    }
    BackendSession session;
    session.token = token;
    session.refreshToken = refreshToken;
    session.userId = uid->get<std::string>();
    // An expiry already past is no failure here; callers ask HasExpired.
    session.expiresAt = *exp;
    if (!refreshToken.empty()) {
        const std::optional<Json> refreshClaims = JwtClaims(refreshToken);
        // An unreadable refresh token doesn't spoil the session: its expiry of 0 makes
        // IsRefreshExpired true for any present-day time.
        session.refreshExpiresAt = refreshClaims ? Expiry(*refreshClaims).value_or(0.0) : 0.0;
    }
    return session;
}

bool BackendClient::IsValid(const BackendConfig& config, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (config.scheme != "https" && config.scheme != "http") return fail("the scheme must be https");
    if (!IsHostName(config.host)) return fail("the back-end host is not a host name");
    if (config.port < 1 || config.port > 65535) return fail("the back-end port is out of range");
    // The key travels as the user name of Basic auth, which ends at the first colon, so a colon
    // within it would move its tail into the password.
    if (config.serverKey.empty()) return fail("no server key is set");
    for (const char c : config.serverKey)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == ':')
            return fail("the server key holds a character that is not allowed");
    return true;
}

BackendClient::BackendClient(BackendConfig config) : config_(std::move(config)) {}

std::string BackendClient::Url(const std::string& path) const {
    // The port is left out only when it is the scheme's own: https with 443 adds nothing, https
    // with 80 adds ":80".
    const bool defaultPort = (config_.scheme == "https" && config_.port == 443) || (config_.scheme == "http" && config_.port == 80);
    return config_.scheme + "://" + config_.host + (defaultPort ? "" : ":" + std::to_string(config_.port)) + path;
}

Task<BackendSession> BackendClient::AuthenticateDevice(const std::string& deviceId, bool create) const {
    HttpRequest request;
    request.method = "POST";
    request.url = Url(std::string("/v2/account/authenticate/device?create=") + (create ? "true" : "false"));
    request.headers = {{"Authorization", "Basic " + Base64(config_.serverKey + ":")}, {"Content-Type", "application/json"}};
    // Bytes that aren't valid UTF-8 are replaced, where the default handling would throw here,
    // outside the task.
    request.body = Json{{"id", deviceId}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    request.timeoutSeconds = config_.timeoutSeconds;
    // The task owns its request and doesn't touch this client, which may be gone before the answer
    // arrives.
    return Tasks::Run([request = std::move(request)] { return SessionFrom(Answer(Http::Perform(request))); });
}

// Authorized by the server key, not by the old auth token, so it also works once that has expired.
// The given session stays as it is, and its refresh token is not carried over if the answer brings
// none.
Task<BackendSession> BackendClient::RefreshSession(const BackendSession& session) const {
    HttpRequest request;
    request.method = "POST";
    request.url = Url("/v2/account/session/refresh");
    request.headers = {{"Authorization", "Basic " + Base64(config_.serverKey + ":")}, {"Content-Type", "application/json"}};
    request.body = Json{{"token", session.refreshToken}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    request.timeoutSeconds = config_.timeoutSeconds;
    return Tasks::Run([request = std::move(request)] { return SessionFrom(Answer(Http::Perform(request))); });
}

Task<std::string> BackendClient::Rpc(const BackendSession& session, const std::string& id, const std::string& payload) const {
    bool nameOk = !id.empty();
    // The name goes into the path unescaped: "save_progress" passes, "a/b" doesn't. A bad name
    // comes back as a failed task, so callers handle one kind of failure.
    for (const char c : id) nameOk = nameOk && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!nameOk) return Task<std::string>::FromError("the remote procedure's name is not allowed");
    HttpRequest request;
    request.method = "POST";
    request.url = Url("/v2/rpc/" + id);
    request.headers = {{"Authorization", "Bearer " + session.token}, {"Content-Type", "application/json"}};
    // Wraps the text as one JSON string, even when it is JSON itself: {"a":1} is sent as
    // "{\"a\":1}".
    request.body = Json(payload).dump(-1, ' ', false, Json::error_handler_t::replace);
    request.timeoutSeconds = config_.timeoutSeconds;
    return Tasks::Run([request = std::move(request)] {
        const Json body = Answer(Http::Perform(request));
        const auto it = body.find("payload");
        // A procedure that returns nothing gives an empty text, not a failure. A string is handed
        // over unquoted, any other value as compact JSON.
        if (it == body.end() || it->is_null()) return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, Json::error_handler_t::replace);
    });
}

}  // namespace qv
