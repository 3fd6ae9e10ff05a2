#pragma once
// Loopback servers for the online tests, each on a free port of 127.0.0.1,
// serving on threads of their own until the test ends:
//   FakeBackend  the game back-end's protocol (device sign-in, refresh,
//                remote calls) with tokens it makes itself;
//   FakeWebHost  the version manifest and APK files of the self-update.
// A test sets their answers and reads back what they were asked.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/engine_rig.h"

namespace qv::test {

// base64url without padding, written out here so the tokens do not come
// from the code under test.
inline std::string Base64Url(const std::string& in) {
    // The URL-safe alphabet ends in - and _ where plain base64 has + and /.
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes. An empty input skips the loop and both tails.
    for (; i + 2 < in.size(); i += 3) {
        // The casts keep bytes above 127 from turning negative and smearing ones over the other
        // bits.
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += abc[v >> 6 & 63];
        out += abc[v & 63];
    }
    // One byte left gives two characters, as "M" gives "TQ"; two left give three, as "Ma" gives
    // "TWE". The missing low bits count as zero, and no = is added.
    if (i + 1 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16;
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
    } else if (i + 2 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += abc[v >> 6 & 63];
    }
    return out;
}

// Frames with a short real pause between them, so that loopback answers
// arrive within a few frames of virtual time; false when done() did not hold
// within realSeconds.
inline bool Settle(EngineRig& rig, const std::function<bool()>& done, double realSeconds = 5.0) {
    // The limit is real time on a steady clock, because the rig's own time advances only by its
    // steps.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < until) {
        // Steps before it asks, so done() sees the results of a fresh frame. With a limit of zero
        // or less it is not asked at all.
        rig.Step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// An unsigned JWT with the claims the client reads.
inline std::string MakeJwt(const std::string& uid, double exp, int serial = 0) {
    // The serial goes in as a claim so that two tokens for the same user and expiry still differ;
    // the back-end looks tokens up by their full text.
    nlohmann::json claims = {{"uid", uid}, {"exp", exp}, {"n", serial}};
    return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." + Base64Url(claims.dump()) + ".c2ln";
}

// Shared by both servers: a port, a thread, and a way to end stalled answers.
class LoopbackServer {
public:
    LoopbackServer() = default;
    // The serving thread holds a pointer to this object, so it must not be copied.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    virtual ~LoopbackServer() { Stop(); }

    // Picked by the system when Listen binds; 0 before that.
    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1"; }

    // Stalled answers are released first, since the join would otherwise wait for them until their
    // ten seconds ran out. A second call does nothing more, because the thread is no longer
    // joinable; the derived and the base destructor both rely on that.
    void Stop() {
        {
            // Changing the flag under the lock means that a waiter cannot miss it between testing
            // the flag and going to sleep.
            std::lock_guard lock(stallMutex_);
            released_ = true;
        }
        stallWake_.notify_all();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

protected:
    void Listen() {
        // Binding happens on the caller's thread, so the port is known before the serving thread
        // starts. Listen returns only once the server runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Holds an answer back until the server stops (at most 10 s).
    void StallHere() {
        std::unique_lock lock(stallMutex_);
        // The flag is tested before waiting, so a stall that begins after Stop has set it returns
        // at once.
        stallWake_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }

    httplib::Server server_;
    // Not recursive: code that runs with it held must not lock it again.
    std::mutex mutex_;

private:
    int port_ = 0;
    std::thread thread_;
    std::mutex stallMutex_;
    std::condition_variable stallWake_;
    bool released_ = false;
};

class FakeBackend : public LoopbackServer {
public:
    // BasicOk compares with a literal encoded from this key and a colon, so a change here needs a
    // new literal there.
    static constexpr const char* ServerKey = "quillaven-0123456789abcdef";

    struct Call {
        std::string path;           // without the query
        std::string query;          // "create=true"
        std::string authorization;  // the header as sent
        std::string body;
    };

    // Answers (read under the lock).
    int authStatus = 200;
    int refreshStatus = 200;
    std::map<std::string, int> rpcStatus;  // by procedure id; missing: 200
    // By procedure id: how many more calls are refused with 401 whatever
    // their token (as after a key rotation or a revoked session).
    std::map<std::string, int> refuseTokens;
    bool stallAll = false;
    std::set<std::string> stallPaths;  // paths that get no answer
    bool garbageAll = false;  // 200 with a body that is not JSON
    // The default of 0 lies in 1970, so granted tokens are already expired until a test sets a
    // later time.
    double tokenExp = 0.0;     // absolute Unix seconds of the tokens it grants
    double refreshExp = 0.0;
    int rpcDelayMs = 0;

    FakeBackend() {
        server_.Post("/v2/account/authenticate/device", [this](const httplib::Request& q, httplib::Response& r) {
            Handle(q, r, [&](const nlohmann::json& body) {
                if (!BasicOk(q)) return Error(r, 401, "Server key invalid");
                if (authStatus != 200) return Error(r, authStatus, "Sign-in refused");
                if (!body.is_object() || !body.contains("id") || !body["id"].is_string()) return Error(r, 400, "no id");
                const std::string id = body["id"];
                const bool created = !users.count(id);
                if (created) users[id] = "user-" + std::to_string(users.size() + 1);
                Grant(r, users[id], created);
            });
        });
        server_.Post("/v2/account/session/refresh", [this](const httplib::Request& q, httplib::Response& r) {
            Handle(q, r, [&](const nlohmann::json& body) {
                if (!BasicOk(q)) return Error(r, 401, "Server key invalid");
                if (refreshStatus != 200) return Error(r, refreshStatus, "Refresh token invalid");
                if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) return Error(r, 400, "no token");
                const auto it = refreshOwner.find(body["token"].get<std::string>());
                if (it == refreshOwner.end()) return Error(r, 401, "Refresh token invalid");
                Grant(r, it->second, false);
            });
        });
        server_.Post(R"(/v2/rpc/(\w+))", [this](const httplib::Request& q, httplib::Response& r) {
            if (rpcDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(rpcDelayMs));
            Handle(q, r, [&](const nlohmann::json& body) {
                const std::string id = q.matches[1];
                const std::string auth = q.get_header_value("Authorization");
                if (!auth.starts_with("Bearer ") || !tokenOwner.count(auth.substr(7))) return Error(r, 401, "Auth token invalid");
                if (refuseTokens[id] > 0) {
                    --refuseTokens[id];
                    return Error(r, 401, "Auth token invalid");
                }
                if (!body.is_string()) return Error(r, 400, "payload is not a string");
                if (rpcStatus.count(id) && rpcStatus[id] != 200) return Error(r, rpcStatus[id], "procedure failed");
                payloads[id].push_back(body.get<std::string>());
                const std::string answer = id == "healthcheck" ? R"({"healthy":true})" : R"({"saved":true})";
                r.set_content(nlohmann::json{{"id", id}, {"payload", answer}}.dump(), "application/json");
            });
        });
        Listen();
    }

    // Joins the serving thread while the maps and logs still exist; the base destructor would run
    // after they are gone.
    ~FakeBackend() override { Stop(); }

    // Granted by the test itself, as if from an earlier run.
    std::pair<std::string, std::string> GrantTokens(const std::string& uid, double exp, double refreshAt) {
        std::lock_guard lock(mutex_);
        const std::string token = MakeJwt(uid, exp, ++serial);
        const std::string refresh = MakeJwt(uid, refreshAt, ++serial);
        // Entering the pair in the owner maps is what makes the handlers accept it. The user is
        // not added to users, so a later device sign-in still creates its own.
        tokenOwner[token] = uid;
        refreshOwner[refresh] = uid;
        return {token, refresh};
    }

    // Returns a copy, which stays valid while the server threads keep adding calls.
    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls;
    }
    int Count(const std::string& path) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Call& c : calls) n += c.path == path;
        return n;
    }
    std::vector<std::string> Payloads(const std::string& id) {
        std::lock_guard lock(mutex_);
        // An id that was never called gives an empty list.
        return payloads[id];
    }
    template <class F>
    void Set(F change) {
        // Changes made in one call appear together to a handler that holds the lock. The callback
        // must use the fields directly: Calls, Count and Payloads would lock the same mutex again.
        std::lock_guard lock(mutex_);
        change(*this);
    }

    std::map<std::string, std::string> users;  // device id -> user id

private:
    template <class F>
    void Handle(const httplib::Request& q, httplib::Response& r, F answer) {
        bool stall = false;
        {
            std::lock_guard lock(mutex_);
            std::string query;
            for (const auto& [k, v] : q.params) query += (query.empty() ? "" : "&") + k + "=" + v;
            calls.push_back({q.path, query, q.get_header_value("Authorization"), q.body});
            stall = stallAll || stallPaths.count(q.path) > 0;
            if (!stall && garbageAll) {
                r.set_content("<html>teapot</html>", "text/html");
                return;
            }
        }
        if (stall) {
            StallHere();
            r.status = 503;
            return;
        }
        std::lock_guard lock(mutex_);
        answer(nlohmann::json::parse(q.body, nullptr, false));
    }
    bool BasicOk(const httplib::Request& q) const {
        // base64 of "quillaven-0123456789abcdef:" (Python: base64.b64encode).
        return q.get_header_value("Authorization") == "Basic cXVpbGxhdmVuLTAxMjM0NTY3ODlhYmNkZWY6";
    }
    static void Error(httplib::Response& r, int status, const std::string& message) {
        r.status = status;
        r.set_content(nlohmann::json{{"message", message}}.dump(), "application/json");
    }
    void Grant(httplib::Response& r, const std::string& uid, bool created) {
        const std::string token = MakeJwt(uid, tokenExp, ++serial);
        const std::string refresh = MakeJwt(uid, refreshExp, ++serial);
        tokenOwner[token] = uid;
        refreshOwner[refresh] = uid;
        r.set_content(nlohmann::json{{"token", token}, {"refresh_token", refresh}, {"created", created}}.dump(), "application/json");
    }

    std::vector<Call> calls;
    std::map<std::string, std::vector<std::string>> payloads;
    std::map<std::string, std::string> tokenOwner, refreshOwner;
    int serial = 0;
};

class FakeWebHost : public LoopbackServer {
public:
    // Answers (read under the lock).
    int manifestStatus = 200;
    std::string manifestBody = R"({"versionCode":6,"version":"1.5","notes":"Faster ships.","url":""})";
    std::map<std::string, long long> files;  // path -> size of a file of 'Q's
    std::set<std::string> stalling;           // paths that send 1,000 bytes and then nothing
    int fileStatus = 200;
    bool manifestStall = false;  // the manifest request gets no answer

    FakeWebHost() {
        server_.Get("/play/version.json", [this](const httplib::Request& q, httplib::Response& r) {
            bool stall = false;
            {
                std::lock_guard lock(mutex_);
                // Logged with the value of t, which is empty when the client sent none.
                requests.push_back(q.path + "?t=" + q.get_param_value("t"));
                stall = manifestStall;
            }
            // Waits without the lock. Once Stop releases it, the handler goes on and fills in the
            // manifest as usual.
            if (stall) StallHere();
            std::lock_guard lock(mutex_);
            r.status = manifestStatus;
            r.set_content(manifestBody, "application/json");
        });
        server_.Get(R"(/play/([\w.-]+\.apk))", [this](const httplib::Request& q, httplib::Response& r) {
            // -1 marks a path that is not in files, so that a file of size 0 can still be served.
            long long size = -1;
            bool stall = false;
            {
                std::lock_guard lock(mutex_);
                requests.push_back(q.path);
                if (files.count(q.path)) size = files[q.path];
                stall = stalling.count(q.path) > 0;
                r.status = fileStatus;
            }
            if (stall) {
                // Announces 2,000,000 bytes but sends 1,000, so the client sees a download that
                // began and then hangs. The size in files is not used here, so a stalling path
                // need not be listed there.
                r.set_content_provider(2000000, "application/octet-stream",
                                       [this](size_t offset, size_t, httplib::DataSink& sink) {
                                           if (offset == 0) {
                                               const std::string chunk(1000, 'Q');
                                               sink.write(chunk.data(), chunk.size());
                                               return true;
                                           }
                                           StallHere();
                                           // Ends the transfer short of the announced length, so
                                           // the client cannot take it for a complete file.
                                           return false;
                                       });
                return;
            }
            if (size < 0) {
                // Replaces fileStatus, which therefore applies to known files and stalling paths.
                r.status = 404;
                return;
            }
            r.set_content(std::string(static_cast<size_t>(size), 'Q'), "application/octet-stream");
        });
        Listen();
    }
    // Stops the handlers before the settings and the request log are destroyed.
    ~FakeWebHost() override { Stop(); }

    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests;
    }
    template <class F>
    void Set(F change) {
        std::lock_guard lock(mutex_);
        change(*this);
    }

private:
    std::vector<std::string> requests;
};

}  // namespace qv::test
