#pragma once
// How documents hold a RangeF field: a number (both bounds), [min, max] or {"min": a, "max": b}.
// Every reflected RangeF uses this one codec; include it wherever a class reflects a RangeF field.
#include "engine/core/Reflect.h"
#include "game/util/RangeF.h"

namespace engine {
template <>
struct FieldCodec<RangeF> {
    static void Read(const Json& v, RangeF& out, ReadContext& ctx);
    static Json Write(const RangeF& v, WriteContext&);
};
}  // namespace engine
