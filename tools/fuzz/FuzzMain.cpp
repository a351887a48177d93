// libFuzzer entry. A program links the targets of one file; SKYSTILT_FUZZ_TARGET names the one to run
// when there are several (scripts/fuzz.sh sets it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"

namespace {
const fuzz::Target* chosen = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* wanted = std::getenv("SKYSTILT_FUZZ_TARGET");
    for (const fuzz::Target& t : fuzz::Targets())
        if ((wanted == nullptr && fuzz::Targets().size() == 1) || (wanted && std::strcmp(wanted, t.name) == 0))
            chosen = &t;
    if (chosen == nullptr) {
        std::fprintf(stderr, "set SKYSTILT_FUZZ_TARGET to one of:");
        for (const fuzz::Target& t : fuzz::Targets()) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        std::abort();
    }
    fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
