/*
 * Registers a view whose empty overrides leave its transform untouched.
 */
#include "game/camera/StaticCamera.h"

void StaticCamera::Reflect(engine::Reflector<StaticCamera>& r) { r.Base<VirtualCamera>(); }

SKYSTILT_REGISTER_TYPE(StaticCamera)
