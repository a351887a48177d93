#include "engine/platform/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {

struct HttpClient::Handle::State {
    // result and callback are touched on the main thread only (delivery, Cancel, Shutdown).
    std::atomic<bool> done{false};
    Result result;
    Callback callback;
    std::atomic<bool> cancelled{false};
};

namespace {

using State = HttpClient::Handle::State;

constexpr long MAX_REDIRECTS = 5;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string Encode(std::string_view text, bool keepSlash) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsUnreserved(c) || (keepSlash && c == '/')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsLoopbackHost(std::string host) {
    if (EqualsIgnoreCase(host, "localhost")) return true;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::string UrlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string out(value);
    curl_free(value);
    return out;
}

// Parses url and applies the scheme policy. On success returns the parsed handle (owned by the caller) and
// whether plain http to loopback is in use; on refusal returns null and fills reason.
CURLU* ParseAllowed(std::string_view url, bool& plainHttp, std::string& reason) {
    CURLU* handle = curl_url();
    if (handle == nullptr) {
        reason = "out of memory";
        return nullptr;
    }
    std::string text(url);
    if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos ||
        curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        curl_url_cleanup(handle);
        reason = "not a valid absolute URL";
        return nullptr;
    }
    std::string scheme = UrlPart(handle, CURLUPART_SCHEME);
    std::string host = UrlPart(handle, CURLUPART_HOST);
    plainHttp = false;
    bool https = EqualsIgnoreCase(scheme, "https");
    if (!https && !EqualsIgnoreCase(scheme, "http")) {
        reason = "only https URLs are allowed";
    } else if (host.empty()) {
        reason = "URL has no host";
    } else if (https) {
        return handle;
    } else if (IsLoopbackHost(host)) {
        plainHttp = true;
        return handle;
    } else {
        reason = "plain http is only allowed to a loopback host";
    }
    curl_url_cleanup(handle);
    return nullptr;
}

// The path of url, without server address, query or credentials, for log lines: the server a game talks
// to may be private.
std::string LogSafeUrl(std::string_view url) {
    CURLU* handle = curl_url();
    std::string text(url);
    std::string out = "(invalid URL)";
    if (handle != nullptr && curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK)
        out = UrlPart(handle, CURLUPART_PATH);
    curl_url_cleanup(handle);
    return out;
}

// text with the host of url replaced by "the server" (curl's messages name the host they failed on).
std::string WithoutHost(std::string text, std::string_view url) {
    CURLU* handle = curl_url();
    std::string full(url);
    std::string host;
    if (handle != nullptr && curl_url_set(handle, CURLUPART_URL, full.c_str(), 0) == CURLUE_OK)
        host = UrlPart(handle, CURLUPART_HOST);
    curl_url_cleanup(handle);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return text;
    for (std::size_t at = text.find(host); at != std::string::npos; at = text.find(host, at))
        text.replace(at, host.size(), "the server");
    return text;
}

bool IsHeaderNameValid(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && c != ':';
    });
}

bool IsHeaderValueValid(std::string_view value) {
    return value.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// One request's curl state; lives on the worker (or on the caller's stack for blocking requests).
struct Transfer {
    std::string url;
    HttpClient::Options options;
    std::shared_ptr<State> state;  // null for blocking requests
    CURL* easy = nullptr;
    CURLU* parsedUrl = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    bool overflow = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_url_cleanup(parsedUrl);
        curl_slist_free_all(headerList);
    }
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // MAXFILESIZE does not stop chunked answers, so the cap is enforced here.
    if (t->body.size() + n > t->options.maxBodyBytes) {
        t->overflow = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->state && t->state->cancelled.load() ? 1 : 0;
}

long ToMillis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

// Configures t->easy for t->url; returns false with a refusal reason when the request must not be sent.
bool Prepare(Transfer& t, std::string& reason) {
    bool plainHttp = false;
    t.parsedUrl = ParseAllowed(t.url, plainHttp, reason);
    if (t.parsedUrl == nullptr) return false;
    for (const auto& [name, value] : t.options.headers) {
        if (!IsHeaderNameValid(name) || !IsHeaderValueValid(value)) {
            reason = "invalid request header '" + Encode(name, false) + "'";
            return false;
        }
        curl_slist* next = curl_slist_append(t.headerList, (name + ": " + value).c_str());
        if (next == nullptr) {
            reason = "out of memory";
            return false;
        }
        t.headerList = next;
    }
    t.easy = curl_easy_init();
    if (t.easy == nullptr) {
        reason = "could not create a curl handle";
        return false;
    }
    double total = t.options.timeoutSeconds > 0 ? t.options.timeoutSeconds : HttpClient::DEFAULT_TIMEOUT_SECONDS;
    double connect = t.options.connectTimeoutSeconds > 0 ? std::min(t.options.connectTimeoutSeconds, total) : total;
    static const std::string userAgent = std::string("Skystilt/") + build::APP_VERSION;

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_CURLU, t.parsedUrl);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, plainHttp ? "http" : "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ToMillis(total));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ToMillis(connect));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // A loopback server must never be reached through a proxy from the environment.
    if (plainHttp) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    return true;
}

HttpClient::Result Finish(Transfer& t, CURLcode code) {
    HttpClient::Result r;
    if (code == CURLE_OK) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
        r.body = std::move(t.body);
        return r;
    }
    r.networkError = true;
    if (t.overflow) {
        r.error = "response body larger than " + std::to_string(t.options.maxBodyBytes) + " bytes";
    } else if (t.errorBuffer[0] != '\0') {
        r.error = WithoutHost(t.errorBuffer, t.url);
    } else {
        r.error = curl_easy_strerror(code);
    }
    Log::Info("HTTP GET {0} failed: {1}", LogSafeUrl(t.url), r.error);
    return r;
}

HttpClient::Result Refused(std::string_view url, const std::string& reason) {
    HttpClient::Result r;
    r.networkError = true;
    r.error = "request refused: " + reason;
    Log::Warning("HTTP GET {0} refused: {1}", LogSafeUrl(url), reason);
    return r;
}

void Deliver(std::shared_ptr<State> state, HttpClient::Result result) {
    MainThread::Post([state = std::move(state), result = std::move(result)]() mutable {
        if (state->cancelled.load() || state->done) return;
        state->result = std::move(result);
        state->done = true;
        HttpClient::Callback callback = std::move(state->callback);
        state->callback = nullptr;
        if (!callback) return;
        try {
            callback(state->result);
        } catch (const std::exception& ex) {
            Log::Exception(std::string("HTTP completion callback threw: ") + ex.what());
        }
    });
}

class Worker {
public:
    ~Worker() { Stop(); }

    void Submit(std::unique_ptr<Transfer> t) {
        std::lock_guard lock(mutex);
        if (!thread.joinable()) Start();
        queued.push_back(std::move(t));
        curl_multi_wakeup(multi);
    }

    void Track(const std::shared_ptr<State>& state) {
        std::lock_guard lock(mutex);
        std::erase_if(outstanding, [](const std::weak_ptr<State>& w) {
            auto s = w.lock();
            return !s || s->done;
        });
        outstanding.push_back(state);
    }

    void Stop() {
        std::vector<std::weak_ptr<State>> states;
        {
            std::lock_guard lock(mutex);
            states.swap(outstanding);
            for (auto& w : states) {
                if (auto s = w.lock()) s->cancelled = true;
            }
            if (thread.joinable()) {
                stopping = true;
                curl_multi_wakeup(multi);
            }
        }
        if (thread.joinable()) thread.join();
        {
            std::lock_guard lock(mutex);
            queued.clear();
            if (multi != nullptr) curl_multi_cleanup(multi);
            multi = nullptr;
            stopping = false;
        }
        for (auto& w : states) {
            auto s = w.lock();
            if (!s || s->done) continue;
            s->done = true;
            s->callback = nullptr;
            s->result = HttpClient::Result{true, 0, {}, "HTTP client shut down"};
        }
    }

private:
    void Start() {
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    void Run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                for (auto& t : queued) {
                    curl_multi_add_handle(multi, t->easy);
                    active.push_back(std::move(t));
                }
                queued.clear();
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                auto it = std::find_if(active.begin(), active.end(), [easy](auto& t) { return t->easy == easy; });
                if (it == active.end()) continue;
                curl_multi_remove_handle(multi, easy);
                std::unique_ptr<Transfer> t = std::move(*it);
                active.erase(it);
                if (!t->state->cancelled.load()) Deliver(t->state, Finish(*t, code));
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& t : active) curl_multi_remove_handle(multi, t->easy);
    }

    std::mutex mutex;
    std::thread thread;
    CURLM* multi = nullptr;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> queued;
    std::vector<std::weak_ptr<State>> outstanding;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

bool HttpClient::Handle::IsDone() const { return state != nullptr && state->done; }

const HttpClient::Result& HttpClient::Handle::GetResult() const {
    static const Result EMPTY{true, 0, {}, "no request"};
    return state != nullptr ? state->result : EMPTY;
}

void HttpClient::Handle::Cancel() {
    if (state == nullptr || state->done) return;
    state->cancelled = true;
    state->callback = nullptr;
    state->result = Result{true, 0, {}, "request cancelled"};
    state->done = true;
}

HttpClient::Handle HttpClient::Get(std::string url, Options options, Callback onDone) {
    GlobalInit();
    auto state = std::make_shared<State>();
    state->callback = std::move(onDone);
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->options = std::move(options);
    t->state = state;
    std::string reason;
    if (!Prepare(*t, reason)) {
        Deliver(state, Refused(t->url, reason));
        return Handle(state);
    }
    TheWorker().Track(state);
    TheWorker().Submit(std::move(t));
    return Handle(state);
}

HttpClient::Handle HttpClient::Get(std::string url, Callback onDone) {
    return Get(std::move(url), Options{}, std::move(onDone));
}

HttpClient::Result HttpClient::GetBlocking(const std::string& url, const Headers& headers, double timeoutSeconds) {
    GlobalInit();
    Transfer t;
    t.url = url;
    t.options.headers = headers;
    t.options.timeoutSeconds = timeoutSeconds;
    std::string reason;
    if (!Prepare(t, reason)) return Refused(url, reason);
    CURLcode code = curl_easy_perform(t.easy);
    return Finish(t, code);
}

std::string HttpClient::BuildUrl(std::string_view base, std::string_view path, const Query& query) {
    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!path.empty() && path.front() != '/') url.push_back('/');
    url += Encode(path, true);
    char separator = '?';
    for (const auto& [key, value] : query) {
        url.push_back(separator);
        url += Encode(key, false);
        url.push_back('=');
        url += Encode(value, false);
        separator = '&';
    }
    return url;
}

std::string HttpClient::PercentEncode(std::string_view text) { return Encode(text, false); }

bool HttpClient::IsAllowedUrl(std::string_view url, std::string* reason) {
    GlobalInit();
    bool plainHttp = false;
    std::string why;
    CURLU* handle = ParseAllowed(url, plainHttp, why);
    curl_url_cleanup(handle);
    if (reason != nullptr) *reason = why;
    return handle != nullptr;
}

void HttpClient::Shutdown() { TheWorker().Stop(); }

}  // namespace engine
