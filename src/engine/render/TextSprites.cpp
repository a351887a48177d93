/*
 * Keeps a process-wide list of named sprites, searched linearly by name or read by position. The
 * list is emptied through a hook registered with the engine's static resets.
 */
#include "engine/render/TextSprites.h"

#include "engine/core/StaticResets.h"

namespace engine {

void TextSprites::Register(const std::string& name, Sprite* sprite) {
    for (Entry& e : entries)
        if (e.name == name) {
            // Replacing in place keeps the entry's position, so indices already used in text still
            // mean the same name.
            e.sprite = sprite;
            return;
        }
    entries.push_back({name, sprite});
}

void TextSprites::Clear() { entries.clear(); }

Sprite* TextSprites::Find(const std::string& name) {
    for (const Entry& e : entries)
        if (e.name == name) return e.sprite.Get();
    return nullptr;
}

Sprite* TextSprites::FindByIndex(int index) {
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[index].sprite.Get() : nullptr;
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "TextSprites",
                                                      [] { engine::TextSprites::Clear(); });
}  // namespace
