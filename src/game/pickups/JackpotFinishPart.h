#pragma once
// One part of a jackpot block. Standing on it ends the run and lights the part (saved), then hands over to
// its jackpot, which completes the level or pays out.
#include "engine/core/Ref.h"
#include "game/pawn/Surface.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

class JackpotFinish;

class JackpotFinishPart : public Surface {
    SKYSTILT_OBJECT(JackpotFinishPart)
public:
    int partIndex = 0;
    engine::Ref<engine::GameObject> defaultVisuals;
    engine::Ref<engine::GameObject> activatedVisuals;
    engine::Ref<engine::Animation> anim;

    JackpotFinish* GetJackpotFinish() const;
    void SetJackpotFinish(JackpotFinish* owner);
    int JackpotFinishPartIndex() const { return jackpotFinishPartIndex; }
    void SetJackpotFinishPartIndex(int value) { jackpotFinishPartIndex = value; }
    bool IsPartActivated() const { return isPartActivated; }
    void SetPartActivated(bool value) { isPartActivated = value; }

    void OnPawnStay(Pawn* pawn) override;
    /// Shows the lit look (true) or the unlit one.
    void ToggleActivatedVisuals(bool enable);

    static void Reflect(engine::Reflector<JackpotFinishPart>& r);

private:
    engine::Ref<JackpotFinish> jackpotFinish;
    int jackpotFinishPartIndex = 0;
    bool isPartActivated = false;
};
