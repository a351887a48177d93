#pragma once
// Queries on top of the UI's event system: which UI object a pointer is over.
namespace engine {
class GameObject;
}

class UiInputModule {
public:
    /// The topmost blocking UI object under the finger `pointerId` (-1: the mouse), or nullptr when that
    /// pointer is not down or hits nothing.
    static engine::GameObject* ObjectUnderPointer(int pointerId);
    static engine::GameObject* ObjectUnderPointer() { return ObjectUnderPointer(-1); }
};
