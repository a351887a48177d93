#include "game/levels/Environment.h"

void Environment::Reflect(engine::Reflector<Environment>& r) { r.Base<engine::DataAsset>(); }

SKYSTILT_REGISTER_TYPE(Environment)
