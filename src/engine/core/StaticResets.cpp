#include "engine/core/StaticResets.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

struct Entry {
    StaticResets::Layer layer;
    std::string name;
    StaticResets::Reset reset;
};

bool RunsBefore(const Entry& a, const Entry& b) { return std::tie(a.layer, a.name) < std::tie(b.layer, b.name); }

// Built on first use: registrations run during static initialisation, in no set order across files.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void StaticResets::Register(Layer layer, std::string name, Reset reset) {
    if (!reset) return;
    std::vector<Entry>& entries = Entries();
    Entry entry{layer, std::move(name), reset};
    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, RunsBefore), std::move(entry));
}

void StaticResets::ResetAll() {
    for (const Entry& e : Entries()) e.reset();
}

std::vector<std::string> StaticResets::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace engine
