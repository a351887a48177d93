/*
 * Supports the strict read: problems are all counted but only the first is worded, and a parse
 * exception becomes a discarded value with its message in error.
 */
#include "game/sdk/TribbonJsonReader.h"

#include <exception>

void TribbonJsonReader::StrictContext::Problem(const std::string& message) {
    if (problems++ == 0)
        firstProblem = "member " + (fieldPath.empty() ? std::string("(root)") : fieldPath) + ": " + message;
}

engine::Json TribbonJsonReader::Parse(std::string_view text, std::string& error) {
    try {
        return engine::Json::parse(text);
    } catch (const std::exception& e) {
        error = e.what();
        return engine::Json(engine::Json::value_t::discarded);
    }
}
