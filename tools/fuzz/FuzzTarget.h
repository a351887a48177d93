#pragma once
// Fuzz targets: each feeds arbitrary bytes to one reader of outside input (a save, an input script, a
// configuration document, ...). Targets register themselves with SKYSTILT_FUZZ_TARGET; each libFuzzer program
// links the targets of one file (FuzzMain.cpp), the replay program links all of them (ReplayMain.cpp).
// A reader that throws, crashes or breaks a FUZZ_CHECK is a fault.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace fuzz {

using TargetFunction = void (*)(std::string_view data);

struct Target {
    const char* name;
    TargetFunction run;
};

bool RegisterTarget(const char* name, TargetFunction run);
const std::vector<Target>& Targets();

/// Once per process: a scratch data folder, the packaged content, a quiet log and a headless engine.
void Prepare();
/// The headless engine Prepare made.
engine::Engine& SharedEngine();

}  // namespace fuzz

#define SKYSTILT_FUZZ_TARGET(Name)                                                                           \
    static void Name##FuzzOne(std::string_view data);                                                        \
    [[maybe_unused]] static const bool Name##FuzzRegistered = ::fuzz::RegisterTarget(#Name, &Name##FuzzOne); \
    static void Name##FuzzOne(std::string_view data)

/// Stops the run (a found fault) when an invariant of the reader's result does not hold.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: FUZZ_CHECK failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)
