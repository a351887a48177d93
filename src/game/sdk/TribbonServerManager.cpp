/*
 * Asks the configuration server for its time in one blocking request, authorised with the app
 * token. The answer is parsed into a TribbonServerTime whose ts_int starts at -1, so the early
 * exits can return it as the failure value.
 */
#include "game/sdk/TribbonServerManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SdkSettings.h"
#include "game/sdk/Tribbon.h"
#include "game/sdk/TribbonJsonReader.h"
#include "game/sdk/TribbonServerTime.h"

int TribbonServerManager::GetServerTime() {
    TribbonServerTime serverTime;
    const std::string& server = engine::SdkSettings::ConfigServer();
    if (server.empty()) {
        engine::Log::Warning("Server time unavailable: no configuration server is set");
        return serverTime.ts_int;
    }
    const std::string url = engine::HttpClient::BuildUrl(server, SERVER_TIME_PATH);
    const engine::HttpClient::Headers headers = {{"Authorization", "Bearer " + Tribbon::appToken}};
    engine::HttpClient::Result result = engine::HttpClient::GetBlocking(url, headers, SERVER_TIME_TIMEOUT_SECONDS);
    // Only a bad status is logged here; a network error returns -1 without a message from this
    // method.
    if (result.networkError || result.statusCode != 200) {
        if (!result.networkError) engine::Log::Warning("Server time unavailable: status {0}", result.statusCode);
        return serverTime.ts_int;
    }
    std::string error;
    if (!TribbonJsonReader::Read(result.body, serverTime, error)) {
        engine::Log::Warning("Server time answer rejected: {0}", error);
        // Returns the constant so that the result does not depend on what Read left in serverTime.
        return -1;
    }
    return serverTime.ts_int;
}
