#pragma once
// The publisher server's answer to "/mobile/info".
#include "engine/core/Reflect.h"

class TribbonServerTime {
public:
    /// Unix time in seconds; -1 when not received.
    int ts_int = -1;

    static void Reflect(engine::Reflector<TribbonServerTime>& r) { r.Field("ts_int", &TribbonServerTime::ts_int); }
};
