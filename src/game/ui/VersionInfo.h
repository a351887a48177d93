#pragma once
// Build information shown by the hidden build menu.
#include <string>

#include "engine/assets/DataAsset.h"

class VersionInfo : public engine::DataAsset {
    SKYSTILT_OBJECT(VersionInfo)
public:
    std::string buildDate;
    std::string buildTime;
    std::string buildDevice;
    std::string buildCount;

    /// This executable's own build strings, for a menu that has no authored asset.
    void FillFromThisBuild();

    static void Reflect(engine::Reflector<VersionInfo>& r);
};
