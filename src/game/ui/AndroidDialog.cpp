/*
 * Shows a native yes/no dialog and turns its answer into a MessageState for listeners shared by
 * all dialogs. Create builds an object to own the dialog and gives the bridge a callback; the
 * answer comes back through OnDialogPopUpCallBack, which notifies the listeners and destroys the
 * object.
 */
#include "game/ui/AndroidDialog.h"

#include <charconv>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/NativeBridge.h"

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Yes", "No");
}

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no) {
    engine::GameObject* object = engine::GameObject::Create(OBJECT_NAME);
    auto* dialog = object->AddComponent<AndroidDialog>();
    dialog->title = title;
    dialog->message = message;
    dialog->yes = yes;
    dialog->no = no;
    // The callback may run after the object is gone, so it holds a Ref and checks it instead of
    // keeping the raw pointer.
    engine::Ref<AndroidDialog> self(dialog);
    engine::NativeBridge::ShowDialog(title, message, yes, no, [self](bool answeredYes) {
        if (AndroidDialog* shown = self.Get()) shown->OnDialogPopUpCallBack(answeredYes ? "0" : "1");
    });
    return dialog;
}

void AndroidDialog::OnDialogPopUpCallBack(const std::string& buttonIndex) {
    if (answered) return;
    answered = true;
    std::int16_t index = -1;
    const auto [end, ec] = std::from_chars(buttonIndex.data(), buttonIndex.data() + buttonIndex.size(), index);
    // The whole text must be a number: "1" is accepted, while "1x" stops early and "" gives an
    // error. Text that fails, or another index, raises no event, but the object is still
    // destroyed.
    const bool parsed = ec == std::errc() && end == buttonIndex.data() + buttonIndex.size();
    if (parsed && index == 0) {
        if (!urlString.empty()) engine::NativeBridge::OpenWebPage(urlString);
        RaiseDialogComplete(MessageState::YES);
    } else if (parsed && index == 1) {
        RaiseDialogComplete(MessageState::NO);
    }
    engine::Destroy(&GetGameObject());
}

// The list is static, so a listener outlives the dialog it was added for and stays until it is
// removed with the returned id.
int AndroidDialog::AddDialogCompleteListener(std::function<void(MessageState)> listener) {
    const int id = nextListenerId++;
    completeListeners.emplace_back(id, std::move(listener));
    return id;
}

void AndroidDialog::RemoveDialogCompleteListener(int id) {
    std::erase_if(completeListeners, [id](const auto& entry) { return entry.first == id; });
}

void AndroidDialog::RaiseDialogComplete(MessageState state) {
    // A copy: a listener may remove itself.
    const auto listeners = completeListeners;
    // Because the loop runs over the copy, a listener removed by an earlier one in this round is
    // still called once.
    for (const auto& [id, listener] : listeners)
        if (listener) listener(state);
}

void AndroidDialog::Reflect(engine::Reflector<AndroidDialog>& r) {
    r.Base<engine::Component>();
    r.Field("title", &AndroidDialog::title);
    r.Field("message", &AndroidDialog::message);
    r.Field("yes", &AndroidDialog::yes);
    r.Field("no", &AndroidDialog::no);
    r.Field("urlString", &AndroidDialog::urlString);
    r.Method("OnDialogPopUpCallBack", &AndroidDialog::OnDialogPopUpCallBack);
}

SKYSTILT_REGISTER_TYPE(AndroidDialog)
