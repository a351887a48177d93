// One whole engine fixed step of the runner in a busy stretch of track: every 40 units a row of ten gems, a spike
// strip, a swinging obstacle on its waypoints, a wind column, a jump pad's trigger, and two crates with collision
// feedback, with the magnet pulling gems in and the runner, invincible, running through it all on a ten-piece pole.
// TrackFixedStep runs whole engine fixed steps (contacts, triggers, pulls and movements included). Run with
// --benchmark_filter=Track; the target is at most 200 us per step.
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
#include "engine/physics/SphereCollider.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/pawn/AnimatedMovement.h"
#include "game/pawn/ExtendedRigidbody.h"
#include "game/pawn/JumpTrigger.h"
#include "game/pawn/Obstacle.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PolePiece.h"
#include "game/pawn/PoleSkin.h"
#include "game/pawn/PoleSkinData.h"
#include "game/pawn/WindZone.h"
#include "game/pickups/CollectibleGem.h"
#include "game/pickups/GarbageBin.h"
#include "game/pickups/InvincibilityPowerUp.h"
#include "game/pickups/MagnetPowerUp.h"
#include "game/sdk/Tribbon.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float TRACK_LENGTH = 400.0f;  // about the patterns a level keeps switched on around the runner
constexpr float SEGMENT = 40.0f;

// Builds the whole track and a running player in its constructor, so a benchmark has nothing left
// to do but step the engine. The power-ups, the physics world and the skin data are owned here,
// while game objects and the engine refer to them by pointer, so they must outlive the engine.
struct TrackWorld {
    TrackWorld() {
        engine::Log::SetStderrEnabled(false);
        // The configuration and the set of invincible pawns are static and would carry over from
        // an earlier TrackWorld. The benchmark library may call the benchmark function several
        // times while it looks for a suitable iteration count, and each call builds a new world.
        Tribbon::remoteConfig = RemoteGameConfig();
        InvincibilityPowerUp::InvinciblePawns.clear();
        engine = std::make_unique<::engine::Engine>();
        world = std::make_unique<::engine::PhysicsWorld>();
        engine->AddModule(world.get());
        GameObject::Create("GarbageBin")->AddComponent<GarbageBin>();
        level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();

        // The top surface lies at y = 0 (centre -0.5, height 1). Along z the ground runs from -10
        // to 410, ten units past the path at both ends.
        Box("Ground", {0, -0.5f, TRACK_LENGTH / 2}, {8, 1, TRACK_LENGTH + 20}, 9, false);
        // Two nodes make a straight path. The last argument is the node's distance along the path,
        // so it has to match the real gap between them, here 400. They are linked in both
        // directions and stored start first, an order the rewind in TrackFixedStep relies on.
        auto* a = Node({0, 0, 0}, 0.0f);
        auto* b = Node({0, 0, TRACK_LENGTH}, TRACK_LENGTH);
        a->nextNode = b;
        b->previousNode = a;
        a->GetTransform().LookAt({0, 0, TRACK_LENGTH});
        level->currentLevelPathNodes = {a, b};
        // Runs for z = 20, 60 and so on up to 380, which gives ten segments.
        for (float z = 20.0f; z < TRACK_LENGTH; z += SEGMENT) Segment(z);

        MakeRunner();
        magnet = std::make_unique<MagnetPowerUp>();
        // Long enough that the magnet does not run out during a benchmark; the invincibility below
        // gets the same duration.
        magnet->duration = 1.0e6f;
        magnet->radius = 6.0f;
        magnet->speed = 2.5f;
        engine->RunFrames(1);
        // The player learns of the level, is put at its start and is then started, with an engine
        // frame before the first call and another before GameStarted. The power-ups are applied
        // last, to a player already in the game.
        player->OnLevelSpawned();
        player->physics.position = {0.0f, 0.0f};
        engine->RunFrames(1);
        player->GameStarted();
        magnet->Apply(player);
        // Invincible, so the runner passes the obstacles (touching them every step) instead of bouncing off the
        // first one.
        invincibility = std::make_unique<InvincibilityPowerUp>();
        invincibility->duration = 1.0e6f;
        invincibility->Apply(player);
        // Runs the first steps outside the timed loop, so that start-up work and the first
        // contacts are not measured.
        engine->RunFixedSteps(50);
    }
    // The engine goes first, while the world, skin data and power-ups that its objects refer to
    // still exist. The static set is cleared afterwards so that it keeps no entry for the
    // destroyed player.
    ~TrackWorld() {
        engine.reset();
        InvincibilityPowerUp::InvinciblePawns.clear();
    }

    // The size goes to the collider and the transform keeps its scale. The object is returned so
    // that callers can chain the component that gives the box its behaviour.
    GameObject* Box(const char* name, const Vector3& centre, const Vector3& size, int layer, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform().SetPosition(centre);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }
    PathNode* Node(const Vector3& p, float distance) {
        GameObject* go = GameObject::Create("Node");
        go->GetTransform().SetPosition(p);
        auto* node = go->AddComponent<PathNode>();
        node->position = distance;
        return node;
    }
    // Lays out one stretch by offsets from z: gems from 0 to 9, spikes at 14, the hammer at 22,
    // wind at 28, the pad at 33 and crates at 36. All stay below SEGMENT, so neighbouring
    // stretches do not overlap; a new element has to fit in the same 40 units.
    void Segment(float z) {
        for (int i = 0; i < 10; ++i) {
            GameObject* gem = GameObject::Create("Gem");
            gem->SetLayer(10);
            // The gems zigzag over three lanes at x = -1.5, 0 and 1.5, one unit further on each
            // time. Gem 4 has 4 % 3 - 1 = 0, so it lies in the middle lane at z + 4.
            gem->GetTransform().SetPosition({(i % 3 - 1) * 1.5f, 1.0f, z + static_cast<float>(i)});
            auto* sphere = gem->AddComponent<engine::SphereCollider>();
            sphere->isTrigger = true;
            sphere->radius = 0.6f;
            gem->AddComponent<CollectibleGem>();
        }
        Box("Spikes", {0, 0.4f, z + 14}, {5, 0.8f, 0.8f}, 0, true)->AddComponent<Obstacle>();

        // Two empty objects serve as the ends of the hammer's swing, 2.6 units to either side of
        // the middle and at the hammer's own height.
        GameObject* left = GameObject::Create("Left");
        left->GetTransform().SetPosition({-2.6f, 1.3f, z + 22});
        GameObject* right = GameObject::Create("Right");
        right->GetTransform().SetPosition({2.6f, 1.3f, z + 22});
        GameObject* hammer = Box("Hammer", {0, 1.3f, z + 22}, {1.2f, 1.8f, 1}, 0, true);
        hammer->AddComponent<Obstacle>();
        auto* swing = hammer->AddComponent<AnimatedMovement>();
        swing->waypoints = {&left->GetTransform(), &right->GetTransform()};
        swing->loopMode = AnimatedMovement::LoopMode::Sequential;
        swing->time = 1.1f;

        // The column stands on the ground: centre 6 and height 12 cover y from 0 to 12.
        auto* wind = Box("Wind", {0, 6, z + 28}, {4, 12, 4}, engine::Physics::IGNORE_RAYCAST_LAYER, true)
                         ->AddComponent<WindZone>();
        wind->force = {0.5f, 30.0f};
        wind->onlyWhenGliding = true;
        // The pad covers x from 2.75 to 4.25, beside the middle line on which the runner starts.
        Box("Pad", {3.5f, 0.5f, z + 33}, {1.5f, 1, 1.5f}, engine::Physics::IGNORE_RAYCAST_LAYER, true)
            ->AddComponent<JumpTrigger>()
            ->power = {1.5f, 13.0f};

        for (int c = 0; c < 2; ++c) {
            // The crates are stacked: their centres at 0.5 and 1.5 put the second exactly on top
            // of the first.
            GameObject* crate = Box("Crate", {3.0f, 0.5f + c * 1.0f, z + 36}, {1, 1, 1}, 0, false);
            crate->AddComponent<engine::Rigidbody>();
            auto* feedback = crate->AddComponent<ExtendedRigidbody>();
            feedback->collisionSets.resize(1);
            feedback->collisionSets[0].minImpact = 0.5f;
            feedback->collisionSets[0].maxImpact = 100.0f;
        }
    }
    // Makes the skin and piece templates first, then the runner, and last the pole that needs
    // both. The templates are parked at y = -1000, far below the track, so that they do not take
    // part in its contacts.
    void MakeRunner() {
        GameObject* skinObject = GameObject::Create("PieceSkin");
        skinObject->GetTransform().SetPosition({0, -1000, 0});
        skinObject->SetLayer(31);
        auto* coll = skinObject->AddComponent<engine::BoxCollider>();
        // The box starts at the template's origin and ends at the EndPoint: centre 0.25 and height
        // 0.5 cover y from 0 to 0.5. Change the height, the centre and the end point together.
        coll->size = {0.1f, 0.5f, 0.1f};
        coll->center = {0, 0.25f, 0};
        coll->isTrigger = true;
        GameObject* end = GameObject::Create("EndPoint", skinObject);
        end->GetTransform().SetLocalPosition({0, 0.5f, 0});
        auto* skin = skinObject->AddComponent<PoleSkin>();
        skin->coll = coll;
        skin->endPoint = &end->GetTransform();
        skinData = std::make_unique<PoleSkinData>();
        skinData->skinPrefab = skin;

        GameObject* pieceObject = GameObject::Create("PieceTemplate");
        pieceObject->GetTransform().SetPosition({0, -1000, 0});
        auto* pieceBody = pieceObject->AddComponent<engine::Rigidbody>();
        pieceBody->isKinematic = true;
        GameObject* pivot = GameObject::Create("Pivot", pieceObject);
        auto* piece = pieceObject->AddComponent<PolePiece>();
        piece->body = pieceBody;
        piece->pivot = &pivot->GetTransform();

        // Created inactive, so that the body, collider, pivot and pole are all connected before
        // the runner is switched on further down.
        GameObject* runner = GameObject::Create("Runner", nullptr, false);
        runner->SetLayer(8);
        auto* body = runner->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        // Half the height, which puts the capsule's foot at the runner's origin and its top at
        // 1.8, just under the falling pivot at 1.9.
        capsule->center = {0, 0.9f, 0};
        player = runner->AddComponent<Player>();
        player->physics.body = body;
        player->physics.collider = capsule;
        player->physics.wallKickbackForce = {-4.0f, 4.0f};
        player->physics.obstacleKickbackForce = {-3.0f, 4.0f};
        GameObject* fall = GameObject::Create("FallingPivot", runner);
        fall->GetTransform().SetLocalPosition({0, 1.9f, 0});
        player->acrobatics.poleFallingPivot = &fall->GetTransform();
        GameObject* poleObject = GameObject::Create("Pole", runner);
        pole = poleObject->AddComponent<Pole>();
        pole->polePiecePrefab = piece;
        player->acrobatics.pole = pole;
        runner->SetActive(true);
        // The skin is set before the loop below adds the first of the ten pieces.
        pole->SetSkin(skinData.get());
        while (pole->PolePieceCount() < 10) pole->AddPiece(true, true);
    }

    std::unique_ptr<::engine::Engine> engine;
    std::unique_ptr<::engine::PhysicsWorld> world;
    std::unique_ptr<PoleSkinData> skinData;
    std::unique_ptr<MagnetPowerUp> magnet;
    std::unique_ptr<InvincibilityPowerUp> invincibility;
    // These three are not owned here. They point to components of game objects and must not be
    // used once the engine has been reset.
    LevelManager* level = nullptr;
    Player* player = nullptr;
    Pole* pole = nullptr;
};

void TrackFixedStep(benchmark::State& state) {
    TrackWorld track;
    for (auto _ : state) {
        track.engine->RunFixedSteps(1);
        // Past the end of the busy stretch, start over from its beginning.
        if (track.player->physics.position.x > TRACK_LENGTH - 2.0f * SEGMENT) {
            // The rewind is kept out of the measured time. It happens once the runner is past 400
            // - 80 = 320, two segments before the end of the path.
            state.PauseTiming();
            track.player->physics.position = {0.0f, 0.0f};
            // The path nodes go back together with the position; otherwise the player would stand
            // at the start with nodes left over from further along. Only the runner is moved back:
            // the track itself is not rebuilt.
            track.player->physics.previousPathNode = track.level->currentLevelPathNodes[0];
            track.player->physics.SetNextPathNode(track.level->currentLevelPathNodes[1].Get());
            state.ResumeTiming();
        }
    }
    // Shows that pickups really took place during the run, which a step time alone would not
    // reveal.
    state.counters["gems"] = static_cast<double>(track.level->gemsCollected);
    // The position since the last rewind, not the total distance run.
    state.counters["distance"] = track.player->physics.position.x;
}
BENCHMARK(TrackFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
