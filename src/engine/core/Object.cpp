#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Reflect.h"

namespace engine {
namespace {

struct Registry {
    std::vector<Object*> objects{nullptr};  // slot 0 stays empty: a zero handle is "none"
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> freeSlots;
    std::size_t live = 0;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = Reg();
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
    Registry& r = Reg();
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

Object* Object::Resolve(uint32_t index, uint32_t gen) {
    Registry& r = Reg();
    if (index == 0 || index >= r.objects.size()) return nullptr;
    if (r.generations[index] != gen) return nullptr;
    return r.objects[index];
}

std::size_t Object::LiveCount() { return Reg().live; }

}  // namespace engine
