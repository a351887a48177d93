#pragma once
// What the skins screen shows of a runner or pole skin: its name, the colours of its card and how many
// completed levels unlock it.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Reflect.h"

struct SkinInfo {
    std::string displayName;
    /// Completed levels needed; 0 is unlocked from the start.
    int unlockLevel = 0;
    /// Card colours, main colour first.
    std::vector<engine::Color> previewColors;

    bool IsUnlocked(int completedLevels) const { return completedLevels >= unlockLevel; }

    static void Reflect(engine::Reflector<SkinInfo>& r) {
        r.Field("displayName", &SkinInfo::displayName);
        r.Field("unlockLevel", &SkinInfo::unlockLevel);
        r.Field("previewColors", &SkinInfo::previewColors);
    }
};
