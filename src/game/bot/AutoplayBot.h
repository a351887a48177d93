#pragma once
// A bot that plays the game through the virtual finger, as a player would: it taps the screens' buttons
// (play, continue) and, during a run, presses, holds and releases to vault, glide and jump off rails. It
// reads the runner's state and looks ahead along the level path at the real colliders (walls on layer 0,
// ground on the ground mask, rails of the level), but it changes nothing in the game itself: every act is a
// pointer press or release that goes through the input backend and the game's own controls.
//
//     auto* finger = input->AddBackend(std::make_unique<engine::ScriptedInputBackend>());
//     AutoplayBot bot(*finger, {.levels = 3});
//     while (!bot.Done()) { bot.Think(); engine.Step(dt); }
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Button;
class ScriptedInputBackend;
}  // namespace engine
class PawnPhysics;

class AutoplayBot {
public:
    struct Options {
        /// Runs to finish (completed or failed); 0 plays on until stopped.
        int levels = 1;
        /// Replay a failed level instead of moving on (a player would); off for validation, which moves on.
        bool retryFailed = false;
        /// A run still going after this many simulated seconds is stuck: the bot records it as failed and
        /// ends it (the one act outside the finger, so validation never hangs). 0: no limit.
        float maxRunSeconds = 0.0f;
    };

    /// What one run ended with.
    struct RunResult {
        int levelIndex = 0;
        bool completed = false;
        /// Pattern the runner was in when the run ended ("finisher" once past the last pattern).
        std::string pattern;
        int patternIndex = 0;
        /// "fall", "obstacle" or "stuck" for a failed run; "" for a completed one.
        std::string cause;
        /// Simulated seconds from the start of the run to its end.
        float simulatedSeconds = 0.0f;
        int gems = 0;
        int polePieces = 0;
        /// Name of the finish block the runner ended on ("" when it failed).
        std::string block;
    };

    /// How far ahead the bot reacts to a wall, and how close to an edge it takes off.
    static constexpr float WALL_REACTION_DISTANCE = 1.6f;
    static constexpr float EDGE_TAKEOFF_DISTANCE = 0.9f;
    /// Ground lower than this below the runner counts as a hole.
    static constexpr float HOLE_DEPTH = 1.5f;
    /// Distance before a rail's end at which the bot jumps off it.
    static constexpr float RAIL_JUMP_DISTANCE = 0.8f;
    /// A button is tapped only after the screen has shown it this long (the fade and toggle run in real time).
    static constexpr float TAP_DELAY = 0.6f;

    AutoplayBot(engine::ScriptedInputBackend& finger, Options options);

    /// Looks at the game and moves the finger; call once a frame before the engine steps.
    void Think();
    bool Done() const { return done; }
    const std::vector<RunResult>& Results() const { return results; }

private:
    enum class Phase { Menu, Run, Ended };

    void ThinkOnScreen(const char* buttonWord);
    void ThinkInRun(PawnPhysics& physics);
    void FinishRun(bool completed, const char* cause = nullptr);
    void Press(engine::Vector2 where);
    void Release();

    /// World point on the level path `ahead` units past the path distance `from`, at height `height`.
    engine::Vector3 PathPoint(float from, float ahead, float height) const;
    engine::Vector3 PathForward(float at) const;
    /// Ground height below a world point, or false when there is none within the probe.
    bool GroundBelow(const engine::Vector3& point, float& height) const;
    /// Distance to the nearest wall ahead of the runner (infinite when none within `range`).
    float WallAhead(const PawnPhysics& physics, float range) const;
    /// Distance to the first hole ahead (infinite when the ground goes on for `range`).
    float HoleAhead(const PawnPhysics& physics, float range) const;
    bool LandingIsSafe(const PawnPhysics& physics) const;
    static engine::Button* FindButton(const char* word);
    static bool ButtonCentre(engine::Button& button, engine::Vector2& centre);

    engine::ScriptedInputBackend* finger;
    Options options;
    std::vector<RunResult> results;
    Phase phase = Phase::Menu;
    bool done = false;
    /// SKYSTILT_BOT_TRACE set: one log line of the runner's state and the bot's view twice a second.
    bool trace = false;
    bool fingerDown = false;
    /// Where the finger went down; it lifts there, so a tap on a button is a click on it.
    engine::Vector2 pressedAt;
    /// Frames the finger has been up: a new press needs at least one.
    int framesUp = 0;
    float screenShownAt = -1.0f;
    std::string lastScreen;
    float runStartTime = 0.0f;
    int runLevelIndex = 0;
    float lastGroundHeight = 0.0f;
    RunResult current;
    mutable std::vector<engine::RaycastHit> hits;
};
