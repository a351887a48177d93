// Development stand-in for the publisher's configuration server, on loopback only.
//
//   SKYSTILT_APP_TOKEN=<token> skystilt_config_server [--port 8787] [--host 127.0.0.1]
//       [--document content/config/GameConfig_299_0.1.0.json] [--token-file FILE]
//
// Serves GET /mobile/configs/<gameId>/<version>?request_id=..&device_idfa=..&device_id=.. with the document
// (read again for every request, so edits show at the next launch) and GET /mobile/info with {"ts_int": now}.
// Both need "Authorization: Bearer <token>" and answer 401 without it. Point the game at it with
// SKYSTILT_CONFIG_SERVER=http://127.0.0.1:8787 and the same SKYSTILT_APP_TOKEN.
#include <arpa/inet.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr int DEFAULT_PORT = 8787;
constexpr const char* DEFAULT_HOST = "127.0.0.1";
constexpr const char* DEFAULT_DOCUMENT = "content/config/GameConfig_299_0.1.0.json";
// 2 shifted left by 20 is 2,097,152 bytes. A document of exactly that size is still served, as
// ReadFile refuses only larger ones.
constexpr std::size_t MAX_DOCUMENT_BYTES = 2u << 20;

// The initial values stand for each flag that is not given. An empty tokenFile means the token
// comes from the environment.
struct Options {
    int port = DEFAULT_PORT;
    std::string host = DEFAULT_HOST;
    std::string document = DEFAULT_DOCUMENT;
    std::string tokenFile;
};

// Decides from the text alone, without a name lookup, so a host name other than "localhost" is
// refused even if it resolves to this machine.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Returns nothing when the file can't be opened or exceeds maxBytes, so callers can't tell the two
// apart. An empty file is a success with an empty string.
std::optional<std::string> ReadFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string out = text.str();
    if (out.size() > maxBytes) return std::nullopt;
    return out;
}

// Strips the line ending an editor leaves after a token. Only trailing newlines, carriage returns
// and spaces go; leading ones and tabs stay.
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Compares without stopping at the first difference, so the answer time says nothing about the token.
bool SameSecret(std::string_view given, std::string_view expected) {
    // Without this, an empty expected value would match an empty or absent header.
    if (expected.empty()) return false;
    // Differences are only ever OR-ed in, so a length mismatch can't be cancelled later: "abc"
    // against "ab" starts at 1 and stays there although both compared bytes match.
    unsigned char diff = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The loop runs over the expected length, with zero standing in past the end of a shorter
        // given value, so its number of passes doesn't depend on the input.
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        diff |= static_cast<unsigned char>(g ^ static_cast<unsigned char>(expected[i]));
    }
    return diff == 0;
}

bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and advances the loop's own index. The && in the chain below
        // calls it only after the name has matched; a flag at the very end gets nothing and falls
        // through to the error branch.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (arg == "--port" && (v = value())) {
            // atoi gives 0 for text that isn't a number, which the range check after the loop then
            // refuses.
            options.port = std::atoi(v->c_str());
        } else if (arg == "--host" && (v = value())) {
            options.host = *v;
        } else if (arg == "--document" && (v = value())) {
            options.document = *v;
        } else if (arg == "--token-file" && (v = value())) {
            options.tokenFile = *v;
        } else {
            std::fprintf(stderr, "Unknown or incomplete argument: %s\n", arg.c_str());
            return false;
        }
    }
    // Checked after the loop, so the defaults are covered too and, when a flag is repeated, the
    // last value is the one judged.
    if (options.port <= 0 || options.port > 65535) {
        std::fprintf(stderr, "--port must be 1..65535\n");
        return false;
    }
    if (!IsLoopbackHost(options.host)) {
        std::fprintf(stderr, "--host must be a loopback address (127.0.0.0/8, ::1, localhost)\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Exit code 2 stands for bad arguments or a missing token, 1 for a port that can't be bound.
    if (!ParseArgs(argc, argv, options)) return 2;

    std::string token;
    // A named token file wins over the environment variable, and an unreadable one ends the
    // program rather than falling back to it.
    if (!options.tokenFile.empty()) {
        std::optional<std::string> text = ReadFile(options.tokenFile, 64 * 1024);
        if (!text) {
            std::fprintf(stderr, "Cannot read the token file %s\n", options.tokenFile.c_str());
            return 2;
        }
        token = Trim(*text);
    } else if (const char* env = std::getenv("SKYSTILT_APP_TOKEN")) {
        token = env;
    }
    if (token.empty()) {
        std::fprintf(stderr, "No bearer token: set SKYSTILT_APP_TOKEN or pass --token-file\n");
        return 2;
    }
    // The whole header value is compared, so the scheme's capitals and the single space must match
    // exactly.
    const std::string expected = "Bearer " + token;

    httplib::Server server;
    // Fills in the 401 reply itself, so a handler only has to return when this gives false. It
    // must be the first step of each handler that needs the token.
    auto authorized = [&expected](const httplib::Request& req, httplib::Response& res) {
        if (SameSecret(req.get_header_value("Authorization"), expected)) return true;
        res.status = 401;
        res.set_content("{\"error\":\"unauthorized\"}", "application/json");
        return false;
    };

    // The two path segments only have to fit the pattern; whatever they name, the reply is the one
    // document from the options.
    server.Get(R"(/mobile/configs/([A-Za-z0-9_.-]+)/([A-Za-z0-9_.-]+))",
               [&](const httplib::Request& req, httplib::Response& res) {
                   if (!authorized(req, res)) return;
                   for (const char* key : {"request_id", "device_idfa", "device_id"}) {
                       // Only presence is tested, so a parameter with an empty value passes. The
                       // first missing one is named in the 400 reply.
                       if (!req.has_param(key)) {
                           res.status = 400;
                           res.set_content(std::string("{\"error\":\"missing ") + key + "\"}", "application/json");
                           return;
                       }
                   }
                   // A document that is missing or too large when the request arrives gives a 500,
                   // and the server keeps running.
                   std::optional<std::string> document = ReadFile(options.document, MAX_DOCUMENT_BYTES);
                   if (!document) {
                       res.status = 500;
                       res.set_content("{\"error\":\"document unavailable\"}", "application/json");
                       return;
                   }
                   res.set_content(*document, "application/json");
               });
    server.Get("/mobile/info", [&](const httplib::Request& req, httplib::Response& res) {
        if (!authorized(req, res)) return;
        // Whole seconds since the Unix epoch, taken from the system clock.
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        res.set_content(nlohmann::json{{"ts_int", now}}.dump(), "application/json");
    });
    // Method, path and status only: headers carry the token and queries the device identifiers.
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });

    // Binding is separate from listening so that a port already in use is reported before the
    // start message; listen_after_bind then blocks until the server stops.
    if (!server.bind_to_port(options.host.c_str(), options.port)) {
        std::fprintf(stderr, "Cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::fprintf(stderr, "Configuration server on http://%s:%d serving %s\n", options.host.c_str(), options.port,
                 options.document.c_str());
    server.listen_after_bind();
    return 0;
}
