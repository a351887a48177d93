#pragma once
// Process-wide state (the statics of a class) put back to how the process started it. The owner of such state
// registers one reset for it at static initialisation, next to its definition:
//
//     const StaticResets::Registration RESET(StaticResets::Layer::Engine, "Screen", [] { Screen::width = 540; });
//
// ResetAll() runs every registered reset: the game's before the engine's, since game state may hold engine
// objects, and within a layer by name, so the order does not depend on how the program was linked. A fresh
// engine per test calls it; the running game has no use for it.
#include <string>
#include <vector>

namespace engine {

class StaticResets {
public:
    enum class Layer { Game, Engine };
    using Reset = void (*)();

    /// Registers a reset when it is constructed; meant for a namespace-scope object.
    class Registration {
    public:
        Registration(Layer layer, const char* name, Reset reset) { Register(layer, name, reset); }
    };

    /// Adds a reset; `name` (the owner's class, unique) decides its place within its layer.
    static void Register(Layer layer, std::string name, Reset reset);
    static void ResetAll();
    /// The registered names in the order ResetAll runs them.
    static std::vector<std::string> Names();
};

}  // namespace engine
