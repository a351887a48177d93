/*
 * Loads assets by key, keeps the outcome under that key until it is released, and shares one
 * handle among its callers. StartLoad records an Entry with a Job; a single worker thread reads
 * and prepares the bytes, and Pump, posted to the main thread, takes prepared jobs through
 * CompleteJob and Build and then fires callbacks. LoadSync takes the same path inside the call.
 * The mutex covers the job queue, ready list, counters and job states, while entries and the other
 * maps are used without it on the main thread. Locators must be in place before a key can be
 * found.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/CatalogLocator.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DocumentReader.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/detail/TypeChain.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/DataFolder.h"

// Sections: worker thread | locating | starting loads | completing loads | synchronous loads |
// release and clear | scenes | facade.

namespace engine {
namespace {

// Types that RegisterLoader refuses. A new one also needs a prepare step in StartLoad and a branch
// in Build.
constexpr const char* BUILT_IN_TYPES[] = {"scene", "prefab", "data", "text", "json"};

bool IsBuiltIn(const std::string& type) {
    return std::any_of(std::begin(BUILT_IN_TYPES), std::end(BUILT_IN_TYPES), [&](const char* t) { return type == t; });
}

// Types prepared by PrepareJson, whose parsed document Build stores in the entry before it looks
// at the exact type.
bool IsJsonType(const std::string& type) {
    return type == "scene" || type == "prefab" || type == "data" || type == "json";
}

// The prepare steps run on the worker, or in the caller for a synchronous load, so they work on
// the bytes alone. Build casts the payload back to exactly the type stored here.
bool PrepareText(std::string& bytes, std::any& payload, std::string&) {
    payload = std::move(bytes);
    return true;
}

// The last two arguments make the parser throw on bad input and skip comments in the document. The
// parsed tree is shared as const, so the entry and the assets made from it can hold the same one.
bool PrepareJson(std::string& bytes, std::any& payload, std::string& problem) {
    try {
        payload = std::make_shared<const Json>(Json::parse(bytes, nullptr, true, true));
        return true;
    } catch (const Json::exception& e) {
        problem = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

}  // namespace

// Shared ownership lets closures posted to the main thread and stored in handles hold a weak
// pointer, and do nothing once the store is gone.
class AssetStore::Impl : public std::enable_shared_from_this<Impl> {
public:
    using Location = AssetLocator::Location;

    // One read-and-prepare task. A job moves from Queued through Running and Prepared to
    // Completed, and whoever moves it to Running is the one who prepares it.
    struct Job {
        enum class State { Queued, Running, Prepared, Completed };
        std::string key;
        Location location;
        // A strong reference, so the locator outlives the read even if it is taken out of the
        // store meanwhile.
        std::shared_ptr<const AssetLocator> locator;
        std::function<bool(std::string&, std::any&, std::string&)> prepare;
        State state = State::Queued;  // guarded by Impl::mutex
        // Written by whoever prepares the job, read after it is Prepared.
        bool ok = false;
        std::any payload;
        std::string problem;
    };

    // What the store holds for one key. It stays after a failed load too, so later requests get
    // the same failed handle until the key is released.
    struct Entry {
        std::shared_ptr<LoadHandle> handle;
        std::string type;
        // Set from StartLoad until CompleteJob takes it; CompleteJob also compares it to tell this
        // load from an earlier one under the same key.
        std::shared_ptr<Job> job;  // while loading
        std::shared_ptr<const Json> document;
        // Set for every type but prefabs, whose objects belong to the template scene and are only
        // referred to by templateRoot.
        std::unique_ptr<Object> owned;
        Ref<GameObject> templateRoot;
        Object* partial = nullptr;  // made but still being filled in
        // True while Build runs, which is how LoadSync notices that an asset depends on itself.
        bool completing = false;
    };

    class DocumentSceneSource;

    explicit Impl(AssetStore& o) : owner(o) {}
    ~Impl();

    // Worker thread.
    void Enqueue(const std::shared_ptr<Job>& job);
    void WorkerLoop();
    static void RunPrepare(Job& job);
    void FinishJobNow(const std::shared_ptr<Job>& job);
    void FinishInFlight();
    void Nudge();

    // Locating.
    bool LocateFirst(const std::string& key, Location& out) const;
    bool KeyExists(const std::string& key) const;

    // Loading.
    std::shared_ptr<LoadHandle> StartLoad(const Location& location, bool enqueue);
    std::shared_ptr<LoadHandle> FailedHandle(const std::string& key, const std::string& problem, bool log);
    void Pump(bool waitForAll);
    void CompleteJob(const std::shared_ptr<Job>& job);
    void Build(Entry& e, const std::shared_ptr<Job>& job);
    // With quiet set, only the messages for nesting too deep and for an unknown key are left out;
    // failures in reading or building are still logged where they happen.
    Object* LoadSync(const std::string& key, std::string& problem, bool quiet);
    void FireDue();
    Scene& TemplateScene();

    // Release.
    bool Release(const std::string& key);
    void DestroyAsset(Entry& e);
    void Clear();

    AssetStore& owner;
    std::vector<std::shared_ptr<AssetLocator>> locators;
    std::shared_ptr<CatalogLocator> catalog;
    std::filesystem::path contentRoot;
    std::unordered_set<std::string> reportedFailedReferences;
    bool initialized = false;
    std::unordered_map<std::string, Loader> loaders;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries;
    // Keys in the order their loads started, since the map has no order. Release must take a key
    // out of both.
    std::vector<std::string> entryOrder;
    std::unordered_map<const Object*, std::string> keysByObject;
    std::unique_ptr<Scene> templates;
    // Finished handles whose callbacks have not run yet. They wait here so that no callback runs
    // in the middle of a build.
    std::vector<std::shared_ptr<LoadHandle>> due;
    // Number of builds on the stack, counted in CompleteJob and limited in LoadSync.
    int syncDepth = 0;
    bool pumping = false;

    // Guards queue, ready, running, stopping and each job's state. It is never held while a file
    // is read or an asset is built, because a build can start further loads that lock it again.
    std::mutex mutex;
    std::condition_variable wake;
    // Signalled when the worker finishes a job. Waiters test different conditions, so it has to be
    // notify_all.
    std::condition_variable preparedCv;
    std::deque<std::shared_ptr<Job>> queue;
    std::vector<std::shared_ptr<Job>> ready;
    int running = 0;
    bool stopping = false;
    std::thread worker;
};

// ---- Worker thread ----------------------------------------------------------------------------

AssetStore::Impl::~Impl() {
    {
        // Set under the lock so that the worker can't check the flag, miss the change and then
        // sleep through the wake-up.
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    // A read in progress is waited for, because the thread uses this object directly.
    if (worker.joinable()) worker.join();
    for (auto& [key, e] : entries) {
        // Anyone still polling the handle sees it done, with an error, instead of pending for
        // good.
        if (e->handle && !e->handle->IsDone()) e->handle->Finish(nullptr, "the asset store was destroyed");
        DestroyAsset(*e);
    }
    entries.clear();
    // Objects not destroyed above (no engine) are freed with their scene.
    templates.reset();
}

void AssetStore::Impl::Enqueue(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(job);
        // The thread starts with the first queued job, so a store that only loads synchronously
        // never has one.
        if (!worker.joinable()) worker = std::thread([this] { WorkerLoop(); });
    }
    wake.notify_one();
}

void AssetStore::Impl::WorkerLoop() {
    // A strong pointer here would keep the store alive for as long as its thread runs, and the
    // destructor that stops the thread would never be reached.
    std::weak_ptr<Impl> weak = weak_from_this();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            job = queue.front();
            queue.pop_front();
            job->state = Job::State::Running;
            ++running;
        }
        RunPrepare(*job);
        {
            std::lock_guard lock(mutex);
            job->state = Job::State::Prepared;
            --running;
            // Added under the same lock that lowers the running count, so whoever sees no job
            // running also finds every result in the ready list.
            ready.push_back(job);
        }
        preparedCv.notify_all();
        MainThread::Post([weak] {
            if (auto self = weak.lock()) self->Pump(false);
        });
    }
}

// Runs without the lock. It writes only the job's result fields, which others read once the state
// is Prepared, and it makes sure that a failed job has a reason to report.
void AssetStore::Impl::RunPrepare(Job& job) {
    std::optional<std::string> bytes = job.locator->Read(job.location, job.problem);
    if (!bytes) {
        if (job.problem.empty()) job.problem = "the file could not be read";
        job.ok = false;
        return;
    }
    try {
        job.ok = job.prepare(*bytes, job.payload, job.problem);
    } catch (const std::exception& e) {
        job.ok = false;
        job.problem = e.what();
    }
    if (!job.ok && job.problem.empty()) job.problem = "the loader refused the file";
}

// Returns once the job is prepared, by this thread or by the worker. The caller has to complete
// it: a job prepared here never enters the ready list, and one prepared by the worker is skipped
// there later because it is already Completed.
void AssetStore::Impl::FinishJobNow(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex);
    if (job->state == Job::State::Queued) {
        // Not picked up yet: take it from the queue and prepare it here.
        auto it = std::find(queue.begin(), queue.end(), job);
        // A job started by LoadSync was never queued, so not finding it is normal.
        if (it != queue.end()) queue.erase(it);
        job->state = Job::State::Running;
        lock.unlock();
        RunPrepare(*job);
        lock.lock();
        job->state = Job::State::Prepared;
        return;
    }
    preparedCv.wait(lock, [&] { return job->state != Job::State::Running; });
}

void AssetStore::Impl::FinishInFlight() {
    // The worker keeps doing the reading; this only waits for it to run dry.
    std::unique_lock lock(mutex);
    preparedCv.wait(lock, [this] { return queue.empty() && running == 0; });
}

// Asks for a Pump at the next main-thread drain. Used when callbacks are waiting, or when a load
// needs delivery that the worker's own post may not give it.
void AssetStore::Impl::Nudge() {
    std::weak_ptr<Impl> weak = weak_from_this();
    MainThread::Post([weak] {
        if (auto self = weak.lock()) self->Pump(false);
    });
}

// ---- Locating ---------------------------------------------------------------------------------

bool AssetStore::Impl::LocateFirst(const std::string& key, Location& out) const {
    // Takes the first location of the first locator that offers one. A locator that knows the key
    // but has no location is passed over, so this can fail for a key that KeyExists accepts.
    std::vector<Location> found;
    for (const auto& l : locators) {
        found.clear();
        if (l->Locate(key, found) && !found.empty()) {
            out = found.front();
            out.locator = l;
            return true;
        }
    }
    return false;
}

bool AssetStore::Impl::KeyExists(const std::string& key) const {
    std::vector<Location> found;
    for (const auto& l : locators)
        if (l->Locate(key, found)) return true;
    return false;
}

// ---- Starting loads ---------------------------------------------------------------------------

std::shared_ptr<LoadHandle> AssetStore::Impl::FailedHandle(const std::string& key, const std::string& problem,
                                                           bool log) {
    if (log) Log::Error("Asset '{0}' can't be loaded: {1}", DisplayKey(key), problem);
    // This handle is not entered in the store, so a later request for the key tries again from the
    // start.
    auto h = std::make_shared<LoadHandle>(key);
    h->Finish(nullptr, problem);
    return h;
}

std::shared_ptr<LoadHandle> AssetStore::Impl::StartLoad(const Location& location, bool enqueue) {
    const std::string& key = location.primaryKey;
    if (auto it = entries.find(key); it != entries.end()) {
        // Joining an unfinished load asks for another Pump, in case the earlier one was lost.
        if (it->second->job && enqueue) Nudge();
        return it->second->handle;
    }
    // Locations hold their locator weakly, so one kept by a caller can outlast the locator.
    std::shared_ptr<const AssetLocator> locator = location.locator.lock();
    if (!locator) return FailedHandle(key, "its locator is gone", true);

    std::function<bool(std::string&, std::any&, std::string&)> prepare;
    if (location.type == "text") {
        prepare = PrepareText;
    } else if (IsJsonType(location.type)) {
        prepare = PrepareJson;
    } else if (auto l = loaders.find(location.type); l != loaders.end() && l->second.prepare && l->second.complete) {
        prepare = l->second.prepare;
    } else {
        return FailedHandle(key, "no loader is registered for type '" + DisplayKey(location.type) + "'", true);
    }

    auto e = std::make_shared<Entry>();
    e->handle = std::make_shared<LoadHandle>(key);
    std::weak_ptr<Impl> weak = weak_from_this();
    // The entry owns the handle, so a strong pointer to the store here would form a cycle and
    // neither would be freed.
    e->handle->releaser = [weak, key] {
        if (auto self = weak.lock()) self->Release(key);
    };
    e->type = location.type;
    e->job = std::make_shared<Job>();
    e->job->key = key;
    e->job->location = location;
    e->job->locator = std::move(locator);
    e->job->prepare = std::move(prepare);
    entries.emplace(key, e);
    entryOrder.push_back(key);
    if (enqueue) {
        Enqueue(e->job);
        // In a headless run this makes the next drain wait for the load, so the frame it lands in
        // does not depend on how fast the worker is.
        Nudge();
    }
    return e->handle;
}

// ---- Completing loads -------------------------------------------------------------------------

void AssetStore::Impl::Pump(bool waitForAll) {
    // A callback or build that pumps again returns at once, even with waitForAll; the outer call
    // goes on to deliver what is due.
    if (pumping) return;
    pumping = true;
    Engine* engine = Engine::Current();
    // Headless runs complete every load requested so far, so they land in the same frame every run.
    if (waitForAll || (engine && engine->GetSettings().headless)) FinishInFlight();
    std::vector<std::shared_ptr<Job>> batch;
    {
        std::lock_guard lock(mutex);
        // Swapped out under the lock and completed without it. Loads started by these builds or by
        // the callbacks below are not in this batch and arrive with a later Pump.
        batch.swap(ready);
    }
    for (auto& job : batch) CompleteJob(job);
    FireDue();
    pumping = false;
}

void AssetStore::Impl::CompleteJob(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard lock(mutex);
        // Both LoadSync and the ready list can bring the same job here; the second arrival stops.
        if (job->state == Job::State::Completed) return;
        job->state = Job::State::Completed;
    }
    auto it = entries.find(job->key);
    if (it == entries.end() || it->second->job != job) return;  // released or cleared meanwhile
    std::shared_ptr<Entry> e = it->second;
    // Cleared before the build so that a nested LoadSync of this key finds it completing and does
    // not try to finish the job again.
    e->job.reset();
    if (!job->ok) {
        Log::Error("Asset '{0}' failed to load: {1}", DisplayKey(job->key), job->problem);
        e->handle->Finish(nullptr, job->problem);
    } else {
        // Builds started by Pump count as well, so a chain of nested assets meets the same limit
        // whichever way it began.
        ++syncDepth;
        Build(*e, job);
        --syncDepth;
    }
    due.push_back(e->handle);
}

// Makes the asset from the prepared payload and finishes the handle. It succeeds only with an
// object and an empty problem; an object that comes with a problem is destroyed again.
void AssetStore::Impl::Build(Entry& e, const std::shared_ptr<Job>& job) {
    const std::string& key = job->key;
    std::string problem;
    Object* result = nullptr;
    e.completing = true;
    // Stored before the type is looked at, so LoadPrefabDocument can return the document of a
    // prefab that is still being built.
    if (IsJsonType(e.type)) e.document = std::any_cast<std::shared_ptr<const Json>>(job->payload);

    if (e.type == "text") {
        e.owned = std::make_unique<TextAsset>(std::any_cast<std::string>(std::move(job->payload)));
        result = e.owned.get();
    } else if (e.type == "json" || e.type == "scene") {
        // A scene asset is just its document. The objects are made each time DocumentSceneSource
        // builds a scene from it.
        e.owned = std::make_unique<JsonAsset>(e.document);
        result = e.owned.get();
    } else if (e.type == "data") {
        const Json& doc = *e.document;
        const Json* typeName = doc.is_object() && doc.contains("type") ? &doc["type"] : nullptr;
        const TypeInfo* info = typeName && typeName->is_string() ? TypeRegistry::Instance().Find(*typeName) : nullptr;
        static const TypeInfo* const dataAssetType = TypeOf<DataAsset>();
        if (!doc.is_object()) {
            problem = "a data asset document must be an object";
        } else if (!typeName || !typeName->is_string()) {
            problem = "the document has no \"type\" naming its class";
        } else if (!info) {
            // The order of these checks matters: the type name is converted to a string only after
            // it is known to be one.
            problem = "unknown data asset type '" + DisplayKey(*typeName) + "'";
        } else if (!detail::Derives(info, dataAssetType) || !info->create) {
            problem = "'" + DisplayKey(*typeName) + "' is not a data asset type that can be created";
        } else {
            std::unique_ptr<Object> made(info->create());
            if (!dynamic_cast<DataAsset*>(made.get())) {
                problem = "'" + DisplayKey(*typeName) + "' did not make a data asset";
            } else {
                made->SetName(key);
                // Known before its fields are read, so assets that refer back to it find it.
                e.partial = made.get();
                // KeyOf therefore already answers for the object while its fields are being read.
                keysByObject[made.get()] = key;
                e.owned = std::move(made);
                DocumentReader::Options options;
                options.documentKey = key;
                options.store = &owner;
                DocumentReader reader(std::move(options));
                reader.ReadFields(*info, info->toSelf(e.owned.get()), doc);
                result = e.owned.get();
            }
        }
    } else if (e.type == "prefab") {
        DocumentReader::Options options;
        options.documentKey = key;
        options.store = &owner;
        // The prefab's own key starts the list of prefabs being expanded, so one that contains
        // itself can be recognised.
        options.expanding = {key};
        DocumentReader reader(std::move(options));
        DocumentReader::Target target;
        target.scene = &TemplateScene();
        GameObject* root = reader.ReadObject(*e.document, target);
        if (root) {
            e.templateRoot = root;
            result = root;
        } else {
            problem = "the document is not an object tree";
        }
    } else if (auto l = loaders.find(e.type); l != loaders.end()) {
        try {
            // Runs on the main thread, unlike the loader's prepare step. An exception becomes the
            // problem text and fails this asset alone.
            e.owned = l->second.complete(job->payload, job->location, problem);
        } catch (const std::exception& ex) {
            e.owned.reset();
            problem = ex.what();
        }
        result = e.owned.get();
        if (!result && problem.empty()) problem = "the loader made nothing";
    } else {
        problem = "no loader is registered for type '" + DisplayKey(e.type) + "'";
    }

    e.completing = false;
    e.partial = nullptr;
    // Frees the prepared data now, since the job can stay referenced by the ready list.
    job->payload.reset();
    if (result && problem.empty()) {
        keysByObject[result] = key;
        e.handle->Finish(result, "");
    } else {
        if (result) keysByObject.erase(result);
        // The entry stays with its failed handle, but keeps no object or document.
        DestroyAsset(e);
        Log::Error("Asset '{0}' failed to load: {1}", DisplayKey(key), problem);
        e.handle->Finish(nullptr, problem);
    }
}

void AssetStore::Impl::FireDue() {
    while (!due.empty()) {
        // Callbacks may add to the list, so each round works on its own batch and the loop goes on
        // until no more are due. The clear that follows gives the moved-from vector a known state.
        auto batch = std::move(due);
        due.clear();
        for (auto& h : batch) h->FireCallbacks();
    }
}

Scene& AssetStore::Impl::TemplateScene() {
    // Never loaded, so nothing in it is ever active: templates' hooks never run.
    if (!templates) templates = std::make_unique<Scene>("AssetStore templates", -1);
    return *templates;
}

// ---- Synchronous loads ------------------------------------------------------------------------

Object* AssetStore::Impl::LoadSync(const std::string& key, std::string& problem, bool quiet) {
    // The depth is checked before anything else. A build at the limit gets no further asset, not
    // even one that is already loaded.
    if (syncDepth >= MAX_NESTED_LOADS) {
        problem = "assets load one another more than " + std::to_string(MAX_NESTED_LOADS) + " levels deep";
        if (!quiet) Log::Error("Asset '{0}' can't be loaded: {1}", DisplayKey(key), problem);
        return nullptr;
    }
    std::shared_ptr<Entry> e;
    if (auto it = entries.find(key); it != entries.end()) {
        e = it->second;
    } else {
        Location location;
        if (!LocateFirst(key, location)) {
            problem = "it is not in the catalogue";
            if (!quiet) Log::Error("Asset '{0}' can't be loaded: {1}", DisplayKey(key), problem);
            return nullptr;
        }
        // Not queued, because this thread prepares the job itself a few lines below.
        std::shared_ptr<LoadHandle> h = StartLoad(location, false);
        auto started = entries.find(key);
        if (started == entries.end()) {
            problem = h->Error();
            return nullptr;
        }
        e = started->second;
    }
    if (e->completing) {
        // With data asset A naming B and B naming A, B receives the address of A here while A's
        // fields are still being read. It may be stored, but its contents can't be relied on yet.
        // Other types have no partial object and fail instead.
        if (e->partial) return e->partial;
        problem = "it refers back to itself while it is loading";
        return nullptr;
    }
    if (std::shared_ptr<Job> job = e->job) {
        // For a load that was queued earlier, this takes it over from the worker or waits for it,
        // then builds it here without waiting for a drain.
        FinishJobNow(job);
        CompleteJob(job);
        // Callbacks of a shared handle run at the next drain, not in the middle of this caller.
        if (!due.empty()) Nudge();
    }
    if (e->handle->Succeeded() && e->handle->Result()) return e->handle->Result();
    problem = e->handle->IsDone() ? e->handle->Error() : "it is still loading";
    // A handle that finished without an error but has no object lost it to Release.
    if (problem.empty()) problem = "it was released";
    return nullptr;
}

// ---- Release and clear ------------------------------------------------------------------------

void AssetStore::Impl::DestroyAsset(Entry& e) {
    if (e.owned) {
        // The map is keyed by address, so the entry must go before the memory can be reused by
        // another asset.
        keysByObject.erase(e.owned.get());
        e.owned.reset();
    }
    // The reference gives null if the template was already destroyed by other means.
    if (GameObject* root = e.templateRoot.Get()) {
        keysByObject.erase(root);
        // Without an engine the template stays in the hidden scene until the store goes.
        if (Engine::Current()) DestroyImmediate(root);
    }
    e.templateRoot = nullptr;
    e.document.reset();
}

bool AssetStore::Impl::Release(const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    std::shared_ptr<Entry> e = it->second;
    // Removed before anything is destroyed, so a nested release or load of this key no longer
    // finds the old entry. The local pointer keeps it alive to the end.
    entries.erase(it);
    std::erase(entryOrder, key);
    if (e->job) {
        std::lock_guard lock(mutex);
        auto q = std::find(queue.begin(), queue.end(), e->job);
        // A job the worker has already taken runs on, and CompleteJob drops its result because the
        // entry is gone.
        if (q != queue.end()) queue.erase(q);
    }
    e->job.reset();
    if (!e->handle->IsDone()) {
        e->handle->Finish(nullptr, "released before it finished loading");
        // Waiting callbacks still run, with the failure, at the next drain.
        due.push_back(e->handle);
        Nudge();
    }
    DestroyAsset(*e);
    e->handle->DropResult();
    // The handle may outlive the entry, and without this a later release through it would drop a
    // newer load of the same key. It comes last because the closure holds its own copy of the key,
    // which this call may be using.
    e->handle->releaser = nullptr;
    return true;
}

// Empties the store but keeps the registered loaders and the worker thread. Initialize must be
// called again before catalogue keys can be found.
void AssetStore::Impl::Clear() {
    {
        std::unique_lock lock(mutex);
        // Emptied before the wait, so the worker can finish its current job but finds no other.
        queue.clear();
        preparedCv.wait(lock, [this] { return running == 0; });
        ready.clear();
    }
    // A copy, because Release removes each key from the original list.
    std::vector<std::string> keys = entryOrder;
    for (const auto& k : keys) Release(k);
    entries.clear();
    entryOrder.clear();
    keysByObject.clear();
    if (templates && !Engine::Current()) templates.reset();
    locators.clear();
    catalog.reset();
    contentRoot.clear();
    initialized = false;
    // Runs last, so callbacks of cancelled loads see an empty store and whatever they start is not
    // wiped by this call.
    FireDue();
}

// ---- Scenes -----------------------------------------------------------------------------------

class AssetStore::Impl::DocumentSceneSource : public SceneManager::SceneSource {
public:
    DocumentSceneSource(std::weak_ptr<Impl> s, std::shared_ptr<LoadHandle> h)
        : store(std::move(s)), handle(std::move(h)) {}

    // A scene whose store is gone counts as ready, so that Build is called and can report failure
    // instead of the wait going on forever.
    bool IsReady() override { return handle->IsDone() || store.expired(); }

    bool Build(Scene& scene) override {
        std::shared_ptr<Impl> s = store.lock();
        if (!s) return false;
        auto* doc = handle->ResultAs<JsonAsset>();
        if (!doc) {
            Log::Error("Scene '{0}' could not be loaded: {1}", DisplayKey(handle->Key()),
                       handle->Error().empty() ? std::string("it was released") : handle->Error());
            return false;
        }
        // Giving the reader the store lets asset references in the scene be checked and loaded as
        // it is read.
        DocumentReader::Options options;
        options.documentKey = handle->Key();
        options.store = &s->owner;
        DocumentReader reader(std::move(options));
        return reader.ReadScene(doc->Document(), scene);
    }

private:
    std::weak_ptr<Impl> store;
    std::shared_ptr<LoadHandle> handle;
};

// ---- Facade -----------------------------------------------------------------------------------

AssetStore::AssetStore() : impl(std::make_shared<Impl>(*this)) {}

AssetStore::~AssetStore() = default;

AssetStore& AssetStore::Shared() {
    // Lives for the process, like what it loads; never destroyed, so no exit-time ordering issues.
    static AssetStore* store = new AssetStore();
    return *store;
}

bool AssetStore::Initialize() { return Initialize(DataFolder::ContentPath()); }

bool AssetStore::FirstReportOfFailedReference(const std::string& key) {
    // True once per key until the next Initialize, so a reference that fails in many places need
    // be reported only once.
    return impl->reportedFailedReferences.insert(key).second;
}

// May be called again: the previous catalogue is replaced, while added locators and loaded assets
// stay. The return value tells whether the catalogue loaded; the store counts as initialized
// either way.
bool AssetStore::Initialize(const std::filesystem::path& contentRoot) {
    impl->reportedFailedReferences.clear();
    auto catalog = std::make_shared<CatalogLocator>(contentRoot);
    if (impl->catalog) std::erase(impl->locators, std::static_pointer_cast<AssetLocator>(impl->catalog));
    // In front, so the catalogue wins over added locators that know the same key.
    impl->locators.insert(impl->locators.begin(), catalog);
    impl->catalog = catalog;
    impl->contentRoot = contentRoot;
    impl->initialized = true;
    return catalog->IsLoaded();
}

bool AssetStore::IsInitialized() const { return impl->initialized; }

std::filesystem::path AssetStore::ContentRoot() const { return impl->contentRoot; }

// Added at the end, so it answers only for keys that no earlier locator can place. Null is
// ignored.
void AssetStore::AddLocator(std::shared_ptr<AssetLocator> locator) {
    if (locator) impl->locators.push_back(std::move(locator));
}

void AssetStore::RegisterLoader(const std::string& typeName, Loader loader) {
    if (IsBuiltIn(typeName)) {
        Log::Error("The asset loader for '{0}' is built in and can't be replaced", typeName);
        return;
    }
    if (!loader.prepare || !loader.complete) {
        Log::Error("The asset loader for '{0}' needs both a prepare and a complete step", typeName);
        return;
    }
    // Replaces an earlier loader for the type. A load copies the prepare step when it starts but
    // looks up the complete step when it is built, so register before loads of that type begin.
    impl->loaders[typeName] = std::move(loader);
}

bool AssetStore::KeyExists(const std::string& key) const { return impl->KeyExists(key); }

// Gives every location from the first locator that has one; results of several locators are not
// merged.
std::vector<AssetLocator::Location> AssetStore::Locate(const std::string& key) const {
    std::vector<AssetLocator::Location> found;
    for (const auto& l : impl->locators) {
        found.clear();
        if (l->Locate(key, found) && !found.empty()) {
            for (auto& f : found) f.locator = l;
            return found;
        }
    }
    return {};
}

// Each key appears once, at the place where the first locator lists it.
std::vector<std::string> AssetStore::Keys() const {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const auto& l : impl->locators)
        for (auto& k : l->Keys())
            if (seen.insert(k).second) out.push_back(std::move(k));
    return out;
}

std::shared_ptr<LoadHandle> AssetStore::LoadAsync(const std::string& key) {
    // Entries are checked before the locators, so a loaded asset is still found when no locator
    // knows its key any more.
    if (auto it = impl->entries.find(key); it != impl->entries.end()) {
        // Joining a load in flight; nudge in case an earlier delivery was dropped with its engine.
        if (it->second->job) impl->Nudge();
        return it->second->handle;
    }
    AssetLocator::Location location;
    if (!impl->LocateFirst(key, location)) return impl->FailedHandle(key, "it is not in the catalogue", true);
    return impl->StartLoad(location, true);
}

// The location must still name a live locator, as those from Locate do; otherwise the handle
// returned has already failed.
std::shared_ptr<LoadHandle> AssetStore::LoadAsync(const AssetLocator::Location& location) {
    return impl->StartLoad(location, true);
}

Object* AssetStore::LoadSync(const std::string& key) {
    std::string problem;
    return impl->LoadSync(key, problem, false);
}

Object* AssetStore::LoadSync(const std::string& key, std::string& problem) {
    return impl->LoadSync(key, problem, true);
}

// Starts background loads for the keys a document names and returns how many. With {"asset": "a",
// "items": [{"prefab": "b"}, {"asset": "a"}]} and neither loaded yet it returns 2, since the
// second "a" already has an entry. Documents of the referenced assets are not searched.
int AssetStore::PreloadReferences(const Json& document) {
    int started = 0;
    std::function<void(const Json&)> visit = [&](const Json& node) {
        if (node.is_array()) {
            for (const Json& item : node) visit(item);
            return;
        }
        if (!node.is_object()) return;
        for (const auto& [name, value] : node.items()) {
            if (!value.is_string() || (name != "asset" && name != "prefab")) {
                visit(value);
                continue;
            }
            const std::string& key = value.get_ref<const std::string&>();
            AssetLocator::Location location;
            // Keys no locator can place are skipped silently here; they are reported when
            // something really asks for them. Scenes are left to be loaded by name.
            if (impl->entries.contains(key) || !impl->LocateFirst(key, location) || location.type == "scene" ||
                impl->entries.contains(location.primaryKey))
                continue;
            impl->StartLoad(location, true);
            ++started;
        }
    };
    visit(document);
    return started;
}

std::shared_ptr<const Json> AssetStore::LoadPrefabDocument(const std::string& key, std::string& problem) {
    auto it = impl->entries.find(key);
    // A prefab being built has its document already (that is how a prefab containing itself is caught).
    if (it == impl->entries.end() || !it->second->document) {
        impl->LoadSync(key, problem, true);
        // Looked up again because the load can add entries, which may invalidate the iterator.
        it = impl->entries.find(key);
        if (it == impl->entries.end()) {
            if (problem.empty()) problem = "it did not load";
            return nullptr;
        }
    }
    if (it->second->type != "prefab") {
        problem = "it is a '" + DisplayKey(it->second->type) + "' asset, not a prefab";
        return nullptr;
    }
    if (!it->second->document && problem.empty()) problem = "it did not load";
    // Null when the prefab failed to load, as a failed build drops its document.
    return it->second->document;
}

// The returned handle belongs to this one copy and is separate from the prefab's shared handle. It
// can already be finished on return if the prefab was loaded before.
std::shared_ptr<LoadHandle> AssetStore::InstantiateAsync(const std::string& key, GameObject* parent) {
    auto result = std::make_shared<LoadHandle>(key);
    Ref<GameObject> parentRef(parent);
    // Remembered apart from the reference, which is null both when no parent was asked for and
    // when the parent has since been destroyed. Only the second is an error.
    bool hadParent = parent != nullptr;
    std::shared_ptr<LoadHandle> load = LoadAsync(key);
    load->Completed([result, parentRef, hadParent](LoadHandle& h) {
        std::string problem;
        GameObject* copy = nullptr;
        auto* original = h.ResultAs<GameObject>();
        GameObject* p = parentRef.Get();
        if (!h.Succeeded())
            problem = h.Error().empty() ? std::string("it was released") : h.Error();
        else if (!original)
            problem = "it is not a prefab";
        else if (hadParent && !p)
            problem = "the parent was destroyed before it loaded";
        else if (!(copy = Instantiate(original, p, false)))
            problem = "the copy could not be made";
        // A failed load was logged when it failed, so only problems that arise after it are logged
        // here.
        if (!problem.empty() && h.Succeeded())
            Log::Error("Asset '{0}' can't be instantiated: {1}", DisplayKey(h.Key()), problem);
        result->Finish(copy, problem);
        result->FireCallbacks();
    });
    return result;
}

bool AssetStore::Release(const std::string& key) { return impl->Release(key); }

void AssetStore::Clear() { impl->Clear(); }

// Knows only the assets themselves, so a copy made from a prefab has no key.
std::optional<std::string> AssetStore::KeyOf(const Object* asset) const {
    auto it = impl->keysByObject.find(asset);
    if (it == impl->keysByObject.end()) return std::nullopt;
    return it->second;
}

// Includes keys that are still loading or have failed; LoadedObjects leaves those out.
std::vector<std::string> AssetStore::LoadedKeys() const { return impl->entryOrder; }

std::vector<Object*> AssetStore::LoadedObjects() const {
    std::vector<Object*> out;
    for (const auto& k : impl->entryOrder) {
        auto it = impl->entries.find(k);
        if (it != impl->entries.end())
            if (Object* o = it->second->handle->Result()) out.push_back(o);
    }
    return out;
}

// The returned function holds the store weakly and gives null once it is gone. Calling it with a
// scene's key starts the load at once, or joins one already made.
SceneManager::SourceProvider AssetStore::SceneSourceProvider() {
    std::weak_ptr<Impl> weak = impl;
    return [weak](const std::string& name) -> std::unique_ptr<SceneManager::SceneSource> {
        std::shared_ptr<Impl> s = weak.lock();
        if (!s) return nullptr;
        AssetLocator::Location location;
        if (!s->LocateFirst(name, location)) return nullptr;  // the scene manager reports it
        if (location.type != "scene") {
            Log::Error("Asset '{0}' is a '{1}' asset, not a scene", DisplayKey(name), DisplayKey(location.type));
            return nullptr;
        }
        // The source polls this handle, so the scene manager can wait for the document without
        // blocking.
        return std::make_unique<Impl::DocumentSceneSource>(weak, s->StartLoad(location, true));
    };
}

void AssetStore::Pump() { impl->Pump(false); }

void AssetStore::CompleteAll() { impl->Pump(true); }

// Makes a key fit for one line of a log: control bytes become escapes, so a key of a, newline, b
// shows as a\x0ab, and input past 120 bytes is cut and marked with dots. Escapes can make the
// result longer than 120.
std::string AssetStore::DisplayKey(const std::string& key) {
    constexpr std::size_t MAX_SHOWN = 120;
    std::string out;
    for (std::size_t i = 0; i < key.size() && i < MAX_SHOWN; ++i) {
        // As a signed char, bytes of 0x80 and above would be negative and be escaped as control
        // characters; unsigned, they pass through unchanged.
        auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    if (key.size() > MAX_SHOWN) out += "...";
    return out;
}

}  // namespace engine

namespace {
// Empties the shared store when statics are reset, so no asset carries over. The store object
// itself stays, which keeps references from Shared valid.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "AssetStore",
                                                      [] { engine::AssetStore::Shared().Clear(); });
}  // namespace
