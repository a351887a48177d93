#include "engine/core/Color.h"

#include <cstring>

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Color::TryParseHtml(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    std::size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace engine
