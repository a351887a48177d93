// The runner's fixed step: the pawn stepping its pole action and path physics (ground, wall and rail probes,
// pattern and void checks, the kinematic move), on a code-built track with walls, rails, a pattern and a
// ten-piece pole. PawnStep calls the pawn alone; PawnEngineFixedStep runs whole engine fixed steps with the
// physics world, and PawnEngineFixedStepEmpty the same track without the runner, for the difference.
// Run with --benchmark_filter=Pawn; medians come from the repetitions.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PolePiece.h"
#include "game/pawn/PoleSkin.h"
#include "game/pawn/PoleSkinData.h"
#include "game/pawn/Rail.h"
#include "game/pawn/RailGroup.h"
#include "game/pickups/GarbageBin.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Builds a straight track and a runner in code, without content files, and times the runner's step
// on it. The world makes the engine and physics first, then the ground, walls, path, rails and
// pattern, and the runner last, since its set-up ends by telling it that the level is there. Each
// benchmark repeats a step and, with the clock stopped, calls the reset that keeps the runner
// moving and on the track, so the track's length doesn't limit the number of iterations.
constexpr float TRACK_LENGTH = 2000.0f;

// Without a runner the same track is built, but player and pole stay null and ResetIfFar does
// nothing.
struct PawnWorld {
    explicit PawnWorld(bool withRunner) {
        engine::Log::SetStderrEnabled(false);
        engine = std::make_unique<::engine::Engine>();
        world = std::make_unique<::engine::PhysicsWorld>();
        engine->AddModule(world.get());
        GameObject::Create("GarbageBin")->AddComponent<GarbageBin>();
        level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();

        // The slab is centred half a unit down, so its top lies at y = 0. It runs from z = -10 to
        // 2010, ten units past both ends of the path.
        Box("Ground", {0, -0.5f, TRACK_LENGTH / 2}, {6, 1, TRACK_LENGTH + 20}, 9);
        // Fifty walls, at z = 30, 70 and so on to 1990, each as wide as the ground and, at 2.4,
        // taller than the runner's 1.8 capsule.
        for (float z = 30.0f; z < TRACK_LENGTH; z += 40.0f) Box("Wall", {0, 1.2f, z}, {6, 2.4f, 1}, 0);
        auto* a = Node({0, 0, 0}, 0.0f);
        auto* b = Node({0, 0, TRACK_LENGTH}, TRACK_LENGTH);
        a->nextNode = b;
        b->previousNode = a;
        a->GetTransform().LookAt({0, 0, TRACK_LENGTH});
        level->currentLevelPathNodes = {a, b};
        // Ten groups, at z = 15, 215 and so on to 1815. The first spans 15 to 35 and so passes
        // over the wall at 30; the others meet a wall in the same way.
        for (float z = 15.0f; z < TRACK_LENGTH; z += 200.0f) Rails(z, z + 20.0f);

        // Stays inactive until endPoint is set, so the pattern doesn't start up without its end.
        GameObject* patternObject = GameObject::Create("Pattern", nullptr, false);
        auto* pattern = patternObject->AddComponent<Pattern>();
        GameObject* end = GameObject::Create("End", patternObject);
        end->GetTransform().SetPosition({0, 0, TRACK_LENGTH});
        pattern->endPoint = &end->GetTransform();
        patternObject->SetActive(true);
        // Filled in by hand because no level is spawned here. The one pattern ends where the track
        // does.
        level->currentLevelPatterns = {pattern};
        level->currentPattern = pattern;
        level->currentLevelPatternPresent = true;
        if (withRunner) MakeRunner();
        engine->RunFrames(2);
        if (player) player->GameStarted();
    }

    void Box(const char* name, const Vector3& p, const Vector3& size, int layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform().SetPosition(p);
        go->AddComponent<::engine::BoxCollider>()->size = size;
    }
    // distance is measured along the path; on this straight track it equals the node's z.
    PathNode* Node(const Vector3& p, float distance) {
        GameObject* go = GameObject::Create("Node");
        go->GetTransform().SetPosition(p);
        auto* node = go->AddComponent<PathNode>();
        node->position = distance;
        return node;
    }
    void Rails(float from, float to) {
        GameObject* go = GameObject::Create("RailGroup", nullptr, false);
        auto* group = go->AddComponent<RailGroup>();
        group->startNode = Node({0, 0, from}, from);
        group->endNode = Node({0, 0, to}, to);
        GameObject* railObject = GameObject::Create("Rail", go);
        railObject->GetTransform().SetPosition({0, 4.4f, from});
        GameObject* endPoint = GameObject::Create("End", railObject);
        // A world position, so the rail has to be in place first: moved afterwards from the
        // origin, it would carry this child along, from y = 4.4 to 8.8.
        endPoint->GetTransform().SetPosition({0, 4.4f, to});
        railObject->AddComponent<Rail>()->endPoint = &endPoint->GetTransform();
        go->SetActive(true);
        group->FindRails();
        level->railGroups.emplace_back(group);
    }
    void MakeRunner() {
        // The inactive parent keeps the template objects below it out of the running scene.
        GameObject* templates = GameObject::Create("Templates", nullptr, false);
        GameObject* skinObject = GameObject::Create("PieceSkin", templates);
        skinObject->SetLayer(31);
        auto* coll = skinObject->AddComponent<::engine::BoxCollider>();
        coll->size = {0.12f, 0.5f, 0.12f};
        // Half the height of 0.5, so the piece stands on its origin and its top meets endPoint.
        // Change the three numbers together, or the collider no longer ends where endPoint is.
        coll->center = {0, 0.25f, 0};
        coll->isTrigger = true;
        GameObject* endPoint = GameObject::Create("EndPoint", skinObject);
        endPoint->GetTransform().SetLocalPosition({0, 0.5f, 0});
        auto* skin = skinObject->AddComponent<PoleSkin>();
        skin->coll = coll;
        skin->endPoint = &endPoint->GetTransform();
        skinData = std::make_unique<PoleSkinData>();
        skinData->skinPrefab = skin;
        GameObject* pieceObject = GameObject::Create("Piece", templates);
        auto* pieceBody = pieceObject->AddComponent<::engine::Rigidbody>();
        pieceBody->isKinematic = true;
        GameObject* pivot = GameObject::Create("Pivot", pieceObject);
        auto* piece = pieceObject->AddComponent<PolePiece>();
        piece->body = pieceBody;
        piece->pivot = &pivot->GetTransform();

        // Inactive until its body, collider, pivots and pole are wired, so its components don't
        // wake with those references null.
        GameObject* runner = GameObject::Create("Runner", nullptr, false);
        runner->SetLayer(8);
        auto* body = runner->AddComponent<::engine::Rigidbody>();
        body->isKinematic = true;
        auto* capsule = runner->AddComponent<::engine::CapsuleCollider>();
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        // Puts the capsule's foot at the runner's origin, level with the ground's top when the
        // runner stands at y = 0.
        capsule->center = {0, 0.9f, 0};
        player = runner->AddComponent<Player>();
        player->physics.body = body;
        player->physics.collider = capsule;
        player->physics.wallKickbackForce = {-3.5f, 5.0f};
        GameObject* centre = GameObject::Create("Center", runner);
        centre->GetTransform().SetLocalPosition({0, 1, 0});
        player->graphics.centerPivot = &centre->GetTransform();
        GameObject* fall = GameObject::Create("FallingPivot", runner);
        fall->GetTransform().SetLocalPosition({0, 2.1f, 0});
        player->acrobatics.poleFallingPivot = &fall->GetTransform();
        GameObject* poleObject = GameObject::Create("Pole", runner);
        pole = poleObject->AddComponent<Pole>();
        pole->polePiecePrefab = piece;
        player->acrobatics.pole = pole;
        runner->SetActive(true);
        // The skin is set before the pieces are added, so AddPiece has one to work with.
        pole->SetSkin(skinData.get());
        for (int i = 0; i < 4; ++i) pole->AddPiece(true, true);
        player->OnLevelSpawned();
    }
    /// Keeps the runner running, and puts it back at the start before it runs out of track.
    void ResetIfFar() {
        if (player == nullptr) return;
        // A wall hit stops the runner at its landing; a held finger would restart it.
        if (!player->physics.running) player->physics.ToggleRunning(true);
        // x is the distance along the path. The limit is 1900 and is checked after each step,
        // which leaves the last 100 units as a margin.
        if (player->physics.position.x < TRACK_LENGTH - 100.0f) return;
        // Path position, transform and both path nodes have to go back together, or they would
        // disagree about where the runner is.
        player->physics.position = {0.0f, 0.0f};
        player->GetTransform().SetPosition({0, 0, 0});
        player->physics.previousPathNode = level->currentLevelPathNodes[0];
        player->physics.SetNextPathNode(level->currentLevelPathNodes[1].Get());
    }

    std::unique_ptr<::engine::Engine> engine;
    std::unique_ptr<::engine::PhysicsWorld> world;
    std::unique_ptr<PoleSkinData> skinData;
    LevelManager* level = nullptr;
    Player* player = nullptr;
    Pole* pole = nullptr;
};

void PawnStep(benchmark::State& state) {
    PawnWorld w(true);
    for (auto _ : state) {
        // Called directly, so the physics world's own step isn't in the figure.
        w.player->FixedUpdate();
        benchmark::DoNotOptimize(w.player->physics.position);
        state.PauseTiming();
        w.ResetIfFar();
        state.ResumeTiming();
    }
}
BENCHMARK(PawnStep)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void PawnEngineFixedStep(benchmark::State& state) {
    // 1 builds the runner and 0 leaves it out; the difference between the two results is what the
    // runner adds to a fixed step.
    PawnWorld w(state.range(0) != 0);
    for (auto _ : state) {
        w.engine->RunFixedSteps(1);
        state.PauseTiming();
        // Called for the empty track as well, so both cases pause the clock alike.
        w.ResetIfFar();
        state.ResumeTiming();
    }
}
BENCHMARK(PawnEngineFixedStep)
    ->Arg(1)
    ->Arg(0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
