#pragma once
// Store-screenshot sizes of the screenshot utility.
#include <cstdint>

namespace Kelvaro {

enum class ScreenShotResolution : int32_t { IPadPRO = 0, IPhoneX = 1, IPhone6 = 2, IPhone6Small = 3, All = 4 };

}  // namespace Kelvaro
