#pragma once
// Reflection of authored fields and callable methods.
//
// Every component and data-asset class declares its authored fields once:
//
//     static void Reflect(engine::Reflector<Obstacle>& r) {
//         r.Base<engine::Component>();
//         r.Field("reducePoleBy", &Obstacle::reducePoleBy);
//         r.Method("Hit", &Obstacle::Hit);
//     }
//     ...
//     SKYSTILT_REGISTER_TYPE(Obstacle)      // in the .cpp, at namespace scope
//
// and overrides GetTypeInfo() with SKYSTILT_OBJECT(Obstacle) in the class body. The same
// declaration reads documents, writes them (Instantiate is a write followed by a read) and lets
// the content validator check references. Plain records (save data, nested authored structs)
// declare Reflect too but need no registration; they are read and written by value.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Curve.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector4.h"

namespace engine {

using Json = nlohmann::ordered_json;

/// Argument of a reflected method call (callback lists, game-event responses).
using CallArg = std::variant<std::monostate, int, float, bool, std::string, Object*>;

/// Resolves references while a document is read. Implemented by the document reader.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// An object reference as stored in a document: {"ref": id} for an object of the same
    /// document, {"asset": "key"} for an asset, null for none.
    virtual Object* ResolveObject(const Json& value) = 0;
    /// Reports a soft problem (wrong type, missing reference); reading goes on with the default.
    virtual void Problem(const std::string& message) = 0;
    /// Path of the field being read, for messages.
    std::string fieldPath;
};

/// Turns references back into document form while writing.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual Json ReferenceTo(const Object* object) = 0;
};

template <class T>
struct FieldCodec;  // specialised below: Read(const Json&, T&, ReadContext&), Write(const T&, WriteContext&)

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* object, WriteContext& ctx)> write;
    /// Reports object references held by this field, for validation and reference remapping.
    std::function<void(const void* object, const std::function<void(const Object*)>& visit)> visitRefs;
};

struct MethodInfo {
    enum class ArgType : int { None = 0, Int = 1, Float = 2, Bool = 3, String = 4, Object = 5 };
    std::string name;
    ArgType argType = ArgType::None;
    std::function<void(void* object, const CallArg& arg)> invoke;
};

/// What is known of one reflected class: its fields and methods, and a factory for registered
/// object types.
class TypeInfo {
public:
    explicit TypeInfo(std::string n) : name(std::move(n)) {}
    const std::string& Name() const { return name; }
    const TypeInfo* Base() const { return base; }
    const std::vector<FieldInfo>& Fields() const { return fields; }
    const std::vector<MethodInfo>& Methods() const { return methods; }
    /// Finds a method here or in a base type.
    const MethodInfo* FindMethod(const std::string& methodName) const;
    const FieldInfo* FindField(const std::string& fieldName) const;
    bool IsA(const TypeInfo* other) const;

    /// Creates a new object of this type (registered object types only).
    std::function<Object*()> create;
    /// Casts an Object* of this type to the pointer its fields use.
    std::function<void*(Object*)> toSelf;

    /// Reads every field (here and in base types) present in `doc` into `self`.
    void ReadFields(void* self, const Json& doc, ReadContext& ctx) const;
    /// Writes every field (base types first) of `self` into `doc`.
    void WriteFields(const void* self, Json& doc, WriteContext& ctx) const;

    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const TypeInfo* base = nullptr;
    std::function<const TypeInfo*()> baseResolver;

private:
    std::string name;
};

/// The process-wide table of registered object types by name.
class TypeRegistry {
public:
    static TypeRegistry& Instance();
    const TypeInfo* Find(const std::string& name) const;
    void Add(std::unique_ptr<TypeInfo> info);
    std::vector<const TypeInfo*> All() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types;
};

template <class T>
class Reflector {
public:
    explicit Reflector(TypeInfo& t) : info(t) {}

    template <class M>
    Reflector& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* self, const Json& v, ReadContext& ctx) {
            FieldCodec<M>::Read(v, static_cast<T*>(self)->*member, ctx);
        };
        f.write = [member](const void* self, WriteContext& ctx) {
            return FieldCodec<M>::Write(static_cast<const T*>(self)->*member, ctx);
        };
        f.visitRefs = [member](const void* self, const std::function<void(const Object*)>& visit) {
            if constexpr (requires(const M& m) { FieldCodec<M>::VisitRefs(m, visit); }) {
                FieldCodec<M>::VisitRefs(static_cast<const T*>(self)->*member, visit);
            }
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    template <class B>
    Reflector& Base() {
        info.baseResolver = [] { return TypeOf<B>(); };
        return *this;
    }

    Reflector& Method(const char* name, void (T::*fn)()) {
        return AddMethod(name, MethodInfo::ArgType::None,
                         [fn](void* self, const CallArg&) { (static_cast<T*>(self)->*fn)(); });
    }
    Reflector& Method(const char* name, void (T::*fn)(int)) {
        return AddMethod(name, MethodInfo::ArgType::Int,
                         [fn](void* self, const CallArg& a) { (static_cast<T*>(self)->*fn)(ArgAs<int>(a)); });
    }
    Reflector& Method(const char* name, void (T::*fn)(float)) {
        return AddMethod(name, MethodInfo::ArgType::Float,
                         [fn](void* self, const CallArg& a) { (static_cast<T*>(self)->*fn)(ArgAs<float>(a)); });
    }
    Reflector& Method(const char* name, void (T::*fn)(bool)) {
        return AddMethod(name, MethodInfo::ArgType::Bool,
                         [fn](void* self, const CallArg& a) { (static_cast<T*>(self)->*fn)(ArgAs<bool>(a)); });
    }
    Reflector& Method(const char* name, void (T::*fn)(const std::string&)) {
        return AddMethod(name, MethodInfo::ArgType::String,
                         [fn](void* self, const CallArg& a) { (static_cast<T*>(self)->*fn)(ArgAs<std::string>(a)); });
    }
    template <class U>
    Reflector& Method(const char* name, void (T::*fn)(U*)) requires std::is_base_of_v<Object, U> {
        return AddMethod(name, MethodInfo::ArgType::Object, [fn](void* self, const CallArg& a) {
            Object* const* o = std::get_if<Object*>(&a);
            (static_cast<T*>(self)->*fn)(o ? dynamic_cast<U*>(*o) : nullptr);
        });
    }

    template <class A>
    static A ArgAs(const CallArg& a) {
        if (auto* v = std::get_if<A>(&a)) return *v;
        if constexpr (std::is_arithmetic_v<A>) {
            if (auto* i = std::get_if<int>(&a)) return static_cast<A>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<A>(*f);
            if (auto* b = std::get_if<bool>(&a)) return static_cast<A>(*b);
        }
        return A{};
    }

    /// The TypeInfo of a reflected class, built on first use from its Reflect declaration.
    template <class U>
    static const TypeInfo* TypeOf();

private:
    Reflector& AddMethod(const char* name, MethodInfo::ArgType type, std::function<void(void*, const CallArg&)> fn) {
        info.methods.push_back(MethodInfo{name, type, std::move(fn)});
        return *this;
    }
    TypeInfo& info;
};

namespace detail {
const TypeInfo* ResolveBase(TypeInfo& info);
std::string TypeNameOf(const char* mangled);
}  // namespace detail

/// The TypeInfo built from U's Reflect declaration (one per class, built on first use).
template <class U>
const TypeInfo* TypeOf() {
    if constexpr (requires { U::StaticTypeInfo(); }) {
        if (const TypeInfo* registered = U::StaticTypeInfo()) return registered;
    }
    static TypeInfo* info = [] {
        auto* t = new TypeInfo(detail::TypeNameOf(typeid(U).name()));
        Reflector<U> r(*t);
        U::Reflect(r);
        return t;
    }();
    detail::ResolveBase(*info);
    return info;
}

template <class T>
template <class U>
const TypeInfo* Reflector<T>::TypeOf() {
    return engine::TypeOf<U>();
}

/// Registers an object type under its class name, so documents can create it by "type".
template <class U>
struct TypeRegistration {
    explicit TypeRegistration(const char* name) {
        auto info = std::make_unique<TypeInfo>(name);
        Reflector<U> r(*info);
        U::Reflect(r);
        if constexpr (!std::is_abstract_v<U> && std::is_default_constructible_v<U>) {
            info->create = [] { return static_cast<Object*>(new U()); };
        }
        info->toSelf = [](Object* o) -> void* { return dynamic_cast<U*>(o); };
        RegisteredInfo() = info.get();
        TypeRegistry::Instance().Add(std::move(info));
    }
    static const TypeInfo*& RegisteredInfo() {
        static const TypeInfo* p = nullptr;
        return p;
    }
};

/// Declares the reflected type of a class inside its body.
#define SKYSTILT_OBJECT(Type)                                                           \
public:                                                                                 \
    using ReflectedType = Type;                                                         \
    const ::engine::TypeInfo* GetTypeInfo() const override { return StaticTypeInfo(); } \
    static const ::engine::TypeInfo* StaticTypeInfo();                                  \
                                                                                        \
private:

/// Registers a reflected object type; put it in the class's source file.
#define SKYSTILT_REGISTER_TYPE(Type)                                                \
    static ::engine::TypeRegistration<Type> skystiltTypeRegistration_##Type(#Type); \
    const ::engine::TypeInfo* Type::StaticTypeInfo() { return ::engine::TypeRegistration<Type>::RegisteredInfo(); }

// ---- Field codecs ----------------------------------------------------------------------------

template <class T>
requires std::is_arithmetic_v<T>
struct FieldCodec<T> {
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean())
                out = v.get<bool>();
            else if (v.is_number())
                out = v.get<double>() != 0.0;
            else
                ctx.Problem("expected a boolean");
        } else {
            if (v.is_number()) {
                double d = v.get<double>();
                if constexpr (std::is_integral_v<T>) {
                    if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
                        d > static_cast<double>(std::numeric_limits<T>::max())) {
                        ctx.Problem("number out of range");
                        return;
                    }
                }
                out = static_cast<T>(d);
            } else if (v.is_boolean()) {
                out = static_cast<T>(v.get<bool>());
            } else {
                ctx.Problem("expected a number");
            }
        }
    }
    static Json Write(const T& v, WriteContext&) { return v; }
};

template <class T>
requires std::is_enum_v<T>
struct FieldCodec<T> {
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        if (v.is_number_integer())
            out = static_cast<T>(v.get<int64_t>());
        else
            ctx.Problem("expected an enum value (integer)");
    }
    static Json Write(const T& v, WriteContext&) { return static_cast<int64_t>(v); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& v, std::string& out, ReadContext& ctx) {
        if (v.is_string())
            out = v.get<std::string>();
        else
            ctx.Problem("expected a string");
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

namespace detail {
bool ReadFloats(const Json& v, float* out, int n, const char* const* names, ReadContext& ctx);
}

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& v, Vector2& out, ReadContext& ctx) {
        static const char* const N[] = {"x", "y"};
        float f[2] = {out.x, out.y};
        if (detail::ReadFloats(v, f, 2, N, ctx)) out = {f[0], f[1]};
    }
    static Json Write(const Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& v, Vector3& out, ReadContext& ctx) {
        static const char* const N[] = {"x", "y", "z"};
        float f[3] = {out.x, out.y, out.z};
        if (detail::ReadFloats(v, f, 3, N, ctx)) out = {f[0], f[1], f[2]};
    }
    static Json Write(const Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& v, Vector4& out, ReadContext& ctx) {
        static const char* const N[] = {"x", "y", "z", "w"};
        float f[4] = {out.x, out.y, out.z, out.w};
        if (detail::ReadFloats(v, f, 4, N, ctx)) out = {f[0], f[1], f[2], f[3]};
    }
    static Json Write(const Vector4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Quaternions are written as Euler angles in degrees [x, y, z]; four numbers read as x, y, z, w.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& v, Quaternion& out, ReadContext& ctx);
    static Json Write(const Quaternion& v, WriteContext&);
};
/// Colours read from [r, g, b(, a)], {"r":..}, or "#RRGGBB(AA)".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& v, Color& out, ReadContext& ctx);
    static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// Curves: {"keys": [[time, value, inTangent, outTangent], ...]}.
template <>
struct FieldCodec<Curve> {
    static void Read(const Json& v, Curve& out, ReadContext& ctx);
    static Json Write(const Curve& v, WriteContext&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.is_array()) {
            ctx.Problem("expected an array");
            return;
        }
        std::vector<T> result;
        result.reserve(v.size());
        for (const auto& e : v) {
            T item{};
            FieldCodec<T>::Read(e, item, ctx);
            result.push_back(std::move(item));
        }
        out = std::move(result);
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
    static void VisitRefs(const std::vector<T>& v, const std::function<void(const Object*)>& visit) requires
        requires(const T& t) {
        FieldCodec<T>::VisitRefs(t, visit);
    }
    {
        for (const auto& e : v) FieldCodec<T>::VisitRefs(e, visit);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const Json& v, std::array<T, N>& out, ReadContext& ctx) {
        if (!v.is_array()) {
            ctx.Problem("expected an array");
            return;
        }
        for (std::size_t i = 0; i < N && i < v.size(); ++i) FieldCodec<T>::Read(v[i], out[i], ctx);
    }
    static Json Write(const std::array<T, N>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

template <class T>
requires std::is_base_of_v<Object, T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        Object* o = ctx.ResolveObject(v);
        if (!o) {
            out = nullptr;
            return;
        }
        T* t = dynamic_cast<T*>(o);
        if (!t) {
            ctx.Problem(std::string("reference is not a ") + detail::TypeNameOf(typeid(T).name()));
        }
        out = t;
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) { return ctx.ReferenceTo(v.Get()); }
    static void VisitRefs(const Ref<T>& v, const std::function<void(const Object*)>& visit) { visit(v.Get()); }
};

/// Plain records with a Reflect declaration are read and written member by member, by name;
/// a member missing from the document keeps its default.
template <class T>
requires(std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
         requires(Reflector<T> & r) { T::Reflect(r); }) struct FieldCodec<T> {
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        if (!v.is_object()) {
            ctx.Problem("expected an object");
            return;
        }
        TypeOf<T>()->ReadFields(&out, v, ctx);
    }
    static Json Write(const T& v, WriteContext& ctx) {
        Json doc = Json::object();
        TypeOf<T>()->WriteFields(&v, doc, ctx);
        return doc;
    }
    static void VisitRefs(const T& v, const std::function<void(const Object*)>& visit) {
        for (const TypeInfo* t = TypeOf<T>(); t; t = t->Base())
            for (const auto& f : t->Fields()) f.visitRefs(&v, visit);
    }
};

/// Reads and writes a plain reflected record as JSON (save files, remote documents). Problems
/// are logged as warnings prefixed with `what`; the record keeps defaults for bad members.
class RecordJson {
public:
    /// Returns how many values could not be used (each logged; the field keeps its value).
    template <class T>
    static int Read(const Json& doc, T& out, const std::string& what = "record");
    template <class T>
    static Json Write(const T& in);
};

namespace detail {
class LoggingReadContext : public ReadContext {
public:
    explicit LoggingReadContext(std::string w) : what(std::move(w)) {}
    Object* ResolveObject(const Json&) override { return nullptr; }
    void Problem(const std::string& message) override;
    int problems = 0;

private:
    std::string what;
};
class NullWriteContext : public WriteContext {
public:
    Json ReferenceTo(const Object*) override { return nullptr; }
};
}  // namespace detail

template <class T>
int RecordJson::Read(const Json& doc, T& out, const std::string& what) {
    detail::LoggingReadContext ctx(what);
    FieldCodec<T>::Read(doc, out, ctx);
    return ctx.problems;
}

template <class T>
Json RecordJson::Write(const T& in) {
    detail::NullWriteContext ctx;
    return FieldCodec<T>::Write(in, ctx);
}

}  // namespace engine
