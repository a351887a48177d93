#pragma once
// A plain part of a pawn (physics, pole actions, graphics, power-ups, controls). The pawn owns its parts by
// value, reads their authored fields as nested records of its own document, and steps them itself in the order
// it chooses, instead of the engine driving each one.
class Pawn;

class PawnComponent {
public:
    virtual ~PawnComponent() = default;

    /// Stores the owner. Overrides call this first.
    virtual void Setup(Pawn* owner);
    /// Once, when the pawn dies.
    virtual void OnDeath() {}
    /// Every frame while the pawn is alive.
    virtual void OnFrame() {}
    /// Every frame after all per-frame work of the scene, while the pawn is alive.
    virtual void OnLateFrame() {}
    /// Every fixed step while the pawn is alive.
    virtual void OnFixedStep() {}

    Pawn* GetPawn() const { return pawn; }
    void SetPawn(Pawn* owner) { pawn = owner; }

protected:
    Pawn* pawn = nullptr;
};
