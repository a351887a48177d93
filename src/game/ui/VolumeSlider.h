#pragma once
// A settings slider for the music or the sound volume: shows the saved volume, applies it to the mixer while
// dragged and saves the settings when let go.
#include <cstdint>

#include "game/ui/Slider.h"

class VolumeSlider : public Kelvaro::UI::Slider {
    SKYSTILT_OBJECT(VolumeSlider)
public:
    enum class Setting : int32_t { Music = 0, Sound = 1 };

    Setting setting = Setting::Music;

    void Awake() override;
    void OnEnable() override;
    void OnValueUpdate() override;
    void Release() override;

    static void Reflect(engine::Reflector<VolumeSlider>& r);

private:
    float& SavedVolume() const;
};
