#include "engine/core/Reflect.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == other || (other && t->name == other->name)) return true;
    return false;
}

void TypeInfo::ReadFields(void* self, const Json& doc, ReadContext& ctx) const {
    if (const TypeInfo* b = detail::ResolveBase(const_cast<TypeInfo&>(*this))) b->ReadFields(self, doc, ctx);
    std::string outer = ctx.fieldPath;
    for (const auto& f : fields) {
        auto it = doc.find(f.name);
        if (it == doc.end()) continue;
        ctx.fieldPath = outer.empty() ? f.name : outer + "." + f.name;
        f.read(self, *it, ctx);
    }
    ctx.fieldPath = outer;
}

void TypeInfo::WriteFields(const void* self, Json& doc, WriteContext& ctx) const {
    if (const TypeInfo* b = detail::ResolveBase(const_cast<TypeInfo&>(*this))) b->WriteFields(self, doc, ctx);
    for (const auto& f : fields) doc[f.name] = f.write(self, ctx);
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& typeName) const {
    auto it = types.find(typeName);
    if (it == types.end()) return nullptr;
    detail::ResolveBase(*it->second);
    return it->second.get();
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    std::string key = info->Name();
    types[key] = std::move(info);
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [k, v] : types) {
        detail::ResolveBase(*v);
        out.push_back(v.get());
    }
    return out;
}

namespace detail {

const TypeInfo* ResolveBase(TypeInfo& info) {
    if (!info.base && info.baseResolver) info.base = info.baseResolver();
    return info.base;
}

std::string TypeNameOf(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : mangled;
    std::free(d);
    auto pos = name.rfind("::");
    if (pos != std::string::npos && name.find('<') == std::string::npos) name = name.substr(pos + 2);
    return name;
}

bool ReadFloats(const Json& v, float* out, int n, const char* const* names, ReadContext& ctx) {
    if (v.is_array()) {
        if (static_cast<int>(v.size()) < n) {
            ctx.Problem("expected " + std::to_string(n) + " numbers");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!v[i].is_number()) {
                ctx.Problem("expected a number");
                return false;
            }
            out[i] = v[i].get<float>();
        }
        return true;
    }
    if (v.is_object()) {
        for (int i = 0; i < n; ++i) {
            auto it = v.find(names[i]);
            if (it == v.end()) continue;
            if (!it->is_number()) {
                ctx.Problem("expected a number");
                return false;
            }
            out[i] = it->get<float>();
        }
        return true;
    }
    ctx.Problem("expected an array of numbers");
    return false;
}

void LoggingReadContext::Problem(const std::string& message) {
    ++problems;
    Log::Warning("{0}: {1}: {2}", what, fieldPath.empty() ? std::string("(root)") : fieldPath, message);
}

}  // namespace detail

void FieldCodec<Quaternion>::Read(const Json& v, Quaternion& out, ReadContext& ctx) {
    if (v.is_array() && v.size() == 4) {
        static const char* const N[] = {"x", "y", "z", "w"};
        float f[4];
        if (detail::ReadFloats(v, f, 4, N, ctx)) out = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
        return;
    }
    static const char* const N[] = {"x", "y", "z"};
    Vector3 e = out.EulerAngles();
    float f[3] = {e.x, e.y, e.z};
    if (detail::ReadFloats(v, f, 3, N, ctx)) out = Quaternion::Euler(f[0], f[1], f[2]);
}

Json FieldCodec<Quaternion>::Write(const Quaternion& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }

void FieldCodec<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
    if (v.is_string()) {
        if (!Color::TryParseHtml(v.get<std::string>().c_str(), out)) ctx.Problem("expected a colour like #RRGGBB");
        return;
    }
    if (v.is_array() && v.size() == 3) {
        static const char* const N[] = {"r", "g", "b"};
        float f[3];
        if (detail::ReadFloats(v, f, 3, N, ctx)) out = {f[0], f[1], f[2], 1.0f};
        return;
    }
    static const char* const N[] = {"r", "g", "b", "a"};
    float f[4] = {out.r, out.g, out.b, out.a};
    if (detail::ReadFloats(v, f, 4, N, ctx)) out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Curve>::Read(const Json& v, Curve& out, ReadContext& ctx) {
    const Json* keys = &v;
    if (v.is_object()) {
        auto it = v.find("keys");
        if (it == v.end()) {
            ctx.Problem("curve without keys");
            return;
        }
        keys = &*it;
    }
    if (!keys->is_array()) {
        ctx.Problem("expected curve keys");
        return;
    }
    std::vector<Curve::Key> result;
    for (const auto& k : *keys) {
        if (!k.is_array() || k.size() < 2) {
            ctx.Problem("curve key needs [time, value, inTangent, outTangent]");
            return;
        }
        Curve::Key key;
        float f[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < 4 && i < k.size(); ++i) {
            if (!k[i].is_number()) {
                ctx.Problem("curve key values must be numbers");
                return;
            }
            f[i] = k[i].get<float>();
        }
        key = {f[0], f[1], f[2], f[3]};
        result.push_back(key);
    }
    out = Curve(std::move(result));
}

Json FieldCodec<Curve>::Write(const Curve& v, WriteContext&) {
    Json keys = Json::array();
    for (const auto& k : v.Keys()) keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return Json{{"keys", keys}};
}

}  // namespace engine
