// Input scripts and recordings (--input): the events and the recording's header.
#include "FuzzTarget.h"
#include "engine/input/ScriptedInputBackend.h"

SKYSTILT_FUZZ_TARGET(InputScript) {
    const engine::Json doc = engine::Json::parse(data, nullptr, false);
    if (doc.is_discarded()) return;
    engine::ScriptedInputBackend script;
    script.Load(doc, "fuzz");
}
