/*
 * Supplies integer keys for animator calls, so callers need not pass a name each time. The
 * constants are inline, which gives all including files one shared definition.
 */
#pragma once
// Identifiers of the animator parameters used by the runner, the track and the HUD, computed once from
// their names.
#include "engine/anim/Animator.h"

class AnimHash {
public:
    static inline const int GROUNDED = engine::Animator::StringToHash("Grounded");
    static inline const int JUMP = engine::Animator::StringToHash("Jump");
    static inline const int LAND = engine::Animator::StringToHash("Land");
    static inline const int RUNNING = engine::Animator::StringToHash("Running");
    static inline const int CLIMBING = engine::Animator::StringToHash("Climbing");
    static inline const int GLIDING = engine::Animator::StringToHash("Gliding");
    // The text in quotes is what gets hashed, so it has to match the animator's parameter letter
    // for letter; a misspelling still compiles.
    static inline const int GRINDING_JUMP = engine::Animator::StringToHash("GrindingJump");
    static inline const int JUMP_AMOUNT = engine::Animator::StringToHash("JumpAmount");
    static inline const int POP = engine::Animator::StringToHash("Pop");
    static inline const int SHOW = engine::Animator::StringToHash("Show");
    static inline const int HIDE = engine::Animator::StringToHash("Hide");
    static inline const int VISIBLE = engine::Animator::StringToHash("Visible");
    // FragileController sets "Shake" and "Stop" by literal text, so a rename has to be made there
    // too.
    static inline const int SHAKE = engine::Animator::StringToHash("Shake");
    static inline const int STOP = engine::Animator::StringToHash("Stop");
};
