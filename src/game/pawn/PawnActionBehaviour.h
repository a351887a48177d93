#pragma once
// One pole action of the acrobatics system (carry, vault, glide). A new object is made for every change of
// action; Destruct is called on the old one when it is replaced.
class Pawn;
class PawnAcrobaticsSystem;
class Pole;

class PawnActionBehaviour {
public:
    virtual ~PawnActionBehaviour() = default;

    /// Stores the pawn, its acrobatics and its pole. Overrides call this first.
    virtual void Setup(Pawn* owner);
    virtual void Destruct() {}
    virtual void OnFixedStep() = 0;

protected:
    Pawn* pawn = nullptr;
    PawnAcrobaticsSystem* acrobatics = nullptr;
    Pole* pole = nullptr;
};
