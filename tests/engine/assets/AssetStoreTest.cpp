/*
 * Drives AssetStore end to end: locators offer assets from memory or from a content folder, a test
 * starts loads, pumps frames with RunFrames or RunUntil, and then checks handles, callbacks,
 * results and log lines. A load that has to read something is still open when LoadAsync returns
 * and finishes in a later frame, while a key that is already loaded or unknown gives a finished
 * handle at once. The store belongs to the fixture, and the locators are shared with it, so a test
 * can look at what was read afterwards. Several checks compare message text, so rewording a
 * message in the engine means changing it here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "AssetsTestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/CatalogLocator.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Scene.h"
#include "engine/seq/SequenceRunner.h"

using namespace engine;
using namespace assets_test;

namespace {

/// The catalogue locator, recording every file it is asked to read.
class RecordingCatalog : public CatalogLocator {
public:
    using CatalogLocator::CatalogLocator;
    // Counts before delegating, so a read that the base class refuses is counted as well.
    std::optional<std::string> Read(const Location& location, std::string& problem) const override {
        ++reads;
        return CatalogLocator::Read(location, problem);
    }
    // Mutable because Read is const, and atomic because the store reads on a worker thread while
    // the test thread looks at the total.
    mutable std::atomic<int> reads{0};
};

// Lets a test state its assets in place, without files on disk.
class AssetsStore : public AssetsFixture {
public:
    // Each entry maps a key to its type and bytes. The files are set before the store gets the
    // locator, and the returned pointer shares it, so a test can ask for Reads() and ReadThreads()
    // after loading.
    std::shared_ptr<MemoryLocator> AddMemory(std::map<std::string, MemoryLocator::File> files) {
        auto m = std::make_shared<MemoryLocator>();
        m->files = std::move(files);
        store->AddLocator(m);
        return m;
    }
};

// An untyped and a typed request for the same key must end in the same LoadHandle, one read and
// one object.
TEST_F(AssetsStore, TwoLoadsOfOneKeyShareOneOperation) {
    auto memory = AddMemory({{"Config", {"json", R"({"speed": 3})"}}});
    std::shared_ptr<LoadHandle> first = store->LoadAsync("Config");
    AssetHandle<JsonAsset> second = store->LoadAsync<JsonAsset>("Config");
    EXPECT_EQ(first, second.Handle());
    // The load has to be open here, so that both callbacks below are queued rather than run on the
    // spot; the empty vector confirms that.
    EXPECT_FALSE(first->IsDone());
    std::vector<Object*> delivered;
    first->Completed([&](LoadHandle& h) { delivered.push_back(h.Result()); });
    second.Completed([&](JsonAsset* a) { delivered.push_back(a); });
    EXPECT_TRUE(delivered.empty());

    // One call is enough to bring the bytes back from the worker, finish the load on this thread
    // and run the queued callbacks.
    RunFrames(1);
    ASSERT_TRUE(first->Succeeded()) << first->Error();
    // Fatal on purpose, because the next line indexes both elements.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], delivered[1]);
    EXPECT_EQ(second.Result()->Document()["speed"], 3);
    ASSERT_EQ(memory->Reads().size(), 1u);
    EXPECT_NE(memory->ReadThreads()[0], std::this_thread::get_id());  // read on the worker
    // After completion the same handle is still given out, and the read count stays at 1.
    EXPECT_EQ(store->LoadAsync("Config"), first);
    EXPECT_EQ(memory->Reads().size(), 1u);
}

TEST_F(AssetsStore, LoadedAssetCallsBackInsideTheRegisteringCall) {
    AddMemory({{"Note", {"text", "hello"}}});
    AssetHandle<TextAsset> h = store->LoadAsync<TextAsset>("Note");
    RunFrames(1);
    // If the load were still open, Completed would queue the callback and the check on called
    // below would say nothing about calling back at once.
    ASSERT_TRUE(h.IsDone());
    bool called = false;
    h.Completed([&](TextAsset* t) { called = t && t->Text() == "hello"; });
    EXPECT_TRUE(called);
    // A typed handle of another type hands over nullptr and says why.
    bool wrongTypeCalled = false;
    // The flag turns true when the callback has run and was given nullptr, so one check covers
    // both.
    store->LoadAsync<DataAsset>("Note").Completed([&](DataAsset* d) { wrongTypeCalled = d == nullptr; });
    EXPECT_TRUE(wrongTypeCalled);
    EXPECT_TRUE(HasLog(Log::Level::Error, "Asset 'Note' is a TextAsset, not a DataAsset"));
}

// A key has to match an entry that a locator lists; it is not used as a path. Each of these keys
// must fail at lookup, before a read is started.
TEST_F(AssetsStore, KeysOutsideTheCatalogueNeverReachTheFileSystem) {
    // Added by hand instead of through Initialize, so that the reads go through the counting
    // subclass.
    auto catalog = std::make_shared<RecordingCatalog>(FixtureContent());
    store->AddLocator(catalog);
    auto memory = AddMemory({{"Known", {"text", "x"}}});
    // The list mixes parent steps, an absolute path, a file path in place of a key, the empty key,
    // two entries the catalogue dropped while loading, and a key with a line break.
    for (const std::string key : {"../../etc/passwd", "/etc/passwd", "prefabs/Gem.json", "Gem/../../../etc/passwd", "",
                                  "Escape", "Absolute", "Gem\n[error] forged"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->KeyExists(key));
        std::shared_ptr<LoadHandle> h = store->LoadAsync(key);
        // No frame has run yet: an unknown key fails inside LoadAsync, and the handle is a real
        // object rather than null.
        ASSERT_TRUE(h->IsDone());
        EXPECT_EQ(h->GetStatus(), LoadHandle::Status::Failed);
        EXPECT_EQ(h->Error(), "it is not in the catalogue");
        bool calledBack = false;
        // Registering on a failed handle runs the callback immediately with a null result.
        h->Completed([&](LoadHandle& done) { calledBack = done.Result() == nullptr; });
        EXPECT_TRUE(calledBack);
        std::string problem;
        // The synchronous and the instantiating call must refuse the key as well, so no entry
        // point gets round the lookup.
        EXPECT_EQ(store->LoadSync(key, problem), nullptr);
        EXPECT_FALSE(store->InstantiateAsync(key)->Succeeded());
    }
    // Frames run before the counts are checked, so that a read wrongly queued for the worker would
    // show up in them.
    RunFrames(2);
    EXPECT_EQ(catalog->reads.load(), 0);
    EXPECT_TRUE(memory->Reads().empty());
    EXPECT_TRUE(HasLog(Log::Level::Error, "Asset '../../etc/passwd' can't be loaded: it is not in the catalogue"));
    // Control characters in a key can't forge log lines.
    EXPECT_TRUE(HasLog(Log::Level::Error, "Asset 'Gem\\x0a[error] forged' can't be loaded"));
    // The catalogue itself dropped the entries naming files outside the content folder.
    EXPECT_TRUE(HasLog(Log::Level::Error, "entry 'Escape' names '../outside.json', which is not a path inside"));
    EXPECT_TRUE(HasLog(Log::Level::Error, "entry 'Absolute' names '/etc/passwd'"));
}

// The rule is checked twice over: IsSafeRelativePath judges the text of a path, and reading judges
// where the path really leads once symbolic links are followed.
TEST_F(AssetsStore, CatalogueFilesMustStayInsideTheContentFolder) {
    struct Case {
        const char* file;
        bool safe;
    };
    // "a/../../x" goes one level down and two up, so it ends above the folder. "a/.." is refused
    // although it ends at the folder itself, and backslashes count as separators here, so
    // "a\..\..\x" fails like its slash form.
    for (const Case& c :
         {Case{"a/b.json", true}, Case{"./a.json", true}, Case{"../x", false}, Case{"a/../../x", false},
          Case{"a/..", false}, Case{"/etc/passwd", false}, Case{"", false}, Case{"a\\..\\..\\x", false}})
        EXPECT_EQ(CatalogLocator::IsSafeRelativePath(c.file), c.safe) << c.file;

    // The folder "outside" lies next to "content", so "../outside" from the content folder reaches
    // a file that exists. A refusal therefore can't be mistaken for a missing file.
    engine::test::ScratchDir temp;
    temp.Write("outside/secret.txt", "secret");
    temp.Write("content/sub/in.txt", "inside");
    // These file names are plain relative paths that pass the text check, which leaves the links
    // themselves as the reason for a refusal.
    temp.Write("content/catalog.json", R"({"assets": {
        "Link": {"type": "text", "file": "link.txt"},
        "DirLink": {"type": "text", "file": "up/secret.txt"},
        "Alias": {"type": "text", "file": "alias.txt"}}})");
    std::filesystem::create_symlink(temp.Path() / "outside/secret.txt", temp.Path() / "content/link.txt");
    // Here the link is a folder in the middle of the path, so looking at the last path element
    // alone would miss it.
    std::filesystem::create_directory_symlink(temp.Path() / "outside", temp.Path() / "content/up");
    // The target is relative to the folder holding the link, so it resolves to content/sub/in.txt.
    std::filesystem::create_symlink("sub/in.txt", temp.Path() / "content/alias.txt");
    ASSERT_TRUE(store->Initialize(temp.Path() / "content"));

    for (const char* key : {"Link", "DirLink"}) {
        std::string problem;
        EXPECT_EQ(store->LoadSync(key, problem), nullptr) << key;
        EXPECT_NE(problem.find("leads outside the content folder"), std::string::npos) << problem;
    }
    // Links are not forbidden as such: one that ends inside the content folder loads normally.
    auto* alias = store->LoadSync<TextAsset>("Alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->Text(), "inside");
    // A hand-made location is checked too.
    std::string problem;
    auto catalog = std::make_shared<CatalogLocator>(temp.Path() / "content");
    // This location never went through the catalogue's own check of its entries, so Read has to
    // refuse the path by itself and fill in the problem.
    EXPECT_FALSE(catalog->Read({"X", "text", "../outside/secret.txt", {}}, problem));
    EXPECT_FALSE(problem.empty());
}

// Bad includes are logged and skipped, and the rest of the catalogue stays usable.
TEST_F(AssetsStore, CatalogueIncludesAddEntriesAndStayInsideTheContentFolder) {
    engine::test::ScratchDir temp;
    // The three includes are a good list, a path leading out of the folder and a list that
    // includes itself. Main is defined here and again in lists/a.json to show which entry counts.
    temp.Write("content/catalog.json", R"({"include": ["lists/a.json", "../outside.json", "lists/loop.json"],
        "assets": {"Main": {"type": "text", "file": "main.txt"}}})");
    temp.Write("content/lists/a.json", R"({"assets": {"FromA": {"type": "text", "file": "a.txt"},
                                                     "Main": {"type": "text", "file": "other.txt"}}})");
    // Include paths start at the content folder, not at the including file, so this one names
    // itself. The nesting limit is what ends the recursion.
    temp.Write("content/lists/loop.json", R"({"include": ["lists/loop.json"], "assets": {}})");
    temp.Write("content/main.txt", "main");
    temp.Write("content/a.txt", "a");
    auto catalog = std::make_shared<CatalogLocator>(temp.Path() / "content");
    EXPECT_TRUE(catalog->IsLoaded());
    std::vector<AssetLocator::Location> found;
    ASSERT_TRUE(catalog->Locate("FromA", found));
    // Both calls use the same vector, so back() below is the location that the second call put in.
    ASSERT_TRUE(catalog->Locate("Main", found));
    EXPECT_EQ(found.back().file, "main.txt");  // the including file's entry wins
    EXPECT_TRUE(HasLog(Log::Level::Error, "include \"../outside.json\" is not a path inside"));
    EXPECT_TRUE(HasLog(Log::Level::Error, "includes nest deeper than"));
}

// Each case breaks at a different step, from reading through parsing to building the object, and
// must end in a failed handle, a null result and a logged reason.
TEST_F(AssetsStore, BrokenDocumentsFailWithOneClearLine) {
    UseFixtureContent();
    // The explicit length of 3 for "Binary" keeps its leading zero byte, which would otherwise end
    // the string at once. "Picture" has bytes but a type without a registered loader.
    AddMemory({{"NotATree", {"prefab", "[1, 2]"}},
               {"NoType", {"data", "{}"}},
               {"NotData", {"data", R"({"type": "AssetsProbe"})"}},
               {"UnknownType", {"data", R"({"type": "Nope"})"}},
               {"Binary", {"json", std::string("\x00\xff{", 3)}},
               {"Picture", {"texture", "PNG"}}});
    struct Case {
        const char* key;
        const char* reason;
    };
    // Truncated and MissingFile come from the fixture catalogue, the other keys from the map
    // above. The reasons are parts of the message, since the parser adds its own details.
    for (const Case& c : {Case{"Truncated", "not valid JSON: [json.exception.parse_error"},
                          Case{"MissingFile", "is missing"}, Case{"NotATree", "the document is not an object tree"},
                          Case{"NoType", "the document has no \"type\" naming its class"},
                          Case{"NotData", "'AssetsProbe' is not a data asset type"},
                          Case{"UnknownType", "unknown data asset type 'Nope'"}, Case{"Binary", "not valid JSON"},
                          Case{"Picture", "no loader is registered for type 'texture'"}}) {
        SCOPED_TRACE(c.key);
        std::shared_ptr<LoadHandle> h = store->LoadAsync(c.key);
        // A non-null marker that is never dereferenced. It becomes nullptr only if the callback
        // runs, so a callback that is never called fails the check below.
        Object* delivered = reinterpret_cast<Object*>(1);
        h->Completed([&](LoadHandle& done) { delivered = done.Result(); });
        RunFrames(1);
        ASSERT_TRUE(h->IsDone());
        EXPECT_EQ(h->GetStatus(), LoadHandle::Status::Failed);
        EXPECT_NE(h->Error().find(c.reason), std::string::npos) << h->Error();
        EXPECT_EQ(delivered, nullptr);
        EXPECT_TRUE(HasLog(Log::Level::Error, std::string("Asset '") + c.key + "'")) << LogDump();
    }
}

// Level_0001 names Level_0002 in its next field, and that one names Level_0001 again. Loading the
// first must finish and leave both registered under their keys.
TEST_F(AssetsStore, DataAssetsResolveOtherAssetsWhileReading) {
    UseFixtureContent();
    auto* first = store->LoadSync<AssetsRecord>("Level_0001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Level_0001");
    EXPECT_EQ(first->title, "First");
    ASSERT_TRUE(first->next);
    EXPECT_EQ(first->next->title, "Second");
    EXPECT_EQ(first->next->next.Get(), first);  // a cycle of references resolves to the same objects
    EXPECT_EQ(store->KeyOf(first), std::optional<std::string>("Level_0001"));
    // Result is read without running a frame, because loading the first record has already loaded
    // this one.
    EXPECT_EQ(store->LoadAsync("Level_0002")->Result(), first->next.Get());
    EXPECT_EQ(NewProblems(), 0u) << LogDump();
}

TEST_F(AssetsStore, SceneIsBuiltFromItsDocument) {
    UseFixtureContent();
    // The provider lets the scene system fetch scene documents by key from this store, so it has
    // to be set before LoadSceneAsync.
    GetEngine().Scenes().SetSourceProvider(store->SceneSourceProvider());
    std::shared_ptr<AsyncOperation> op = GetEngine().Scenes().LoadSceneAsync("TestScene");
    // Loading may take more than one frame, so this pumps until the operation is done, up to the
    // limit.
    ASSERT_TRUE(RunUntil([&] { return op->IsDone(); }, 1.0f));
    Scene* scene = GetEngine().Scenes().GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "TestScene");
    GameObject* manager = scene->Find("Manager");
    GameObject* gem = scene->Find("SceneGem");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(gem, nullptr);
    auto* probe = manager->GetComponent<AssetsProbe>();
    EXPECT_EQ(probe->target.Get(), gem);
    EXPECT_EQ(probe->peer.Get(), ProbeAt(gem, "Body"));
    // Asking the store again gives the same object, so comparing pointers shows that the scene
    // refers to the shared asset and not to a copy.
    EXPECT_EQ(probe->data.Get(), store->LoadSync("Level_0002"));
    // AssetsProbe records this inside Awake, so it proves that references are filled in before the
    // hooks run.
    EXPECT_TRUE(probe->targetSetAtAwake);
    EXPECT_FALSE(scene->Find("Off")->ActiveSelf());
    // An object that starts inactive gets its components and values, but its Awake has not run.
    EXPECT_FALSE(scene->Find("Off")->GetComponent<AssetsProbe>()->HasAwoken());
    // SetUp resets the counter, and the probe on "Off" is not among the three because it has not
    // awoken.
    EXPECT_EQ(AssetsProbe::awakes, 3);
    EXPECT_EQ(NewProblems(), 0u) << LogDump();

    // A key of another type is not a scene.
    std::shared_ptr<AsyncOperation> wrong = GetEngine().Scenes().LoadSceneAsync("Gem");
    // The operation is finished on return, without a frame, because the key's type already rules
    // it out.
    EXPECT_TRUE(wrong->IsDone());
    EXPECT_TRUE(HasLog(Log::Level::Error, "Asset 'Gem' is a 'prefab' asset, not a scene"));
}

// The handle is taken by value, so the coroutine frame keeps its own copy across the wait. The
// flag is a pointer and must outlive the sequence. A failed load leaves it false, which makes the
// caller's RunUntil run into its limit.
engine::Sequence AwaitLoad(AssetHandle<TextAsset> handle, bool* finished) {
    co_await WaitFor{handle};
    *finished = handle.Result() && handle.Result()->Text() == "ready";
}

// Exists to own the sequence; it needs no behaviour.
class Waiter : public Component {};

TEST_F(AssetsStore, SequencesWaitOnLoadHandles) {
    AddMemory({{"Slow", {"text", "ready"}}});
    GameObject* go = GameObject::Create("Waiter");
    auto* owner = go->AddComponent<Waiter>();
    bool finished = false;
    StartSequence(*owner, AwaitLoad(store->LoadAsync<TextAsset>("Slow"), &finished));
    // The load is still open, so the sequence is waiting at its co_await.
    EXPECT_FALSE(finished);
    ASSERT_TRUE(RunUntil([&] { return finished; }, 1.0f));
}

// Covers releasing a finished load through its handle, an open load by key, and a prefab template.
TEST_F(AssetsStore, ReleaseForgetsTheAssetAndALaterLoadMakesItAgain) {
    UseFixtureContent();
    auto memory = AddMemory({{"Pending", {"text", "p"}}});
    // Validate refuses negative lives, yet LoadSync hands the record over with its -1, so a record
    // that doesn't validate can still be loaded.
    auto* record = store->LoadSync<AssetsRecord>("BadLevel");
    ASSERT_NE(record, nullptr);
    // The Ref notices when its object is destroyed. The raw pointer doesn't, so record must not be
    // used after the release.
    Ref<AssetsRecord> ref(record);
    std::shared_ptr<LoadHandle> handle = store->LoadAsync("BadLevel");
    handle->Release();
    EXPECT_FALSE(ref);
    EXPECT_EQ(handle->Result(), nullptr);
    // The handle has already released the key, so there is nothing left and the store answers
    // false.
    EXPECT_FALSE(store->Release("BadLevel"));
    auto* again = store->LoadSync<AssetsRecord>("BadLevel");
    ASSERT_NE(again, nullptr);
    // Compares a value rather than the address, since a new object may land where the old one was.
    EXPECT_EQ(again->lives, -1);

    // Releasing a load in flight fails it; its callbacks still run once.
    std::shared_ptr<LoadHandle> pending = store->LoadAsync("Pending");
    int calls = 0;
    // Adds 1 when the result is null and 0 otherwise, so a total of 1 means exactly one call with
    // nullptr.
    pending->Completed([&](LoadHandle& h) { calls += h.Result() == nullptr; });
    EXPECT_TRUE(store->Release("Pending"));
    // Gives a read already under way the time to come back. It must neither revive the failed load
    // nor run the callback again.
    RunFrames(2);
    EXPECT_EQ(pending->GetStatus(), LoadHandle::Status::Failed);
    EXPECT_EQ(calls, 1);

    // Templates go too.
    auto* gem = store->LoadSync<GameObject>("Gem");
    Ref<GameObject> gemRef(gem);
    EXPECT_TRUE(store->Release("Gem"));
    EXPECT_FALSE(gemRef);
    EXPECT_NE(store->LoadSync<GameObject>("Gem"), nullptr);
}

TEST_F(AssetsStore, InstantiateAsyncCopiesUnderTheParent) {
    UseFixtureContent();
    GameObject* parent = GameObject::Create("Parent");
    std::shared_ptr<LoadHandle> h = store->InstantiateAsync("Gem", parent);
    RunFrames(1);
    ASSERT_TRUE(h->Succeeded()) << h->Error();
    auto* copy = h->ResultAs<GameObject>();
    EXPECT_EQ(copy->GetName(), "Gem(Clone)");
    EXPECT_EQ(copy->GetTransform().GetParent(), &parent->GetTransform());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    // The handle's result is the new copy, while LoadSync returns the template the store keeps.
    EXPECT_NE(copy, store->LoadSync("Gem"));

    GameObject* gone = GameObject::Create("Gone");
    std::shared_ptr<LoadHandle> late = store->InstantiateAsync("Crate", gone);
    // The parent goes away between the request and the frame that finishes it, so the load has to
    // check the parent again before attaching the copy.
    DestroyImmediate(gone);
    RunFrames(1);
    EXPECT_EQ(late->GetStatus(), LoadHandle::Status::Failed);
    EXPECT_EQ(late->Error(), "the parent was destroyed before it loaded");
    EXPECT_FALSE(store->InstantiateAsync("Level_0001")->Succeeded());
}

// A loader has two halves: the first turns bytes into a payload on the worker, the second builds
// the object from that payload on the main thread. The std::any is what carries the result across.
TEST_F(AssetsStore, RegisteredLoadersPrepareOnTheWorkerAndCompleteOnTheMainThread) {
    AddMemory({{"Tex", {"texture", "4x4"}}});
    // Written on the worker and read here, hence atomic. The lambdas hold references to these
    // locals, so the load has to finish before the test returns.
    std::atomic<bool> preparedOffMain{false};
    std::thread::id mainThread = std::this_thread::get_id();
    store->RegisterLoader("texture", {[&](std::string& bytes, std::any& payload, std::string&) {
                                          preparedOffMain = std::this_thread::get_id() != mainThread;
                                          // The sum is a std::string, which is exactly the type
                                          // the any_cast in the second half asks for; another type
                                          // there would throw.
                                          payload = "decoded " + bytes;
                                          return true;
                                      },
                                      [&](std::any& payload, const AssetLocator::Location& where, std::string&) {
                                          EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                          EXPECT_EQ(where.primaryKey, "Tex");
                                          return std::make_unique<TextAsset>(std::any_cast<std::string>(payload));
                                      }});
    AssetHandle<TextAsset> h = store->LoadAsync<TextAsset>("Tex");
    RunFrames(1);
    ASSERT_TRUE(h.Succeeded());
    EXPECT_EQ(h.Result()->Text(), "decoded 4x4");
    EXPECT_TRUE(preparedOffMain);

    // Built-in types keep their loader: the call is refused with a log line instead of replacing
    // it.
    store->RegisterLoader(
        "prefab", {[](std::string&, std::any&, std::string&) { return true; },
                   [](std::any&, const AssetLocator::Location&, std::string&) { return std::unique_ptr<Object>(); }});
    EXPECT_TRUE(HasLog(Log::Level::Error, "The asset loader for 'prefab' is built in and can't be replaced"));
}

}  // namespace

// PreloadReferences walks a parsed document and starts a load for each asset it names, returning
// how many it started.
TEST_F(AssetsStore, PreloadingStartsTheLoadsADocumentNames) {
    AddMemory({{"Note", {"text", "hello"}},
               {"Config", {"json", R"({"speed": 3})"}},
               {"Level", {"scene", R"({"objects": []})"}},
               {"Early", {"text", "already"}}});
    // Still in flight when the document is walked, so it checks that an open load is not counted
    // again.
    AssetHandle<TextAsset> early = store->LoadAsync<TextAsset>("Early");
    // The expected count of 2 is Note, which is named twice but counted once, and Config, named
    // through "prefab". The value 3 is not a string and is passed over.
    const Json document = Json::parse(R"({"objects": [{"note": {"asset": "Note"}, "again": {"asset": "Note"}},
        {"prefab": "Config"}, {"asset": "Level"}, {"asset": "Early"}, {"asset": "Nowhere"}, {"asset": 3}]})");
    // Scenes, keys the store does not know and loads already started are left alone, without a log line.
    EXPECT_EQ(store->PreloadReferences(document), 2);
    RunFrames(1);
    const std::vector<std::string> keys = store->LoadedKeys();
    // Early appears here because of its own request above, not through preloading.
    for (const char* key : {"Note", "Config", "Early"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "Level"), keys.end());
    EXPECT_EQ(store->LoadAsync<TextAsset>("Note").Result()->Text(), "hello");
    // Everything the document could start has been started by now, so a second walk finds nothing
    // to do.
    EXPECT_EQ(store->PreloadReferences(document), 0);
    EXPECT_EQ(NewProblems(), 0u) << LogDump();
}
