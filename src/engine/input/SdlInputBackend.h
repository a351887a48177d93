#pragma once
// Input from SDL: mouse, fingers (the desktop mouse arrives as a finger too), keys, text, the gyroscope
// when a sensor exists, and the window's events: close quits the application, focus changes call
// OnApplicationFocus, minimise and restore (or the app going to the background) call OnApplicationPause.
// Game controllers are opened as they connect, so that vibrations can rumble on them.
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/KeyCode.h"

union SDL_Event;
struct _SDL_Sensor;
struct _SDL_GameController;

namespace engine {

class SdlInputBackend final : public InputBackend {
public:
    SdlInputBackend();
    ~SdlInputBackend() override;

    void Poll() override;
    /// Handles one SDL event (Poll calls it for each queued event).
    void Handle(const SDL_Event& e);

    static KeyCode MapKey(int sdlKeycode);

private:
    static void SetFocus(bool focused);
    static void SetPause(bool paused);

    void OpenController(int deviceIndex);
    void CloseController(int instanceId);

    _SDL_Sensor* gyroSensor = nullptr;
    bool sensorsStarted = false;
    bool controllersStarted = false;
    std::vector<_SDL_GameController*> controllers;
};

}  // namespace engine
