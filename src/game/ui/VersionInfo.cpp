/*
 * Fills the asset's text fields from the constants in BuildInfo.h, replacing whatever was authored
 * there.
 */
#include "game/ui/VersionInfo.h"

#include "BuildInfo.h"

void VersionInfo::FillFromThisBuild() {
    buildDate = engine::build::BUILD_DATE;
    buildTime = engine::build::BUILD_TIME;
    buildDevice = engine::build::BUILD_DEVICE;
    // Despite the field's name this is the version string, not a number of builds.
    buildCount = engine::build::APP_VERSION;
}

void VersionInfo::Reflect(engine::Reflector<VersionInfo>& r) {
    r.Base<engine::DataAsset>();
    r.Field("buildDate", &VersionInfo::buildDate);
    r.Field("buildTime", &VersionInfo::buildTime);
    r.Field("buildDevice", &VersionInfo::buildDevice);
    r.Field("buildCount", &VersionInfo::buildCount);
}

SKYSTILT_REGISTER_TYPE(VersionInfo)
