#pragma once
// The runner's pole: identical pieces stacked end to end under the pole object. Pick-ups add pieces at
// the tip (with a short glow of the shared material), cuts take pieces off one side of a touched piece
// (never below the acrobatics' minimum), and on death every piece falls off. Its length in world units
// sets how high a vault goes.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/seq/Sequence.h"
#include "game/pawn/PolePiece.h"
#include "game/pawn/PoleSkinData.h"
#include "game/pawn/PoleSpinEffect.h"

class Pawn;
class PawnAcrobaticsSystem;

class Pole : public engine::Component {
    SKYSTILT_OBJECT(Pole)
public:
    /// Which part a cut takes: decided by the touched piece's position, towards the base, towards the tip.
    enum class CutSide : int { ByPosition = 0, TowardsBase = 1, TowardsTip = 2 };

    static constexpr float FLASH_DURATION = 0.2f;

    engine::Ref<PoleSkinData> skin;
    /// Distance from the pole's origin to the tip (end point of the last piece).
    float length = 0.0f;
    engine::Ref<PolePiece> polePiecePrefab;
    engine::Ref<PoleSpinEffect> spinEffect;

    void Setup(Pawn* owner);
    /// Adds one piece at the tip.
    void AddPiece(bool setSkin, bool updatePositions);
    /// Removes `polePiece` and every piece on one side of it (0: by position, 1: towards the base, 2: towards
    /// the tip), stopping at the minimum length.
    void CutPiece(PolePiece* polePiece, int forceSide);
    void CutPiece(PolePiece* polePiece, CutSide side) { CutPiece(polePiece, static_cast<int>(side)); }
    /// Every piece falls off; the list is left as it is.
    void DetachAll();
    /// Stacks the pieces end to end and refreshes the length and the spin disc; `horizontal` also centres
    /// the pole on the falling pivot.
    void UpdatePiecePositions(bool horizontal);
    void UpdatePoleLength();
    void ToggleColliders(bool enable);
    /// Applies `poleSkin` (the current skin when null) to every piece and lays the pole out.
    void SetSkin(PoleSkinData* poleSkin);
    PoleSkinData* GetCurrentSkin() const;
    /// Among the pieces whose end point is at or below `from`, the one whose end point is nearest.
    PolePiece* GetClosestPolePieceBelow(const engine::Vector3& from) const;

    int PolePieceCount() const { return static_cast<int>(polePieces.size()); }
    const std::vector<engine::Ref<PolePiece>>& PolePieces() const { return polePieces; }
    Pawn* GetPawn() const { return pawn.Get(); }
    /// The material shared by the attached pieces (nullptr before a skin is set).
    engine::Material* SharedPoleMaterial() const { return sharedPoleMaterial.get(); }
    bool IsFlashing() const;

    static void Reflect(engine::Reflector<Pole>& r);

private:
    engine::Sequence Flash();
    PawnAcrobaticsSystem* Acrobatics() const;
    int MinPoleLength() const;

    std::vector<engine::Ref<PolePiece>> polePieces;
    engine::Ref<Pawn> pawn;
    std::shared_ptr<engine::Material> sharedPoleMaterial;
    engine::SequenceHandle addPieceCoroutine;
};
