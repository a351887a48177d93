#include "engine/platform/PublisherNativeSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SdkSettings.h"

namespace engine {
namespace {

constexpr const char* REDACTED = "[redacted]";
// Shorter values are too likely to occur by chance to be worth scrubbing.
constexpr std::size_t MIN_SECRET_LENGTH = 8;

struct SdkState {
    std::vector<PublisherNativeSdk::Event> events;
    std::vector<std::string> calls;
    std::vector<std::string> secrets;
    bool initWithToken = false;
    bool checkIdfa = false;
    std::string idfa;
    std::string testIdfa;
    std::shared_ptr<int> lookupEpoch = std::make_shared<int>(0);  // a Reset invalidates pending lookups
};

SdkState& State() {
    static SdkState state;
    return state;
}

void RememberSecret(const std::string& secret) {
    if (secret.size() < MIN_SECRET_LENGTH) return;
    auto& secrets = State().secrets;
    if (std::find(secrets.begin(), secrets.end(), secret) == secrets.end()) secrets.push_back(secret);
}

std::string Scrub(std::string text) {
    auto scrubOne = [&text](const std::string& secret) {
        if (secret.size() < MIN_SECRET_LENGTH) return;
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), REDACTED);
            at += std::char_traits<char>::length(REDACTED);
        }
    };
    for (const auto& secret : State().secrets) scrubOne(secret);
    scrubOne(SdkSettings::AppToken());
    scrubOne(SdkSettings::GaSecret());
    return text;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

/// Appends one line whole or not at all: a failed or short write (a full disk) is cut back off, so the
/// file never keeps a torn line that the next line would be glued to.
bool AppendLine(const std::string& line) {
    const auto path = DataFolder::File(PublisherNativeSdk::EVENTS_FILE_NAME);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot open {0}: {1}", path.string(), ErrnoText(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Error("Cannot append to {0}: not a regular file", path.string());
        ::close(fd);
        return false;
    }
    const off_t before = st.st_size;
    std::string text = line;
    // A line torn by an earlier crash stays on its own line instead of swallowing this one.
    char last = '\n';
    if (before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n') text.insert(text.begin(), '\n');
    // One write per line keeps lines whole even with several writers appending.
    const char* data = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            Log::Error("Cannot append to {0}: {1}; the event is dropped", path.string(), ErrnoText(err));
            if (::ftruncate(fd, before) != 0)
                Log::Error("Cannot cut the partial line off {0}: {1}", path.string(), ErrnoText(errno));
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

}  // namespace

void PublisherNativeSdk::Init(const std::string& appToken, const std::string& gameId) {
    SdkState& s = State();
    RememberSecret(appToken);
    s.initWithToken = !appToken.empty();
    s.calls.push_back("Init(" + Scrub(gameId) + ")");
    Log::Info("Publisher native SDK: Init for game {0} ({1} token)", Scrub(gameId), appToken.empty() ? "no" : "a");
}

void PublisherNativeSdk::SendEvent(const std::string& eventName, int level, int stage, const std::string& context,
                                   const std::string& appVersion, const std::string& device,
                                   const std::string& deviceId, const std::string& deviceIDFA,
                                   const std::string& deviceOS, const std::string& fps) {
    Event e{Scrub(eventName),  level,         stage,           Scrub(context),
            Scrub(appVersion), Scrub(device), Scrub(deviceId), Scrub(deviceIDFA),
            Scrub(deviceOS),   Scrub(fps)};
    nlohmann::ordered_json line = {
        {"eventName", e.eventName},   {"level", e.level},   {"stage", e.stage},       {"context", e.context},
        {"appVersion", e.appVersion}, {"device", e.device}, {"deviceId", e.deviceId}, {"deviceIDFA", e.deviceIDFA},
        {"deviceOS", e.deviceOS},     {"fps", e.fps}};
    AppendLine(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    State().events.push_back(std::move(e));
}

void PublisherNativeSdk::InitializeFB() { State().calls.push_back("initializeFB()"); }

void PublisherNativeSdk::InitializeGameAnalytics(const std::string& gaKey, const std::string& gaSecret,
                                                 const std::string& versionNumber) {
    RememberSecret(gaKey);
    RememberSecret(gaSecret);
    State().calls.push_back("initializeGameAnalytics(" + Scrub(versionNumber) + ")");
    Log::Info("Publisher native SDK: analytics started ({0} key, {1} secret)", gaKey.empty() ? "no" : "a",
              gaSecret.empty() ? "no" : "a");
}

void PublisherNativeSdk::DetermineAdvertisingInfo() {
    SdkState& s = State();
    s.calls.push_back("determineAdvertisingInfo()");
    s.checkIdfa = true;
    std::weak_ptr<int> epoch = s.lookupEpoch;
    MainThread::Post([epoch] {
        if (epoch.expired()) return;
        SdkState& st = State();
        st.idfa = st.testIdfa;
        st.checkIdfa = false;
    });
}

bool PublisherNativeSdk::CheckIdfa() { return State().checkIdfa; }

std::string PublisherNativeSdk::Idfa() { return State().idfa; }

const std::vector<PublisherNativeSdk::Event>& PublisherNativeSdk::SentEvents() { return State().events; }

const std::vector<std::string>& PublisherNativeSdk::Calls() { return State().calls; }

bool PublisherNativeSdk::InitCalledWithToken() { return State().initWithToken; }

void PublisherNativeSdk::SetAdvertisingIdForTesting(std::string idfa) { State().testIdfa = std::move(idfa); }

void PublisherNativeSdk::Reset() { State() = SdkState{}; }

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "PublisherNativeSdk",
                                                      [] { engine::PublisherNativeSdk::Reset(); });
}  // namespace
