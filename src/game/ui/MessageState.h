#pragma once
// The answer a native dialog reports.
#include <cstdint>

enum class MessageState : int32_t { OK = 0, YES = 1, NO = 2, RATED = 3, REMIND = 4, DECLINED = 5, CLOSED = 6 };
