// Publisher SDK start-up: Init to initialized, offline (frames needed) and against a configuration server on
// loopback (wall time from the server's answer to initialized, with the frame loop paced at 60 fps).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/SdkSettings.h"
#include "game/sdk/Tribbon.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* BENCH_TOKEN = "bench.token.value";
constexpr double FRAME_SECONDS = 1.0 / 60.0;
// Upper bound on the wait for initialisation, so a launch that fails ends with an error instead of
// looping on. At 60 fps this is 10 seconds.
constexpr int MAX_FRAMES = 600;

// A one-route HTTP/1.1 server on loopback: every request gets the same 200 answer, then the connection closes.
class TinyConfigServer {
public:
    // The port in addr is left at 0, so the kernel picks a free one and getsockname reads it back
    // for BaseUrl. The socket is listening before the thread starts, so a client may connect as
    // soon as the constructor returns; the backlog holds it until Run accepts.
    explicit TinyConfigServer(std::string body) : answerBody(std::move(body)) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        ::listen(listener, 16);
        thread = std::thread([this] { Run(); });
    }
    // Run notices the flag after its current poll, at most 50 ms later when idle. The listener is
    // closed after the join because Run polls it until then.
    ~TinyConfigServer() {
        stopping = true;
        thread.join();
        ::close(listener);
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Before the first answer this is the clock's epoch, which compares as earlier than any
    // launch.
    Clock::time_point LastAnswer() {
        std::lock_guard lock(mutex);
        return lastAnswer;
    }

private:
    void Run() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            // The timeout is there so that the loop gets back to checking the stop flag when no
            // client connects.
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string request;
            char buffer[4096];
            // Reads up to the blank line that ends the request headers. The search covers all the
            // text so far because the four characters can be split between two reads. A closed or
            // failed connection ends the loop as well.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                         std::to_string(answerBody.size()) + "\r\nConnection: close\r\n\r\n" +
                                         answerBody;
            ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
            {
                // Stamped after send has returned, and under the mutex because the benchmark
                // thread reads it through LastAnswer.
                std::lock_guard lock(mutex);
                lastAnswer = Clock::now();
            }
            ::close(fd);
        }
    }

    std::string answerBody;
    int listener = -1;
    int port = 0;
    // Atomic because the destructor sets it on one thread while Run reads it on another without
    // the mutex.
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::mutex mutex;
    Clock::time_point lastAnswer{};
};

// A fresh data folder and SDK state for one simulated launch.
class Launch {
public:
    // An empty server string means an offline launch. The SDK settings go in after the static
    // reset, so that the reset cannot undo them, and before the engine is created.
    explicit Launch(const std::string& server) {
        std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, hence the writable string. If it fails,
        // folder stays empty.
        if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
        engine::Log::SetStderrEnabled(false);
        engine::DataFolder::SetPath(folder);
        engine::DataFolder::SetContentPath(folder);  // no packaged copy
        engine::StaticResets::ResetAll();
        engine::SdkSettings::Values values;
        values.configServer = server;
        values.appToken = BENCH_TOKEN;
        engine::SdkSettings::Set(values);
        eng = std::make_unique<engine::Engine>(engine::Engine::Settings{});
    }
    // Statics are reset before the engine goes, and again after the HTTP client has shut down, to
    // clear what the teardown itself may have touched. The folder is removed last, with an error
    // code so that the destructor does not throw.
    ~Launch() {
        engine::StaticResets::ResetAll();
        eng.reset();
        engine::HttpClient::Shutdown();
        engine::StaticResets::ResetAll();
        engine::DataFolder::SetPath({});
        engine::DataFolder::SetContentPath({});
        engine::Log::SetStderrEnabled(true);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    engine::Engine& Engine() { return *eng; }

private:
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> eng;
};

// Frames run back to back without sleeping, so the time is the work of starting up and not the
// waiting. Setting up and tearing down the launch happen outside the two clock readings.
void BM_SdkInitOffline(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        Launch launch("");
        const auto start = Clock::now();
        Tribbon::Init();
        frames = 0;
        while (!Tribbon::initialized && frames < MAX_FRAMES) {
            launch.Engine().Step(static_cast<float>(FRAME_SECONDS));
            ++frames;
        }
        const auto done = Clock::now();
        if (!Tribbon::initialized) {
            state.SkipWithError("not initialised");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    state.counters["frames"] = frames;
}
// One launch per repetition, so the reported median and deviation are taken over 25 separate
// launches.
BENCHMARK(BM_SdkInitOffline)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Wall time from the server's answer to initialized, frames paced at 60 fps as the game runs them.
void BM_SdkInitLocalServer(benchmark::State& state) {
    // The value 3 for rateUsAfterLevel is the marker checked below. The SDK also initialises
    // without a server, so the initialized flag alone would not prove that this answer was used.
    TinyConfigServer server(R"({"game_config":{"AAAremoteConfigVersion":"bench","rateUsAfterLevel":3},"version":""})");
    int framesAfterAnswer = 0;
    for (auto _ : state) {
        Launch launch(server.BaseUrl());
        const auto launched = Clock::now();
        framesAfterAnswer = 0;
        Tribbon::Init();
        int frames = 0;
        auto nextFrame = Clock::now();
        while (!Tribbon::initialized && frames < MAX_FRAMES) {
            // The deadline moves on from the previous deadline and not from the current time, so
            // delays do not add up: after a frame that ends 3 ms late, the next sleep is 3 ms
            // shorter.
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_SECONDS));
            std::this_thread::sleep_until(nextFrame);
            launch.Engine().Step(static_cast<float>(FRAME_SECONDS));
            ++frames;
            // Checked after the step, so the frame during which the answer went out counts too.
            // Comparing with the launch time leaves out answers to earlier launches.
            if (server.LastAnswer() >= launched) ++framesAfterAnswer;
        }
        const auto done = Clock::now();
        if (!Tribbon::initialized || Tribbon::remoteConfig.rateUsAfterLevel != 3) {
            state.SkipWithError("not initialised from the server");
            break;
        }
        // Counting from the answer leaves out connecting and sending the request, but keeps the
        // wait for the next frame, up to about 16.7 ms.
        state.SetIterationTime(std::chrono::duration<double>(done - server.LastAnswer()).count());
    }
    state.counters["framesAfterAnswer"] = framesAfterAnswer;
}
BENCHMARK(BM_SdkInitLocalServer)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
