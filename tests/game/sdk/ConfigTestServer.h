#pragma once
// Test helper: the publisher's configuration server on loopback, answering "/mobile/configs/<id>/<version>" and
// "/mobile/info" as a test sets them, 401 without the right bearer token.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk::test {

class ConfigTestServer {
public:
    /// A token shaped like the real one (three base64url segments).
    static constexpr const char* TOKEN =
        "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJnYW1lIjoiMjk5In0.c2VjcmV0LXNpZ25hdHVyZQ";

    struct Answer {
        int status = 200;
        std::string body;
        /// Holds the answer back until the server is destroyed (or 20 s).
        bool hang = false;
    };
    struct Request {
        std::string path;
        std::multimap<std::string, std::string> params;
        std::string authorization;
    };

    ConfigTestServer() {
        server.Get(R"(/mobile/configs/.*)",
                   [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res, configAnswer); });
        server.Get("/mobile/info",
                   [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res, timeAnswer); });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigTestServer() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        release.notify_all();
        server.stop();
        thread.join();
    }
    ConfigTestServer(const ConfigTestServer&) = delete;
    ConfigTestServer& operator=(const ConfigTestServer&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
    void SetConfigAnswer(Answer answer) {
        std::lock_guard lock(mutex);
        configAnswer = std::move(answer);
    }
    void SetTimeAnswer(Answer answer) {
        std::lock_guard lock(mutex);
        timeAnswer = std::move(answer);
    }
    std::vector<Request> Requests() const {
        std::lock_guard lock(mutex);
        return requests;
    }
    /// When the last configuration answer left the handler.
    std::chrono::steady_clock::time_point LastAnswerTime() const {
        std::lock_guard lock(mutex);
        return lastAnswer;
    }

private:
    void Serve(const httplib::Request& req, httplib::Response& res, const Answer& which) {
        std::unique_lock lock(mutex);
        Request seen{req.path, {}, req.get_header_value("Authorization")};
        for (const auto& [key, value] : req.params) seen.params.emplace(key, value);
        requests.push_back(seen);
        if (seen.authorization != std::string("Bearer ") + TOKEN) {
            res.status = 401;
            res.set_content("{\"error\":\"unauthorized\"}", "application/json");
            return;
        }
        Answer answer = which;
        if (answer.hang) release.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
        res.status = answer.status;
        res.set_content(answer.body, "application/json");
        lastAnswer = std::chrono::steady_clock::now();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable release;
    bool released = false;
    Answer configAnswer;
    Answer timeAnswer;
    std::vector<Request> requests;
    std::chrono::steady_clock::time_point lastAnswer{};
};

}  // namespace sdk::test
