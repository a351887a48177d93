#pragma once
// A native yes/no dialog described by its texts; Init shows it through an AndroidDialog and hands it the web
// page to open on "yes".
#include <string>

class AndroidDialog;

class NativeDialog {
public:
    std::string title;
    std::string message;
    std::string yesButton = "Yes";
    std::string noButton = "No";
    std::string urlString;

    NativeDialog(std::string dialogTitle, std::string dialogMessage);
    NativeDialog(std::string dialogTitle, std::string dialogMessage, std::string yesButtonText,
                 std::string noButtonText);

    void SetUrlString(std::string url) { urlString = std::move(url); }
    /// Shows the dialog; returns the dialog object (destroyed once answered).
    AndroidDialog* Init();
};
