#pragma once
// One native yes/no dialog, shown through the native popup bridge on an object of its own. The bridge reports
// the pressed button's index as text: 0 (yes) opens the dialog's web page, if any, then reports YES; 1 reports
// NO. The object is destroyed after the answer.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/MessageState.h"

class AndroidDialog : public engine::Component {
    SKYSTILT_OBJECT(AndroidDialog)
public:
    static constexpr const char* OBJECT_NAME = "AndroidDialogPopup";

    std::string title;
    std::string message;
    std::string yes;
    std::string no;
    std::string urlString;

    static AndroidDialog* Create(const std::string& title, const std::string& message);
    static AndroidDialog* Create(const std::string& title, const std::string& message, const std::string& yes,
                                 const std::string& no);
    void OnDialogPopUpCallBack(const std::string& buttonIndex);

    /// onDialogPopupComplete: listeners get the answer of every dialog.
    static int AddDialogCompleteListener(std::function<void(MessageState)> listener);
    static void RemoveDialogCompleteListener(int id);

    static void Reflect(engine::Reflector<AndroidDialog>& r);

private:
    static void RaiseDialogComplete(MessageState state);

    /// A dialog answers once; a late second report is ignored.
    bool answered = false;

    static inline std::vector<std::pair<int, std::function<void(MessageState)>>> completeListeners;
    static inline int nextListenerId = 1;
};
