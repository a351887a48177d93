// Replays every kept input of every fuzz target on the normal build: for each folder given and each target,
// the files of <folder>/<target name>/. Exits non-zero when a reader throws; a crash or a failed check ends
// the process (and so the test) on its own.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER... (each holding one folder of inputs per target)\n", argv[0]);
        return 2;
    }
    fuzz::Prepare();
    int failures = 0;
    for (const fuzz::Target& target : fuzz::Targets()) {
        std::size_t replayed = 0;
        for (int a = 1; a < argc; ++a) {
            const std::filesystem::path folder = std::filesystem::path(argv[a]) / target.name;
            if (!std::filesystem::is_directory(folder)) continue;
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                std::ifstream in(file, std::ios::binary);
                const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                try {
                    target.run(data);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s: %s threw: %s\n", target.name, file.string().c_str(), e.what());
                    ++failures;
                } catch (...) {
                    std::fprintf(stderr, "%s: %s threw\n", target.name, file.string().c_str());
                    ++failures;
                }
                ++replayed;
            }
        }
        std::printf("%-16s %zu inputs replayed\n", target.name, replayed);
        if (replayed == 0) {
            std::fprintf(stderr, "%s: no kept inputs\n", target.name);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
