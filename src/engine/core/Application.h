#pragma once
// Process-level settings and requests shared between the engine and the game.
#include <string>

namespace engine {

class Application {
public:
    /// Frames per second the windowed loop paces to (0 or less: as fast as possible).
    static inline int targetFrameRate = 60;
    static inline bool isFocused = true;
    static inline bool isPaused = false;
    static inline bool headless = false;
    /// "Android", "IPhonePlayer" or the desktop's "LinuxPlayer".
    static inline std::string platform = "LinuxPlayer";
    /// A development build: every build made without NDEBUG, or a shipped build started with --dev.
#ifdef NDEBUG
    static inline bool isDebugBuild = false;
#else
    static inline bool isDebugBuild = true;
#endif

    static void Quit() { quitRequested = true; }
    static bool IsQuitRequested() { return quitRequested; }
    static void ResetQuit() { quitRequested = false; }

private:
    static inline bool quitRequested = false;
};

}  // namespace engine
