/*
 * Hands an AssetPreloader one active and one inactive template and inspects the copies it leaves
 * under its holder child. A probe component counts Awake calls, which tells a copy that woke from
 * one that was merely created. The preloader's fields are filled while its object is inactive, and
 * switching the object on starts the work, so results can be read without running a frame. The
 * static assetsLoaded flag outlives each preloader, so the table test clears it before every case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/assets/AssetPreloader.h"

namespace {

/// Counts the wake-ups of the copies.
class PreloadProbe : public engine::Component {
    SKYSTILT_OBJECT(PreloadProbe)
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
    static void Reflect(engine::Reflector<PreloadProbe>& r) { r.Base<engine::Component>(); }
};
SKYSTILT_REGISTER_TYPE(PreloadProbe)

class AssetPreloaderTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counter is static, so wake-ups from an earlier test would otherwise carry over.
        PreloadProbe::awakes = 0;
        // Templates live outside the active hierarchy, as loaded templates do.
        engine::GameObject* library = engine::GameObject::Create("Templates", nullptr, false);
        // Active in itself but hidden by its inactive parent, so a copy placed under an active
        // parent can wake although the template does not.
        activeTemplate = engine::GameObject::Create("Active", library);
        activeTemplate->AddComponent<PreloadProbe>();
        inactiveTemplate = engine::GameObject::Create("Inactive", library, false);
        inactiveTemplate->AddComponent<PreloadProbe>();
    }

    // The null entry sits between two real templates, so a preloader that stopped at the first gap
    // would miss the second one.
    AssetPreloader* MakePreloader(AssetPreloader::DisposeType type) {
        engine::GameObject* go = engine::GameObject::Create("Preloader", nullptr, false);
        auto* preloader = go->AddComponent<AssetPreloader>();
        preloader->prefabs = {activeTemplate, nullptr, inactiveTemplate};
        preloader->disposeType = type;
        go->SetActive(true);
        return preloader;
    }

    // Returns an empty list when there is no holder. Tests rely on child order: index 0 is the
    // active template's copy, index 1 the inactive one's.
    static std::vector<engine::GameObject*> Copies(AssetPreloader* preloader) {
        std::vector<engine::GameObject*> out;
        engine::Transform* holder = preloader->GetTransform().Find(AssetPreloader::HOLDER_NAME);
        if (holder == nullptr) return out;
        for (int i = 0; i < holder->ChildCount(); ++i) out.push_back(&holder->GetChild(i)->GetGameObject());
        return out;
    }

    engine::GameObject* activeTemplate = nullptr;
    engine::GameObject* inactiveTemplate = nullptr;
};

TEST_F(AssetPreloaderTest, WarmsUpEveryTemplateAndDisposesOfTheCopies) {
    struct Case {
        AssetPreloader::DisposeType type;
        bool activeCopyActive, inactiveCopyActive;
        bool destroyed;
    };
    const Case cases[] = {
        {AssetPreloader::DisposeType::Disable, false, false, false},
        {AssetPreloader::DisposeType::KeepOriginalState, true, false, false},
        {AssetPreloader::DisposeType::Destroy, true, false, true},  // gone at the end of the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Left set by the previous case, the flag would make this preloader do nothing.
        AssetPreloader::assetsLoaded = false;
        PreloadProbe::awakes = 0;
        AssetPreloader* preloader = MakePreloader(c.type);
        EXPECT_TRUE(AssetPreloader::assetsLoaded);
        std::vector<engine::GameObject*> copies = Copies(preloader);
        ASSERT_EQ(copies.size(), 2u);  // the empty entry is skipped
        // Only the copy of the active template woke (the warm-up itself).
        EXPECT_EQ(PreloadProbe::awakes, 1);
        EXPECT_EQ(copies[0]->ActiveSelf(), c.activeCopyActive);
        EXPECT_EQ(copies[1]->ActiveSelf(), c.inactiveCopyActive);
        EXPECT_EQ(copies[0]->IsDestroyQueued(), c.destroyed);
        // The templates keep their state.
        EXPECT_TRUE(activeTemplate->ActiveSelf());
        EXPECT_FALSE(inactiveTemplate->ActiveSelf());
        // The preloader survives scene loads.
        EXPECT_EQ(preloader->GetGameObject().GetScene(), &GetEngine().Scenes().DontDestroyOnLoadScene());
        // Destruction is only queued during the warm-up, so the copies above could still be read.
        // This frame carries it out.
        RunFrames(1);
        if (c.destroyed) {
            EXPECT_TRUE(Copies(preloader).empty());
        }
        engine::DestroyImmediate(&preloader->GetGameObject());
    }
}

TEST_F(AssetPreloaderTest, APreloaderInAReloadedSceneDoesNothing) {
    MakePreloader(AssetPreloader::DisposeType::Disable);
    PreloadProbe::awakes = 0;
    // Whatever state the flag had before, the first preloader has left it set, so this one must
    // neither make a holder nor move to the lasting scene.
    AssetPreloader* second = MakePreloader(AssetPreloader::DisposeType::Disable);
    EXPECT_EQ(PreloadProbe::awakes, 0);
    EXPECT_EQ(second->GetTransform().Find(AssetPreloader::HOLDER_NAME), nullptr);
    EXPECT_NE(second->GetGameObject().GetScene(), &GetEngine().Scenes().DontDestroyOnLoadScene());
}

}  // namespace
