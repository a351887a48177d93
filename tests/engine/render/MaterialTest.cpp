/*
 * Exercises materials mostly as plain data: per-renderer copies, typed property lookups, the queue
 * taken from the shader name, reading from JSON and the global shader values. The renderer tests
 * create their objects in the fresh engine the fixture sets up, while the others query a Material
 * on the stack or the static Shader functions. No test here runs a frame, so the checks are on
 * stored state and not on drawing.
 */
#include "engine/core/GameObject.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

class MaterialTest : public test::HeadlessRender {};

TEST_F(MaterialTest, RendererCopyIsMadeOnceAndLeavesTheSharedMaterialAlone) {
    Material shared;
    shared.SetName("Pole");
    shared.SetColor("_Color", {1, 0, 0, 1});
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(&shared);
    b->SetSharedMaterial(&shared);

    // The first GetMaterial call clones the shared material and installs the clone on this
    // renderer. Later calls must return that same pointer, or edits made through an earlier one
    // would be lost.
    Material* copy = a->GetMaterial();
    ASSERT_NE(copy, &shared);
    EXPECT_EQ(a->GetMaterial(), copy);
    EXPECT_EQ(a->GetSharedMaterial(), copy) << "the copy is what the renderer draws";
    EXPECT_EQ(copy->GetName(), "Pole (Instance)");
    // Green at half alpha goes into the copy. The original has to stay red, and b, which has not
    // asked for a copy, still points at it.
    copy->SetColor("_Color", {0, 1, 0, 0.5f});
    EXPECT_EQ(shared.GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(b->GetSharedMaterial(), &shared);

    // Handing the copy to another renderer shares it; setting a new shared material drops the copy.
    b->SetSharedMaterial(copy);
    EXPECT_EQ(b->GetSharedMaterial()->GetColor("_Color").a, 0.5f);
    a->SetSharedMaterial(&shared);
    EXPECT_FALSE(a->HasMaterialInstance());
    EXPECT_EQ(a->GetSharedMaterial(), &shared);
}

TEST_F(MaterialTest, RendererWithoutMaterialCopiesTheDefault) {
    auto* r = GameObject::Create("R")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->GetSharedMaterial(), nullptr);
    // Asking for an editable material with none assigned gives a private Standard copy. Returning
    // Default() itself would let one renderer's edits reach whoever else uses it.
    Material* m = r->GetMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, Material::Default());
    EXPECT_EQ(m->GetShader(), "Standard");
}

TEST_F(MaterialTest, PropertiesHaveTypedDefaultsAndTextureTiling) {
    Material m;
    EXPECT_EQ(m.GetMainColor(), Color::White()) << "no _Color reads as white tint";
    EXPECT_FALSE(m.HasProperty("_EmissionColor"));
    m.SetColor("_EmissionColor", {0.75f, 0.75f, 0.75f, 1});
    m.SetFloat("_Glossiness", 0.25f);
    m.SetTextureScale("_MainTex", {4, 2});
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(4, 2));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    // Scale and offset were stored for _MainTex without a texture, so tiling is kept independently
    // of whether a texture is set.
    EXPECT_EQ(m.GetMainTexture(), nullptr);
    Vector4 v;
    // A colour can be read back as a vector, r, g, b, a landing in x, y, z, w. A missing property
    // is reported by the return value.
    EXPECT_TRUE(m.TryGetVector(Shader::PropertyToID("_EmissionColor"), v));
    EXPECT_EQ(v, Vector4(0.75f, 0.75f, 0.75f, 1));
    EXPECT_FALSE(m.TryGetVector(Shader::PropertyToID("_Missing"), v));
}

TEST_F(MaterialTest, QueueFollowsTheShaderUnlessSet) {
    struct Case {
        const char* shader;
        int queue;
        bool transparent;
    };
    for (const Case& c : {Case{"Standard", 2000, false}, Case{"Unlit/Color", 2000, false},
                          Case{"Unlit/Transparent", 3000, true}, Case{"Legacy/Fade", 3000, true}}) {
        Material m(c.shader);
        EXPECT_EQ(m.GetRenderQueue(), c.queue) << c.shader;
        EXPECT_EQ(m.IsTransparent(), c.transparent) << c.shader;
    }
    Material m("Standard");
    // An explicit queue wins over the shader's 2000, and transparency follows the resulting
    // number: 3100 makes even a Standard material transparent.
    m.SetRenderQueue(3100);
    EXPECT_TRUE(m.IsTransparent());
}

TEST_F(MaterialTest, ReadsFromADocument) {
    // Resolves object references to null and collects complaints, so an empty list afterwards
    // means the document was read without one.
    struct NoRefs : ReadContext {
        Object* ResolveObject(const Json&) override { return nullptr; }
        void Problem(const std::string& m) override { problems.push_back(m); }
        std::vector<std::string> problems;
    } ctx;
    Material m;
    const Json doc = Json::parse(R"({"shader": "Unlit/Transparent", "renderQueue": 3050,
        "colors": [{"name": "_Color", "value": "#FF000080"}],
        "floats": [{"name": "_Cutoff", "value": 0.3}],
        "textures": [{"name": "_MainTex", "texture": null, "scale": [2, 3], "offset": [0.1, 0]}]})");
    Material::StaticTypeInfo()->ReadFields(&m, doc, ctx);
    EXPECT_TRUE(ctx.problems.empty());
    EXPECT_EQ(m.GetShader(), "Unlit/Transparent");
    // The document's own queue beats the 3000 that Unlit/Transparent would give.
    EXPECT_EQ(m.GetRenderQueue(), 3050);
    // The last byte of #FF000080 is alpha: 0x80 is 128, and 128 / 255 is about 0.502, not exactly
    // one half.
    EXPECT_NEAR(m.GetColor("_Color").a, 128.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.3f);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(2, 3));
}

TEST_F(MaterialTest, GlobalsAreSetReadAndCleared) {
    Shader::SetGlobalColor("_GroundColor", {0.1f, 0.2f, 0.3f, 1});
    Shader::SetGlobalFloat("_FogHeight", 0.3f);
    Shader::SetGlobalVector("_PlayerPosition", {1, 2, 3, 0});
    EXPECT_EQ(Shader::GetGlobalColor("_GroundColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_FogHeight"), 0.3f);
    EXPECT_EQ(Shader::GetGlobalVector("_PlayerPosition"), Vector4(1, 2, 3, 0));
    EXPECT_TRUE(Shader::HasGlobal(Shader::PropertyToID("_FogHeight")));
    Shader::SetGlobalVectorArray("_AOProxySpheres", std::vector<Vector4>(40, {1, 1, 1, 1}));
    ASSERT_NE(Shader::GetGlobalVectorArray(Shader::PropertyToID("_AOProxySpheres")), nullptr);
    // Clearing has to drop arrays as well as single values, which is why both kinds are looked up
    // again.
    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::HasGlobal(Shader::PropertyToID("_FogHeight")));
    EXPECT_EQ(Shader::GetGlobalVectorArray(Shader::PropertyToID("_AOProxySpheres")), nullptr);
}

}  // namespace
}  // namespace engine
