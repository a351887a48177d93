#pragma once
// An authored list of method calls (button handlers, event responses): each entry names a target
// object, a reflected method of it and an optional argument. Code may add listeners as well;
// Invoke calls the authored entries in order, then the listeners in the order they were added.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"

namespace engine {

class CallbackList {
public:
    /// One authored call. `argument` says which of the argument fields is passed.
    struct Entry {
        Ref<Object> target;
        std::string method;
        MethodInfo::ArgType argument = MethodInfo::ArgType::None;
        int intArgument = 0;
        float floatArgument = 0.0f;
        bool boolArgument = false;
        std::string stringArgument;
        Ref<Object> objectArgument;

        CallArg Argument() const;
        static void Reflect(Reflector<Entry>& r);
    };

    CallbackList() = default;

    /// Appends an authored call; `arg` is stored as the entry's argument.
    void AddCall(Object* target, std::string method, const CallArg& arg = {});
    /// Adds a code listener; returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    /// Removes the authored entries too.
    void Clear();

    /// Calls every entry whose target is alive, then every listener. Entries whose target type has no
    /// such method are skipped with a warning. Safe against the list changing during the calls.
    void Invoke() const;

    std::size_t EntryCount() const { return entries.size(); }
    std::size_t ListenerCount() const { return listeners.size(); }
    const std::vector<Entry>& Entries() const { return entries; }

    static void Reflect(Reflector<CallbackList>& r);

    /// Calls one reflected method by name on an object; false (and a warning) when the object's type
    /// lacks it. A GameObject target also answers "SetActive", and otherwise hands the call to the
    /// first of its components whose type has the method.
    static bool InvokeMethod(Object* target, const std::string& method, const CallArg& arg);

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Entry> entries;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
    friend struct FieldCodec<CallbackList>;
};

/// A callback list reads from an array of entries (or {"calls": [...]}) and writes an array.
template <>
struct FieldCodec<CallbackList> {
    static void Read(const Json& v, CallbackList& out, ReadContext& ctx) {
        const Json* calls = &v;
        if (v.is_object()) {
            auto it = v.find("calls");
            if (it == v.end()) {
                ctx.Problem("expected an array of calls");
                return;
            }
            calls = &*it;
        }
        FieldCodec<std::vector<CallbackList::Entry>>::Read(*calls, out.entries, ctx);
    }
    static Json Write(const CallbackList& v, WriteContext& ctx) {
        return FieldCodec<std::vector<CallbackList::Entry>>::Write(v.entries, ctx);
    }
    static void VisitRefs(const CallbackList& v, const std::function<void(const Object*)>& visit) {
        for (const auto& e : v.entries) {
            visit(e.target.Get());
            visit(e.objectArgument.Get());
        }
    }
};

}  // namespace engine
