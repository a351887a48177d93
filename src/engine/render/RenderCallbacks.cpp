/*
 * Keeps an ordered list of listeners per object address. A list is erased with its last listener,
 * so Any only has to test whether the map is empty.
 */
#include "engine/render/RenderCallbacks.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<const GameObject*, std::vector<WillRenderListener*>>& Listeners() {
    // Allocated once and never deleted, so listeners can still be removed while static objects are
    // being destroyed.
    static auto* listeners = new std::unordered_map<const GameObject*, std::vector<WillRenderListener*>>();
    return *listeners;
}

}  // namespace

void RenderCallbacks::Add(const GameObject& object, WillRenderListener* listener) {
    auto& list = Listeners()[&object];
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void RenderCallbacks::Remove(const GameObject& object, WillRenderListener* listener) {
    auto& all = Listeners();
    auto it = all.find(&object);
    if (it == all.end()) return;
    std::erase(it->second, listener);
    if (it->second.empty()) all.erase(it);
}

void RenderCallbacks::Notify(const GameObject& object, const Camera& camera) {
    auto& all = Listeners();
    auto it = all.find(&object);
    if (it == all.end()) return;
    // A snapshot: a listener may add or remove listeners of this object.
    thread_local std::vector<WillRenderListener*> snapshot;
    snapshot.assign(it->second.begin(), it->second.end());
    for (WillRenderListener* l : snapshot) {
        // Looked up again for each listener, because the one before may have erased the object's
        // entry or removed this one. A listener added during the loop is first called by a later
        // Notify.
        auto now = all.find(&object);
        if (now == all.end()) return;
        if (std::find(now->second.begin(), now->second.end(), l) != now->second.end()) l->OnWillRenderObject(camera);
    }
}

bool RenderCallbacks::Any() { return !Listeners().empty(); }

}  // namespace engine
