#pragma once
// Strict reading of the SDK's JSON records (settings file, remote documents, server answers): unlike
// RecordJson::Read, a member of the wrong type rejects the whole text instead of keeping its default.
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

class TribbonJsonReader {
public:
    /// Parses text as a JSON object and reads it into out, member by member; members missing from the text keep
    /// out's values. Returns false and says why in error when the text is not JSON, not an object, or a member
    /// has the wrong type; out is left unchanged then.
    template <class T>
    static bool Read(std::string_view text, T& out, std::string& error);

private:
    class StrictContext : public engine::ReadContext {
    public:
        engine::Object* ResolveObject(const engine::Json&) override { return nullptr; }
        void Problem(const std::string& message) override;
        std::string firstProblem;
        int problems = 0;
    };

    /// The parsed text, or a discarded value with error filled.
    static engine::Json Parse(std::string_view text, std::string& error);
};

template <class T>
bool TribbonJsonReader::Read(std::string_view text, T& out, std::string& error) {
    engine::Json doc = Parse(text, error);
    if (doc.is_discarded()) return false;
    if (!doc.is_object()) {
        error = "the document is not a JSON object";
        return false;
    }
    T record = out;
    StrictContext ctx;
    engine::FieldCodec<T>::Read(doc, record, ctx);
    if (ctx.problems > 0) {
        error = ctx.firstProblem;
        if (ctx.problems > 1) error += " (and " + std::to_string(ctx.problems - 1) + " more)";
        return false;
    }
    out = std::move(record);
    return true;
}
