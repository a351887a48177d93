/*
 * Manages an ordered list of pieces, base first and tip last, and derives the pole's layout and
 * length from it. Each piece is placed at the end point of the one before, so the order of the
 * list is the shape of the pole. SetSkin makes the material the pieces share, which AddPiece then
 * animates through Flash. Setup has to run first, because the minimum length and the pieces' owner
 * come from the pawn.
 */
#include "game/pawn/Pole.h"

#include <algorithm>
#include <limits>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameDebugger.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/Player.h"
#include "game/util/Curves.h"

namespace {
const engine::Color FLASH_START_COLOR{0.75f, 0.75f, 0.75f, 1.0f};
const engine::Color FLASH_END_COLOR{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

PawnAcrobaticsSystem* Pole::Acrobatics() const {
    Pawn* owner = pawn.Get();
    return owner ? &owner->acrobatics : nullptr;
}

int Pole::MinPoleLength() const {
    const PawnAcrobaticsSystem* acrobatics = Acrobatics();
    return acrobatics ? acrobatics->minPoleLength : 0;
}

void Pole::Setup(Pawn* owner) {
    pawn = owner;
    const int count = MinPoleLength();
    // These pieces get neither skin nor layout here; SetSkin supplies both. No glow starts while
    // sharedPoleMaterial is still null.
    for (int i = 0; i < count; ++i) AddPiece(false, false);
}

void Pole::AddPiece(bool setSkin, bool updatePositions) {
    const PolePiece* prefab = polePiecePrefab.Get();
    if (prefab == nullptr) {
        engine::Log::Error("Pole '{0}': no pole piece template, can't add a piece", GetGameObject().GetName());
        return;
    }
    PolePiece* piece = engine::Instantiate(prefab, &GetGameObject());
    if (piece == nullptr) return;
    // The owner goes in before the skin, because PolePiece::SetSkin looks for the pole through its
    // pawn and passes that pawn on to the new skin.
    piece->Setup(pawn.Get());
    if (setSkin) piece->SetSkin(skin.Get());
    polePieces.emplace_back(piece);
    // Without this the new piece stays where Instantiate put it, and length keeps its old value
    // until the next layout.
    if (updatePositions) UpdatePiecePositions(false);
    if (sharedPoleMaterial) {
        // A glow still running is stopped first, otherwise two sequences would write the same
        // emission colour in each frame.
        engine::StopSequence(addPieceCoroutine);
        addPieceCoroutine = engine::StartSequence(*this, Flash());
    }
}

bool Pole::IsFlashing() const { return engine::IsSequenceRunning(addPieceCoroutine); }

engine::Sequence Pole::Flash() {
    float t = 0.0f;
    while (t < 1.0f) {
        // With FLASH_DURATION at 0.2, a frame of 0.02 seconds adds 0.1, so the glow lasts about
        // ten frames. The clamp makes the last evaluation land exactly on 1.
        t = std::min(1.0f, t + engine::Time::deltaTime / FLASH_DURATION);
        // Read again on each frame, so a skin change during the glow carries it over to the new
        // material.
        if (sharedPoleMaterial) {
            sharedPoleMaterial->SetColor(
                "_EmissionColor",
                engine::Color::Lerp(FLASH_START_COLOR, FLASH_END_COLOR, Kelvaro::Math::Curves::easeOut.Evaluate(t)));
        }
        co_await engine::NextFrame{};
    }
}

void Pole::CutPiece(PolePiece* polePiece, int forceSide) {
    const int minimum = MinPoleLength();
    if (polePiece == nullptr || PolePieceCount() <= minimum) return;
    int index = -1;
    for (int k = 0; k < PolePieceCount(); ++k) {
        if (polePieces[static_cast<std::size_t>(k)].Get() == polePiece) index = k;
    }
    if (index < 0) return;

    CutSide side = static_cast<CutSide>(forceSide);
    // ByPosition and other values outside the two named sides are settled here, from where the
    // piece lies relative to the player, or to the owning pawn when there is no player.
    if (side != CutSide::TowardsBase && side != CutSide::TowardsTip) {
        const engine::Vector3 p = polePiece->GetTransform().GetPosition();
        const engine::Transform* reference = nullptr;
        if (Player* player = Player::instance.Get())
            reference = &player->GetTransform();
        else if (Pawn* owner = pawn.Get())
            reference = &owner->GetTransform();
        const engine::Vector3 origin = reference ? reference->GetPosition() : engine::Vector3::Zero();
        const engine::Vector3 offset = p - origin;
        const PawnAcrobaticsSystem* acrobatics = Acrobatics();
        if (acrobatics && acrobatics->poleMode == PawnAcrobaticsSystem::PoleMode::Falling) {
            const engine::Vector3 right = reference ? reference->Right() : engine::Vector3::Right();
            // While the pole is held for a fall, the runner's right-hand side counts as the base
            // side. An offset of exactly 0 goes towards the tip, in both modes.
            side = engine::Vector3::Dot(right, offset) > 0.0f ? CutSide::TowardsBase : CutSide::TowardsTip;
        } else {
            const engine::Vector3 up = reference ? reference->Up() : engine::Vector3::Up();
            // With the reference at height 1, its up axis vertical and the piece at height 0.4,
            // the dot product is -0.6 and the cut goes towards the base.
            side = engine::Vector3::Dot(up, offset) < 0.0f ? CutSide::TowardsBase : CutSide::TowardsTip;
        }
    }

    auto detachAt = [this](int k) {
        // The pointer is taken before the erase, which would otherwise leave index k naming the
        // next piece.
        PolePiece* piece = polePieces[static_cast<std::size_t>(k)].Get();
        polePieces.erase(polePieces.begin() + k);
        if (piece) piece->Detach();
    };
    // Both loops run downwards, so an erase never shifts an index still to be visited. Take 8
    // pieces, a minimum of 3 and index 5: towards the base, pieces 5 to 1 go and 0, 6 and 7 stay;
    // towards the tip, 7 to 5 go and 0 to 4 stay. With index 1 towards the tip, the loop stops
    // after 7 to 3, so the touched piece itself stays.
    if (side == CutSide::TowardsBase) {
        for (int k = index; k >= 0 && PolePieceCount() > minimum; --k) detachAt(k);
    } else {
        for (int k = PolePieceCount() - 1; k >= index && PolePieceCount() > minimum; --k) detachAt(k);
    }
    // Only the length is refreshed. The remaining pieces keep their places until
    // UpdatePiecePositions stacks them again.
    UpdatePoleLength();
}

void Pole::DetachAll() {
    if (PoleSpinEffect* effect = spinEffect.Get()) effect->Toggle(false);
    for (const engine::Ref<PolePiece>& piece : polePieces) {
        // Detach returns at once for a piece that is already detached, so a second pass over the
        // list leaves the pieces as they are.
        if (piece) piece->Detach();
    }
}

void Pole::UpdatePiecePositions(bool horizontal) {
    if (polePieces.empty()) return;
    PolePiece* previous = nullptr;
    for (const engine::Ref<PolePiece>& pieceRef : polePieces) {
        PolePiece* piece = pieceRef.Get();
        if (piece == nullptr) continue;
        if (previous == nullptr) {
            piece->GetTransform().SetLocalPosition(engine::Vector3::Zero());
        } else if (PoleSkin* previousSkin = previous->Skin(); previousSkin && previousSkin->endPoint) {
            // Uses the world position of the previous end point, so that piece must already be in
            // place; this is why the walk goes from base to tip. If the previous piece has no end
            // point, this one stays where it is.
            piece->GetTransform().SetPosition(previousSkin->endPoint->GetPosition());
        }
        previous = piece;
    }
    // Must come before the horizontal shift, which uses half of the new length.
    UpdatePoleLength();

    PawnAcrobaticsSystem* acrobatics = Acrobatics();
    if (horizontal && acrobatics) {
        const engine::Transform* pivot = acrobatics->poleFallingPivot.Get();
        const engine::Quaternion pivotRotation = pivot ? pivot->GetRotation() : engine::Quaternion::Identity();
        // For a length of 4 the pole's origin goes 2 units down the pivot's own y axis. The spin
        // disc is placed after this, so it follows the shifted pieces.
        GetTransform().SetPosition(acrobatics->FallingPivotPosition() +
                                   pivotRotation * engine::Vector3(0.0f, -length / 2.0f, 0.0f));
    }

    PoleSpinEffect* effect = spinEffect.Get();
    PolePiece* base = polePieces.front().Get();
    PolePiece* tip = polePieces.back().Get();
    PoleSkin* baseSkin = base ? base->Skin() : nullptr;
    PoleSkin* tipSkin = tip ? tip->Skin() : nullptr;
    if (effect && baseSkin && tipSkin && tipSkin->endPoint) {
        const engine::Vector3 a = baseSkin->GetTransform().GetPosition();
        const engine::Vector3 b = tipSkin->endPoint->GetPosition();
        // With end points 4 apart and a pawn scale of 1.5, the disc gets a scale of 6 on each
        // axis.
        const float scale = pawn ? pawn->GetTransform().GetLocalScale().x : 1.0f;
        const float d = engine::Vector3::Distance(a, b) * scale;
        effect->GetTransform().SetLocalScale(engine::Vector3(d, d, d));
        effect->GetTransform().SetPosition((a + b) * 0.5f);
    }
}

void Pole::UpdatePoleLength() {
    if (polePieces.empty()) {
        length = 0.0f;
        return;
    }
    PolePiece* tip = polePieces.back().Get();
    PoleSkin* tipSkin = tip ? tip->Skin() : nullptr;
    // A tip without a skin or end point gives 0 instead of an outdated length; earlier pieces are
    // not tried in its place.
    if (tipSkin == nullptr || !tipSkin->endPoint) {
        length = 0.0f;
        return;
    }
    length = engine::Vector3::Distance(GetTransform().GetPosition(), tipSkin->endPoint->GetPosition());
}

void Pole::ToggleColliders(bool enable) {
    for (const engine::Ref<PolePiece>& pieceRef : polePieces) {
        PolePiece* piece = pieceRef.Get();
        PoleSkin* pieceSkin = piece ? piece->Skin() : nullptr;
        // The collider belongs to the skin, so pieces added or given a new skin later don't take
        // over this setting.
        if (pieceSkin && pieceSkin->coll) pieceSkin->coll->SetEnabled(enable);
    }
}

void Pole::SetSkin(PoleSkinData* poleSkin) {
    if (poleSkin == nullptr) poleSkin = GetCurrentSkin();
    if (poleSkin == nullptr) {
        engine::Log::Warning("Pole '{0}': no pole skin to apply", GetGameObject().GetName());
        return;
    }
    skin = poleSkin;
    // A clone, so the glow does not recolour the asset's own material. It has to exist before the
    // loop, because each piece's SetSkin fetches it through SharedPoleMaterial.
    sharedPoleMaterial = poleSkin->normalMaterial.Get()->Clone();
    for (const engine::Ref<PolePiece>& piece : polePieces) {
        if (piece) piece->SetSkin(poleSkin);
    }
    UpdatePiecePositions(false);
}

PoleSkinData* Pole::GetCurrentSkin() const {
    // The first source that has a skin wins, so a debug skin overrides the level's, and the
    // level's overrides the asset manager's.
    if (const GameDebugger* debugger = GameDebugger::Get(); debugger && debugger->debugPoleSkin)
        return debugger->debugPoleSkin.Get();
    if (const LevelData* level = LevelManager::currentLevelData.Get(); level && level->poleSkin)
        return level->poleSkin.Get();
    if (AssetManager* assets = AssetManager::instance.Get()) return assets->GetCurrentPoleSkin();
    return nullptr;
}

PolePiece* Pole::GetClosestPolePieceBelow(const engine::Vector3& from) const {
    PolePiece* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    for (const engine::Ref<PolePiece>& pieceRef : polePieces) {
        PolePiece* piece = pieceRef.Get();
        PoleSkin* pieceSkin = piece ? piece->Skin() : nullptr;
        if (pieceSkin == nullptr || !pieceSkin->endPoint) continue;
        const engine::Vector3 end = pieceSkin->endPoint->GetPosition();
        // Seen from height 3, end points at 1, 2 and 4 leave the first two; straight below, the
        // one at 2 wins. On equal distances the piece nearer the base stays, and if none qualifies
        // the result is null.
        if (end.y > from.y) continue;
        const float distance = engine::Vector3::Distance(end, from);
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = piece;
        }
    }
    return closest;
}

// The pieces, pawn, length and shared material are not listed, as Setup, AddPiece and SetSkin
// produce them at run time.
void Pole::Reflect(engine::Reflector<Pole>& r) {
    r.Base<engine::Component>();
    r.Field("skin", &Pole::skin);
    r.Field("polePiecePrefab", &Pole::polePiecePrefab);
    r.Field("spinEffect", &Pole::spinEffect);
}

SKYSTILT_REGISTER_TYPE(Pole)
