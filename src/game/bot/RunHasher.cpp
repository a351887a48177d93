/*
 * Mixes the live runner's motion into a 64-bit FNV-1a hash step by step, and compares two sample
 * lists entry by entry.
 */
#include "game/bot/RunHasher.h"

#include <algorithm>
#include <cstdio>

#include "game/pawn/Player.h"

void RunHasher::Fold(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;  // FNV-1a
    }
}

void RunHasher::Step() {
    if (Player* player = Player::instance.Get(); player && player->IsPawnAlive()) {
        const PawnPhysics& p = player->physics;
        const float values[] = {p.position.x, p.position.y, p.velocity.x, p.velocity.y};
        Fold(values, sizeof values);
        // Four states share one byte, so grounded while running gives 1 | 4 = 5.
        const unsigned char flags = static_cast<unsigned char>((p.grounded ? 1 : 0) | (p.railGrinding ? 2 : 0) |
                                                               (p.running ? 4 : 0) | (p.finished ? 8 : 0));
        Fold(&flags, 1);
    }
    // Steps count even without a live runner, when the hash stays as it was, so sample i is taken
    // at step (i + 1) * 50.
    if (++steps % STEPS_PER_SAMPLE == 0) {
        // Sixteen hex digits and the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        samples.emplace_back(text);
    }
}

int RunHasher::FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<int>(i);
    return -1;
}
