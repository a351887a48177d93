#pragma once
// The named sprites that text can show inline with <sprite name="Coin">, <sprite="Coin"> or
// <sprite=0> (by registration order).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {

class TextSprites {
public:
    /// Adds or replaces the sprite of a name.
    static void Register(const std::string& name, Sprite* sprite);
    static void Clear();
    static Sprite* Find(const std::string& name);
    static Sprite* FindByIndex(int index);

private:
    struct Entry {
        std::string name;
        Ref<Sprite> sprite;
    };
    static inline std::vector<Entry> entries;
};

}  // namespace engine
