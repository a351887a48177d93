// What a save costs the thread that asks for it: an atomic write done there (fsync and rename included)
// against one handed to the writer thread. The write-behind figure excludes the disk; the last write of
// each run is waited for outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileIo.h"

namespace {

void BM_SaveWrite(benchmark::State& state) {
    const bool behind = state.range(0) != 0;
    std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-filebench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(pattern) / "SaveData.json";
    const std::string text(260, 'x');  // the size of a save after a few levels
    engine::FileIo::SetWriteBehind(behind);
    for (auto _ : state) {
        engine::FileIo::WriteAtomicBehind(path, text);
        state.PauseTiming();
        engine::FileIo::FinishWrites();
        state.ResumeTiming();
    }
    engine::FileIo::SetWriteBehind(false);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

BENCHMARK(BM_SaveWrite)->ArgName("behind")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
