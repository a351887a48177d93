#pragma once
// The skins screen over the main menu: two menus, one with a carousel of the runner skins and one with the
// pole skins. The runner on the menu stage turns slowly and wears the skin at the centre of the open carousel;
// the select button keeps an unlocked skin in the save, and every run wears it. Skins unlock as levels are
// completed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kelvaro::UI {
class FillBar;
class InfiniScrollRect;
class SimpleButton;
}  // namespace Kelvaro::UI

class GameScreen;
class MenuScreen;
class WorldToCanvasRect;

class SkinsScreen : public engine::Component {
    SKYSTILT_OBJECT(SkinsScreen)
public:
    enum class Kind : int { Runner = 0, Pole = 1 };

    /// One tab: its menu, carousel and the card template its carousel is filled with.
    struct Tab {
        engine::Ref<MenuScreen> menu;
        engine::Ref<Kelvaro::UI::InfiniScrollRect> list;
        /// Inactive; copied once per skin. Its images named "Color0", "Color1", ... take the skin's preview
        /// colours, its text named "Name" the skin's name and its child "Lock" shows while the skin is locked.
        engine::Ref<engine::GameObject> cardTemplate;
        engine::Ref<engine::Text> statusText;
        /// The status line's backdrop, shown only while there is a status to read (optional).
        engine::Ref<engine::GameObject> statusPanel;
        engine::Ref<Kelvaro::UI::FillBar> unlockBar;
        engine::Ref<Kelvaro::UI::SimpleButton> selectButton;
        engine::Ref<engine::Text> selectCaption;
        static void Reflect(engine::Reflector<Tab>& r);
    };

    /// Card caption texts (one place to swap for localized keys).
    static constexpr const char* SELECT_TEXT = "SELECT";
    static constexpr const char* SELECTED_TEXT = "SELECTED";
    static constexpr const char* LOCKED_TEXT = "LOCKED";
    /// World units above the runner's feet where the name tag floats.
    static constexpr float NAME_TAG_HEIGHT = 2.6f;

    Tab runners;
    Tab poles;
    engine::Ref<GameScreen> mainMenu;
    /// Floats over the runner with the previewed skin's name.
    engine::Ref<WorldToCanvasRect> nameTag;
    engine::Ref<engine::Text> nameTagText;

    static inline engine::Ref<SkinsScreen> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsOpen() const { return isOpen; }
    /// Opens the runner tab over the stage (the main menu's skins button).
    void Open();
    /// Closes every tab, puts the chosen skins back on the runner and shows the main menu again.
    void Close();
    /// The back button: the previous tab when there is one, else the main menu.
    void BackButton();
    void OpenPoleTab();
    /// Keeps the previewed skin of the open tab, when it is unlocked.
    void SelectButton();

    /// The skin (index in the asset manager's list) at the centre of a tab's carousel, or -1.
    int CentredSkin(Kind kind) const;
    /// The skin index of the open tab's preview, or -1.
    int PreviewedSkin() const { return previewed; }

    static void Reflect(engine::Reflector<SkinsScreen>& r);

private:
    Tab& TabOf(Kind kind) { return kind == Kind::Runner ? runners : poles; }
    const Tab& TabOf(Kind kind) const { return kind == Kind::Runner ? runners : poles; }
    void BuildCards(Kind kind);
    /// Puts skin `index` of `kind` on the runner and shows its name, lock and select state.
    void Preview(Kind kind, int index);
    void RefreshCards(Kind kind);
    void SetTurning(bool on);
    /// The open tab, or -1 when none is.
    int OpenTab() const;

    bool isOpen = false;
    int previewedTab = -1;
    int previewed = -1;
};
