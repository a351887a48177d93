/*
 * Registers the members of the remote configuration and of its nested catalogue records with the
 * reflector under fixed names. The lists are not fields of the top-level record themselves: each
 * sits in a small wrapper record with one member, and the top-level record holds the wrappers. A
 * new setting needs both a member in the header and a line here.
 */
#include "game/sdk/RemoteGameConfig.h"

void RemoteGameConfig::ManualLevel::Reflect(engine::Reflector<ManualLevel>& r) {
    r.Field("i", &ManualLevel::i);
    r.Field("p", &ManualLevel::p);
}

// The wrapper gives the list a name of its own, so the path to an element runs from
// manualLevelsJson to manualLevels and then into the list.
void RemoteGameConfig::ManualLevels::Reflect(engine::Reflector<ManualLevels>& r) {
    r.Field("manualLevels", &ManualLevels::manualLevels);
}

// Here n is an integer that starts at 0, while i is text, as it is in ManualLevel.
void RemoteGameConfig::ManualLevelProgressionData::Reflect(engine::Reflector<ManualLevelProgressionData>& r) {
    r.Field("n", &ManualLevelProgressionData::n);
    r.Field("i", &ManualLevelProgressionData::i);
}

void RemoteGameConfig::ManualLevelProgression::Reflect(engine::Reflector<ManualLevelProgression>& r) {
    r.Field("manualLevelProgression", &ManualLevelProgression::manualLevelProgression);
}

void RemoteGameConfig::RandomizedLevel::Reflect(engine::Reflector<RandomizedLevel>& r) {
    r.Field("u", &RandomizedLevel::u);
    r.Field("s", &RandomizedLevel::s);
    r.Field("m", &RandomizedLevel::m);
    r.Field("e", &RandomizedLevel::e);
}

void RemoteGameConfig::RandomizedLevels::Reflect(engine::Reflector<RandomizedLevels>& r) {
    r.Field("randomizedLevels", &RandomizedLevels::randomizedLevels);
}

// The spelling "Rythm" is the same in the types, members and field names; correcting a field
// string alone would change the name the data has to use.
void RemoteGameConfig::RandomizedLevelRythm::Reflect(engine::Reflector<RandomizedLevelRythm>& r) {
    r.Field("l", &RandomizedLevelRythm::l);
    r.Field("r", &RandomizedLevelRythm::r);
}

void RemoteGameConfig::RandomizedLevelRythms::Reflect(engine::Reflector<RandomizedLevelRythms>& r) {
    r.Field("randomizedLevelRythms", &RandomizedLevelRythms::randomizedLevelRythms);
}

void RemoteGameConfig::FinisherSequence::Reflect(engine::Reflector<FinisherSequence>& r) {
    r.Field("l", &FinisherSequence::l);
    r.Field("f", &FinisherSequence::f);
}

void RemoteGameConfig::FinisherSequences::Reflect(engine::Reflector<FinisherSequences>& r) {
    r.Field("finisherSequences", &FinisherSequences::finisherSequences);
}

// Fields ending in "Json" are nested records, not strings of JSON text, whereas
// randomizedLevelSequences is one plain string.
void RemoteGameConfig::Reflect(engine::Reflector<RemoteGameConfig>& r) {
    r.Field("AAAremoteConfigVersion", &RemoteGameConfig::AAAremoteConfigVersion);
    r.Field("rateUsAfterLevel", &RemoteGameConfig::rateUsAfterLevel);
    // Declared as int rather than bool, like deathOnObstacleCollision and enableFlyUp, so it can
    // hold values other than 0 and 1.
    r.Field("enableDebugMenu", &RemoteGameConfig::enableDebugMenu);
    r.Field("defaultPlayerSkin", &RemoteGameConfig::defaultPlayerSkin);
    r.Field("defaultPoleSkin", &RemoteGameConfig::defaultPoleSkin);
    r.Field("deathOnObstacleCollision", &RemoteGameConfig::deathOnObstacleCollision);
    r.Field("manualLevelsJson", &RemoteGameConfig::manualLevelsJson);
    // The outer name has "Levels" in the plural, while the list inside the wrapper is
    // manualLevelProgression; the two strings are easy to mix up.
    r.Field("manualLevelsProgressionJson", &RemoteGameConfig::manualLevelsProgressionJson);
    r.Field("polePieceCounterType", &RemoteGameConfig::polePieceCounterType);
    r.Field("randomizedLevelsJson", &RemoteGameConfig::randomizedLevelsJson);
    r.Field("randomizedLevelRythmsJson", &RemoteGameConfig::randomizedLevelRythmsJson);
    r.Field("randomizedLevelSequences", &RemoteGameConfig::randomizedLevelSequences);
    r.Field("randomizedLevelUniquePatterns", &RemoteGameConfig::randomizedLevelUniquePatterns);
    r.Field("finisherSequencesJson", &RemoteGameConfig::finisherSequencesJson);
    r.Field("enableFlyUp", &RemoteGameConfig::enableFlyUp);
    r.Field("cutPieceStartTimeOffset", &RemoteGameConfig::cutPieceStartTimeOffset);
    r.Field("cutPiecePeriodicityTime", &RemoteGameConfig::cutPiecePeriodicityTime);
    r.Field("flyUpSpeed", &RemoteGameConfig::flyUpSpeed);
    r.Field("flyUpAccelerationTime", &RemoteGameConfig::flyUpAccelerationTime);
    r.Field("flyUpDecelerationTime", &RemoteGameConfig::flyUpDecelerationTime);
}
