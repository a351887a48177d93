#pragma once
// HTTP GET over libcurl on a worker thread. Only https is allowed, except plain http to a loopback host.
// Results are delivered on the main thread (MainThread::Drain): the handle turns done and the callback
// runs there. Header values are never logged.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpClient {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Query = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 4u << 20;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30.0;
    static constexpr double DEFAULT_CONNECT_TIMEOUT_SECONDS = 10.0;

    struct Result {
        bool networkError = false;  // no HTTP answer: refused URL, DNS, connect, TLS, timeout, size cap
        long statusCode = 0;        // HTTP status when an answer arrived
        std::string body;
        std::string error;  // what went wrong when networkError
    };

    struct Options {
        Headers headers;
        double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;  // whole transfer; <= 0 means the default
        double connectTimeoutSeconds = DEFAULT_CONNECT_TIMEOUT_SECONDS;
        std::size_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;  // larger answers end as a network error
    };

    using Callback = std::function<void(const Result&)>;

    /// A pending request. Copies share the request; dropping every copy does not cancel it.
    class Handle {
    public:
        Handle() = default;
        /// True from the main-thread drain that delivered the result (or after Cancel/Shutdown).
        bool IsDone() const;
        /// The outcome; meaningful once IsDone.
        const Result& GetResult() const;
        /// Aborts the transfer and drops its callback; the handle reads as done with a network error.
        void Cancel();
        explicit operator bool() const { return state != nullptr; }

        struct State;

    private:
        friend class HttpClient;
        explicit Handle(std::shared_ptr<State> s) : state(std::move(s)) {}
        std::shared_ptr<State> state;
    };

    /// Starts a GET; onDone (optional) runs on the main thread with the result.
    static Handle Get(std::string url, Options options, Callback onDone = {});
    /// Starts a GET with default options.
    static Handle Get(std::string url, Callback onDone = {});
    /// Performs a GET on the calling thread, blocking until it ends or times out.
    static Result GetBlocking(const std::string& url, const Headers& headers, double timeoutSeconds);

    /// base (scheme://host[:port][/prefix]) + path + "?" + percent-encoded key=value pairs in order.
    static std::string BuildUrl(std::string_view base, std::string_view path, const Query& query = {});
    /// RFC 3986 percent-encoding of everything but unreserved characters.
    static std::string PercentEncode(std::string_view text);
    /// Whether the client would send a request to url; reason (optional) says why not.
    static bool IsAllowedUrl(std::string_view url, std::string* reason = nullptr);

    /// Aborts transfers, joins the worker and drops pending callbacks; their handles read as done with a
    /// network error. A later Get starts a new worker.
    static void Shutdown();
};

}  // namespace engine
