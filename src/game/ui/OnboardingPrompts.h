#pragma once
// Teaches the one-finger moves the first time they are needed: at the first wall, the first hole, the first
// rail and the first pole piece a hand and a short line appear, and the game runs slowly until the player
// touches the screen. Each prompt stays until the move has been done once; the save remembers it, so a
// returning player is not shown it again. A runner bouncing off the same obstacle again and again (it runs
// back into it by itself) gets the vault prompt as a hint, saved or not.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class Player;

class OnboardingPrompts : public engine::Component {
    SKYSTILT_OBJECT(OnboardingPrompts)
public:
    enum class Prompt { Vault = 0, Glide = 1, RailJump = 2, PolePiece = 3, None = 4 };

    /// Distance ahead, along the runner's heading, at which a wall, hole or pole piece brings up its prompt.
    static constexpr float LOOK_AHEAD = 7.0f;
    /// Game speed while a prompt waits for the first touch.
    static constexpr float SLOW_TIME_SCALE = 0.3f;
    /// Two obstacle bounces this close in time and place count as the runner bouncing without end.
    static constexpr float BOUNCE_WINDOW = 4.0f;
    static constexpr float BOUNCE_DISTANCE = 4.0f;

    /// The prompt holder (shown while a prompt is up), the hand to animate and the line of text.
    engine::Ref<engine::GameObject> prompt;
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::Text> caption;

    /// The prompt's line in the player's language (the English line when the table lacks it).
    static std::string PromptText(Prompt p);
    /// The line of a prompt ("Tap to vault", ...).
    static const char* PromptLine(Prompt p);
    static bool IsDone(Prompt p);
    static void MarkDone(Prompt p);

    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<OnboardingPrompts>& r);

private:
    /// The prompt the runner's surroundings call for now, if its move is still to be learnt.
    Prompt Wanted(Player& player) const;
    bool MoveDone(Prompt p, Player& player) const;
    void Show(Prompt p);
    void Hide();
    void SetSlow(bool slow);

    Prompt showing = Prompt::None;
    bool hint = false;
    bool slowed = false;
    bool wasGrinding = false;
    int piecesAtShow = 0;
    float lastBounceTime = -100.0f;
    float lastBounceAt = 0.0f;
    float lastKickbackMark = 0.0f;
    engine::Vector2 handHome;
};
