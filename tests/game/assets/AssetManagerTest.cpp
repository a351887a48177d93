/*
 * Runs AssetManager against an in-memory locator and checks loading, spawning, unloading,
 * initialization and the choice of skins. SetUp fills the locator with four small records, hands
 * it to the shared AssetStore and then creates the manager; the tests ask for keys and run frames
 * until the callbacks have come. The table of loaded assets is static, so it outlives a single
 * manager. The locator counts its reads, which tells a fresh load from one served out of that
 * table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/MemoryLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/DataFolder.h"
#include "engine/seq/SequenceRunner.h"
#include "game/assets/AssetManager.h"
#include "game/assets/AssetReferenceComponent.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/flow/GameEventListener.h"
#include "game/flow/Save.h"
#include "game/levels/Environment.h"
#include "game/pawn/PawnSkinData.h"
#include "game/pawn/PoleSkinData.h"
#include "game/sdk/Tribbon.h"

namespace asset_manager_test {

/// A component of the test templates; counts its wake-ups.
class AssetManagerProbe : public engine::Component {
    SKYSTILT_OBJECT(AssetManagerProbe)
public:
    // Shared by all probes, so a test can count the wake-ups of copies it holds no pointer to.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
    static void Reflect(engine::Reflector<AssetManagerProbe>& r) { r.Base<engine::Component>(); }
};
// The registration lets the type name in the Crate record below lead to this class.
SKYSTILT_REGISTER_TYPE(AssetManagerProbe)

class AssetManagerTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counter is static and would otherwise carry wake-ups over from an earlier test.
        AssetManagerProbe::awakes = 0;
        locator = std::make_shared<assets_test::MemoryLocator>();
        // Each entry pairs a kind with the record's text. The two shakes differ in power, so a
        // mixed-up key would show in the loaded value.
        locator->files["ShakeA"] = {"data", R"({"type": "CameraShakeImpactData", "power": 0.25})"};
        locator->files["ShakeB"] = {"data", R"({"type": "CameraShakeImpactData", "power": 0.75})"};
        locator->files["Crate"] = {"prefab", R"({"name": "Crate", "components": [{"type": "AssetManagerProbe"}]})"};
        // This key can be found but its type cannot, so the failure comes during the load and not
        // at the lookup.
        locator->files["Broken"] = {"data", R"({"type": "NoSuchType"})"};
        engine::AssetStore::Shared().AddLocator(locator);
        manager = engine::GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    }

    /// Loads now (runs frames until the callback came).
    template <class T>
    T* LoadNow(const std::string& key) {
        T* result = nullptr;
        // A separate flag is needed because null is a valid outcome, for example when the asset is
        // of another type. Waiting for a non-null result would then run into the time limit.
        bool done = false;
        // For an asset that is already loaded the callback runs inside this call, and done is set
        // before the wait starts.
        EXPECT_TRUE(AssetManager::LoadAsset<T>(key, [&](T* asset) {
            result = asset;
            done = true;
        }));
        EXPECT_TRUE(RunUntil([&] { return done; }, 1.0f)) << key;
        return result;
    }

    std::shared_ptr<assets_test::MemoryLocator> locator;
    // Belongs to its game object. A test that destroys that object has to store the replacement
    // here.
    AssetManager* manager = nullptr;
};

TEST_F(AssetManagerTest, TwoLoadsOfAPendingKeyShareOneStoreOperation) {
    CameraShakeImpactData* first = nullptr;
    CameraShakeImpactData* second = nullptr;
    int calls = 0;
    ASSERT_TRUE(AssetManager::LoadAsset<CameraShakeImpactData>("ShakeA", [&](CameraShakeImpactData* a) {
        first = a;
        ++calls;
    }));
    ASSERT_TRUE(AssetManager::LoadAsset<CameraShakeImpactData>("ShakeA", [&](CameraShakeImpactData* a) {
        second = a;
        ++calls;
    }));
    EXPECT_EQ(calls, 0);  // neither arrives inside the call while the load is pending
    // The pending load already has its entry in the table, one for both calls.
    EXPECT_EQ(AssetManager::loadedAssets.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return calls == 2; }, 1.0f));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_FLOAT_EQ(first->power, 0.25f);
    // Equal pointers alone could come from a cache further down; the single read shows that the
    // second call did not go to the store's source again.
    EXPECT_EQ(locator->ReadsOf("ShakeA"), 1);
}

TEST_F(AssetManagerTest, ALoadedAssetArrivesInsideTheLoadCallEvenAfterTheManagerIsReplaced) {
    CameraShakeImpactData* loaded = LoadNow<CameraShakeImpactData>("ShakeB");
    ASSERT_NE(loaded, nullptr);

    // A game-scene reload: a new manager, the same table.
    engine::DestroyImmediate(&manager->GetGameObject());
    manager = engine::GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    // The static instance must point to the new manager and not stay with the destroyed one.
    EXPECT_EQ(AssetManager::instance.Get(), manager);

    CameraShakeImpactData* again = nullptr;
    // No frame runs between this call and the check of again, so the callback must have come
    // inside the call.
    ASSERT_TRUE(AssetManager::LoadAsset<CameraShakeImpactData>("ShakeB", [&](CameraShakeImpactData* a) { again = a; }));
    EXPECT_EQ(again, loaded);
    auto waitable = AssetManager::LoadAsset<CameraShakeImpactData>(std::string("ShakeB"));
    EXPECT_FALSE(waitable->KeepWaiting());
    EXPECT_EQ(waitable->Result(), loaded);
    // The replacement of the manager must not have caused a second read.
    EXPECT_EQ(locator->ReadsOf("ShakeB"), 1);
}

TEST_F(AssetManagerTest, BadKeysAndReferencesAreLoggedAndGiveNoCallback) {
    bool called = false;
    // A key that cannot be resolved is refused at once: the return value is false and the callback
    // is dropped, not called with null.
    EXPECT_FALSE(
        AssetManager::LoadAsset<CameraShakeImpactData>("Nope", [&](CameraShakeImpactData*) { called = true; }));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Invalid asset key specified: Nope"));
    EXPECT_FALSE(AssetManager::LoadAsset<CameraShakeImpactData>(engine::AssetReference("Gone"),
                                                                [&](CameraShakeImpactData*) { called = true; }));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Invalid asset reference specified: [Gone]"));
    EXPECT_FALSE(AssetManager::LoadAssetByLocation<CameraShakeImpactData>(
        nullptr, [&](CameraShakeImpactData*) { called = true; }));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Couldn't load object with null resource location"));
    // A wait object for an unknown key does not wait.
    auto waitable = AssetManager::LoadAsset<CameraShakeImpactData>(std::string("Nope"));
    EXPECT_FALSE(waitable->KeepWaiting());
    EXPECT_EQ(waitable->Result(), nullptr);
    // A callback that was wrongly queued would arrive in these frames, before the flag is checked.
    RunFrames(2);
    EXPECT_FALSE(called);
    // Refused requests must leave no entry behind, or a later request for the same name would find
    // one.
    EXPECT_TRUE(AssetManager::loadedAssets.empty());
}

// Only the callback forms name the unknown key or reference; the wait-object, sequence and list forms go on
// without a location and log that.
TEST_F(AssetManagerTest, EachLoadFormLogsAnUnknownNameItsOwnWay) {
    using Shake = CameraShakeImpactData;
    const std::string key = "Nope";
    const engine::AssetReference reference("Gone");
    const char* const NULL_LOCATION = "Couldn't load object with null resource location";
    // Each row wraps one load form in a function without arguments, so that forms with different
    // parameters run through the same loop.
    struct Case {
        const char* form;
        std::function<void()> load;
        const char* logged;
    };
    const Case cases[] = {
        {"callback, key", [&] { AssetManager::LoadAsset<Shake>(key, [](Shake*) {}); },
         "Invalid asset key specified: Nope"},
        {"callback, reference", [&] { AssetManager::LoadAsset<Shake>(reference, [](Shake*) {}); },
         "Invalid asset reference specified: [Gone]"},
        {"wait object, key", [&] { AssetManager::LoadAsset<Shake>(key); }, NULL_LOCATION},
        {"wait object, reference", [&] { AssetManager::LoadAsset<Shake>(reference); }, NULL_LOCATION},
        {"sequence, key",
         [&] { engine::StartSequence(*manager, AssetManager::LoadAssetAsync<Shake>(key, [](Shake*) {})); },
         NULL_LOCATION},
        {"sequence, reference",
         [&] { engine::StartSequence(*manager, AssetManager::LoadAssetAsync<Shake>(reference, [](Shake*) {})); },
         NULL_LOCATION},
        {"list, keys",
         [&] { AssetManager::LoadAssets<Shake>(std::vector<std::string>{key}, [](Shake*, const std::string&) {}, {}); },
         NULL_LOCATION},
        {"list, references",
         [&] {
             AssetManager::LoadAssets<Shake>(std::vector<engine::AssetReference>{reference},
                                             [](Shake*, const engine::AssetReference&) {}, {});
         },
         NULL_LOCATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Several forms log the same text, so without clearing, a message from an earlier row
        // could satisfy the check for this one.
        ClearLog();
        c.load();
        EXPECT_TRUE(HasLog(engine::Log::Level::Error, c.logged)) << LogDump();
        // Exactly one error: a form that logs both the unknown name and the missing location fails
        // here.
        EXPECT_EQ(CountLog(engine::Log::Level::Error), 1u) << LogDump();
    }
    EXPECT_TRUE(AssetManager::loadedAssets.empty());
}

TEST_F(AssetManagerTest, AFailedLoadHandsNullToTheCallback) {
    bool called = false;
    bool gotNull = false;
    // The call still returns true, because the key resolves and the load does start. The caller
    // learns of the failure only from the null in the callback.
    ASSERT_TRUE(AssetManager::LoadAsset<CameraShakeImpactData>("Broken", [&](CameraShakeImpactData* a) {
        called = true;
        gotNull = a == nullptr;
    }));
    ASSERT_TRUE(RunUntil([&] { return called; }, 1.0f));
    EXPECT_TRUE(gotNull);
}

TEST_F(AssetManagerTest, AnAssetOfAnotherTypeConvertsToNullAndAComponentTypeFindsTheTemplatesComponent) {
    // The record loads correctly but is not a probe, so the request ends in null and not in a
    // pointer of the wrong type.
    EXPECT_EQ(LoadNow<AssetManagerProbe>("ShakeA"), nullptr);
    AssetManagerProbe* probe = LoadNow<AssetManagerProbe>("Crate");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetGameObject().GetName(), "Crate");
    // The component and the object requests must lead to one and the same template, not to two
    // copies of it.
    EXPECT_EQ(LoadNow<engine::GameObject>("Crate"), &probe->GetGameObject());
}

TEST_F(AssetManagerTest, WaitObjectsAndSequencesWaitForTheLoad) {
    auto waitable = AssetManager::LoadAsset<CameraShakeImpactData>(std::string("ShakeA"));
    // The load has only been started, so until it is done the wait object keeps waiting and holds
    // null.
    EXPECT_TRUE(waitable->KeepWaiting());
    EXPECT_EQ(waitable->Result(), nullptr);

    CameraShakeImpactData* viaSequence = nullptr;
    // This request joins the load that the wait object already started; at the end both must hold
    // the same pointer.
    engine::SequenceHandle h =
        engine::StartSequence(*manager, AssetManager::LoadAssetAsync<CameraShakeImpactData>(
                                            std::string("ShakeA"), [&](CameraShakeImpactData* a) { viaSequence = a; }));
    EXPECT_TRUE(engine::IsSequenceRunning(h));
    ASSERT_TRUE(RunUntil([&] { return !waitable->KeepWaiting(); }, 1.0f));
    ASSERT_NE(waitable->Result(), nullptr);
    // The sequence may look at the finished load only in its next step, so it gets one more frame.
    RunFrames(1);
    EXPECT_FALSE(engine::IsSequenceRunning(h));
    EXPECT_EQ(viaSequence, waitable->Result());
}

TEST_F(AssetManagerTest, ASequenceForAnUnknownKeyEndsAtOnceWithoutCallback) {
    bool called = false;
    engine::SequenceHandle h =
        engine::StartSequence(*manager, AssetManager::LoadAssetAsync<CameraShakeImpactData>(
                                            std::string("Nope"), [&](CameraShakeImpactData*) { called = true; }));
    // Checked before a frame runs: the sequence must have ended within StartSequence itself.
    EXPECT_FALSE(engine::IsSequenceRunning(h));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Couldn't load object with null resource location"));
    RunFrames(2);
    EXPECT_FALSE(called);
}

// The name becomes part of the test's name, so it must be unique and without spaces. Unknown keys
// do not count towards assetCallbacks, and only an empty list expects no final callback.
struct BatchCase {
    const char* name;
    std::vector<std::string> keys;
    int assetCallbacks;
    int allLoadedCallbacks;
};

class AssetManagerBatchTest : public AssetManagerTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(AssetManagerBatchTest, CallsBackPerItemAndOnceWhenAllAreDone) {
    const BatchCase& c = GetParam();
    int items = 0;
    int all = 0;
    // Starts at -1 so that a final callback that came after zero items, as in NoneKnown, can be
    // told from one that never came.
    int itemsWhenAll = -1;
    std::vector<std::string> seenKeys;
    // Nothing has been loaded before, and the call must return false in each row, even where all
    // keys are known. The return value therefore does not tell whether the keys were found.
    EXPECT_FALSE(AssetManager::LoadAssets<CameraShakeImpactData>(
        c.keys,
        [&](CameraShakeImpactData* asset, const std::string& key) {
            ++items;
            seenKeys.push_back(key);
            EXPECT_NE(asset, nullptr) << key;
        },
        [&] {
            ++all;
            itemsWhenAll = items;
        }));
    RunFrames(3);
    EXPECT_EQ(items, c.assetCallbacks);
    EXPECT_EQ(all, c.allLoadedCallbacks);
    if (all == 1) {
        EXPECT_EQ(itemsWhenAll, c.assetCallbacks);  // after the last item
    }
}

// The unknown key stands once at the end and once at the start, because skipping it must neither
// hold back the final callback nor raise it early. For X, ShakeA that means one item and then one
// final call.
INSTANTIATE_TEST_SUITE_P(Table, AssetManagerBatchTest,
                         ::testing::Values(BatchCase{"Empty", {}, 0, 0}, BatchCase{"NoneKnown", {"X", "Y", "Z"}, 0, 1},
                                           BatchCase{"AllKnown", {"ShakeA", "ShakeB"}, 2, 1},
                                           BatchCase{"UnknownLast", {"ShakeA", "ShakeB", "X"}, 2, 1},
                                           BatchCase{"UnknownFirst", {"X", "ShakeA"}, 1, 1}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(AssetManagerTest, InitializeStartsOnceAndRaisesAgainWhenReady) {
    auto event = std::make_unique<GameEvents::GameEvent>();
    manager->assetsInitializedEvent = event.get();
    int raised = 0;
    // The object starts inactive, so the listener has its pairs in place before it is switched on
    // below.
    engine::GameObject* go = engine::GameObject::Create("Listener", nullptr, false);
    auto* listener = go->AddComponent<GameEvents::GameEventListener>();
    GameEvents::EventResponsePair pair;
    pair.event = event.get();
    // push_back copies the pair, so the response gets its listener first.
    pair.response.AddListener([&] { ++raised; });
    listener->eventResponsePairs.push_back(pair);
    go->SetActive(true);

    manager->Initialize();
    // The second call comes while the first is still under way. It must not start the work again,
    // and the count of one raise after the frames confirms that.
    manager->Initialize();
    EXPECT_TRUE(manager->IsInitializationStarted());
    // Started and finished are separate states; the second is reached only after frames have run.
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_EQ(raised, 0);
    RunFrames(3);
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(raised, 1);
    manager->Initialize();  // a late caller gets the event too, at once
    EXPECT_EQ(raised, 2);
    // The listener refers to the event, which the local pointer frees at the end of the test, so
    // the listener goes first.
    engine::DestroyImmediate(go);
}

TEST_F(AssetManagerTest, SpawnsNeedALoadedTemplate) {
    // Keeps every delivered copy with the number passed along, in order of delivery; the checks
    // below rely on that order.
    std::vector<std::pair<engine::GameObject*, int>> spawned;
    auto collect = [&](engine::GameObject* go, int info) { spawned.emplace_back(go, info); };

    // The key is known but its template is not loaded, and spawning does not load it. This error
    // differs from the one for an unknown key.
    EXPECT_FALSE(manager->SpawnAsset("Crate", collect));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Asset you are trying to spawn has not been loaded: Crate"));
    EXPECT_FALSE(manager->SpawnAsset("Nope", collect));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Invalid asset key specified: Nope"));
    EXPECT_FALSE(manager->SpawnAssetByLocation(nullptr, collect));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Couldn't spawn asset with null resource location"));

    // A load without a callback is allowed; it only brings the template into the table.
    ASSERT_TRUE(AssetManager::LoadAsset<engine::GameObject>("Crate", nullptr));
    EXPECT_FALSE(manager->SpawnAsset("Crate", collect));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Asset you are trying to spawn is still loading: Crate"));
    // The load finishes in these frames, yet nothing may be delivered: a refused spawn is not kept
    // until the template is ready.
    RunFrames(2);
    EXPECT_TRUE(spawned.empty());

    // The two requests differ in both options: this one passes 7 and asks for a disabled copy, the
    // next one leaves both at their defaults, which are -1 and enabled.
    ASSERT_TRUE(manager->SpawnAsset(engine::AssetReference("Crate"), collect, 7, true));
    ASSERT_TRUE(manager->SpawnAsset("Crate", collect));
    RunFrames(1);
    ASSERT_EQ(spawned.size(), 2u);
    // Disabled: under the inactive holder, so its components have not woken.
    engine::GameObject* disabled = spawned[0].first;
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(spawned[0].second, 7);
    EXPECT_EQ(disabled->GetTransform().GetParent(), manager->DisabledTransform());
    EXPECT_EQ(manager->DisabledTransform()->GetGameObject().GetName(), "Disabled");
    // The holder itself is switched off, and this is what keeps the copies below it from waking.
    EXPECT_FALSE(manager->DisabledTransform()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(disabled->ActiveInHierarchy());
    EXPECT_FALSE(disabled->GetComponent<AssetManagerProbe>()->HasAwoken());
    // Enabled: at the scene root, awake.
    engine::GameObject* active = spawned[1].first;
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(spawned[1].second, -1);
    EXPECT_EQ(active->GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(active->GetComponent<AssetManagerProbe>()->HasAwoken());
    // Exactly one wake-up: neither the loaded template nor the disabled copy may have woken.
    EXPECT_EQ(AssetManagerProbe::awakes, 1);
}

TEST_F(AssetManagerTest, UnloadEndsTheAssetForEveryUserAndASecondUnloadIsLogged) {
    ASSERT_NE(LoadNow<CameraShakeImpactData>("ShakeA"), nullptr);
    AssetManager::UnloadAsset(std::string("ShakeA"));
    EXPECT_TRUE(AssetManager::loadedAssets.empty());
    // The text is the common beginning of both unload errors, so this rules out either of them
    // after the first unload.
    EXPECT_FALSE(HasLog(engine::Log::Level::Error, "Couldn't unload"));
    // The entry is gone by now, so the same call that succeeded above must log an error. The form
    // with a reference has its own message.
    AssetManager::UnloadAsset(std::string("ShakeA"));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Couldn't unload asset with key: ShakeA"));
    AssetManager::UnloadAsset(engine::AssetReference("ShakeA"));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Couldn't unload asset reference: [ShakeA]"));

    // Loaded again from the store.
    ASSERT_NE(LoadNow<CameraShakeImpactData>("ShakeA"), nullptr);
    // The second read shows that the unload really let go of the asset and that the new request
    // did not get the old one.
    EXPECT_EQ(locator->ReadsOf("ShakeA"), 2);
    ASSERT_NE(LoadNow<CameraShakeImpactData>("ShakeB"), nullptr);
    // Clears the whole table at once; ShakeA is still loaded at this point, so there are two
    // entries to remove.
    AssetManager::UnloadAllLoadedAssets();
    EXPECT_TRUE(AssetManager::loadedAssets.empty());
    ASSERT_NE(LoadNow<CameraShakeImpactData>("ShakeB"), nullptr);
    EXPECT_EQ(locator->ReadsOf("ShakeB"), 2);
}

TEST_F(AssetManagerTest, KeysAndReferencesResolveThroughTheLocators) {
    EXPECT_TRUE(AssetManager::ResourceKeyExists("Crate"));
    // A path that leads to an existing name is still not a key.
    EXPECT_FALSE(AssetManager::ResourceKeyExists("../Crate"));
    auto location = AssetManager::AssetKeyToLocation("Crate");
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->primaryKey, "Crate");
    EXPECT_EQ(location->type, "prefab");
    // An empty reference gives no location, just as an unknown name does, so callers need no
    // separate test for it.
    EXPECT_FALSE(AssetManager::AssetReferenceToLocation(engine::AssetReference()).has_value());
    EXPECT_TRUE(AssetManager::AssetReferenceToLocation(engine::AssetReference("ShakeA")).has_value());
}

/// A record holding typed references, read the way authored data is.
struct TypedReferences {
    // Accepts templates that carry an AssetManagerProbe, and the component itself.
    AssetReferenceComponent<AssetManagerProbe> probe;
    AssetReferenceEnvironment environment;
    static void Reflect(engine::Reflector<TypedReferences>& r) {
        // The quoted names are the keys under which the record's text holds the references.
        r.Field("probe", &TypedReferences::probe);
        r.Field("environment", &TypedReferences::environment);
    }
};

TEST_F(AssetManagerTest, TypedReferencesAcceptOnlyTheirTypeAndNeverAPath) {
    TypedReferences refs;
    // The two fields use the two accepted spellings: an object with an asset entry, and the plain
    // key as a string.
    engine::RecordJson::Read(engine::Json::parse(R"({"probe": {"asset": "Crate"}, "environment": "Env"})"), refs);
    EXPECT_EQ(refs.probe.Key(), "Crate");
    EXPECT_EQ(refs.environment.Key(), "Env");

    engine::GameObject* crate = LoadNow<engine::GameObject>("Crate");
    CameraShakeImpactData* shake = LoadNow<CameraShakeImpactData>("ShakeA");
    Environment environment;
    using ProbeReference = AssetReferenceComponent<AssetManagerProbe>;
    // The template is accepted for the component it carries, although it is a game object and not
    // a probe itself.
    EXPECT_TRUE(ProbeReference::ValidateAsset(crate));
    EXPECT_TRUE(ProbeReference::ValidateAsset(crate->GetComponent<AssetManagerProbe>()));
    EXPECT_FALSE(ProbeReference::ValidateAsset(shake));
    EXPECT_FALSE(ProbeReference::ValidateAsset(nullptr));
    // A path to a suitable template is still refused; it would have to be given as an asset.
    EXPECT_FALSE(ProbeReference::ValidateAsset(std::string("prefabs/Crate.json")));
    EXPECT_TRUE(AssetReferenceEnvironment::ValidateAsset(&environment));
    EXPECT_FALSE(AssetReferenceEnvironment::ValidateAsset(shake));
}

struct SkinCase {
    int index;
    int expected;  // index into the skins, -1 for the default
};

class AssetManagerSkinTest : public AssetManagerTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(AssetManagerSkinTest, ConfiguredIndexPicksASkinOrTheDefault) {
    // These vectors own the skins and the manager gets plain pointers. Of the three, only 0 and 1
    // go into the manager's lists; 2 is the default and stays outside, so a fallback cannot be
    // mistaken for a pick.
    std::vector<std::unique_ptr<PawnSkinData>> pawnSkins;
    std::vector<std::unique_ptr<PoleSkinData>> poleSkins;
    for (int i = 0; i < 3; ++i) {
        pawnSkins.push_back(std::make_unique<PawnSkinData>());
        poleSkins.push_back(std::make_unique<PoleSkinData>());
    }
    manager->defaultPlayerSkin = pawnSkins[2].get();
    // Deliberately a different skin from the player's default. The enemy's choice must stay the
    // same whatever index is configured.
    manager->defaultEnemySkin = pawnSkins[1].get();
    manager->defaultPoleSkin = poleSkins[2].get();
    manager->allPlayerSkins = {pawnSkins[0].get(), pawnSkins[1].get()};
    manager->allPoleSkins = {poleSkins[0].get(), poleSkins[1].get()};
    Tribbon::remoteConfig.defaultPlayerSkin = GetParam().index;
    Tribbon::remoteConfig.defaultPoleSkin = GetParam().index;
    // The expected -1 stands for the default, which lies in slot 2 of the vectors.
    const int want = GetParam().expected < 0 ? 2 : GetParam().expected;
    EXPECT_EQ(manager->GetCurrentPlayerSkin(), pawnSkins[static_cast<std::size_t>(want)].get());
    EXPECT_EQ(manager->GetCurrentPoleSkin(), poleSkins[static_cast<std::size_t>(want)].get());
    EXPECT_EQ(manager->GetCurrentEnemySkin(), pawnSkins[1].get());
}

// With two skins in the list, 0 and 1 are valid and 2 is the first index past the end. Both -1 and
// 99 must give the default too, without reading outside the list.
INSTANTIATE_TEST_SUITE_P(Indices, AssetManagerSkinTest,
                         ::testing::Values(SkinCase{-1, -1}, SkinCase{0, 0}, SkinCase{1, 1}, SkinCase{2, -1},
                                           SkinCase{99, -1}));

// The skin picked on the skins screen is worn while it is unlocked by completed levels; the remote default is
// always unlocked; a locked or missing pick falls back to the remote default with a warning.
TEST_F(AssetManagerTest, PickedSkinIsWornWhileUnlocked) {
    std::vector<std::unique_ptr<PawnSkinData>> skins;
    // The loop value is the number of completed levels each skin needs: 0, 3 and 6.
    for (int unlock : {0, 3, 6}) {
        skins.push_back(std::make_unique<PawnSkinData>());
        skins.back()->info.unlockLevel = unlock;
    }
    manager->defaultPlayerSkin = skins[0].get();
    manager->allPlayerSkins = {skins[0].get(), skins[1].get(), skins[2].get()};
    // The remote default is the skin with the highest requirement and differs from the manager's
    // own default. Wearing it at level 0 shows that the requirement is waived for it.
    Tribbon::remoteConfig.defaultPlayerSkin = 2;
    struct Case {
        int completed;
        int picked;
        int worn;
        bool warns;
    };
    // With 0 levels pick 1 needs 3, so skin 2 is worn with a warning; at exactly 3 levels it is
    // unlocked. A pick of -1 means none was made and gives no warning, while 7 is past the end and
    // does.
    const Case cases[] = {{0, -1, 2, false}, {0, 1, 2, true},  {3, 1, 1, false},
                          {6, 0, 0, false},  {0, 2, 2, false}, {9, 7, 2, true}};
    for (const Case& c : cases) {
        Save::gameData.currentLevel = c.completed;
        Save::gameData.selectedPlayerSkin = c.picked;
        // A fresh capture in each round, so that a warning from an earlier row does not count for
        // this one.
        engine::test::CapturedLog log;
        EXPECT_EQ(manager->CurrentPlayerSkinIndex(), c.worn) << c.completed << " " << c.picked;
        EXPECT_EQ(manager->GetCurrentPlayerSkin(), skins[static_cast<std::size_t>(c.worn)].get());
        EXPECT_EQ(log.Has(engine::Log::Level::Warning, "skin"), c.warns) << log.Dump();
    }
    Save::gameData.currentLevel = 3;
    EXPECT_TRUE(manager->IsPlayerSkinUnlocked(1));
    // Indices just outside both ends of the three skins are reported as locked.
    EXPECT_FALSE(manager->IsPlayerSkinUnlocked(-1));
    EXPECT_FALSE(manager->IsPlayerSkinUnlocked(3));
    // The save data is static, so it is put back to its initial values for the tests that follow.
    Save::gameData = GameSaveData();
}

}  // namespace asset_manager_test
