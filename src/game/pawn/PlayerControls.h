#pragma once
// The one-finger controls: a press on the ground vaults (a fresh press is needed after each vault), a press
// while grinding jumps off the rail, holding the finger restarts running and turns a fall into a glide, and
// lifting it (or holding it over the UI) returns to the plain run.
#include "game/pawn/PawnComponent.h"

class Player;

class PlayerControls : public PawnComponent {
public:
    void Setup(Pawn* owner) override;
    void OnFrame() override;

    Player* GetPlayer() const { return player; }
    void SetPlayer(Player* value) { player = value; }
    bool Blocked() const { return blocked; }
    /// Set by the finishers when the run has ended: input is ignored from then on.
    void SetBlocked(bool value) { blocked = value; }

    /// The primary pointer is down this frame (first touch or left mouse button).
    static bool PointerHeld();
    /// The pointer is over a blocking UI element.
    static bool PointerOverUI();

    bool blocked = false;
    /// The finger has been up (or over the UI) for at least one frame since the last vault.
    bool touchReleased = false;

private:
    Player* player = nullptr;
};
