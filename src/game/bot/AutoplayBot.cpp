#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/pawn/Obstacle.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/PawnPhysics.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/pawn/RailGroup.h"
#include "game/pickups/Finish.h"
#include "game/pickups/FinishBlock.h"
#include "game/pickups/JackpotFinish.h"
#include "game/pickups/RewardFinish.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
/// Where the finger presses during a run: low on the screen, clear of the HUD at the top.
const engine::Vector2 RUN_PRESS{0.5f, 0.3f};
constexpr float GROUND_PROBE_UP = 3.0f;
constexpr float GROUND_PROBE_LENGTH = 30.0f;

int GroundMask() {
    if (AssetManager* am = AssetManager::instance.Get(); am && am->Layers().ground != 0) return am->Layers().ground;
    return PawnPhysics::DEFAULT_GROUND_MASK;
}

bool ContainsWord(std::string name, const char* word) {
    std::string w(word);
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(name);
    lower(w);
    return name.find(w) != std::string::npos;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::ScriptedInputBackend& f, Options o)
    : finger(&f), options(o), trace(std::getenv("SKYSTILT_BOT_TRACE") != nullptr), random(o.seed) {}

bool AutoplayBot::ParseProfile(const std::string& name, Profile& profile) {
    if (name == "perfect")
        profile = Profile::Perfect;
    else if (name == "human")
        profile = Profile::Human;
    else
        return false;
    return true;
}

void AutoplayBot::Press(engine::Vector2 where) {
    if (!fingerDown) {
        MoveFinger(true, where);
        pressedAt = where;
    }
    fingerDown = true;
    framesUp = 0;
}

void AutoplayBot::Release() {
    if (fingerDown) MoveFinger(false, pressedAt);
    fingerDown = false;
    ++framesUp;
}

float AutoplayBot::Gaussian() {
    // Box-Muller on the bot's own generator.
    const float u1 = std::max(random.Value(), 1e-6f);
    const float u2 = random.Value();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * 3.14159265f * u2);
}

void AutoplayBot::MoveFinger(bool down, engine::Vector2 where) {
    if (options.profile == Profile::Perfect || phase != Phase::Run) {
        finger->SetPointer(down, where);
        return;
    }
    float delay = random.Range(HUMAN_REACTION_MIN, HUMAN_REACTION_MAX) + HUMAN_TIMING_NOISE * Gaussian();
    if (!down && random.Value() < HUMAN_LATE_RELEASE_CHANCE)
        delay += random.Range(HUMAN_LATE_RELEASE_MIN, HUMAN_LATE_RELEASE_MAX);
    // Moves keep their order, at least a frame apart, so a quick release and press stay two moves.
    const double at = std::max(engine::Time::unscaledTime + std::max(delay, 0.05f), lastMoveAt + 1.0 / 60.0);
    lastMoveAt = at;
    pendingMoves.push_back({at, down, where});
}

void AutoplayBot::ApplyPendingMoves() {
    std::size_t applied = 0;
    while (applied < pendingMoves.size() && pendingMoves[applied].at <= engine::Time::unscaledTime) {
        finger->SetPointer(pendingMoves[applied].down, pendingMoves[applied].where);
        ++applied;
    }
    pendingMoves.erase(pendingMoves.begin(), pendingMoves.begin() + static_cast<long>(applied));
}

void AutoplayBot::FlushPendingMoves() {
    if (!pendingMoves.empty() || fingerDown) finger->SetPointer(false, RUN_PRESS);
    pendingMoves.clear();
    lastMoveAt = -1.0;
    fingerDown = false;
}

float AutoplayBot::LookAhead(const PawnPhysics& physics) const {
    if (options.profile != Profile::Human) return 0.0f;
    // The path distance grows at twice the forward speed (the physics advances it twice a step).
    return HUMAN_LOOK_AHEAD * 2.0f * std::fabs(physics.velocity.x);
}

void AutoplayBot::Think() {
    if (done) return;
    path.built = false;
    ApplyPendingMoves();
    GameManager* gm = GameManager::instance.Get();
    if (!gm) {
        Release();
        return;
    }
    switch (gm->currentGameState) {
        case GameState::MainMenu:
            phase = Phase::Menu;
            // A consent popup over the menu is answered first; the bot declines, as nobody consented.
            ThinkOnScreen(FindButton("decline") ? "decline" : "play");
            break;
        case GameState::Gameplay: {
            if (phase != Phase::Run) {
                phase = Phase::Run;
                runStartTime = engine::Time::time;
                runStartStep = engine::Time::fixedStepCount;
                runLevelIndex = Save::gameData.currentLevel;
                current = RunResult{};
                current.levelIndex = runLevelIndex;
                lastScreen.clear();
                if (LevelManager* lm = LevelManager::instance.Get(); lm && trace) {
                    std::string names;
                    for (const auto& p : lm->currentLevelPatterns)
                        if (p) names += p->GetGameObject().GetName() + " ";
                    engine::Log::Info("Autoplay trace: level {0}: {1}", runLevelIndex + 1, names);
                }
            }
            Player* player = Player::instance.Get();
            if (options.maxRunSeconds > 0.0f && engine::Time::time - runStartTime > options.maxRunSeconds) {
                FinishRun(false, "stuck");
                Release();
                gm->GameOver();
                break;
            }
            if (gm->paused || !player || !player->IsPawnAlive()) {
                Release();
                break;
            }
            ThinkInRun(player->physics);
            break;
        }
        case GameState::GameOver:
        case GameState::LevelComplete:
            if (phase == Phase::Run) FinishRun(gm->currentGameState == GameState::LevelComplete);
            if (done) {
                Release();
                break;
            }
            if (restartLevel) {
                // The first level has no level before it for the continue button to move on from: the same
                // level is loaded again directly.
                restartLevel = false;
                gm->RestartScene("");
                break;
            }
            ThinkOnScreen("continue");
            break;
    }
}

void AutoplayBot::FinishRun(bool completed, const char* cause) {
    phase = Phase::Ended;
    FlushPendingMoves();
    current.completed = completed;
    current.simulatedSeconds = engine::Time::time - runStartTime;
    current.fixedSteps = engine::Time::fixedStepCount - runStartStep;
    if (LevelManager* lm = LevelManager::instance.Get()) {
        current.gems = lm->gemsCollected;
        current.patternIndex = lm->currentPatternIndex;
        const auto& patterns = lm->currentLevelPatterns;
        if (current.patternIndex >= 0 && current.patternIndex < static_cast<int>(patterns.size())) {
            if (Pattern* p = patterns[current.patternIndex].Get()) current.pattern = p->GetGameObject().GetName();
        } else {
            current.pattern = "finisher";
        }
    }
    if (Player* player = Player::instance.Get()) {
        if (Pole* pole = player->acrobatics.GetPole()) current.polePieces = pole->PolePieceCount();
        PawnPhysics& physics = player->physics;
        if (completed) {
            if (engine::Collider* c = physics.groundHit.collider.Get()) {
                // The block is the nearest ancestor named after a finish block.
                for (engine::Transform* t = &c->GetTransform(); t; t = t->GetParent())
                    if (ContainsWord(t->GetGameObject().GetName(), "finish") ||
                        ContainsWord(t->GetGameObject().GetName(), "jackpot")) {
                        current.block = t->GetGameObject().GetName();
                        break;
                    }
                if (current.block.empty()) current.block = c->GetGameObject().GetName();
                // Which block of the chain, and its token: where the landing paid out.
                if (const FinishBlock* fb = c->GetGameObject().GetComponentInParent<FinishBlock>()) {
                    current.blockIndex = fb->Index();
                    current.block += " #" + std::to_string(fb->Index()) + " " + fb->FinisherSequenceString();
                }
            }
        } else if (cause) {
            current.cause = cause;
        } else {
            float ground = 0.0f;
            const bool overGround = GroundBelow(
                physics.PawnTransform() ? physics.PawnTransform()->GetPosition() : engine::Vector3{}, ground);
            current.cause = (!overGround || physics.position.y < lastGroundHeight - HOLE_DEPTH) ? "fall" : "obstacle";
        }
    }
    results.push_back(current);
    engine::Log::Info("Autoplay: level {0} {1}{2} after {3:.1f} s, {4} gems, {5} pole pieces{6}",
                      current.levelIndex + 1, completed ? "completed" : "failed",
                      completed ? "" : " in " + current.pattern + " (" + current.cause + ")", current.simulatedSeconds,
                      current.gems, current.polePieces, completed ? ", block " + current.block : "");
    if (options.levels > 0 && static_cast<int>(results.size()) >= options.levels) done = true;
    if (done) return;
    if (++runsOfLevel < options.runsPerLevel) {
        // The same level again. The continue button after a completed run moves the save on by one level
        // (remembering the finisher of the level it leaves), so it starts one before; after a failure it
        // replays the level as it is.
        if (completed && runLevelIndex > 0)
            Save::gameData.currentLevel = runLevelIndex - 1;
        else if (completed)
            restartLevel = true;
        return;
    }
    runsOfLevel = 0;
    // Validation moves on to the next level even after a failure; the continue button replays it.
    if (!completed && !options.retryFailed) Save::gameData.AdvanceLevel();
}

void AutoplayBot::ThinkOnScreen(const char* word) {
    if (lastScreen != word) {
        lastScreen = word;
        screenShownAt = engine::Time::unscaledTime;
    }
    if (fingerDown) {
        Release();
        return;
    }
    ++framesUp;
    if (engine::Time::unscaledTime - screenShownAt < TAP_DELAY) return;
    engine::Button* button = FindButton(word);
    engine::Vector2 centre;
    if (!button || !ButtonCentre(*button, centre)) return;
    Press(centre);
    // Wait a moment before the next tap, so one press is one click.
    screenShownAt = engine::Time::unscaledTime;
}

engine::Button* AutoplayBot::FindButton(const char* word) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return nullptr;
    engine::SceneManager& scenes = engine->Scenes();
    // Popups kept across scene loads live in the persistent scene.
    engine::Scene* const searched[] = {scenes.GetActiveScene(),
                                       scenes.HasDontDestroyOnLoadScene() ? &scenes.DontDestroyOnLoadScene() : nullptr};
    // Most frames no button or a single one fits: then the list of buttons answers without a walk over
    // every object of the scenes; with several the walk picks the first, as a player's eye would.
    engine::Button* only = nullptr;
    int fitting = 0;
    for (engine::Button* b : engine::Button::All()) {
        if (!b->IsAlive() || !b->IsActiveAndEnabled()) continue;
        const engine::Scene* scene = b->GetGameObject().GetScene();
        if (scene == nullptr || (scene != searched[0] && scene != searched[1])) continue;
        if (!b->IsInteractable() || !ContainsWord(b->GetGameObject().GetName(), word)) continue;
        only = b;
        if (++fitting > 1) break;
    }
    if (fitting == 0) return nullptr;
    if (fitting == 1) {
        // A button waiting to be destroyed is out of the walk too.
        for (engine::Button* b : only->GetGameObject().GetComponents<engine::Button>())
            if (b == only) return only;
        return nullptr;
    }
    for (engine::Scene* scene : searched) {
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(false))
                if (b->IsActiveAndEnabled() && b->IsInteractable() && ContainsWord(b->GetGameObject().GetName(), word))
                    return b;
    }
    return nullptr;
}

bool AutoplayBot::ButtonCentre(engine::Button& button, engine::Vector2& centre) {
    auto* rect = button.GetGameObject().GetComponent<engine::RectTransform>();
    if (!rect) return false;
    // The centre of the screen cells the button covers, on a coarse grid: the bot sees the screen as a
    // player does, without reaching into the canvas maths.
    constexpr int COLUMNS = 36, ROWS = 64;
    const engine::RectTransform::ScreenArea area = rect->GetScreenArea();
    float sx = 0.0f, sy = 0.0f;
    int hits = 0;
    for (int j = 0; j < ROWS; ++j)
        for (int i = 0; i < COLUMNS; ++i) {
            const engine::Vector2 p{(i + 0.5f) / COLUMNS * engine::Screen::width,
                                    (j + 0.5f) / ROWS * engine::Screen::height};
            if (!area.Contains(p)) continue;
            sx += p.x;
            sy += p.y;
            ++hits;
        }
    if (hits == 0) return false;
    centre = {sx / hits / engine::Screen::width, sy / hits / engine::Screen::height};
    return true;
}

const AutoplayBot::PathView& AutoplayBot::Path() const {
    if (path.built) return path;
    path.built = true;
    path.nodes.clear();
    path.positions.clear();
    path.ordered = true;
    if (LevelManager* lm = LevelManager::instance.Get()) {
        for (const engine::Ref<PathNode>& ref : lm->currentLevelPathNodes) {
            const PathNode* node = ref.Get();
            const float position = node ? node->position : 0.0f;
            if (!node || (!path.positions.empty() && !(position >= path.positions.back()))) path.ordered = false;
            path.nodes.push_back(node);
            path.positions.push_back(position);
        }
    }
    return path;
}

std::size_t AutoplayBot::SegmentEnd(const PathView& view, float at) const {
    const std::size_t n = view.nodes.size();
    if (n < 2) return n;
    if (view.ordered) {
        const auto first = view.positions.begin() + 1;
        return static_cast<std::size_t>(
            std::partition_point(first, view.positions.end(), [at](float p) { return p < at; }) -
            view.positions.begin());
    }
    for (std::size_t i = 1; i < n; ++i)
        if (view.nodes[i] && !(view.positions[i] < at) && view.nodes[i - 1]) return i;
    return n;
}

engine::Vector3 AutoplayBot::PathForward(float at) const {
    if (!LevelManager::instance.Get()) return {0, 0, 1};
    const PathView& view = Path();
    // The far end first: most segments end before the point, and their start is never needed.
    for (std::size_t i = SegmentEnd(view, at); i < view.nodes.size(); ++i) {
        const PathNode* b = view.nodes[i];
        const PathNode* a = view.nodes[i - 1];
        if (!b || view.positions[i] < at || !a) continue;
        engine::Vector3 d = b->WorldPosition() - a->WorldPosition();
        d.y = 0.0f;
        if (d.Magnitude() > 1e-4f) return d.Normalized();
    }
    return {0, 0, 1};
}

engine::Vector3 AutoplayBot::PathPoint(float from, float ahead, float height) const {
    const float target = from + ahead;
    if (LevelManager::instance.Get()) {
        const PathView& view = Path();
        const std::size_t end = SegmentEnd(view, target);
        if (end < view.nodes.size()) {
            const PathNode* b = view.nodes[end];
            const PathNode* a = view.nodes[end - 1];
            const float span = b->position - a->position;
            const float t = span > 1e-4f ? engine::Mathf::Clamp01((target - a->position) / span) : 0.0f;
            engine::Vector3 p = engine::Vector3::Lerp(a->WorldPosition(), b->WorldPosition(), t);
            p.y = height;
            return p;
        }
        if (!view.nodes.empty() && view.nodes.back()) {
            // Past the last node: straight on along the last direction.
            const PathNode* last = view.nodes.back();
            engine::Vector3 p = last->WorldPosition() + PathForward(last->position - 0.01f) * (target - last->position);
            p.y = height;
            return p;
        }
    }
    return {0.0f, height, target};
}

bool AutoplayBot::GroundBelow(const engine::Vector3& point, float& height) const {
    engine::RaycastHit hit;
    const engine::Vector3 origin = point + engine::Vector3{0.0f, GROUND_PROBE_UP, 0.0f};
    if (!engine::Physics::Raycast(origin, {0.0f, -1.0f, 0.0f}, hit, GROUND_PROBE_LENGTH, GroundMask(),
                                  engine::Physics::QueryTriggerInteraction::Ignore))
        return false;
    height = hit.point.y;
    return true;
}

float AutoplayBot::WallAhead(const PawnPhysics& physics, float range) const {
    const engine::Vector3 forward = PathForward(physics.position.x);
    float nearest = INF;
    // Walls are solid; obstacles may be trigger volumes, known by their Obstacle component.
    for (float h : {0.3f, 0.9f, 1.6f}) {
        engine::Vector3 origin = PathPoint(physics.position.x, 0.0f, physics.position.y + h);
        engine::Physics::RaycastNonAlloc(origin, forward, hits, range, PawnPhysics::WALL_LAYER_MASK,
                                         engine::Physics::QueryTriggerInteraction::Collide);
        for (const engine::RaycastHit& hit : hits) {
            engine::Collider* c = hit.collider.Get();
            if (!c || hit.distance >= nearest) continue;
            if (!c->isTrigger || c->GetGameObject().GetComponentInParent<Obstacle>()) nearest = hit.distance;
        }
    }
    return nearest;
}

float AutoplayBot::HoleAhead(const PawnPhysics& physics, float range) const {
    for (float d = 0.25f; d <= range; d += 0.25f) {
        float h = 0.0f;
        const bool ground = GroundBelow(PathPoint(physics.position.x, d, physics.position.y), h);
        if (!ground || h < physics.position.y - HOLE_DEPTH) return d;
    }
    return INF;
}

float AutoplayBot::RailAhead(const PawnPhysics& physics, float range) const {
    LevelManager* lm = LevelManager::instance.Get();
    float nearest = INF;
    if (!lm) return nearest;
    for (const engine::Ref<RailGroup>& ref : lm->railGroups) {
        const RailGroup* group = ref.Get();
        const PathNode* start = group ? group->startNode.Get() : nullptr;
        if (!start) continue;
        const float d = start->position - physics.position.x;
        if (d >= 0.0f && d <= range) nearest = std::min(nearest, d);
    }
    return nearest;
}

bool AutoplayBot::LandingIsSafe(const PawnPhysics& physics) const {
    // Where the runner comes down if it stops gliding now: a short look along its flight.
    const float vx = std::max(physics.velocity.x, 1.0f);
    for (float t = 0.1f; t <= 0.6f; t += 0.1f) {
        float h = 0.0f;
        if (!GroundBelow(PathPoint(physics.position.x, vx * t, physics.position.y), h)) return false;
        if (h < physics.position.y - 6.0f) return false;
    }
    return true;
}

void AutoplayBot::ThinkInRun(PawnPhysics& physics) {
    Player* player = Player::instance.Get();
    const auto action = player->acrobatics.actionType;
    using Action = PawnAcrobaticsSystem::ActionBehaviourType;
    if (trace && engine::Time::frameCount % 30 == 0)
        engine::Log::Info(
            "Autoplay trace: t {0:.2f} x {1:.2f} y {2:.2f} v ({3:.2f}, {4:.2f}) grounded {5} rail {6} "
            "running {7} action {8} finger {9} wall {10:.2f} hole {11:.2f}",
            engine::Time::time, physics.position.x, physics.position.y, physics.velocity.x, physics.velocity.y,
            physics.grounded, physics.railGrinding, physics.running, static_cast<int>(action), fingerDown,
            WallAhead(physics, 4.0f), HoleAhead(physics, 3.0f));

    // A move on its way to the finger is a decision made: wait for it before judging the runner again.
    if (!pendingMoves.empty()) return;

    if (physics.grounded && !physics.railGrinding) {
        lastGroundHeight = physics.position.y;
        const float lead = LookAhead(physics);
        const float wall = WallAhead(physics, 4.0f + lead);
        const float hole = HoleAhead(physics, 3.0f + lead);
        // A rail starting ahead is caught from a vault that comes down on it.
        const float rail = RailAhead(physics, RAIL_TAKEOFF_DISTANCE + lead);
        const bool takeOff = wall <= WALL_REACTION_DISTANCE + lead || hole <= EDGE_TAKEOFF_DISTANCE + lead ||
                             rail <= RAIL_TAKEOFF_DISTANCE + lead;
        if (action == Action::Vaulting) {
            Press(RUN_PRESS);  // keep climbing
        } else if (takeOff && !fingerDown && framesUp > 0) {
            Press(RUN_PRESS);
        } else if (takeOff && fingerDown) {
            // Held since before landing: the vault needs a fresh press.
            Release();
        } else if (!physics.running) {
            // Stopped by a wall: holding restarts running, and a fresh press then vaults.
            if (fingerDown)
                Release();
            else
                Press(RUN_PRESS);
        } else {
            Release();
        }
        return;
    }

    if (physics.railGrinding) {
        RailGroup* group = physics.currentRailGroup.Get();
        PathNode* end = group ? group->endNode.Get() : nullptr;
        const float lead = LookAhead(physics);
        const bool nearEnd = end && end->position - physics.position.x <= RAIL_JUMP_DISTANCE + lead;
        const bool wall = WallAhead(physics, 2.0f + lead) <= WALL_REACTION_DISTANCE + lead;
        if ((nearEnd || wall) && !fingerDown)
            Press(RUN_PRESS);
        else if (!(nearEnd || wall))
            Release();
        return;
    }

    // In the air: climbing keeps the finger down; a fall glides unless the ground below is near and safe.
    if (action == Action::Vaulting) {
        float targetFrom = 0.0f, targetTo = 0.0f, chainStart = 0.0f;
        if (FinisherTarget(targetFrom, targetTo, &chainStart) && physics.position.x > chainStart - FINISHER_APPROACH) {
            // Letting go ends the vault with a fixed upward kick: end it once that jump comes down on the spot.
            engine::Vector2 state = physics.velocity;
            state.y = VAULT_END_JUMP;
            if (FallLanding(physics, state) >= targetFrom + (targetTo - targetFrom) * AIM_FRACTION) {
                Release();
                return;
            }
        }
        Press(RUN_PRESS);
        return;
    }
    const bool overFinisher = [&] {
        LevelManager* lm = LevelManager::instance.Get();
        return lm && (lm->lastPatternCompleted ||
                      lm->currentPatternIndex >= static_cast<int>(lm->currentLevelPatterns.size()));
    }();
    // A wall ahead at the runner's own height can't be glided over: landing early leaves room to vault it.
    const bool wallNear = WallAhead(physics, 3.0f) < INF;
    const bool landingSafe = physics.velocity.y < 0.0f && LandingIsSafe(physics);
    float targetFrom = 0.0f, targetTo = 0.0f;
    if (overFinisher && physics.velocity.y < 0.0f && FinisherTarget(targetFrom, targetTo)) {
        // Aim: glide until a fall from here would come down on the chosen block or part, then let go.
        const float landing = FallLanding(physics, physics.velocity);
        if (trace && engine::Time::frameCount % 5 == 0)
            engine::Log::Info("Autoplay trace: aim x {0:.2f} landing {1:.2f} target {2:.2f}..{3:.2f}",
                              physics.position.x, landing, targetFrom, targetTo);
        const bool shortOfTarget = landing < targetFrom + (targetTo - targetFrom) * AIM_FRACTION;
        if (shortOfTarget && !fingerDown)
            Press(RUN_PRESS);
        else if (!shortOfTarget)
            Release();
        return;
    }
    if (physics.velocity.y < 0.0f && (overFinisher || !landingSafe) && !(wallNear && landingSafe)) {
        if (!fingerDown) Press(RUN_PRESS);  // a hold after a vault needs no fresh press to glide
    } else if (physics.velocity.y >= 0.0f && fingerDown) {
        // Rising (rail jump, jump pad): keep the finger down so the fall glides at once.
    } else {
        Release();
    }
}

bool AutoplayBot::FinisherTarget(float& from, float& to, float* chainStart) const {
    LevelManager* lm = LevelManager::instance.Get();
    if (!lm) return false;
    // Path extent of each block: from the previous block's node to its own (the first one is as long as the next).
    struct Span {
        Finish* finish;
        float from, to;
    };
    std::vector<Span> spans;
    for (const auto& ref : lm->currentLevelFinishBlocks) {
        FinishBlock* block = ref.Get();
        Finish* finish = block ? block->GetFinish() : nullptr;
        PathNode* node = finish ? finish->pathNode.Get() : nullptr;
        if (!node) return false;
        const float start = spans.empty() ? node->position - FINISH_BLOCK_LENGTH : spans.back().to;
        spans.push_back({finish, start, node->position});
    }
    if (spans.empty()) return false;
    if (chainStart) *chainStart = spans.front().from;
    // An unlit jackpot part first (the jackpot pays most once all are lit), else the richest reward block.
    for (const Span& span : spans)
        if (auto* jackpot = dynamic_cast<JackpotFinish*>(span.finish)) {
            const std::vector<bool>* states = jackpot->SavedStates();
            const int parts = jackpot->jackpotFinishPartCount;
            if (!states || parts <= 0) continue;
            for (int k = 0; k < parts && k < static_cast<int>(states->size()); ++k)
                if (!(*states)[static_cast<std::size_t>(k)]) {
                    const float part = (span.to - span.from) / static_cast<float>(parts);
                    from = span.from + part * static_cast<float>(k);
                    to = from + part;
                    return true;
                }
        }
    int best = -1;
    for (const Span& span : spans)
        if (auto* reward = dynamic_cast<RewardFinish*>(span.finish); reward && reward->reward > best) {
            best = reward->reward;
            from = span.from;
            to = span.to;
        }
    return best >= 0;
}

float AutoplayBot::FallLanding(const PawnPhysics& physics, engine::Vector2 velocity) const {
    // A fall without gliding from the runner's state, stepped until it meets the ground below. The physics
    // advances the path distance twice per step, so the runner covers twice its forward speed.
    constexpr float STEP = 1.0f / 60.0f;
    constexpr int STEPS = 240;
    const float gravity = engine::Physics::gravity.y;
    float x = physics.position.x, y = physics.position.y, vy = velocity.y;
    const float vx = velocity.x;
    for (int i = 1; i <= STEPS; ++i) {
        x += 2.0f * vx * STEP;
        vy += gravity * STEP;
        y += vy * STEP;
        if (i % 3 != 0) continue;
        float ground = 0.0f;
        if (GroundBelow(PathPoint(x, 0.0f, y), ground) && y <= ground + 0.05f) return x;
    }
    return -INF;
}
