#pragma once
// HTTP requests and downloads on libcurl, run on the task pool and polled
// from the main thread (Wait::Done(task) in a routine).
//
//   Task<HttpResponse> t = Http::Send({.url = "https://host/play/version.json", .timeoutSeconds = 4});
//   co_await Wait::Done(t);
//   if (t.Result().Ok()) ...
//
// Only https is spoken, with the peer's certificate and name verified.
// Plain http is refused, except to a loopback host while a test allows it
// (SetLoopbackHttpAllowed). Redirects are not followed. An answer body
// larger than MaxBodyBytes fails the request, so a broken server cannot
// fill the memory.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tasks.h"

namespace qv {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The whole request, connecting included; 0 or less: no limit.
    double timeoutSeconds = 30.0;
};

struct HttpResponse {
    long status = 0;     // 0 when no answer came
    std::string body;
    std::string error;   // why no answer came; empty when one did
    bool Answered() const { return error.empty(); }
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct DownloadResult {
    long status = 0;
    long long bytes = 0;  // written to the file
    std::string error;    // transfer failure, stall or abort; empty otherwise
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// A download in progress: its fraction done and a way to stop it. Copies
// share the one download.
class HttpDownload {
public:
    HttpDownload() = default;
    // 0 to 1; 0 while the total size is unknown.
    float Progress() const { return state_ ? state_->progress.load() : 0.0f; }
    bool IsDone() const { return task_.IsDone(); }
    const Task<DownloadResult>& Result() const { return task_; }
    // Stops the transfer soon; the file is removed.
    void Abort() const {
        if (state_) state_->abort = true;
    }

private:
    friend class Http;
    struct State {
        std::atomic<float> progress{0.0f};
        std::atomic<bool> abort{false};
    };
    std::shared_ptr<State> state_;
    Task<DownloadResult> task_;
};

class Http {
public:
    static constexpr long long MaxBodyBytes = 8LL << 20;

    // On a worker thread; the task never fails: errors come in the response.
    static Task<HttpResponse> Send(HttpRequest request);
    // The same request, blocking the calling thread (any thread but the main one).
    static HttpResponse Perform(const HttpRequest& request);

    // GET url straight into the file at path (replaced). No overall time
    // limit, but no byte for stallSeconds fails it. The file is kept only
    // for a complete 2xx answer; otherwise (error, stall, abort, other
    // status) it is removed.
    static HttpDownload Download(std::string url, std::string path, double stallSeconds = 30.0);

    // Stops every request and download under way (the app is quitting), so
    // no worker waits out a stalled server; later requests go as usual.
    static void AbortAll();

    // Whether a request to url would be made; why not otherwise.
    static bool IsAllowed(std::string_view url, std::string* why = nullptr);
    static bool IsLoopbackHost(std::string_view host);
    // Test set-up only: allows plain http to 127.0.0.1, ::1 and localhost.
    static void SetLoopbackHttpAllowed(bool allowed);
};

}  // namespace qv
