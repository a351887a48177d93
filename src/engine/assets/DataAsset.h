#pragma once
// Base of authored data records loaded by key (levels, patterns, skins, presets). A data asset
// document names its class and lists its fields:
//
//     {"type": "LevelData", "patterns": ["Pattern_A", "Pattern_B"], "playerSkin": {"asset": "Skin_Red"}}
//
// Subclasses declare SKYSTILT_OBJECT, a Reflect with r.Base<engine::DataAsset>(), and
// SKYSTILT_REGISTER_TYPE. Don't name a field "type": that member names the class.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class DataAsset : public Object {
    SKYSTILT_OBJECT(DataAsset)
public:
    DataAsset() = default;
    ~DataAsset() override;

    /// Checks authored values; on a problem returns false with a one-line description. The content
    /// validator calls it for every data asset in the catalogue.
    virtual bool Validate(std::string& problem);

    static void Reflect(Reflector<DataAsset>& r);
};

}  // namespace engine
