/*
 * Tests HttpClient against a small HTTP server that runs on the loopback interface inside the test
 * process. Asynchronous requests finish on a worker, but their results reach the handle and the
 * callback when the main-thread queue is drained, so the tests pump that queue themselves. The
 * server records what it received under a mutex and raises an atomic flag that tests poll to learn
 * that a request has arrived. The remaining tests cover the URL policy, URL building, cancelling
 * and shutdown, and what may appear in the log.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "TestSupport.h"
#include "engine/core/MainThread.h"
#include "engine/platform/HttpClient.h"

namespace engine {
namespace {

using test::CapturedLog;
using namespace std::chrono_literals;

// Sent as a header value. The logging test later searches the whole log for a piece of it.
constexpr const char* SECRET_TOKEN = "Bearer eyJhbGciOiJIUzI1NiJ9.c2VjcmV0.dG9rZW4";

// A loopback server on its own thread, with the routes the tests use.
class LoopbackServer {
public:
    LoopbackServer() {
        server.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Handlers run on the server's threads while the test thread reads these fields,
                // so both sides take the mutex.
                std::lock_guard lock(mutex);
                lastTarget = req.target;
                lastAuthorization = req.get_header_value("Authorization");
                lastParams.clear();
                for (const auto& [k, v] : req.params) lastParams.emplace_back(k, v);
            }
            // Raised after the fields are stored, so a test that sees the flag finds them filled
            // in.
            handled = true;
            res.set_content("hello body", "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server trouble", "text/plain");
        });
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Raised before the wait, so a test can tell that the request is in flight while its
            // answer is still held back.
            handled = true;
            std::unique_lock lock(mutex);
            // Waiting gives up the mutex, so the destructor can take it to set the flag. The 20
            // seconds bound the wait if nobody releases it.
            released.wait_for(lock, 20s, [this] { return release; });
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
            std::size_t total = std::stoul(req.get_param_value("bytes"));
            // Sent in chunks without a length announced up front, so the client can notice an
            // oversized body only while it reads.
            res.set_chunked_content_provider("application/octet-stream",
                                             [total](std::size_t offset, httplib::DataSink& sink) {
                                                 // The offset is the number of bytes already sent.
                                                 // For 50000 bytes the provider sends three chunks of
                                                 // 16384, which makes 49152, then one of 848, and at
                                                 // 50000 it signals the end.
                                                 if (offset >= total) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string chunk(std::min<std::size_t>(16384, total - offset), 'x');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Points to plain http on this same server, a target the client would accept if it were
        // asked for directly.
        server.Get("/redirect",
                   [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(Url("/ok")); });
        server.set_keep_alive_max_count(1);  // close after each answer so stop() need not wait for idle peers
        // The system picks a free port. Binding before the thread starts means the port is known
        // as soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    // Order matters: waiting handlers are released first, then the server is stopped, then its
    // thread is joined. Without the release, stopping could wait for a held-back answer until its
    // 20 seconds are over. The join comes before the members that the thread uses are destroyed.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // Atomic because the tests poll it without taking the mutex.
    std::atomic<bool> handled{false};
    std::string lastTarget;
    std::string lastAuthorization;
    std::vector<std::pair<std::string, std::string>> lastParams;
};

// Drains the main-thread queue until the handle is done (the worker needs real time to finish).
void DrainUntilDone(const HttpClient::Handle& handle) {
    // Bounds the wait to about 10 seconds, 2000 rounds with 5 ms of sleep, so a lost answer fails
    // the test instead of hanging it.
    for (int i = 0; i < 2000 && !handle.IsDone(); ++i) {
        // Sleeping alone would not be enough: the handle becomes done through work that runs in
        // this drain.
        MainThread::Drain();
        if (!handle.IsDone()) std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(handle.IsDone());
}

// Runs one asynchronous request to its end. It drains the queue on the calling thread, so other
// main-thread work that is pending runs here too.
HttpClient::Result GetAndWait(const std::string& url, HttpClient::Options options = HttpClient::Options()) {
    HttpClient::Handle handle = HttpClient::Get(url, std::move(options));
    DrainUntilDone(handle);
    return handle.GetResult();
}

// Finds a port that refuses connections. Port 0 from the zeroed address makes the system choose a
// free one, getsockname tells which, and closing the socket gives it up again. The port is stored
// in network byte order, hence the conversion.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // nothing listens there now
    return ntohs(addr.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    // The queue is shared by the whole process, so work left over from another test is thrown away
    // first.
    void SetUp() override { MainThread::Clear(); }
    void TearDown() override {
        // Comes before clearing the queue, so that a request still running cannot add its result
        // to the emptied queue.
        HttpClient::Shutdown();
        MainThread::Clear();
    }
};

TEST_F(HttpClientTest, OkAnswerCarriesBodyHeaderAndEncodedQuery) {
    LoopbackServer server;
    // The last value mixes characters that have a meaning in a query with a two-byte UTF-8 letter.
    // Left as they are, "&", "=" and "#" would split or cut off the value.
    const HttpClient::Query query = {{"request_id", "123456789"}, {"device_idfa", ""}, {"device_id", "a b&c=d/é+?#"}};
    const std::string url = HttpClient::BuildUrl(server.Url(""), "/ok", query);

    HttpClient::Options options;
    options.headers = {{"Authorization", SECRET_TOKEN}};
    HttpClient::Result r = GetAndWait(url, options);

    EXPECT_FALSE(r.networkError) << r.error;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, "hello body");
    EXPECT_EQ(r.error, "");
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.lastAuthorization, SECRET_TOKEN);
    // Checks the raw target, where a space must be %20, not "+", and é becomes %C3%A9.
    EXPECT_EQ(server.lastTarget, "/ok?request_id=123456789&device_idfa=&device_id=a%20b%26c%3Dd%2F%C3%A9%2B%3F%23");
    using Params = std::multiset<std::pair<std::string, std::string>>;
    // The server keeps parameters sorted by name, not in the order sent, so the two sides are
    // compared without regard to order.
    EXPECT_EQ(Params(server.lastParams.begin(), server.lastParams.end()), Params(query.begin(), query.end()));
}

TEST_F(HttpClientTest, OutcomesOfFailingRequests) {
    LoopbackServer server;
    struct Case {
        const char* name;
        std::string url;
        HttpClient::Options options;
        // Separates a request that got no usable answer from one the server answered with an error
        // status: the 500 case keeps its status and body and is not a network error.
        bool networkError;
        long status;
        std::string body;
        std::string errorContains;
    };
    HttpClient::Options shortTimeout;
    // Far below the 20 seconds for which the server holds the answer back, so the client's own
    // limit ends the request.
    shortTimeout.timeoutSeconds = 0.3;
    HttpClient::Options smallCap;
    smallCap.maxBodyBytes = 100000;
    HttpClient::Options exactCap;
    exactCap.maxBodyBytes = 50000;
    const Case cases[] = {
        {"server error is an answer", server.Url("/fail"), {}, false, 500, "server trouble", ""},
        {"timeout", server.Url("/hang"), shortTimeout, true, 0, "", "timed out"},
        {"chunked body over the cap", server.Url("/big?bytes=1000000"), smallCap, true, 0, "", "larger than 100000"},
        {"body exactly at the cap", server.Url("/big?bytes=50000"), exactCap, false, 200, std::string(50000, 'x'), ""},
        {"closed port", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", {}, true, 0, "", ""},
        {"redirect may not downgrade to http", server.Url("/redirect"), {}, true, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient::Result r = GetAndWait(c.url, c.options);
        EXPECT_EQ(r.networkError, c.networkError) << r.error;
        EXPECT_EQ(r.statusCode, c.status);
        // For failed requests this also demands that no partial body is handed out, such as the
        // part of the 1000000 bytes read before the cap of 100000 was hit.
        EXPECT_EQ(r.body, c.body);
        if (c.networkError) {
            EXPECT_FALSE(r.error.empty());
        }
        EXPECT_NE(r.error.find(c.errorContains), std::string::npos) << r.error;
    }
}

TEST_F(HttpClientTest, DisallowedUrlsAreRefusedBeforeConnecting) {
    // Several hosts merely begin like a loopback name or address and go on as another domain, so a
    // check by prefix would let them through.
    for (const char* url : {"http://example.invalid/mobile/info", "http://127.0.0.1.example.invalid/",
                            "http://localhost.example.invalid/", "http://128.0.0.1/", "ftp://127.0.0.1/",
                            "file:///etc/passwd", "not a url", "/mobile/info", ""}) {
        SCOPED_TRACE(url);
        HttpClient::Result r = GetAndWait(url);
        EXPECT_TRUE(r.networkError);
        // The fixed prefix shows that the policy turned the URL down; a failed name lookup or
        // connection would be a network error as well.
        EXPECT_EQ(r.error.rfind("request refused", 0), 0u) << r.error;
        // The blocking call must apply the same policy as the asynchronous one.
        HttpClient::Result blocking = HttpClient::GetBlocking(url, {}, 3);
        EXPECT_TRUE(blocking.networkError);
        EXPECT_EQ(blocking.error.rfind("request refused", 0), 0u) << blocking.error;
    }
}

TEST_F(HttpClientTest, UrlPolicy) {
    // Plain http is for loopback hosts, which include the entire 127 block and the IPv6 form,
    // while https may go to other hosts. Scheme and host match in any letter case, and line breaks
    // are refused because they could start a new header line.
    const std::pair<const char*, bool> cases[] = {
        {"https://config.example.com/mobile/configs/299/1.0", true},
        {"HTTPS://config.example.com", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.200.3.4/", true},
        {"http://localhost:9000/", true},
        {"http://LocalHost/", true},
        {"http://[::1]:9000/", true},
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://localhost.evil.example/", false},
        {"ws://127.0.0.1/", false},
        {"https://", false},
        {"https://host/\r\nX-Injected: 1", false},
    };
    for (const auto& [url, allowed] : cases) {
        std::string reason;
        EXPECT_EQ(HttpClient::IsAllowedUrl(url, &reason), allowed) << url << " " << reason;
        // The reason is filled in exactly when the URL is refused, so callers may show it without
        // a further check.
        EXPECT_EQ(reason.empty(), allowed) << url;
    }
}

TEST_F(HttpClientTest, CallbackRunsOnTheMainThreadOnlyDuringDrain) {
    LoopbackServer server;
    // True only while this test is inside Drain, which lets the callback tell whether it was
    // called from there.
    bool draining = false;
    int calls = 0;
    std::thread::id callbackThread;
    HttpClient::Handle handle = HttpClient::Get(server.Url("/ok"), [&](const HttpClient::Result& r) {
        ++calls;
        EXPECT_TRUE(draining);
        EXPECT_EQ(r.statusCode, 200);
        callbackThread = std::this_thread::get_id();
    });
    while (!server.handled) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);  // let the worker finish; without a drain nothing is delivered
    // The server has handled the request by now, yet the handle must not change behind the main
    // thread's back.
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(calls, 0);

    for (int i = 0; i < 2000 && !handle.IsDone(); ++i) {
        draining = true;
        MainThread::Drain();
        draining = false;
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // A finished request must not be delivered a second time.
    MainThread::Drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, ShutdownAndCancelDropCallbacks) {
    LoopbackServer server;
    int calls = 0;
    auto count = [&calls](const HttpClient::Result&) { ++calls; };
    // The three requests cover one still waiting at shutdown, one cancelled by its owner, and one
    // whose answer may already be queued.
    HttpClient::Handle hanging = HttpClient::Get(server.Url("/hang"), count);
    HttpClient::Handle cancelled = HttpClient::Get(server.Url("/hang"), count);
    HttpClient::Handle quick = HttpClient::Get(server.Url("/ok"), count);
    cancelled.Cancel();
    // Cancelling takes effect at once, without a drain, and leaves a network error as the result.
    EXPECT_TRUE(cancelled.IsDone());
    EXPECT_TRUE(cancelled.GetResult().networkError);
    while (!server.handled) std::this_thread::sleep_for(1ms);

    HttpClient::Shutdown();
    // Shutdown finishes the open handles itself, so code that polls them does not wait for an
    // answer that will not come.
    EXPECT_TRUE(hanging.IsDone());
    EXPECT_TRUE(hanging.GetResult().networkError);
    EXPECT_TRUE(quick.IsDone());
    // Would run callbacks that were already queued at shutdown; the count must stay at zero even
    // so.
    MainThread::Drain();
    EXPECT_EQ(calls, 0);

    // The client starts again after a shutdown.
    EXPECT_EQ(GetAndWait(server.Url("/ok")).statusCode, 200);
}

TEST_F(HttpClientTest, BlockingGetSendsHeadersAndNeverLogsTheirValues) {
    LoopbackServer server;
    CapturedLog log;
    HttpClient::Result ok = HttpClient::GetBlocking(server.Url("/ok"), {{"Authorization", SECRET_TOKEN}}, 3);
    EXPECT_FALSE(ok.networkError);
    EXPECT_EQ(ok.statusCode, 200);
    EXPECT_EQ(ok.body, "hello body");

    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/mobile/info?device_id=abc";
    const HttpClient::Result refused = HttpClient::GetBlocking(closed, {{"Authorization", SECRET_TOKEN}}, 3);
    EXPECT_TRUE(refused.networkError);
    EXPECT_EQ(refused.error.find("127.0.0.1"), std::string::npos) << refused.error;  // the address is private
    // The line break in the value would begin a second header. The request must fail, and its
    // error may name the header but not show the value.
    HttpClient::Result injected = HttpClient::GetBlocking(server.Url("/ok"), {{"Authorization", "a\r\nX-Evil: 1"}}, 3);
    EXPECT_TRUE(injected.networkError);
    EXPECT_NE(injected.error.find("Authorization"), std::string::npos);
    EXPECT_EQ(GetAndWait("http://example.invalid/", {.headers = {{"Authorization", SECRET_TOKEN}}}).networkError, true);

    // Taken after the successful, failed, injected and refused requests, so the checks below hold
    // for all four.
    const std::string all = log.Dump();
    EXPECT_NE(all.find("/mobile/info"), std::string::npos) << all;  // failures are logged...
    EXPECT_EQ(all.find("eyJhbGci"), std::string::npos) << all;      // ...without header values
    EXPECT_EQ(all.find("X-Evil"), std::string::npos) << all;
    EXPECT_EQ(all.find("device_id=abc"), std::string::npos) << all;  // nor the query
    EXPECT_EQ(all.find("127.0.0.1"), std::string::npos) << all;      // nor the server's address
    EXPECT_EQ(all.find("example.invalid"), std::string::npos) << all;
}

TEST_F(HttpClientTest, BuildUrlJoinsAndEncodes) {
    // The rows cover a doubled slash, a missing one and a path prefix in the base URL, where
    // slashes stay as separators while spaces are encoded. Letters, digits and the marks "-._~"
    // pass through unchanged.
    const std::tuple<const char*, const char*, HttpClient::Query, const char*> cases[] = {
        {"https://cfg.example.com", "/mobile/info", {}, "https://cfg.example.com/mobile/info"},
        {"https://cfg.example.com/", "/mobile/info", {}, "https://cfg.example.com/mobile/info"},
        {"https://cfg.example.com/api",
         "mobile/configs/299/1.0 beta",
         {},
         "https://cfg.example.com/api/mobile/configs/299/1.0%20beta"},
        {"http://127.0.0.1:8080", "/q", {{"k y", "v=1&2"}, {"e", ""}}, "http://127.0.0.1:8080/q?k%20y=v%3D1%262&e="},
        {"https://h", "/p", {{"x", "-._~AZaz09"}}, "https://h/p?x=-._~AZaz09"},
    };
    for (const auto& [base, path, query, expected] : cases) {
        EXPECT_EQ(HttpClient::BuildUrl(base, path, query), expected);
    }
    // Encoding works on bytes: ä is two bytes in UTF-8 and so gives two escapes. The slash is
    // encoded here, unlike in a path.
    EXPECT_EQ(HttpClient::PercentEncode("ä/ %"), "%C3%A4%2F%20%25");
}

}  // namespace
}  // namespace engine
