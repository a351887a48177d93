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

#include "engine/core/Random.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Button;
class ScriptedInputBackend;
}  // namespace engine
class PathNode;
class PawnPhysics;

class AutoplayBot {
public:
    /// How the finger is moved. `Perfect` acts on the frame it decides; `Human` reacts 150 to 250 ms late
    /// (it looks that much further ahead, as a player who has learned the game does), with timing noise and now
    /// and then a release held too long.
    enum class Profile { Perfect, Human };

    struct Options {
        /// Runs to finish (completed or failed); 0 plays on until stopped.
        int levels = 1;
        /// Replay a failed level instead of moving on (a player would); off for validation, which moves on.
        bool retryFailed = false;
        /// A run still going after this many simulated seconds is stuck: the bot records it as failed and
        /// ends it (the one act outside the finger, so validation never hangs). 0: no limit.
        float maxRunSeconds = 0.0f;
        Profile profile = Profile::Perfect;
        /// Runs of each level before moving on (the difficulty report plays every level several times).
        int runsPerLevel = 1;
        /// Seed of the bot's own random numbers (the human profile's timing); the game's are untouched.
        int seed = 0;
    };

    /// "perfect" or "human"; false for any other name.
    static bool ParseProfile(const std::string& name, Profile& profile);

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
        /// Fixed steps from the start of the run to its end.
        long long fixedSteps = 0;
        int gems = 0;
        int polePieces = 0;
        /// Name of the finish block the runner ended on ("" when it failed).
        std::string block;
        /// Index of that block in the finisher chain (-1 when it failed or ended elsewhere).
        int blockIndex = -1;
    };

    /// How far ahead the bot reacts to a wall, and how close to an edge it takes off.
    static constexpr float WALL_REACTION_DISTANCE = 1.6f;
    static constexpr float EDGE_TAKEOFF_DISTANCE = 0.9f;
    /// Ground lower than this below the runner counts as a hole.
    static constexpr float HOLE_DEPTH = 1.5f;
    /// Distance before a rail's start at which the bot vaults to come down on it.
    static constexpr float RAIL_TAKEOFF_DISTANCE = 5.0f;
    /// Distance before a rail's end at which the bot jumps off it.
    static constexpr float RAIL_JUMP_DISTANCE = 0.8f;
    /// Over the finisher the bot lets go once a fall would land this far into the chosen spot.
    static constexpr float AIM_FRACTION = 0.4f;
    /// Path length of a finish block (the first block's start is not on the path).
    static constexpr float FINISH_BLOCK_LENGTH = 3.0f;
    /// A vault that starts this close before the finisher is aimed at it.
    static constexpr float FINISHER_APPROACH = 4.0f;
    /// Upward speed of the jump that ends every vault.
    static constexpr float VAULT_END_JUMP = 8.5f;
    /// A button is tapped only after the screen has shown it this long (the fade and toggle run in real time).
    static constexpr float TAP_DELAY = 0.6f;
    /// The human profile: reaction delay range, timing noise (standard deviation), how often a release comes
    /// late and by how much, and how far ahead (in seconds of running) it acts: by its mean reaction, as a
    /// player who has learnt the game does.
    static constexpr float HUMAN_REACTION_MIN = 0.15f;
    static constexpr float HUMAN_REACTION_MAX = 0.25f;
    static constexpr float HUMAN_TIMING_NOISE = 0.03f;
    static constexpr float HUMAN_LATE_RELEASE_CHANCE = 0.12f;
    static constexpr float HUMAN_LATE_RELEASE_MIN = 0.10f;
    static constexpr float HUMAN_LATE_RELEASE_MAX = 0.30f;
    static constexpr float HUMAN_LOOK_AHEAD = 0.2f;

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
    /// Moves the finger now, or, for the human profile during a run, after its reaction delay.
    void MoveFinger(bool down, engine::Vector2 where);
    /// Applies the delayed finger moves that are due.
    void ApplyPendingMoves();
    /// Drops the delayed moves and lifts the finger (end of a run).
    void FlushPendingMoves();
    /// Extra distance the bot looks ahead at the runner's speed (the human profile's anticipation).
    float LookAhead(const PawnPhysics& physics) const;
    float Gaussian();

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
    /// Path distance to the start of the nearest rail ahead (infinite when none within `range`).
    float RailAhead(const PawnPhysics& physics, float range) const;
    /// Path extent of the finisher spot worth most: an unlit jackpot part, else the richest reward block.
    /// `chainStart`, when given, receives the path distance where the finisher begins.
    bool FinisherTarget(float& from, float& to, float* chainStart = nullptr) const;
    /// Path distance where the runner comes down falling freely from its place with `velocity` (-infinity: no
    /// ground below within a few seconds).
    float FallLanding(const PawnPhysics& physics, engine::Vector2 velocity) const;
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
    long long runStartStep = 0;
    int runLevelIndex = 0;
    float lastGroundHeight = 0.0f;
    RunResult current;
    struct FingerMove {
        double at;
        bool down;
        engine::Vector2 where;
    };
    std::vector<FingerMove> pendingMoves;
    double lastMoveAt = -1.0;
    engine::Random random;
    /// Runs played of the current level (runsPerLevel).
    int runsOfLevel = 0;
    /// A completed first level is to be played again: the bot reloads it instead of tapping continue.
    bool restartLevel = false;
    mutable std::vector<engine::RaycastHit> hits;
    /// The level path as one Think sees it (the scene does not change while the bot thinks): the nodes,
    /// nullptr where destroyed, and their path distances.
    struct PathView {
        bool built = false;
        /// Every node alive and the distances in order: the segment lookups can bisect.
        bool ordered = false;
        std::vector<const PathNode*> nodes;
        std::vector<float> positions;
    };
    mutable PathView path;
    const PathView& Path() const;
    /// Index of the first node i >= 1 the scan over segments (i - 1, i) would stop at for `at`: alive,
    /// at or past `at`, after an alive node; nodes.size() when there is none.
    std::size_t SegmentEnd(const PathView& view, float at) const;
};
