#include "game/ui/NativeDialog.h"

#include "game/ui/AndroidDialog.h"

NativeDialog::NativeDialog(std::string dialogTitle, std::string dialogMessage)
    : title(std::move(dialogTitle)), message(std::move(dialogMessage)) {}

NativeDialog::NativeDialog(std::string dialogTitle, std::string dialogMessage, std::string yesButtonText,
                           std::string noButtonText)
    : title(std::move(dialogTitle)),
      message(std::move(dialogMessage)),
      yesButton(std::move(yesButtonText)),
      noButton(std::move(noButtonText)) {}

AndroidDialog* NativeDialog::Init() {
    // The page is set before the bridge can answer: answers arrive on the main thread at a later drain.
    AndroidDialog* dialog = AndroidDialog::Create(title, message, yesButton, noButton);
    if (dialog != nullptr) dialog->urlString = urlString;
    return dialog;
}
