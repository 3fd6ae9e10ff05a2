/*
 * Runs HTTP transfers on libcurl, either into memory (Perform, and Send on a worker) or straight
 * into a file (Download). An address first passes IsAllowed, then SetCommon applies the shared
 * options, and a write callback collects the bytes while a progress callback decides whether to go
 * on. Callbacks can't return a reason to the caller, so they leave flags in their sink or watch,
 * which are read once curl_easy_perform returns. AbortAll reaches running transfers through one
 * shared counter that the progress callbacks compare with the value they started under.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/application.h"

namespace qv {
namespace {

// Atomic because worker threads read it in IsAllowed while another thread may set it.
std::atomic<bool> loopbackHttpAllowed{false};
// Raised by AbortAll; a transfer stops when it differs from the one it began under.
std::atomic<unsigned> abortGeneration{0};

// libcurl's global set-up must come before its other calls. ParseUrl calls this, and both kinds of
// transfer parse their address before creating a handle; call_once makes simultaneous first
// callers wait until the set-up is done.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Splits an address into scheme and host, using libcurl's own parser so that the check and the
// transfer read the address alike. The parts are copied out before the user name check, so they
// may be filled even when the result is false; callers must go by the return value.
bool ParseUrl(std::string_view url, UrlParts& parts, std::string* why) {
    GlobalInit();
    for (const char c : url) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed. What passes
        // is 0x21 to 0x7e except the backslash, so spaces, control characters and raw non-ASCII
        // text are refused.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '\\') {
            if (why) *why = "the address holds a character that is not allowed";
            return false;
        }
    }
    CURLU* handle = curl_url();
    if (!handle) {
        if (why) *why = "out of memory";
        return false;
    }
    // A string_view need not end in a zero byte, which curl_url_set needs.
    const std::string text(url);
    bool ok = curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    char* user = nullptr;
    ok = ok && curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    ok = ok && curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    // No user name in an address: it would be sent as a credential.
    const bool hasUser = curl_url_get(handle, CURLUPART_USER, &user, 0) == CURLUE_OK;
    if (ok) {
        parts.scheme = scheme;
        parts.host = host;
    }
    // Reached on success and failure alike; pointers that were not filled are still null, which
    // curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_free(user);
    curl_url_cleanup(handle);
    if (!ok) {
        if (why) *why = "the address can't be read";
        return false;
    }
    if (hasUser) {
        if (why) *why = "the address holds a user name";
        return false;
    }
    return true;
}

// Common options of every transfer: allowed protocols only, verified TLS,
// no redirects, no signals (worker threads).
void SetCommon(CURL* curl, const UrlParts& parts, char* errorBuffer) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps this pointer, so the buffer must outlive the transfer. The user agent string
    // below is copied by libcurl and may be local.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, parts.scheme == "http" ? "http" : "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy of the environment serves real hosts; loopback stays on the machine.
    if (Http::IsLoopbackHost(parts.host)) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    const std::string agent = "Quillaven/" + Application::Version();
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
}

std::string ErrorText(CURLcode code, const char* buffer) {
    std::string text = curl_easy_strerror(code);
    // The buffer holds detail for some failures only; when it is empty the general text stands
    // alone.
    if (buffer && buffer[0]) text += std::string(": ") + buffer;
    return text;
}

// State of one in-memory transfer, shared by WriteBody and OnRequestProgress. The two flags let
// Perform tell its own stops from network errors.
struct BodySink {
    std::string* body;
    bool tooLarge = false;
    unsigned generation = 0;
    bool aborted = false;
};

int OnRequestProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* sink = static_cast<BodySink*>(user);
    if (abortGeneration.load() == sink->generation) return 0;
    sink->aborted = true;
    // Any value but 0 makes libcurl end the transfer with an error code.
    return 1;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never grows past the limit of 8388608 bytes. With
    // 8388600 held, 8 more bytes still fit and 9 fail the request.
    if (static_cast<long long>(sink->body->size() + n) > Http::MaxBodyBytes) {
        sink->tooLarge = true;
        return 0;  // fails the transfer
    }
    sink->body->append(data, n);
    return n;
}

struct FileSink {
    std::FILE* file = nullptr;
    long long bytes = 0;
};

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t n = size * count;
    const size_t written = std::fwrite(data, 1, n, sink->file);
    sink->bytes += static_cast<long long>(written);
    // After a short write, as on a full disk, this is less than was offered, and libcurl then
    // fails the transfer.
    return written;
}

// What OnProgress needs for one download. The progress and abort pointers lead into the state
// shared with the HttpDownload handle. lastBytes starts at -1 so that the first call counts as a
// change and restarts the stall clock, even at 0 bytes.
struct Watch {
    std::atomic<float>* progress = nullptr;
    std::atomic<bool>* abort = nullptr;
    double stallSeconds = 30.0;
    curl_off_t lastBytes = -1;
    std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
    bool stalled = false;
    bool aborted = false;
    unsigned generation = 0;
};

// Checks for an abort, then for a stall, then publishes the fraction. The stall clock restarts
// whenever the received byte count changes: with a limit of 30 seconds and the last change at
// second 10, a call at second 40 with the same count stops the download.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* watch = static_cast<Watch*>(user);
    if (watch->abort->load() || abortGeneration.load() != watch->generation) {
        watch->aborted = true;
        return 1;
    }
    const auto clockNow = std::chrono::steady_clock::now();
    if (now != watch->lastBytes) {
        watch->lastBytes = now;
        watch->lastChange = clockNow;
    } else if (std::chrono::duration<double>(clockNow - watch->lastChange).count() >= watch->stallSeconds) {
        watch->stalled = true;
        return 1;
    }
    // The total is 0 while the size is unknown; progress then keeps its value and no division by
    // zero occurs. 25 of 100 bytes stores 0.25.
    if (total > 0) {
        const double fraction = static_cast<double>(now) / static_cast<double>(total);
        watch->progress->store(static_cast<float>(fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction)));
    }
    return 0;
}

}  // namespace

// Only a difference in the counter matters, not its size. Transfers begun afterwards record the
// new value and run normally.
void Http::AbortAll() { ++abortGeneration; }

bool Http::IsLoopbackHost(std::string_view host) {
    // An exact comparison of the text. The IPv6 address is listed in both forms because libcurl
    // returns a host from a URL with its brackets.
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

void Http::SetLoopbackHttpAllowed(bool allowed) { loopbackHttpAllowed = allowed; }

bool Http::IsAllowed(std::string_view url, std::string* why) {
    UrlParts parts;
    if (!ParseUrl(url, parts, why)) return false;
    if (parts.scheme == "https") return true;
    if (parts.scheme == "http" && loopbackHttpAllowed && IsLoopbackHost(parts.host)) return true;
    if (why) *why = "only https addresses are requested";
    return false;
}

HttpResponse Http::Perform(const HttpRequest& request) {
    HttpResponse response;
    std::string why;
    if (!IsAllowed(request.url, &why)) {
        response.error = "request refused: " + why;
        return response;
    }
    UrlParts parts;
    // The address has just passed the same parser in IsAllowed; this second pass is only for the
    // scheme and host that SetCommon needs.
    ParseUrl(request.url, parts, nullptr);
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "couldn't start a request";
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommon(curl, parts, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so request.body must stay unchanged until the transfer
        // ends. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_slist* headers = nullptr;
    // No "Expect: 100-continue" wait before larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.timeoutSeconds > 0.0) {
        // The extra millisecond keeps a tiny limit from being cut to 0, which libcurl does not
        // take as an immediate timeout. 4 seconds becomes 4001 ms.
        const long ms = static_cast<long>(request.timeoutSeconds * 1000.0) + 1;
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    BodySink sink{&response.body};
    sink.generation = abortGeneration.load();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // libcurl calls the progress function only when this option is 0; without it AbortAll could
    // not reach the request.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnRequestProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);

    const CURLcode code = curl_easy_perform(curl);
    // Success here means that an answer came, whatever its status: a 404 gives status 404 and an
    // empty error.
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        // The stops made by the callbacks come first, since libcurl's own text would only say that
        // a callback failed.
        response.error = sink.tooLarge  ? "the answer was too large"
                         : sink.aborted ? "the request was stopped"
                                        : ErrorText(code, errorBuffer);
        // A partly received body is not handed out.
        response.body.clear();
    }
    // libcurl uses the header list during the transfer without copying it, so it is freed only
    // afterwards.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

Task<HttpResponse> Http::Send(HttpRequest request) {
    // Read on the calling thread, not in the worker, so that a request still waiting for a worker
    // when AbortAll comes is stopped before it starts.
    const unsigned generation = abortGeneration.load();
    return Tasks::Run([request = std::move(request), generation] {
        if (abortGeneration.load() != generation) {
            HttpResponse stopped;
            stopped.error = "the request was stopped";
            return stopped;
        }
        return Perform(request);
    });
}

HttpDownload Http::Download(std::string url, std::string path, double stallSeconds) {
    HttpDownload handle;
    // The task holds its own reference, so the progress and abort values stay valid for the worker
    // even if every handle is dropped.
    auto state = std::make_shared<HttpDownload::State>();
    handle.state_ = state;
    const unsigned generation = abortGeneration.load();
    handle.task_ = Tasks::Run([url = std::move(url), path = std::move(path), stallSeconds, state, generation] {
        DownloadResult result;
        std::error_code ignored;
        // The old file goes first, so even a refused address leaves no earlier download that could
        // pass for the new one.
        std::filesystem::remove(path, ignored);
        std::string why;
        if (!IsAllowed(url, &why)) {
            result.error = "request refused: " + why;
            return result;
        }
        UrlParts parts;
        ParseUrl(url, parts, nullptr);
        FileSink sink;
        sink.file = std::fopen(path.c_str(), "wb");
        if (!sink.file) {
            result.error = "couldn't write the file";
            return result;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            std::fclose(sink.file);
            std::filesystem::remove(path, ignored);
            result.error = "couldn't start a request";
            return result;
        }
        char errorBuffer[CURL_ERROR_SIZE] = {};
        SetCommon(curl, parts, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        Watch watch;
        // Taken when Download was called, so an AbortAll made while the task was waiting also
        // stops it, at the first progress call.
        watch.generation = generation;
        watch.progress = &state->progress;
        watch.abort = &state->abort;
        watch.stallSeconds = stallSeconds > 0.0 ? stallSeconds : 30.0;
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
        // Connecting gets the same limit as a stall: 30 seconds gives 30001 ms.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(watch.stallSeconds * 1000.0) + 1);

        const CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        // fclose writes out what is still buffered, so its failure can mean lost bytes. It also
        // has to come before the removal below, as Windows does not normally delete an open file.
        const bool closed = std::fclose(sink.file) == 0;
        result.bytes = sink.bytes;
        // An abort or a stall also makes code an error, so both are tested before it.
        if (watch.aborted) {
            result.error = "the download was stopped";
        } else if (watch.stalled) {
            result.error = "the download stalled";
        } else if (code != CURLE_OK) {
            result.error = ErrorText(code, errorBuffer);
        } else if (!closed) {
            result.error = "couldn't write the file";
        }
        curl_easy_cleanup(curl);
        // An error page is written to the file like any other body, so a 404 must remove it too.
        if (!result.Ok()) std::filesystem::remove(path, ignored);
        return result;
    });
    return handle;
}

}  // namespace qv
