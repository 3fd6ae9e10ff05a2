// Requests and downloads: which addresses are asked at all, answers too
// large for memory, and downloads that leave no file behind on failure.
#include "platform/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>


namespace qv {
namespace {

// Fills in nothing but the address, so the other request settings keep the defaults of
// HttpRequest. A test that needs another one, such as the timeout of the stalled request, sets it
// afterwards.
HttpRequest Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

struct AllowedCase {
    const char* url;
    bool loopbackAllowed;
    bool allowed;
};

TEST(Http, OnlyHttpsIsAskedAndPlainHttpOnlyToLoopbackInTests) {
    const AllowedCase cases[] = {
        {"https://games.example.org/v2/rpc/x", false, true},
        {"http://games.example.org/v2/rpc/x", false, false},
        {"http://games.example.org/v2/rpc/x", true, false},
        {"http://127.0.0.1:8080/x", false, false},
        {"http://127.0.0.1:8080/x", true, true},
        {"http://localhost/x", true, true},
        {"http://[::1]:80/x", true, true},
        {"http://127.0.0.1.example.org/x", true, false},
        {"ftp://games.example.org/x", true, false},
        {"file:///etc/passwd", true, false},
        {"https://user:pw@games.example.org/x", false, false},
        {"https://games.example.org/a b", false, false},
        {"https://games.example.org/a\nb", false, false},
        {"not a url", false, false},
    };
    for (const AllowedCase& c : cases) {
        // The switch is static state, so it is set anew for each row and does not leak from the
        // row before.
        Http::SetLoopbackHttpAllowed(c.loopbackAllowed);
        std::string why;
        EXPECT_EQ(Http::IsAllowed(c.url, &why), c.allowed) << c.url;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
    // The request below relies on this reset. With the switch still on, the loopback address would
    // be accepted and the error would come from the connection instead of the refusal.
    Http::SetLoopbackHttpAllowed(false);
    // A refused address is never sent; the answer says why.
    const HttpResponse r = Http::Perform(Get("http://127.0.0.1:1/x"));
    EXPECT_FALSE(r.Answered());
    EXPECT_TRUE(r.error.starts_with("request refused")) << r.error;
}

// Runs a real HTTP server on a second thread for the length of one test. The tests reach it
// through Url(), and those that download share one target path.
class HttpLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server speaks plain http, so without this the requests would be refused before
        // reaching it.
        Http::SetLoopbackHttpAllowed(true);
        // One byte over the limit is the smallest body that has to fail.
        server.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(static_cast<size_t>(Http::MaxBodyBytes) + 1, 'x'), "text/plain");
        });
        server.Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("fine", "text/plain"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("not here", "text/plain");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
        // The system picks a free port, and binding before the thread starts means port is already
        // set when Url() reads it. The wait further down keeps requests, and the stop in TearDown,
        // from coming before the server runs.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The process id keeps test processes that run side by side from sharing a file.
        path = (std::filesystem::path(::testing::TempDir()) / ("qv-http-" + std::to_string(::getpid()))).string();
    }
    void TearDown() override {
        // Stopping comes first because join waits until listen_after_bind returns.
        server.stop();
        thread.join();
        // Removing a file that does not exist is no error, so tests that end without one pass
        // through here too.
        std::filesystem::remove(path);
        Http::SetLoopbackHttpAllowed(false);
    }
    std::string Url(const char* route) const { return "http://127.0.0.1:" + std::to_string(port) + route; }
    // Polls without a deadline of its own, so a download that never finishes hangs the test.
    DownloadResult Await(const HttpDownload& d) {
        while (!d.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return d.Result().Result();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string path;
};

TEST_F(HttpLoopbackTest, AnswersComeWithTheirStatusAndRedirectsAreNotFollowed) {
    const HttpResponse ok = Http::Perform(Get(Url("/ok")));
    EXPECT_TRUE(ok.Ok());
    EXPECT_EQ(ok.body, "fine");
    const HttpResponse missing = Http::Perform(Get(Url("/missing")));
    EXPECT_TRUE(missing.Answered());
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.status, 404);
    // A client that followed the redirect would report 200 and the body "fine" from /ok.
    const HttpResponse redirect = Http::Perform(Get(Url("/redirect")));
    EXPECT_EQ(redirect.status, 302);
    EXPECT_NE(redirect.body, "fine");
}

TEST_F(HttpLoopbackTest, AnAnswerTooLargeForMemoryFails) {
    const HttpResponse r = Http::Perform(Get(Url("/big")));
    EXPECT_FALSE(r.Answered());
    EXPECT_EQ(r.error, "the answer was too large");
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpLoopbackTest, ADownloadKeepsOnlyACompleteSuccessfulAnswer) {
    DownloadResult r = Await(Http::Download(Url("/ok"), path));
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.bytes, 4);
    EXPECT_EQ(std::filesystem::file_size(path), 4u);

    // The file of the successful download still lies at this path, so the check below also shows
    // that a failed download leaves no older file there.
    r = Await(Http::Download(Url("/missing"), path));
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(std::filesystem::exists(path)) << "an error page is no download";

    // The path is empty by now, so this shows that a failed connection creates no file.
    r = Await(Http::Download("http://127.0.0.1:1/nothing-listens", path, 0.5));
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HttpLoopbackTest, AbortAllStopsAStalledRequestAndLaterOnesGo) {
    // Outlives the test body: the handler may still be looking at it.
    static std::atomic<bool> release;
    // A static keeps its value, so a repeated run in the same process would otherwise start with
    // the handler already released.
    release = false;
    server.Get("/stall", [](const httplib::Request&, httplib::Response& r) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        r.set_content("late", "text/plain");
    });
    HttpRequest slow = Get(Url("/stall"));
    // Far longer than the pause below, so the request ends by the abort and not by its own
    // timeout.
    slow.timeoutSeconds = 20.0;
    const Task<HttpResponse> task = Http::Send(slow);
    // Gives the request time to get under way, so that AbortAll has something to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Http::AbortAll();
    while (!task.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set after the task has ended, which shows that the client did not wait for the answer. It
    // has to come before TearDown, which could otherwise wait for a handler that never returns.
    release = true;
    EXPECT_EQ(task.Result().error, "the request was stopped");
    // An abort must not stick: a request made after it goes through as usual.
    EXPECT_TRUE(Http::Perform(Get(Url("/ok"))).Ok());
}

TEST_F(HttpLoopbackTest, AnAbortedDownloadRemovesItsFile) {
    server.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
        // A thousand chunks of 1000 bytes, 5 ms apart, take at least five seconds. The abort after
        // 50 ms therefore falls in the middle of the transfer.
        r.set_content_provider(1000000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            const std::string chunk(1000, 'z');
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sink.write(chunk.data(), chunk.size());
            return offset < 1000000;
        });
    });
    const HttpDownload d = Http::Download(Url("/slow"), path);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    d.Abort();
    const DownloadResult r = Await(d);
    EXPECT_EQ(r.error, "the download was stopped");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace qv
