/*
 * Hands out pooled objects from one mixed free list and takes them back. A hand-out scans
 * availableObjects for the first entry of the wanted type, removes it and initialises it with the
 * caller's request. An immediate return switches the object off, runs its hook and appends it to
 * the same list. Delayed returns wait in pendingReturns until Update finds them due, then take
 * that same immediate path. Start makes the holders, so an object created before it runs goes
 * directly under the pool.
 */
#include "game/assets/ObjectPooling.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/assets/GameEffect.h"
#include "game/audio/AudioPooledObject.h"

namespace {

// Initial room for waiting returns, not a limit: beyond 128 entries the vector simply grows.
constexpr std::size_t EXPECTED_PENDING_RETURNS = 128;

}  // namespace

void ObjectPooling::Awake() {
    instance = this;
    pendingReturns.reserve(EXPECTED_PENDING_RETURNS);
}

void ObjectPooling::Start() {
    // Room for 30 objects of each of the three kinds, 90 in all; the two calls below fill 60 of
    // these slots.
    availableObjects.reserve(static_cast<std::size_t>(AMOUNT_OF_PRECREATED_OBJECTS) * 3);
    basicParent = MakeHolder("BasicObjects");
    audioParent = MakeHolder("AudioObjects");
    effectParent = MakeHolder("EffectObjects");
    // The holders must be made before this point: both calls read them, and a null parent would
    // place the objects directly under the pool.
    CreateAudioObjects();
    CreateGameEffectObjects();
}

void ObjectPooling::OnDestroy() {
    // Another pool's Awake may have taken over the instance since, and that one must stay
    // registered.
    if (instance.Get() == this) instance = nullptr;
}

engine::Transform* ObjectPooling::MakeHolder(const char* holderName) {
    engine::GameObject* holder = engine::GameObject::Create(holderName, &GetGameObject());
    holder->GetTransform().SetParent(&GetTransform(), false);
    return &holder->GetTransform();
}

// Adds the new object to the free list before OnCreate runs, so a caller that wants to use it must
// take it out again, as GetObject does. A null parent means the pool's own transform.
template <class T>
T* ObjectPooling::CreateObject(const char* objectName, engine::Transform* parent) {
    engine::GameObject* parentObject = parent ? &parent->GetGameObject() : &GetGameObject();
    engine::GameObject* go = engine::GameObject::Create(objectName, parentObject);
    T* object = go->AddComponent<T>();
    go->GetTransform().SetParent(parent ? parent : &GetTransform(), false);
    availableObjects.emplace_back(object);
    object->OnCreate();
    return object;
}

// The list holds all kinds, so the dynamic_cast both tests the type and yields the typed pointer.
// When no entry fits, one is created and then removed from the list like a found one.
template <class T>
T* ObjectPooling::GetObject(const char* objectName, engine::Transform* parent) {
    T* found = nullptr;
    auto it = availableObjects.begin();
    for (; it != availableObjects.end(); ++it) {
        // A destroyed free object is passed over: it is never handed out again.
        if ((found = dynamic_cast<T*>(it->Get())) != nullptr) break;
    }
    if (!found) {
        found = CreateObject<T>(objectName, parent);
        // CreateObject appended the new object, so it is the last entry. The iterator is taken
        // afresh because the append may have reallocated the list.
        it = availableObjects.end() - 1;
    }
    // Erasing in place keeps the order of the rest, so within a kind the object that has been free
    // longest is reused first.
    availableObjects.erase(it);
    return found;
}

void ObjectPooling::CreateBasicObjects() {
    for (int i = 0; i < AMOUNT_OF_PRECREATED_OBJECTS; ++i)
        CreateObject<BasicPooledObject>(BASIC_OBJECT_NAME, basicParent.Get());
}

void ObjectPooling::CreateAudioObjects() {
    for (int i = 0; i < AMOUNT_OF_PRECREATED_OBJECTS; ++i)
        CreateObject<AudioPooledObject>(AUDIO_OBJECT_NAME, audioParent.Get());
}

void ObjectPooling::CreateGameEffectObjects() {
    for (int i = 0; i < AMOUNT_OF_PRECREATED_OBJECTS; ++i)
        CreateObject<GameEffectPooledObject>(EFFECT_OBJECT_NAME, effectParent.Get());
}

BasicPooledObject* ObjectPooling::GetBasicObject(PooledObject::PooledObjectSettings* settings) {
    BasicPooledObject* object = GetObject<BasicPooledObject>(BASIC_OBJECT_NAME, basicParent.Get());
    object->Initialize(settings);
    return object;
}

AudioPooledObject* ObjectPooling::GetAudioObject(PooledObjectAudioSettings* settings) {
    AudioPooledObject* object = GetObject<AudioPooledObject>(AUDIO_OBJECT_NAME, audioParent.Get());
    // Must precede Initialize so that the object sees the pool's mixer. It overwrites any mixer
    // the caller had put in the settings; null settings are passed on as they are.
    if (settings) settings->audioSettings.audioMixer = audioMixer;
    object->Initialize(settings);
    return object;
}

GameEffectPooledObject* ObjectPooling::GetEffectObject(
    GameEffectPooledObject::PooledObjectGameEffectSettings* settings) {
    GameEffectPooledObject* object = GetObject<GameEffectPooledObject>(EFFECT_OBJECT_NAME, effectParent.Get());
    object->Initialize(settings);
    return object;
}

GameEffectPooledObject* ObjectPooling::GetEffectObject(GameEffect* original) {
    return GetEffectObject(original, engine::Vector3(), engine::Quaternion::Identity());
}

GameEffectPooledObject* ObjectPooling::GetEffectObject(GameEffect* original, const engine::Vector3& position) {
    GameEffectPooledObject* object = GetEffectObject(original, position, engine::Quaternion::Identity());
    if (effectParent) object->GetTransform().SetParent(effectParent.Get(), false);
    return object;
}

GameEffectPooledObject* ObjectPooling::GetEffectObject(GameEffect* original, const engine::Vector3& position,
                                                       const engine::Quaternion& rotation) {
    GameEffectPooledObject* object = GetObject<GameEffectPooledObject>(EFFECT_OBJECT_NAME, effectParent.Get());
    object->Initialize(original, position, rotation);
    return object;
}

// The object joins the free list only after its hook has run, so a hand-out requested inside
// OnReturn cannot pick this same object. It must not be in the list already: a second entry would
// let two callers hold it.
void ObjectPooling::ReturnObject(PooledObject* pooledObject) {
    if (!pooledObject) return;
    pooledObject->GetGameObject().SetActive(false);
    pooledObject->OnReturn();
    availableObjects.emplace_back(pooledObject);
}

void ObjectPooling::ReturnObject(PooledObject* pooledObject, float seconds, bool useTimeScale) {
    if (!pooledObject) return;
    PendingReturn pending;
    pending.object = pooledObject;
    pending.gameTime = useTimeScale;
    // The due time is absolute on the chosen clock: a request for 2 seconds made at time 10 is due
    // at 12.
    pending.resumeAt = (useTimeScale ? engine::Time::time : engine::Time::realtimeSinceStartup) + seconds;
    pending.queuedFrame = engine::Time::frameCount;
    pendingReturns.push_back(pending);
}

// The index advances only past entries that stay. A removal moves the last entry into the current
// slot, which is then examined in the same pass, so returns due together may finish in a different
// order from their requests.
void ObjectPooling::Update() {
    // Works like a timed wait in a sequence: due at the first frame after the request whose clock
    // has reached the time, then the audio tail in real time.
    const int64_t frame = engine::Time::frameCount;
    const double gameNow = engine::Time::time;
    const double realNow = engine::Time::realtimeSinceStartup;
    std::size_t i = 0;
    while (i < pendingReturns.size()) {
        PendingReturn& p = pendingReturns[i];
        PooledObject* object = p.object.Get();
        // The object was destroyed while waiting, so there is nothing to return and the entry is
        // dropped.
        if (!object) {
            pendingReturns[i] = pendingReturns.back();
            pendingReturns.pop_back();
            continue;
        }
        // The frame test makes even a zero delay wait for a later frame, and also holds back
        // entries that hooks add during this loop. Game time applies only to the first wait; the
        // tail is always measured in real time.
        const bool due = frame > p.queuedFrame && (p.gameTime && !p.tail ? gameNow : realNow) >= p.resumeAt;
        if (!due) {
            ++i;
            continue;
        }
        // An audio object's first expiry only starts its tail: at real time 50 the entry becomes
        // due again at 50.15, in a later frame at the earliest.
        if (!p.tail && dynamic_cast<AudioPooledObject*>(object)) {
            p.tail = true;
            p.resumeAt = realNow + AUDIO_RETURN_TAIL;
            p.queuedFrame = frame;
            ++i;
            continue;
        }
        // Swap-remove first: ReturnObject runs user hooks that may ask for more returns.
        pendingReturns[i] = pendingReturns.back();
        pendingReturns.pop_back();
        // Uses the pointer saved earlier, because the slot p refers to now holds another entry or
        // no longer exists.
        ReturnObject(object);
    }
}

void ObjectPooling::Reflect(engine::Reflector<ObjectPooling>& r) {
    r.Base<engine::Component>();
    r.Field("audioMixer", &ObjectPooling::audioMixer);
}

SKYSTILT_REGISTER_TYPE(ObjectPooling)
