/*
 * Carries a record between memory and its JSON file, leaving the format and the live object to the
 * derived class through ToJsonText, ApplyDataString and Reset. Loading reads the bytes, applies
 * them and, on trouble, sets a backup aside before the file can be overwritten. Code here asks
 * SavePath() for the path, since the savePath field may be empty or belong to an earlier data
 * folder.
 */
#include "game/flow/SaveData.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"

SaveData::SaveData(const char* name) : fileName(name) {}

const std::string& SaveData::SavePath() {
    // Resolved lazily: the live records are built at static initialisation, before the data
    // folder can be chosen, and tests move the folder between cases.
    std::uint64_t generation = engine::DataFolder::Generation();
    if (savePath.empty() || generation != pathGeneration) {
        savePath = engine::DataFolder::File(fileName).string();
        pathGeneration = generation;
    }
    return savePath;
}

void SaveData::Save() {
    const std::string path = SavePath();
    try {
        // The callback holds its own copy of the path, so it depends neither on this call nor on
        // the record still being as it was.
        engine::FileIo::WriteAtomicBehind(path, ToJsonText(), [path] {
            engine::Log::Error("Couldn't save file to {0}! Exception: {1}", path, "the file could not be written");
        });
    } catch (const std::exception& e) {
        engine::Log::Error("Couldn't save file to {0}! Exception: {1}", path, e.what());
    }
}

void SaveData::Load() {
    // A copy, not a reference: ApplyDataString and Reset may assign a new record over this very
    // object, savePath included, while the messages below still need the path.
    const std::string path = SavePath();
    if (!engine::FileIo::Exists(path)) return;
    std::string problem;
    std::optional<std::string> text = engine::FileIo::ReadBytes(path, engine::FileIo::RECORD_MAX_BYTES, problem);
    try {
        if (!text) throw std::runtime_error(problem.empty() ? std::string("the file could not be read") : problem);
        const std::string original = *text;
        if (const int unusable = ApplyDataString(original); unusable > 0) {
            engine::Log::Warning("The save file in {0} had {1} unusable value(s); they were reset to their defaults",
                                 path, unusable);
            KeepBackup(original);
        }
    } catch (const std::exception& e) {
        engine::Log::Error("The save file in {0} was invalid! Exception: {1}", path, e.what());
        // The backup has to come before Reset, which saves a default record to the same path. Text
        // that was read is written out as a copy; without it, the file itself is moved.
        if (text)
            KeepBackup(*text);
        else
            MoveAside();
        Reset();
    }
}

void SaveData::KeepBackup(const std::string& text) {
    const std::string backup = SavePath() + ".bak";
    if (engine::FileIo::WriteAtomic(backup, text)) {
        engine::Log::Warning("Kept a copy of {0} as {1}", SavePath(), backup);
    } else {
        engine::Log::Error("Couldn't keep a copy of {0} as {1}", SavePath(), backup);
    }
}

void SaveData::MoveAside() {
    const std::string backup = SavePath() + ".bak";
    if (engine::FileIo::Move(SavePath(), backup)) engine::Log::Warning("Moved {0} aside as {1}", SavePath(), backup);
}
