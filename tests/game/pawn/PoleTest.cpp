/*
 * Checks the pole as a list of pieces ordered from base to tip: building, skinning, adding,
 * cutting, detaching and laying out, along with the spin disc and the piece spawner. Most tests
 * call MakeRunner first, which gives six unit-long pieces standing on the origin, so piece i
 * starts at y = i and expected positions can be read from its index. Cut tests copy the piece
 * pointers beforehand, because a cut shortens the live list. Fades and flashes are followed by
 * running frames of 1/60 s, so their expected values depend on the exact number of frames run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "PoleTestSupport.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PolePieceSpawner.h"

namespace {

using namespace pole_test;
using Mode = PawnAcrobaticsSystem::PoleMode;

class PoleTest : public PoleFixture {};

// The tolerance applies to each axis separately, not to the distance between the two points.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST_F(PoleTest, SetupBuildsTheMinimumBareAndTheSkinStacksThePiecesEndToEndWithOneSharedMaterial) {
    MakeRunner(false);
    ASSERT_EQ(pole->PolePieceCount(), MIN_PIECES) << LogDump();
    for (PolePiece* piece : Pieces()) {
        EXPECT_EQ(piece->Skin(), nullptr);
        EXPECT_EQ(piece->GetPawn(), pawn);
        EXPECT_EQ(piece->GetTransform().GetParent(), &pole->GetTransform());
    }
    // Length is measured to the last piece's end point, which belongs to its skin, so a bare pole
    // reports 0 even though it already holds six pieces.
    EXPECT_EQ(pole->length, 0.0f);
    EXPECT_EQ(pole->SharedPoleMaterial(), nullptr);

    pole->SetSkin(skinData.get());
    EXPECT_EQ(pole->skin.Get(), skinData.get());
    engine::Material* shared = pole->SharedPoleMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, skinData->normalMaterial.Get()) << "a copy, so flashing never touches the skin data";
    EXPECT_EQ(shared->GetColor("_Color"), NORMAL_COLOR);
    for (int i = 0; i < MIN_PIECES; ++i) {
        PolePiece* piece = Piece(i);
        ASSERT_NE(piece->Skin(), nullptr);
        EXPECT_EQ(piece->Skin()->pawn.Get(), pawn);
        EXPECT_EQ(piece->Skin()->GetTransform().GetParent(), piece->pivot.Get());
        EXPECT_EQ(piece->Skin()->rend->GetSharedMaterial(), shared);
        // Each skin ends one unit above its start and the next piece begins there, so piece 3 sits
        // at y = 3 and the sixth ends at 6, the length checked below.
        ExpectNear(piece->GetTransform().GetPosition(), {0, static_cast<float>(i), 0}, "piece " + std::to_string(i));
    }
    EXPECT_NEAR(pole->length, 6.0f, 1e-4f);
}

TEST_F(PoleTest, ApplyingASkinAgainReplacesEachPieceSkinInstance) {
    MakeRunner();
    auto red = MakeSkinData("Red", {1, 0, 0, 1});
    // The reference turns false once its object is destroyed, which is how the test sees the old
    // skin go; a raw pointer could not tell.
    const engine::Ref<PoleSkin> first = Piece(0)->Skin();
    pole->SetSkin(red.get());
    // Gives the engine a frame to finish removing the old skin instances before the children are
    // counted.
    RunFrames(1);
    for (PolePiece* piece : Pieces()) {
        EXPECT_EQ(piece->GetGameObject().GetComponentsInChildren<PoleSkin>(true).size(), 1u);
        EXPECT_EQ(piece->poleSkinData.Get(), red.get());
    }
    EXPECT_FALSE(first) << "the first instance is destroyed";
    EXPECT_EQ(pole->SharedPoleMaterial()->GetColor("_Color"), engine::Color(1, 0, 0, 1));
}

TEST_F(PoleTest, AddingAPieceExtendsTheTipAndFlashesTheSharedMaterialRestartingOnEachPickUp) {
    MakeRunner();
    pole->AddPiece(true, true);
    ASSERT_EQ(pole->PolePieceCount(), MIN_PIECES + 1);
    // Pieces 0 to 5 fill y = 0 to 6, so the seventh starts at 6 and brings the length to 7.
    ExpectNear(Piece(MIN_PIECES)->GetTransform().GetPosition(), {0, 6, 0}, "new tip");
    EXPECT_NEAR(pole->length, 7.0f, 1e-4f);
    engine::Material* shared = pole->SharedPoleMaterial();
    EXPECT_TRUE(pole->IsFlashing());
    EXPECT_GT(shared->GetColor("_EmissionColor").r, 0.5f) << "first step of the flash ran at once";

    RunFrames(6);  // 0.1 s: half way, easing out
    const float halfway = shared->GetColor("_EmissionColor").r;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.5f);

    // Six frames of the first flash have passed. As 0.1 s is half way, a flash lasts 0.2 s, or 12
    // frames.
    pole->AddPiece(true, true);  // restart, not a second flash on top
    EXPECT_GT(shared->GetColor("_EmissionColor").r, 0.5f);
    // This makes 14 frames since the first pick-up, when an unrestarted flash would be over, but
    // only 8 since the second, so the material must still glow.
    RunFrames(8);  // 0.3 s after the first pick-up, 0.13 s after the second
    EXPECT_GT(shared->GetColor("_EmissionColor").r, 0.0f);
    EXPECT_TRUE(pole->IsFlashing());
    // Now 14 frames have passed since the restart, beyond the 12 a flash takes, and the emission
    // must be back to black.
    RunFrames(6);
    EXPECT_FALSE(pole->IsFlashing());
    EXPECT_EQ(shared->GetColor("_EmissionColor"), engine::Color(0, 0, 0, 1));
}

// Without a skin there is no shared material to flash, yet the piece must still join the list.
TEST_F(PoleTest, AddingBeforeTheSkinIsSetDoesNotFlash) {
    MakeRunner(false);
    pole->AddPiece(false, false);
    EXPECT_EQ(pole->PolePieceCount(), MIN_PIECES + 1);
    EXPECT_FALSE(pole->IsFlashing());
}

TEST_F(PoleTest, CutsBySideStopAtTheMinimum) {
    struct Case {
        const char* name;
        int pieces;
        int touched;
        Pole::CutSide side;
        std::vector<int> kept;  // original indices that stay, in order
    };
    using S = Pole::CutSide;
    // A cut works piece by piece and stops when six are left. Towards the tip it starts at the tip
    // and comes down to the touched piece: 10 pieces touched at 7 lose 9, 8 and 7, while 8 pieces
    // touched at 5 lose only 7 and 6. Towards the base it starts at the touched piece and goes
    // down: 8 pieces touched at 5 lose 5 and 4, which leaves 0 to 3 below a gap and 6 and 7 above
    // it.
    const std::vector<Case> cases = {
        {"at the minimum nothing is cut", 6, 2, S::TowardsTip, {0, 1, 2, 3, 4, 5}},
        {"at the minimum towards the base neither", 6, 4, S::TowardsBase, {0, 1, 2, 3, 4, 5}},
        {"towards the tip stops before the touched piece", 8, 5, S::TowardsTip, {0, 1, 2, 3, 4, 5}},
        {"towards the tip takes the touched piece", 10, 7, S::TowardsTip, {0, 1, 2, 3, 4, 5, 6}},
        {"towards the base takes the touched piece and below", 10, 2, S::TowardsBase, {3, 4, 5, 6, 7, 8, 9}},
        {"towards the base stops at the minimum", 8, 5, S::TowardsBase, {0, 1, 2, 3, 6, 7}},
        {"the tip alone", 7, 6, S::TowardsTip, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        MakeRunner();
        AddPieces(c.pieces - MIN_PIECES);
        const std::vector<PolePiece*> before = Pieces();
        pole->CutPiece(before[static_cast<std::size_t>(c.touched)], c.side);
        std::vector<PolePiece*> expected;
        for (int k : c.kept) expected.push_back(before[static_cast<std::size_t>(k)]);
        EXPECT_EQ(Pieces(), expected) << c.name;
        for (PolePiece* piece : before) {
            const bool kept = std::find(expected.begin(), expected.end(), piece) != expected.end();
            EXPECT_EQ(piece->Detached(), !kept) << c.name;
            if (!kept) {
                EXPECT_EQ(piece->GetGameObject().GetLayer(), PolePiece::DETACHED_LAYER) << c.name;
                EXPECT_EQ(piece->GetTransform().GetParent(), nullptr) << c.name;
            }
        }
        // The length is the distance to the last piece's end point (the caller lays the pole out again).
        const float expectedLength = static_cast<float>(c.kept.back() + 1);
        // A cut closes no gap by itself. With 0, 1, 2, 3, 6 and 7 kept, the last piece still ends
        // at 8, so the length is 8 although only six pieces remain.
        EXPECT_NEAR(pole->length, expectedLength, 1e-4f) << c.name;
        engine::DestroyImmediate(runner);
    }
}

TEST_F(PoleTest, CutByPositionFollowsThePoleMode) {
    struct Case {
        const char* name;
        Mode mode;
        Vector3 polePosition;
        engine::Quaternion poleRotation;
        bool towardsBase;
    };
    // Piece 5 is the one touched. In the normal and vaulting modes its height decides: with the
    // pole at y = 0 it starts at 5, above the runner, and with the pole at -20 it starts at -15,
    // below. In the falling mode the pole lies flat at y = 1 in both cases, so the side decides
    // instead: a z rotation of -90 points the tip along +x and puts piece 5 on the right, +90 puts
    // it on the left.
    const std::vector<Case> cases = {
        {"normal, above the runner: the tip part", Mode::Normal, {0, 0, 0}, engine::Quaternion::Identity(), false},
        {"normal, below the runner: the base part", Mode::Normal, {0, -20, 0}, engine::Quaternion::Identity(), true},
        {"vaulting, above: the tip part", Mode::Vaulting, {0, 1, 0}, engine::Quaternion::Identity(), false},
        {"vaulting, below: the base part", Mode::Vaulting, {0, -9, 0}, engine::Quaternion::Identity(), true},
        {"falling, to the right: the base part", Mode::Falling, {0, 1, 0}, engine::Quaternion::Euler(0, 0, -90), true},
        {"falling, to the left: the tip part", Mode::Falling, {0, 1, 0}, engine::Quaternion::Euler(0, 0, 90), false},
    };
    for (const Case& c : cases) {
        MakeRunner();
        AddPieces(4);  // 10 pieces
        pole->GetTransform().SetPositionAndRotation(c.polePosition, c.poleRotation);
        pawn->acrobatics.poleMode = c.mode;
        const std::vector<PolePiece*> before = Pieces();
        pole->CutPiece(before[5], Pole::CutSide::ByPosition);
        EXPECT_EQ(pole->PolePieceCount(), MIN_PIECES) << c.name;
        // Four pieces go either way: 5 down to 2, or 9 down to 6.
        EXPECT_EQ(before[2]->Detached(), c.towardsBase) << c.name;
        EXPECT_EQ(before[9]->Detached(), !c.towardsBase) << c.name;
        // Towards the tip the minimum is reached after 9, 8, 7 and 6, so the touched piece
        // survives; only a cut towards the base has to take it.
        EXPECT_TRUE(before[5]->Detached() || !c.towardsBase) << c.name;
        engine::DestroyImmediate(runner);
    }
}

TEST_F(PoleTest, ACutOfAPieceNotOnThePoleChangesNothing) {
    MakeRunner();
    AddPieces(2);
    pole->CutPiece(nullptr, Pole::CutSide::TowardsTip);
    // A real piece that was never added to this pole, so the lookup has to fail on a valid pointer
    // as well as on null.
    PolePiece* stray = MakePieceTemplate();
    pole->CutPiece(stray, Pole::CutSide::TowardsTip);
    EXPECT_EQ(pole->PolePieceCount(), MIN_PIECES + 2);
    EXPECT_FALSE(stray->Detached());
}

TEST_F(PoleTest, AFallenPieceFallsWithThePawnsSpeedFadesAndIsParkedInTheBin) {
    MakeRunner();
    AddPieces(1);
    // Pawn velocity is relative to its heading, so the 90 degree turn makes a forward speed of 10
    // into (10, 0, 0) in world space. Subtracting that vector below leaves only the random kick.
    runner->GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));  // running along +x
    pawn->physics.velocity = {10.0f, 0.0f};
    PolePiece* tip = Piece(MIN_PIECES);
    pole->CutPiece(tip, Pole::CutSide::TowardsTip);
    ASSERT_TRUE(tip->Detached());
    // The speed and material checks below run after this repeated call, so they also cover that it
    // has no effect.
    tip->Detach();  // once only

    engine::Rigidbody* body = tip->body.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FLOAT_EQ(body->drag, PolePiece::DETACHED_DRAG);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity, PolePiece::DETACHED_MAX_ANGULAR_VELOCITY);
    const float extra = (body->velocity - Vector3(10, 0, 0)).Magnitude();  // the runner's motion, plus a kick
    EXPECT_GE(extra, PolePiece::DETACH_RANDOM_SPEED_MIN - 1e-3f);
    EXPECT_LE(extra, PolePiece::DETACH_RANDOM_SPEED_MAX + 1e-3f);
    PoleSkin* skin = tip->Skin();
    EXPECT_FALSE(skin->coll->isTrigger);
    EXPECT_TRUE(skin->coll->IsEnabled());
    engine::Material* material = skin->rend->GetSharedMaterial();
    EXPECT_NE(material, pole->SharedPoleMaterial());
    EXPECT_NE(material, skinData->detachedMaterial.Get()) << "each fallen piece fades its own copy";
    EXPECT_EQ(material->GetColor("_Color"), DETACHED_COLOR);
    for (const auto* go : {&tip->GetGameObject(), &skin->GetGameObject()}) EXPECT_EQ(go->GetLayer(), 12);

    const float startVy = body->velocity.y;
    RunFrames(30);  // 0.5 s: still waiting to fade
    EXPECT_LT(body->velocity.y, startVy - 2.0f) << "simulated under gravity";
    EXPECT_FALSE(IsParked(&tip->GetGameObject()));
    EXPECT_FLOAT_EQ(material->GetColor("_Color").a, 1.0f);
    EXPECT_TRUE(RunUntil([&] { return material->GetColor("_Color").a < 0.9f; }, 1.0f));
    EXPECT_FALSE(IsParked(&tip->GetGameObject()));
    EXPECT_TRUE(RunUntil([&] { return IsParked(&tip->GetGameObject()); }, 1.1f));
    // These bounds are on the engine clock, not on the time since the cut, so running frames
    // earlier in this test would shift them.
    EXPECT_GE(engine::Time::time, 1.5 - 0.02);
    EXPECT_LE(engine::Time::time, 2.0 + 0.05);
    EXPECT_NEAR(material->GetColor("_Color").a, 0.0f, 1e-4f);
    EXPECT_EQ(pole->PolePieceCount(), MIN_PIECES) << "the pole never sees it again";
}

// Unlike a cut, which takes pieces out of the list, DetachAll leaves them in it, so code walking
// the list afterwards meets detached pieces.
TEST_F(PoleTest, DetachAllDropsEveryPieceButKeepsTheList) {
    MakeRunner();
    AddPieces(2);
    // Switched on first so that DetachAll turning it off can be seen.
    spin->Toggle(true);
    const std::vector<PolePiece*> before = Pieces();
    pole->DetachAll();
    EXPECT_EQ(Pieces(), before);
    for (PolePiece* piece : before) EXPECT_TRUE(piece->Detached());
    EXPECT_FALSE(spin->EffectEnabled());
    // 150 frames are 2.5 s, longer than the roughly 2 s a fallen piece may take to fade and be
    // parked.
    RunFrames(150);
    for (PolePiece* piece : before) EXPECT_TRUE(IsParked(&piece->GetGameObject()));
}

TEST_F(PoleTest, ClosestPieceBelowIgnoresPiecesEndingAbove) {
    MakeRunner();
    struct Case {
        Vector3 from;
        int expected;  // -1: none
    };
    // A piece counts as below when its end point is at or under the given height. From 3.5 that is
    // piece 2, ending at 3, and from exactly 3.0 it is still piece 2. From 0.5 there is none,
    // since piece 0 ends at 1. The point at x = 5 shows that a sideways offset does not rule a
    // piece out.
    const std::vector<Case> cases = {
        {{0, 3.5f, 0}, 2}, {{0, 3.0f, 0}, 2}, {{0, 0.5f, 0}, -1}, {{0, 10, 0}, 5}, {{5, 2.2f, 0}, 1},
    };
    for (const Case& c : cases) {
        PolePiece* found = pole->GetClosestPolePieceBelow(c.from);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : Piece(c.expected)) << c.from.x << "," << c.from.y;
    }
    GameObject* empty = GameObject::Create("EmptyPole");
    EXPECT_EQ(empty->AddComponent<Pole>()->GetClosestPolePieceBelow({0, 100, 0}), nullptr);
}

TEST_F(PoleTest, LayoutCentresAHorizontalPoleOnTheFallingPivotAndSizesTheSpinDisc) {
    MakeRunner();
    runner->GetTransform().SetLocalScale({2, 2, 2});
    engine::Transform* pivot = pawn->acrobatics.poleFallingPivot.Get();
    pivot->SetRotation(engine::Quaternion::Euler(0, 0, 90));
    // The pole must already point along the pivot, because the expected offset below is taken
    // along the pivot's own axis.
    pole->GetTransform().SetRotation(pivot->GetRotation());
    pole->UpdatePiecePositions(true);
    const float length = pole->length;
    EXPECT_NEAR(length, 12.0f, 1e-3f) << "six unit pieces at scale 2";
    // At scale 2 the pivot's local height of 2 puts it at (0, 4, 0). Half the length of 12 is 6,
    // and (0, -6, 0) turned by 90 degrees is (6, 0, 0), so the pole starts at (6, 4, 0) and runs
    // to (-6, 4, 0), with its middle on the pivot.
    const Vector3 expectedPosition = pivot->GetPosition() + pivot->GetRotation() * Vector3(0, -length / 2.0f, 0);
    ExpectNear(pole->GetTransform().GetPosition(), expectedPosition, "pole centred on the pivot", 1e-3f);

    const Vector3 a = Piece(0)->Skin()->GetTransform().GetPosition();
    const Vector3 b = Piece(MIN_PIECES - 1)->Skin()->endPoint->GetPosition();
    ExpectNear(spin->GetTransform().GetPosition(), (a + b) * 0.5f, "disc at the middle", 1e-3f);
    // The ends are 12 apart, so the disc's local x scale is 24.
    EXPECT_NEAR(spin->GetTransform().GetLocalScale().x, Vector3::Distance(a, b) * 2.0f, 1e-3f);
}

TEST_F(PoleTest, ToggleCollidersSwitchesEveryAttachedPiece) {
    MakeRunner();
    pole->ToggleColliders(false);
    for (PolePiece* piece : Pieces()) EXPECT_FALSE(piece->Skin()->coll->IsEnabled());
    pole->ToggleColliders(true);
    for (PolePiece* piece : Pieces()) EXPECT_TRUE(piece->Skin()->coll->IsEnabled());
}

TEST_F(PoleTest, WithoutATemplateOrASkinThePoleSaysSoAndCarriesOn) {
    GameObject* go = GameObject::Create("Loose");
    Pole* loose = go->AddComponent<Pole>();
    // This pole has no template, skin or pawn. Each call has to return normally, leave the list
    // empty and report the problem only through the log.
    loose->AddPiece(true, true);
    loose->SetSkin(nullptr);
    loose->UpdatePiecePositions(true);
    loose->DetachAll();
    EXPECT_EQ(loose->PolePieceCount(), 0);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "no pole piece template")) << LogDump();
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "no pole skin")) << LogDump();
}

TEST_F(PoleTest, SpinDiscFadesFromItsCurrentOpacityWhenToggledMidway) {
    MakeRunner();
    engine::MeshRenderer* disc = spin->renderers[0].Get();
    EXPECT_FALSE(disc->IsEnabled());
    EXPECT_EQ(disc->GetSharedMaterial(), spin->GetMaterial());
    spin->Toggle(true);
    EXPECT_TRUE(disc->IsEnabled());
    RunFrames(2);
    const float midway = spin->Alpha();
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.8f);
    // Repeating the current state must not restart the fade.
    spin->Toggle(true);  // no change, no restart
    spin->Toggle(false);
    // No frame has run since the toggle, so the first step of the fade-out must happen inside
    // Toggle itself.
    EXPECT_LT(spin->Alpha(), midway);
    EXPECT_GT(spin->Alpha(), 0.0f) << "fades from where it was, no jump";
    // The renderer stays on until the opacity reaches 0; switching it off at the toggle would cut
    // the fade short.
    EXPECT_TRUE(disc->IsEnabled());
    RunFrames(8);
    EXPECT_EQ(spin->Alpha(), 0.0f);
    EXPECT_FALSE(disc->IsEnabled());
    EXPECT_EQ(spin->GetMaterial()->GetColor("_Color").a, 0.0f);
}

// Fully faded in, the disc keeps its material's own translucency: the path ahead stays visible through it.
TEST_F(PoleTest, SpinDiscAtFullStrengthKeepsTheAuthoredTranslucency) {
    MakeRunner();
    spin->GetMaterial()->SetColor("_Color", engine::Color(1, 1, 1, 0.3f));
    // The effect already woke when the runner was activated, so it is woken again to take the new
    // alpha of 0.3 as its full strength.
    spin->Awake();
    spin->Toggle(true);
    RunFrames(20);
    // Alpha() is the fade's own progress from 0 to 1, and the material gets it multiplied by its
    // authored alpha: 1.0 * 0.3 = 0.3.
    EXPECT_EQ(spin->Alpha(), 1.0f);
    EXPECT_NEAR(spin->GetMaterial()->GetColor("_Color").a, 0.3f, 1e-5f);
}

TEST_F(PoleTest, PieceSpawnerKeepsExactlyOneVariationActive) {
    std::set<int> chosen;
    for (int seed = 0; seed < 12; ++seed) {
        engine::Random::Shared().InitState(seed);
        // Created inactive so that the variations are in the list before activation makes the
        // spawner choose.
        GameObject* root = GameObject::Create("Spawner", nullptr, false);
        auto* spawner = root->AddComponent<PolePieceSpawner>();
        // Variation 1 starts inactive and the other two active, so the spawner has to switch the
        // chosen one on as well as the rest off.
        for (int i = 0; i < 3; ++i) spawner->variations.emplace_back(GameObject::Create("Variation", root, i != 1));
        root->SetActive(true);
        int active = 0;
        for (int i = 0; i < 3; ++i) {
            if (spawner->variations[static_cast<std::size_t>(i)]->ActiveSelf()) {
                ++active;
                chosen.insert(i);
            }
        }
        EXPECT_EQ(active, 1) << seed;
    }
    // The seeds are fixed, so the choices repeat on each run; twelve of them are enough to reach
    // all three variations.
    EXPECT_EQ(chosen.size(), 3u) << "every variation can be the one";
}

}  // namespace
