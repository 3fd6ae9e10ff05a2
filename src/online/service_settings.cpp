/*
 * Turns loose text from a file and the environment into one checked set of settings, cached for
 * the run. Load collects the raw values, letting the environment overwrite the file, and copies
 * over only those that pass their check; a rejected value leaves the default. Current calls Load
 * at first use with the folder Prefs reports, so that folder must be settled by then.
 */
#include "online/service_settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace qv {
namespace {

// Current hands out a reference into this object: Use changes what it refers to, and Reset leaves
// it dangling.
std::optional<ServiceSettings> current;

// Letters, digits, dots and hyphens only, so text with a path, a space or an underscore is
// refused.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return true;
}

// "host" or "host:port" into its parts; false when it is neither.
bool SplitHost(std::string_view text, std::string& host, int& port) {
    const size_t colon = text.find(':');
    std::string_view name = text.substr(0, colon);
    int number = 443;
    if (colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        // The number must fill the whole rest of the text: "8080x" stops early, an empty port
        // gives an error, and 70000 is out of range. Each one rejects the host as well.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec != std::errc{} || end != digits.data() + digits.size() || number < 1 || number > 65535) return false;
    }
    if (!IsHostName(name)) return false;
    // The outputs are written only after every check, so on failure the caller's defaults stay: an
    // empty host, which means offline.
    host = std::string(name);
    port = number;
    return true;
}

// Accepts 0x21 to 0x7e except the colon. Nothing is trimmed, so a space or newline copied along
// with the key rejects all of it.
bool IsPrintableKey(std::string_view key) {
    if (key.empty() || key.size() > 256) return false;
    for (const char c : key)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == ':') return false;
    return true;
}

bool IsTourDeviceId(std::string_view id) {
    // 24 is the three characters of the prefix plus 21 more, which may also be hyphens or
    // underscores.
    if (id.size() != 24 || !id.starts_with("qv-")) return false;
    for (const char c : id.substr(3))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// The raw values, file first, then the environment.
struct Raw {
    // Optional, so that a value left out differs from one set to nothing. A variable set to an
    // empty text still replaces the file's value, and Load then skips it, which turns that setting
    // off.
    std::optional<std::string> backendHost, serverKey, updateHost, tourDeviceId;
};

void ReadFile(const std::string& folder, Raw& raw) {
    if (folder.empty()) return;
    const std::string path = folder + "/" + ServiceSettings::FileName;
    std::ifstream in(path, std::ios::binary);
    // Having no file is normal and gives no warning, unlike one that doesn't parse.
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    Json root;
    std::string error;
    if (!json::Parse(text.str(), root, &error) || !root.is_object()) {
        Log::Warning("Online settings in " + path + " can't be read; they are ignored. " + error);
        return;
    }
    auto take = [&](const char* name, std::optional<std::string>& into) {
        const auto it = root.find(name);
        // A value of another type, such as a number, is passed over silently, as if it were
        // missing.
        if (it != root.end() && it->is_string()) into = it->get<std::string>();
    };
    take("backendHost", raw.backendHost);
    take("serverKey", raw.serverKey);
    take("updateHost", raw.updateHost);
    take("tourDeviceId", raw.tourDeviceId);
}

void ReadEnvironment(Raw& raw) {
    auto take = [](const char* name, std::optional<std::string>& into) {
        // An unset variable leaves the file's value in place.
        if (const char* value = std::getenv(name)) into = std::string(value);
    };
    take("QUILLAVEN_BACKEND_HOST", raw.backendHost);
    take("QUILLAVEN_SERVER_KEY", raw.serverKey);
    take("QUILLAVEN_UPDATE_HOST", raw.updateHost);
    take("QUILLAVEN_TOUR_DEVICE_ID", raw.tourDeviceId);
}

}  // namespace

std::string ServiceSettings::UpdateBase() const {
    return updateHost.empty() ? std::string() : updateScheme + "://" + updateHost;
}

ServiceSettings ServiceSettings::Load(const std::string& folder) {
    Raw raw;
    ReadFile(folder, raw);
    ReadEnvironment(raw);
    ServiceSettings s;
    if (raw.backendHost && !raw.backendHost->empty()) {
        if (!SplitHost(*raw.backendHost, s.backendHost, s.backendPort))
            Log::Warning("Online settings: the back-end host '" + *raw.backendHost + "' is not a host name; staying offline.");
    }
    if (raw.serverKey && !raw.serverKey->empty()) {
        if (IsPrintableKey(*raw.serverKey)) s.serverKey = *raw.serverKey;
        else Log::Warning("Online settings: the server key holds characters that are not allowed; it is ignored.");
    }
    if (raw.updateHost && !raw.updateHost->empty()) {
        std::string host;
        int port = 443;
        // The default port is dropped and others are kept: "name:443" becomes "name", while
        // "name:8443" stays whole. UpdateBase can then simply put the scheme in front.
        if (SplitHost(*raw.updateHost, host, port)) s.updateHost = port == 443 ? host : host + ":" + std::to_string(port);
        else Log::Warning("Online settings: the update host '" + *raw.updateHost + "' is not a host name; no update check.");
    }
    if (raw.tourDeviceId && !raw.tourDeviceId->empty()) {
        if (IsTourDeviceId(*raw.tourDeviceId)) s.tourDeviceId = *raw.tourDeviceId;
        else Log::Warning("Online settings: the tour's device id is not \"qv-\" and 21 letters or digits; it is ignored.");
    }
    return s;
}

const ServiceSettings& ServiceSettings::Current() {
    if (!current) current = Load(Prefs::Folder());
    return *current;
}

void ServiceSettings::Use(ServiceSettings settings) { current = std::move(settings); }
void ServiceSettings::Reset() { current.reset(); }

}  // namespace qv
