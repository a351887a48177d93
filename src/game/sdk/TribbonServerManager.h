#pragma once
// Requests to the publisher's server outside the configuration fetch.
class TribbonServerManager {
public:
    static constexpr const char* SERVER_TIME_PATH = "/mobile/info";
    static constexpr double SERVER_TIME_TIMEOUT_SECONDS = 3.0;

    /// The server's Unix time in seconds, or -1 on any failure. Blocks the caller until the request ends or
    /// times out (3 s).
    static int GetServerTime();
};
