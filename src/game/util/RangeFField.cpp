/*
 * Converts a RangeF from three JSON shapes and writes it back in the object shape only, so a field
 * read from 3 is written with min 3 and max 3.
 */
#include "game/util/RangeFField.h"

namespace engine {

void FieldCodec<RangeF>::Read(const Json& v, RangeF& out, ReadContext& ctx) {
    if (v.is_number()) {
        out = RangeF(v.get<float>());
        return;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out = RangeF(v[0].get<float>(), v[1].get<float>());
        return;
    }
    if (!v.is_object()) {
        ctx.Problem("expected a range: a number, [min, max] or {\"min\": a, \"max\": b}");
        return;
    }
    // Each bound is optional: a missing or non-numeric one keeps the value already in out, and no
    // problem is reported.
    if (auto m = v.find("min"); m != v.end() && m->is_number()) out.min = m->get<float>();
    if (auto m = v.find("max"); m != v.end() && m->is_number()) out.max = m->get<float>();
}

Json FieldCodec<RangeF>::Write(const RangeF& v, WriteContext&) { return Json{{"min", v.min}, {"max", v.max}}; }

}  // namespace engine
