/*
 * Turns project settings JSON into a checked PhysicsSettings and edits its layer matrix.
 * FromJsonText parses and hands over to FromJson, which starts from a default object, lets the
 * reflected fields overwrite it, applies the ignored pairs on top and then checks the numbers.
 * Input that fails a check is logged and then skipped or replaced by a default. Each layer pair is
 * stored twice, once in either layer's mask, and IgnoreLayerCollision keeps both halves in step.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsSettings::LAYER_COUNT; }
}  // namespace

void PhysicsSettings::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31 (got {0} and {1})", layerA, layerB);
        return;
    }
    // For layers 8 and 12, ignoring clears bit 12 of entry 8 and bit 8 of entry 12. When both
    // layers are the same, the two writes hit the same bit.
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        layerCollisionMasks[layerA] &= ~bitB;
        layerCollisionMasks[layerB] &= ~bitA;
    } else {
        layerCollisionMasks[layerA] |= bitB;
        layerCollisionMasks[layerB] |= bitA;
    }
}

bool PhysicsSettings::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
    // One cleared half is enough to ignore the pair, so loaded masks that disagree count as not
    // colliding.
    return !((layerCollisionMasks[layerA] >> layerB) & 1u) || !((layerCollisionMasks[layerB] >> layerA) & 1u);
}

PhysicsSettings PhysicsSettings::FromJson(const Json& document) {
    PhysicsSettings settings;
    const Json* section = &document;
    if (document.is_object() && document.contains("physics")) section = &document["physics"];
    if (!section->is_object()) {
        Log::Warning("Physics settings: expected an object; using the defaults");
        return settings;
    }
    // A copy, because the masks are normalised in place below and the caller's document is const.
    Json doc = *section;
    // Masks may be written as signed 32-bit numbers (-1 for all layers).
    if (doc.contains("layerCollisionMasks")) {
        Json& masks = doc["layerCollisionMasks"];
        if (!masks.is_array() || masks.size() != LAYER_COUNT) {
            Log::Warning(
                "Physics settings: layerCollisionMasks must list 32 masks; every layer collides with every layer");
            doc.erase("layerCollisionMasks");
        } else {
            // Keeps the low 32 bits of a negative number: -1 becomes 4294967295, which fits the
            // unsigned mask.
            for (auto& m : masks)
                if (m.is_number_integer() && m.get<int64_t>() < 0)
                    m = static_cast<uint32_t>(static_cast<int64_t>(m.get<int64_t>()) & 0xFFFFFFFF);
        }
    }
    RecordJson::Read(doc, settings, "Physics settings");

    // Runs after the masks were read, so a listed pair clears its bits even where a mask had set
    // them.
    if (const auto it = doc.find("ignoreLayerCollisions"); it != doc.end()) {
        if (!it->is_array()) {
            Log::Warning("Physics settings: ignoreLayerCollisions must be a list of [layerA, layerB] pairs");
        } else {
            for (const auto& pair : *it) {
                if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer())
                    settings.IgnoreLayerCollision(pair[0].get<int>(), pair[1].get<int>(), true);
                else
                    Log::Warning("Physics settings: ignored a bad entry in ignoreLayerCollisions: {0}", pair.dump());
            }
        }
    }
    const Vector3& g = settings.gravity;
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Warning("Physics settings: gravity is not a finite vector; using (0, -9.81, 0)");
        settings.gravity = {0.0f, -9.81f, 0.0f};
    }
    if (settings.solverIterations < 1 || settings.solverIterations > 100) {
        Log::Warning("Physics settings: solverIterations {0} is outside 1..100; using 10", settings.solverIterations);
        settings.solverIterations = 10;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, also falls back
    // to 0.1.
    if (!(settings.sleepThreshold >= 0.0f)) {
        Log::Warning("Physics settings: sleepThreshold must not be negative; using 0.1");
        settings.sleepThreshold = 0.1f;
    }
    return settings;
}

PhysicsSettings PhysicsSettings::FromJsonText(const std::string& text) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Physics settings: the document is not valid JSON; using the defaults");
        return {};
    }
    return FromJson(doc);
}

void PhysicsSettings::Reflect(Reflector<PhysicsSettings>& r) {
    r.Field("gravity", &PhysicsSettings::gravity);
    r.Field("layerCollisionMasks", &PhysicsSettings::layerCollisionMasks);
    r.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
    r.Field("queriesHitBackfaces", &PhysicsSettings::queriesHitBackfaces);
    r.Field("solverIterations", &PhysicsSettings::solverIterations);
    r.Field("sleepThreshold", &PhysicsSettings::sleepThreshold);
}

}  // namespace engine
