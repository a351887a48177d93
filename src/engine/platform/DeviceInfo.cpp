#include "engine/platform/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

constexpr const char* DEVICE_ID_FILE = "device-id";
// Keeps the published identifier from revealing the machine id, as machine-id(5) asks.
constexpr std::string_view DEVICE_ID_SALT = "skystilt-device-id:";

// Names in the platform's numbering: the index is the language's number.
constexpr std::array<const char*, 43> LANGUAGE_NAMES = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};
constexpr int UNKNOWN_LANGUAGE = 42;

struct CodeToLanguage {
    std::string_view code;
    int language;
};
constexpr CodeToLanguage LANGUAGE_CODES[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},
    {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22},
    {"ko", 23}, {"lv", 24}, {"lt", 25}, {"nb", 26}, {"nn", 26}, {"no", 26}, {"pl", 27}, {"pt", 28},
    {"ro", 29}, {"ru", 30}, {"sr", 31}, {"hr", 31}, {"bs", 31}, {"sh", 31}, {"sk", 32}, {"sl", 33},
    {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39}};

struct Locale {
    std::string language;  // lower case, "" for C/POSIX
    std::string country;   // upper case
    std::string script;    // from an @modifier such as "@hant", lower case
};

Locale CurrentLocale() {
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && v[0] != '\0') {
            value = v;
            break;
        }
    }
    Locale locale;
    if (value == nullptr) return locale;
    std::string_view text(value);
    if (text == "C" || text == "POSIX" || text.starts_with("C.")) return locale;
    // language[_COUNTRY][.codeset][@modifier]
    std::size_t at = text.find('@');
    if (at != std::string_view::npos) {
        for (char c : text.substr(at + 1)) locale.script.push_back(static_cast<char>(std::tolower(c)));
        text = text.substr(0, at);
    }
    text = text.substr(0, text.find('.'));
    std::size_t underscore = text.find_first_of("_-");
    std::string_view language = text.substr(0, underscore);
    std::string_view country = underscore == std::string_view::npos ? "" : text.substr(underscore + 1);
    auto letters = [](std::string_view s) {
        return !s.empty() && s.size() <= 3 &&
               std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    if (!letters(language)) return locale;
    for (char c : language) locale.language.push_back(static_cast<char>(std::tolower(c)));
    if (letters(country)) {
        for (char c : country) locale.country.push_back(static_cast<char>(std::toupper(c)));
    }
    return locale;
}

int LanguageIndex(const Locale& locale) {
    if (locale.language == "zh") {
        bool traditional =
            locale.script == "hant" || locale.country == "TW" || locale.country == "HK" || locale.country == "MO";
        if (traditional) return 41;
        if (locale.script == "hans" || locale.country == "CN" || locale.country == "SG") return 40;
        return 6;
    }
    for (const auto& entry : LANGUAGE_CODES) {
        if (entry.code == locale.language) return entry.language;
    }
    return UNKNOWN_LANGUAGE;
}

// SHA-256 (FIPS 180-4), enough for deriving identifiers.
std::array<std::uint8_t, 32> Sha256(std::string_view data) {
    static constexpr std::uint32_t K[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

    std::string message(data);
    const std::uint64_t bitLength = static_cast<std::uint64_t>(data.size()) * 8;
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56) message.push_back('\0');
    for (int i = 7; i >= 0; --i) message.push_back(static_cast<char>((bitLength >> (i * 8)) & 0xff));

    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(message.data() + block + i * 4);
            w[i] = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        }
        for (int i = 16; i < 64; ++i) {
            std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
            std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(HEX[bytes[i] >> 4]);
        out.push_back(HEX[bytes[i] & 15]);
    }
    return out;
}

bool IsDeviceId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::string Trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

struct DeviceState {
    std::mutex mutex;
    std::filesystem::path machineIdPath;  // empty = the system's files
    std::string deviceId;
    std::uint64_t deviceIdGeneration = 0;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string MachineId(const DeviceState& s) {
    std::vector<std::filesystem::path> candidates;
    if (!s.machineIdPath.empty()) {
        candidates.push_back(s.machineIdPath);
    } else {
        candidates = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    }
    for (const auto& path : candidates) {
        if (auto text = FileIo::ReadText(path)) {
            std::string id = Trim(*text);
            if (!id.empty()) return id;
        }
    }
    return {};
}

std::string StoredOrNewRandomId() {
    const auto path = DataFolder::File(DEVICE_ID_FILE);
    if (auto text = FileIo::ReadText(path)) {
        std::string id = Trim(*text);
        if (IsDeviceId(id)) return id;
        Log::Warning("Device identifier file {0} is invalid; making a new identifier", path.string());
    }
    std::random_device random;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    std::string id = Hex(bytes.data(), bytes.size());
    if (!FileIo::WriteAtomic(path, id + "\n")) {
        Log::Warning("Device identifier could not be stored; it will change at the next launch");
    }
    return id;
}

}  // namespace

std::string DeviceInfo::AppVersion() { return build::APP_VERSION; }

std::string DeviceInfo::DeviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Desktop";
    return std::string("Desktop ") + u.machine;
}

std::string DeviceInfo::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown OS";
    return std::string(u.sysname) + " " + u.release + " (" + u.machine + ")";
}

std::string DeviceInfo::DeviceUniqueIdentifier() {
    DeviceState& s = State();
    std::lock_guard lock(s.mutex);
    // The random fallback lives in the data folder, so a new folder may mean a new identifier.
    if (!s.deviceId.empty() && s.deviceIdGeneration == DataFolder::Generation()) return s.deviceId;
    std::string machineId = MachineId(s);
    if (!machineId.empty()) {
        auto digest = Sha256(std::string(DEVICE_ID_SALT) + machineId);
        s.deviceId = Hex(digest.data(), 16);
    } else {
        Log::Info("No machine id found; using a stored random device identifier");
        s.deviceId = StoredOrNewRandomId();
    }
    s.deviceIdGeneration = DataFolder::Generation();
    return s.deviceId;
}

std::string DeviceInfo::SystemLanguage() { return LANGUAGE_NAMES[SystemLanguageIndex()]; }

int DeviceInfo::SystemLanguageIndex() { return LanguageIndex(CurrentLocale()); }

std::string DeviceInfo::SystemLanguageCode() { return CurrentLocale().language; }

std::string DeviceInfo::SystemCountryCode() { return CurrentLocale().country; }

void DeviceInfo::SetMachineIdPath(const std::filesystem::path& path) {
    DeviceState& s = State();
    std::lock_guard lock(s.mutex);
    s.machineIdPath = path;
    s.deviceId.clear();
}

}  // namespace engine
