#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

constinit Object::HandleStorage Object::table;

Object::Object() {
    HandleTable& r = table.handles;
    if (r.objects.empty()) {
        r.objects.push_back(nullptr);
        r.generations.push_back(0);
    }
    if (!r.freeSlots.empty()) {
        slot = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(r.objects.size());
        r.objects.push_back(nullptr);
        r.generations.push_back(0);
    }
    generation = ++r.generations[slot];
    r.objects[slot] = this;
    ++r.live;
}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() {
    if (destroyed) return;
    destroyed = true;
    HandleTable& r = table.handles;
    if (slot < r.objects.size() && r.objects[slot] == this) {
        r.objects[slot] = nullptr;
        r.freeSlots.push_back(slot);
        --r.live;
    }
}

const char* Object::TypeName() const {
    const TypeInfo* t = GetTypeInfo();
    return t ? t->Name().c_str() : "Object";
}

}  // namespace engine
