#include "game/pawn/PoleSkinData.h"

void PoleSkinData::Reflect(engine::Reflector<PoleSkinData>& r) { r.Base<engine::DataAsset>(); }

SKYSTILT_REGISTER_TYPE(PoleSkinData)
