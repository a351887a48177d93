#pragma once
// Walking a reflected type's base chain. TypeInfo resolves its base lazily, one level at a time,
// so every step resolves before it reads.
#include <string>

#include "engine/core/Reflect.h"

namespace engine::detail {

inline const TypeInfo* BaseOf(const TypeInfo* type) {
    return type ? ResolveBase(const_cast<TypeInfo&>(*type)) : nullptr;
}

/// `type` is `ancestor` or derives from it (compared by name, as registrations are unique by name).
inline bool Derives(const TypeInfo* type, const TypeInfo* ancestor) {
    for (const TypeInfo* t = type; t; t = BaseOf(t))
        if (t == ancestor || (ancestor && t->Name() == ancestor->Name())) return true;
    return false;
}

/// `type` or one of its bases is called `name`.
inline bool Derives(const TypeInfo* type, const std::string& name) {
    for (const TypeInfo* t = type; t; t = BaseOf(t))
        if (t->Name() == name) return true;
    return false;
}

}  // namespace engine::detail
