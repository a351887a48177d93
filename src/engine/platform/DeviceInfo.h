#pragma once
// App and device information for analytics and localization.
#include <filesystem>
#include <string>

namespace engine {

class DeviceInfo {
public:
    /// The app's version from the build ("0.1.0").
    static std::string AppVersion();
    /// The device model ("Desktop x86_64").
    static std::string DeviceModel();
    /// The operating-system description from uname ("Linux 6.1.0-18-amd64 (x86_64)").
    static std::string OperatingSystem();
    /// A stable 32-hex-digit identifier: an app-specific SHA-256 of /etc/machine-id, or, without one, a random
    /// identifier kept in the data folder ("device-id").
    static std::string DeviceUniqueIdentifier();
    /// The system language name in the usual platform naming ("English", "German", "ChineseSimplified",
    /// "Unknown") from LC_ALL, LC_MESSAGES or LANG.
    static std::string SystemLanguage();
    /// The language's index in that naming (Afrikaans 0 ... Unknown 42).
    static int SystemLanguageIndex();
    /// The two-letter language code of the locale ("en"), "" for the C/POSIX locale.
    static std::string SystemLanguageCode();
    /// The two-letter country code of the locale ("US"), "" when the locale names none.
    static std::string SystemCountryCode();

    /// Test hook: reads the machine identifier from path instead of /etc/machine-id (empty restores it) and
    /// forgets the cached device identifier.
    static void SetMachineIdPath(const std::filesystem::path& path);
};

}  // namespace engine
