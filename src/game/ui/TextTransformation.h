#pragma once
// How a localized label changes the case of its text.
#include <cstdint>

namespace Localization {

enum class TextTransformation : int32_t { AsIs = 0, ToLower = 1, ToUpper = 2 };

}  // namespace Localization
