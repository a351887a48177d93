#pragma once
// A material authored inline in skin data and skin templates: shader name, render queue and named
// colour and float properties. The material object is built on first use and shared by copies of
// the record made afterwards.
//
//     {"shader": "Standard", "colors": [{"name": "_Color", "value": [1, 0.5, 0, 1]}]}
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Material.h"

class SkinMaterial {
public:
    std::string shader = "Standard";
    int renderQueue = -1;
    std::vector<engine::Material::ColorProperty> colors;
    std::vector<engine::Material::FloatProperty> floats;

    /// Whether anything was authored (a shader or at least one property).
    bool IsSet() const;
    /// The material, built on first call.
    engine::Material* Get() const;

    static void Reflect(engine::Reflector<SkinMaterial>& r);

private:
    mutable std::shared_ptr<engine::Material> built;
};
