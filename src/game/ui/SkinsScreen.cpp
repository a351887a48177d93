/*
 * Runs the skin try-on over the main menu. Start fills one carousel with runner skins and one with
 * pole skins from the AssetManager lists, and a card's base index is then used as the skin's
 * index. While the screen is open, Update compares the open tab and centred card with previewedTab
 * and previewed, and calls Preview only when one differs. Preview dresses the runner without
 * touching the save; SelectButton is the step that writes the choice, and Close ends the try-on.
 * Open clears the remembered pair, so each visit begins with a full preview.
 */
#include "game/ui/SkinsScreen.h"

#include <fmt/format.h>

#include <cstdlib>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/AssetManager.h"
#include "game/flow/Save.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/props/AnimatedRotation.h"
#include "game/ui/FillBar.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
#include "game/ui/InfiniScrollRect.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/WorldToCanvasRect.h"

namespace {

// Gives null for a missing asset manager, an index outside the list or an empty list entry, so
// callers need only one check before showing a name, colours or unlock level.
const SkinInfo* InfoOf(SkinsScreen::Kind kind, int index) {
    const AssetManager* assets = AssetManager::instance.Get();
    if (assets == nullptr || index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (kind == SkinsScreen::Kind::Runner)
        return i < assets->allPlayerSkins.size() && assets->allPlayerSkins[i] ? &assets->allPlayerSkins[i]->info
                                                                              : nullptr;
    return i < assets->allPoleSkins.size() && assets->allPoleSkins[i] ? &assets->allPoleSkins[i]->info : nullptr;
}

bool IsUnlocked(SkinsScreen::Kind kind, int index) {
    const AssetManager* assets = AssetManager::instance.Get();
    if (assets == nullptr) return false;
    return kind == SkinsScreen::Kind::Runner ? assets->IsPlayerSkinUnlocked(index) : assets->IsPoleSkinUnlocked(index);
}

// The -1 for a missing asset manager is also the value for "nothing centred", so callers comparing
// the two must rule out negative indexes first.
int WornSkin(SkinsScreen::Kind kind) {
    const AssetManager* assets = AssetManager::instance.Get();
    if (assets == nullptr) return -1;
    return kind == SkinsScreen::Kind::Runner ? assets->CurrentPlayerSkinIndex() : assets->CurrentPoleSkinIndex();
}

Pole* PlayerPole() {
    Player* player = Player::instance.Get();
    return player ? player->acrobatics.pole.Get() : nullptr;
}

}  // namespace

void SkinsScreen::Tab::Reflect(engine::Reflector<Tab>& r) {
    r.Field("menu", &Tab::menu);
    r.Field("list", &Tab::list);
    r.Field("cardTemplate", &Tab::cardTemplate);
    r.Field("statusText", &Tab::statusText);
    r.Field("statusPanel", &Tab::statusPanel);
    r.Field("unlockBar", &Tab::unlockBar);
    r.Field("selectButton", &Tab::selectButton);
    r.Field("selectCaption", &Tab::selectCaption);
}

void SkinsScreen::Awake() {
    instance = this;
    MenuScreen::SetupMenuScreens(GetTransform());
    if (nameTag) nameTag->GetGameObject().SetActive(false);
}

void SkinsScreen::OnDestroy() {
    // Clears the shared reference only if it still points here; another screen's Awake may have
    // replaced it already.
    if (instance.Get() == this) instance = nullptr;
}

// The asset manager must exist by now: BuildCards is called from nowhere else, so a carousel that
// fails here stays empty.
void SkinsScreen::Start() {
    BuildCards(Kind::Runner);
    BuildCards(Kind::Pole);
}

void SkinsScreen::BuildCards(Kind kind) {
    Tab& tab = TabOf(kind);
    Kelvaro::UI::InfiniScrollRect* list = tab.list.Get();
    const engine::GameObject* cardTemplate = tab.cardTemplate.Get();
    const AssetManager* assets = AssetManager::instance.Get();
    if (list == nullptr || cardTemplate == nullptr || assets == nullptr) {
        engine::Log::Warning("The skins screen misses its carousel, card template or asset manager; no cards shown");
        return;
    }
    engine::GameObject& holder = list->elementHolder ? list->elementHolder->GetGameObject() : list->GetGameObject();
    const std::size_t count = kind == Kind::Runner ? assets->allPlayerSkins.size() : assets->allPoleSkins.size();
    // An empty list entry still gets a card, with "?" as its name and no colours. Leaving it out
    // would shift the later cards, and their base indexes would no longer name the right skins.
    for (std::size_t i = 0; i < count; ++i) {
        const SkinInfo* info = InfoOf(kind, static_cast<int>(i));
        engine::GameObject* card = engine::Instantiate(cardTemplate, &holder, false);
        if (card == nullptr) continue;
        card->SetName(fmt::format("Card{0}", i));
        for (engine::Image* image : card->GetComponentsInChildren<engine::Image>(true)) {
            const std::string& name = image->GetGameObject().GetName();
            if (name.rfind("Color", 0) != 0) continue;
            // The number after "Color" picks the preview colour: "Color2" takes previewColors[2].
            // With only two colours in the skin, that image is switched off instead. A name
            // without digits there reads as slot 0.
            const std::size_t slot = std::strtoul(name.c_str() + 5, nullptr, 10);
            const bool has = info != nullptr && slot < info->previewColors.size();
            if (has) image->color = info->previewColors[slot];
            image->GetGameObject().SetActive(has);
        }
        for (engine::Text* text : card->GetComponentsInChildren<engine::Text>(true))
            if (text->GetGameObject().GetName() == "Name") text->SetText(info ? info->displayName : std::string("?"));
        // The template is kept inactive, so its copy has to be switched on, here once it is filled
        // in.
        card->SetActive(true);
    }
    // RefreshCards walks the list's elements, so the list has to take in the new cards first.
    list->BuildList();
    RefreshCards(kind);
}

void SkinsScreen::RefreshCards(Kind kind) {
    const Kelvaro::UI::InfiniScrollRect* list = TabOf(kind).list.Get();
    if (list == nullptr) return;
    for (const auto& element : list->listElements) {
        if (!element.gameObject) continue;
        if (engine::Transform* lock = element.gameObject->GetTransform().Find("Lock"))
            lock->GetGameObject().SetActive(!IsUnlocked(kind, element.baseIndex));
    }
}

int SkinsScreen::CentredSkin(Kind kind) const {
    const Kelvaro::UI::InfiniScrollRect* list = TabOf(kind).list.Get();
    if (list == nullptr) return -1;
    const int closest = list->GetClosestElement();
    // The closest element is a position in listElements; the skin it stands for is its baseIndex.
    // The two must not be mixed up.
    return closest < 0 ? -1 : list->listElements[static_cast<std::size_t>(closest)].baseIndex;
}

int SkinsScreen::OpenTab() const {
    if (runners.menu && runners.menu->open) return static_cast<int>(Kind::Runner);
    if (poles.menu && poles.menu->open) return static_cast<int>(Kind::Pole);
    return -1;
}

void SkinsScreen::Update() {
    if (!isOpen) return;
    // Set each frame, before the early returns below, so the name follows the runner even when no
    // tab is open.
    if (Player* player = Player::instance.Get(); player && nameTag)
        nameTag->vectorTarget = player->GetTransform().GetPosition() + engine::Vector3{0.0f, NAME_TAG_HEIGHT, 0.0f};
    const int tab = OpenTab();
    if (tab < 0) return;
    const int index = CentredSkin(static_cast<Kind>(tab));
    // Preview changes skins and rewrites texts, so it runs only when the tab or the centred card
    // has changed.
    if (tab != previewedTab || index != previewed) Preview(static_cast<Kind>(tab), index);
}

void SkinsScreen::Preview(Kind kind, int index) {
    // Must be worked out before previewedTab is overwritten on the next line.
    const bool tabChanged = previewedTab != static_cast<int>(kind);
    previewedTab = static_cast<int>(kind);
    previewed = index;
    const AssetManager* assets = AssetManager::instance.Get();
    Player* player = Player::instance.Get();
    // Only negative indexes are stopped here. The index must come from a carousel, whose cards
    // were built one for each entry of the same list.
    if (assets != nullptr && player != nullptr && index >= 0) {
        if (kind == Kind::Runner) {
            player->graphics.SetSkin(assets->allPlayerSkins[static_cast<std::size_t>(index)].Get());
            // On a change of tab the other tab's try-on ends: a null skin puts the chosen one
            // back. The runner therefore never shows a tried runner skin and a tried pole skin
            // together.
            if (tabChanged)
                if (Pole* pole = PlayerPole()) pole->SetSkin(nullptr);
        } else {
            if (tabChanged) player->graphics.SetSkin(nullptr);
            if (Pole* pole = PlayerPole()) pole->SetSkin(assets->allPoleSkins[static_cast<std::size_t>(index)].Get());
        }
    }
    const SkinInfo* info = InfoOf(kind, index);
    const bool unlocked = IsUnlocked(kind, index);
    // Without the check for negative indexes, an empty carousel and a missing asset manager would
    // both give -1, and "nothing" would count as worn.
    const bool worn = index >= 0 && index == WornSkin(kind);
    if (engine::Text* name = nameTagText.Get()) name->SetText(info ? info->displayName : std::string());
    Tab& tab = TabOf(kind);
    if (engine::Text* caption = tab.selectCaption.Get())
        caption->SetText(!unlocked ? Localization::LocalizationManager::GetOr("skin_locked", LOCKED_TEXT)
                         : worn    ? Localization::LocalizationManager::GetOr("skin_selected", SELECTED_TEXT)
                                   : Localization::LocalizationManager::GetOr("skin_select", SELECT_TEXT));
    // The button is lit only when a tap would change something: the skin is unlocked and not yet
    // worn.
    if (Kelvaro::UI::SimpleButton* button = tab.selectButton.Get()) button->SetToggleGraphics(unlocked && !worn);
    // With unlockLevel 12 and currentLevel 9, 3 levels remain for the hint, and the bar below
    // shows 9 / 12 = 0.75.
    const int remaining = info ? info->unlockLevel - Save::gameData.currentLevel : 0;
    if (engine::Text* status = tab.statusText.Get())
        status->SetText(unlocked ? std::string()
                                 : Localization::LocalizationManager::GetOr(
                                       "skin_unlock_hint", "Complete {0} more [0;1=level;levels] to unlock",
                                       {std::to_string(remaining)}));
    if (engine::GameObject* panel = tab.statusPanel.Get()) panel->SetActive(!unlocked);
    if (Kelvaro::UI::FillBar* bar = tab.unlockBar.Get()) {
        bar->GetGameObject().SetActive(!unlocked && info != nullptr);
        // Avoids dividing by a level of zero; the bar then keeps its earlier value. The casts
        // matter, since 9 / 12 in whole numbers would be 0.
        if (info != nullptr && info->unlockLevel > 0)
            bar->SetValue(static_cast<float>(Save::gameData.currentLevel) / static_cast<float>(info->unlockLevel));
        bar->Refresh();
    }
}

// Does nothing unless the player, its skin holder and an AnimatedRotation on that holder all
// exist.
void SkinsScreen::SetTurning(bool on) {
    Player* player = Player::instance.Get();
    engine::Transform* holder = player ? player->graphics.skinHolder.Get() : nullptr;
    AnimatedRotation* rotation = holder ? holder->GetGameObject().GetComponent<AnimatedRotation>() : nullptr;
    if (rotation == nullptr) return;
    if (on) {
        rotation->Play();
    } else {
        rotation->Stop();
        // Turns the holder back to its rest angle, so the runner is not left facing wherever the
        // turn stopped.
        holder->SetLocalRotation(engine::Quaternion::Identity());
    }
}

void SkinsScreen::Open() {
    if (isOpen) return;
    isOpen = true;
    // No open tab has the number -1, so the Update at the end sees a change and previews even the
    // skin shown on the last visit.
    previewedTab = previewed = -1;
    // Levels may have been completed since the cards were built, so the locks are checked again at
    // each opening.
    RefreshCards(Kind::Runner);
    RefreshCards(Kind::Pole);
    MenuScreen::Open(runners.menu.Get(), true);
    // Lay both carousels out, then centre them on the skins the runner wears.
    for (Kind kind : {Kind::Runner, Kind::Pole}) {
        if (Kelvaro::UI::InfiniScrollRect* list = TabOf(kind).list.Get()) {
            list->AdjustElements(false);
            list->JumpToElement(WornSkin(kind));
            // The jump moves the carousel, so the elements are laid out again before the closest
            // one is read.
            list->AdjustElements(false);
            list->closestElement = list->GetClosestElement();
        }
    }
    if (nameTag) nameTag->GetGameObject().SetActive(true);
    SetTurning(true);
    // Previews at once instead of waiting for the next frame. It needs isOpen set, the runner menu
    // open and the carousels centred, so it comes last.
    Update();
}

void SkinsScreen::Close() {
    if (!isOpen) return;
    // Cleared first, so that Update and a second Close do nothing from here on.
    isOpen = false;
    MenuScreen::CloseAll(true, true);
    // A null skin brings back the chosen one, which drops a preview that was never selected.
    if (Player* player = Player::instance.Get()) player->graphics.SetSkin(nullptr);
    if (Pole* pole = PlayerPole()) pole->SetSkin(nullptr);
    SetTurning(false);
    if (nameTag) nameTag->GetGameObject().SetActive(false);
    previewedTab = previewed = -1;
    if (GameScreen* menu = mainMenu.Get()) menu->Open();
}

void SkinsScreen::BackButton() {
    MenuScreen* current = MenuScreen::currentMenu.Get();
    // The step back depends on the menu's own history; with no current menu, or none before it,
    // the whole screen closes.
    if (current != nullptr && current->previousMenu)
        current->Back(true);
    else
        Close();
}

// Only opens the menu; the next Update notices the new tab and previews its centred skin.
void SkinsScreen::OpenPoleTab() { MenuScreen::Open(poles.menu.Get(), true); }

void SkinsScreen::SelectButton() {
    if (previewedTab < 0 || previewed < 0) return;
    const auto kind = static_cast<Kind>(previewedTab);
    // The button can be tapped in its off look too, so the lock is checked here and not left to
    // the graphics.
    if (!IsUnlocked(kind, previewed)) return;
    (kind == Kind::Runner ? Save::gameData.selectedPlayerSkin : Save::gameData.selectedPoleSkin) = previewed;
    Save::gameData.Save();
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Claim);
    // Tab and index are unchanged, so Update would not preview again; this call brings the caption
    // and button up to date with the new choice.
    Preview(kind, previewed);
}

void SkinsScreen::Reflect(engine::Reflector<SkinsScreen>& r) {
    r.Base<engine::Component>();
    r.Field("runners", &SkinsScreen::runners);
    r.Field("poles", &SkinsScreen::poles);
    r.Field("mainMenu", &SkinsScreen::mainMenu);
    r.Field("nameTag", &SkinsScreen::nameTag);
    r.Field("nameTagText", &SkinsScreen::nameTagText);
    r.Method("Open", &SkinsScreen::Open);
    r.Method("Close", &SkinsScreen::Close);
    r.Method("BackButton", &SkinsScreen::BackButton);
    r.Method("OpenPoleTab", &SkinsScreen::OpenPoleTab);
    r.Method("SelectButton", &SkinsScreen::SelectButton);
}

SKYSTILT_REGISTER_TYPE(SkinsScreen)
