#include "engine/core/CallbackList.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

void* SelfOf(Object* object, const TypeInfo* info) { return info && info->toSelf ? info->toSelf(object) : object; }

bool TryInvoke(Object* object, const std::string& method, const CallArg& arg) {
    const TypeInfo* info = object->GetTypeInfo();
    if (!info) return false;
    const MethodInfo* m = info->FindMethod(method);
    if (!m) return false;
    void* self = SelfOf(object, info);
    if (!self) return false;
    m->invoke(self, arg);
    return true;
}

}  // namespace

CallArg CallbackList::Entry::Argument() const {
    switch (argument) {
        case MethodInfo::ArgType::Int:
            return intArgument;
        case MethodInfo::ArgType::Float:
            return floatArgument;
        case MethodInfo::ArgType::Bool:
            return boolArgument;
        case MethodInfo::ArgType::String:
            return stringArgument;
        case MethodInfo::ArgType::Object:
            return objectArgument.Get();
        case MethodInfo::ArgType::None:
            break;
    }
    return {};
}

void CallbackList::Entry::Reflect(Reflector<Entry>& r) {
    r.Field("target", &Entry::target);
    r.Field("method", &Entry::method);
    r.Field("argument", &Entry::argument);
    r.Field("intArgument", &Entry::intArgument);
    r.Field("floatArgument", &Entry::floatArgument);
    r.Field("boolArgument", &Entry::boolArgument);
    r.Field("stringArgument", &Entry::stringArgument);
    r.Field("objectArgument", &Entry::objectArgument);
}

void CallbackList::Reflect(Reflector<CallbackList>& r) { r.Field("calls", &CallbackList::entries); }

void CallbackList::AddCall(Object* target, std::string method, const CallArg& arg) {
    Entry e;
    e.target = target;
    e.method = std::move(method);
    std::visit(
        [&e](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int>) {
                e.argument = MethodInfo::ArgType::Int;
                e.intArgument = v;
            } else if constexpr (std::is_same_v<V, float>) {
                e.argument = MethodInfo::ArgType::Float;
                e.floatArgument = v;
            } else if constexpr (std::is_same_v<V, bool>) {
                e.argument = MethodInfo::ArgType::Bool;
                e.boolArgument = v;
            } else if constexpr (std::is_same_v<V, std::string>) {
                e.argument = MethodInfo::ArgType::String;
                e.stringArgument = v;
            } else if constexpr (std::is_same_v<V, Object*>) {
                e.argument = MethodInfo::ArgType::Object;
                e.objectArgument = v;
            }
        },
        arg);
    entries.push_back(std::move(e));
}

int CallbackList::AddListener(std::function<void()> listener) {
    int id = nextListenerId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void CallbackList::RemoveListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void CallbackList::RemoveAllListeners() { listeners.clear(); }

void CallbackList::Clear() {
    entries.clear();
    listeners.clear();
}

bool CallbackList::InvokeMethod(Object* target, const std::string& method, const CallArg& arg) {
    if (!target || !target->IsAlive()) return false;
    if (TryInvoke(target, method, arg)) return true;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (method == "SetActive") {
            go->SetActive(Reflector<GameObject>::ArgAs<bool>(arg));
            return true;
        }
        for (const auto& c : go->Components())
            if (c && c->IsAlive() && TryInvoke(c.get(), method, arg)) return true;
    }
    Log::Warning("Callback: {0} '{1}' has no method {2}", target->TypeName(), target->GetName(), method);
    return false;
}

void CallbackList::Invoke() const {
    // Copies: a call may add or remove entries or listeners of this very list, or destroy its owner.
    const std::vector<Entry> calls = entries;
    const std::vector<Listener> fns = listeners;
    for (const Entry& e : calls) {
        if (e.method.empty()) continue;
        if (Object* t = e.target.Get()) InvokeMethod(t, e.method, e.Argument());
    }
    for (const Listener& l : fns)
        if (l.fn) l.fn();
}

}  // namespace engine
