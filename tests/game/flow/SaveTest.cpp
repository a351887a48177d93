/*
 * Checks how the progress and settings records travel between memory and their JSON files,
 * including old, damaged and unreadable files and failed writes. Most tests write a file by hand,
 * call Load on the live record in Save, then compare the record, the file, its .bak copy and the
 * captured log. The records are process-wide, so a test that wants to prove a value came from disk
 * first assigns a fresh record. Files are often compared byte for byte, which makes member order
 * and number format part of what is tested.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Preferences.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"
#include "game/sdk/Tribbon.h"

namespace {

using engine::Log;
using engine::test::CapturedLog;

// The exact text of a fresh progress record, with members in writing order and no spaces. A new
// member of GameSaveData has to be added here, in the round-trip text and in the member count of
// 10 checked below.
constexpr const char* DEFAULT_PROGRESS =
    R"({"saveVersion":"1.0.1","showedRateUs":false,"currentLevel":0,"gemCount":0,"keyCount":0,)"
    R"("previousFinisherSequence":"","jackpotFinishBlocks":[],"selectedPlayerSkin":-1,"selectedPoleSkin":-1,)"
    R"("onboardingDone":[]})";
// The exact text of a fresh settings record. Whole volumes are written as 1.0, and vibrations
// start switched off.
constexpr const char* DEFAULT_SETTINGS =
    R"({"soundEnabled":true,"musicEnabled":true,"vibrationsEnabled":false,"nextDisablePremiumTime":0,)"
    R"("musicVolume":1.0,"soundVolume":1.0,"language":""})";
// Files as the game wrote them before skins could be picked and volumes set.
constexpr const char* PROGRESS_BEFORE_SKINS =
    R"({"saveVersion":"1.0.1","showedRateUs":true,"currentLevel":7,"gemCount":420,"keyCount":2,)"
    R"("previousFinisherSequence":"ABAB","jackpotFinishBlocks":[{"jackpotIndex":0,"jackpotPartStates":[true,false]}]})";
// Holds four of the seven settings members; the volumes and the language must come from the
// defaults when it is loaded.
constexpr const char* SETTINGS_BEFORE_VOLUMES =
    R"({"soundEnabled":false,"musicEnabled":true,"vibrationsEnabled":true,"nextDisablePremiumTime":5})";

// A missing file yields a marker that matches no record, so a comparison fails with a readable
// message and no empty optional is dereferenced.
std::string ReadFile(const std::filesystem::path& path) {
    auto text = engine::FileIo::ReadText(path);
    return text ? *text : std::string("<missing>");
}

// Replaces the whole file. Binary mode keeps the bytes as given, and the temporary stream closes
// at the end of the statement, so the text is on disk before the caller goes on to Load.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each case starts from fresh live records in an empty data folder.
class SaveFilesTest : public engine::test::EngineFixture {
protected:
    std::filesystem::path File(const char* name) const { return DataPath() / name; }
    std::filesystem::path Progress() const { return File("SaveData.json"); }
    std::filesystem::path Settings() const { return File("Settings.json"); }
};

// The two records differ when their file is missing: progress writes its defaults immediately,
// settings write nothing. A first launch is normal, so it must produce neither a backup nor a
// warning.
TEST_F(SaveFilesTest, FirstLaunchWritesDefaultProgressButNoSettings) {
    CapturedLog log;
    Save::gameData.Load();
    Save::settingsData.Load();

    EXPECT_EQ(ReadFile(Progress()), DEFAULT_PROGRESS);
    EXPECT_FALSE(std::filesystem::exists(Settings()));
    EXPECT_FALSE(std::filesystem::exists(File("SaveData.json.bak")));
    EXPECT_EQ(Save::gameData.saveVersion, "1.0.1");
    EXPECT_EQ(Save::gameData.SavePath(), Progress().string());
    EXPECT_EQ(log.Count(Log::Level::Error) + log.Count(Log::Level::Warning), 0u) << log.Dump();
}

// Missing members take their defaults and the file is written back under the current version. An
// old, empty or absent version is not an error, so nothing may be logged as one.
TEST_F(SaveFilesTest, OlderOrUnversionedFilesLoadAsTheyAreAndAreRewritten) {
    struct Case {
        const char* file;
        int level, gems, keys;
        const char* finisher;
        std::size_t jackpots;
    };
    const std::vector<Case> cases = {
        {R"({"saveVersion":"1.0.0","showedRateUs":true,"currentLevel":7,"gemCount":1234,"keyCount":2,)"
         R"("previousFinisherSequence":"20;J0;E","jackpotFinishBlocks":[{"jackpotIndex":0,)"
         R"("jackpotPartStates":[true,false,true]}]})",
         7, 1234, 2, "20;J0;E", 1},
        {"{}", 0, 0, 0, "", 0},
        {R"({"currentLevel":3,"gemCount":50})", 3, 50, 0, "", 0},
        {R"({"saveVersion":"","currentLevel":2,"unknownMember":true})", 2, 0, 0, "", 0},
        {R"({"saveVersion":"0.9","keyCount":1})", 0, 0, 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starts each case from defaults, so that the 1234 gems of the first case cannot be
        // mistaken for a value read from the "{}" that follows.
        Save::gameData = GameSaveData();
        WriteFile(Progress(), c.file);
        CapturedLog log;

        Save::gameData.Load();

        const GameSaveData& d = Save::gameData;
        EXPECT_EQ(d.currentLevel, c.level);
        EXPECT_EQ(d.gemCount, c.gems);
        EXPECT_EQ(d.keyCount, c.keys);
        EXPECT_EQ(d.previousFinisherSequence, c.finisher);
        ASSERT_EQ(d.jackpotFinishBlocks.size(), c.jackpots);
        EXPECT_EQ(log.Count(Log::Level::Error), 0u) << log.Dump();

        // Reads the file back to show that Load itself rewrote it; the test makes no call to Save.
        engine::Json written = engine::Json::parse(ReadFile(Progress()));
        EXPECT_EQ(written["saveVersion"], "1.0.1");
        EXPECT_EQ(written["currentLevel"], c.level);
        EXPECT_EQ(written["gemCount"], c.gems);
        EXPECT_EQ(written.size(), 10u);  // exactly the record's members; unknown ones are dropped
    }
    EXPECT_EQ(Save::gameData.jackpotFinishBlocks.size(), 0u);
}

// Both blocks carry jackpotIndex 0 on purpose: duplicates must be kept as separate entries, in
// order and with their own lengths, not merged by index.
TEST_F(SaveFilesTest, JackpotStatesRoundTripInMemberOrder) {
    Save::gameData.jackpotFinishBlocks = {{0, {true, false}}, {0, {false, false, true}}};
    Save::gameData.currentLevel = 12;
    Save::gameData.Save();
    EXPECT_EQ(ReadFile(Progress()),
              R"({"saveVersion":"1.0.1","showedRateUs":false,"currentLevel":12,"gemCount":0,"keyCount":0,)"
              R"("previousFinisherSequence":"","jackpotFinishBlocks":[{"jackpotIndex":0,"jackpotPartStates":)"
              R"([true,false]},{"jackpotIndex":0,"jackpotPartStates":[false,false,true]}],)"
              R"("selectedPlayerSkin":-1,"selectedPoleSkin":-1,"onboardingDone":[]})");

    // Wipes the record in memory, so the values checked next can only have come from the file.
    Save::gameData = GameSaveData();
    Save::gameData.Load();
    ASSERT_EQ(Save::gameData.jackpotFinishBlocks.size(), 2u);
    EXPECT_EQ(Save::gameData.jackpotFinishBlocks[1].jackpotPartStates, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Save::gameData.currentLevel, 12);
}

TEST_F(SaveFilesTest, BrokenProgressIsReportedKeptAsBackupAndReset) {
    struct Case {
        const char* file;
        const char* reason;  // expected in the error line
    };
    // Two kinds of damage: text that the JSON parser rejects, reported as parse_error, and input
    // that holds no object (null, an array, nothing, blanks), reported as unable to read. Both end
    // in the same reset.
    const std::vector<Case> cases = {
        {R"({"currentLevel":5,"gemCount":)", "parse_error"},
        {"not json at all", "parse_error"},
        {"null", "Unable to read gameSaveData json"},
        {"[1,2,3]", "Unable to read gameSaveData json"},
        {"", "Unable to read gameSaveData json"},
        {"  \n", "Unable to read gameSaveData json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Save::gameData = GameSaveData();
        Save::gameData.currentLevel = 42;  // values in memory are replaced by the reset
        // Removes the previous case's backup, so the one compared at the end belongs to this case.
        std::filesystem::remove(File("SaveData.json.bak"));
        WriteFile(Progress(), c.file);
        CapturedLog log;

        Save::gameData.Load();

        EXPECT_TRUE(log.Has(Log::Level::Error, "The save file in " + Progress().string() + " was invalid! Exception: "))
            << log.Dump();
        EXPECT_TRUE(log.Has(Log::Level::Error, c.reason)) << log.Dump();
        EXPECT_EQ(Save::gameData.currentLevel, 0);
        EXPECT_EQ(ReadFile(Progress()), DEFAULT_PROGRESS);
        // The backup must hold the broken text unchanged, since the reset has just replaced the
        // progress file with defaults.
        EXPECT_EQ(ReadFile(File("SaveData.json.bak")), c.file);
    }
}

// In contrast to a broken file, a bad member costs only itself: the rest of the record loads, a
// warning names the member, and the untouched original goes to the backup.
TEST_F(SaveFilesTest, UnusableMembersAreResetAloneAndTheOriginalIsKeptFirst) {
    struct Case {
        const char* file;
        int level, gems, keys;
        const char* logged;  // warning naming the member
    };
    // Wrong types and numbers too large to hold fall back to the default, while whole numbers
    // outside the range go to the nearest limit: 2147483647 becomes MAX_LEVEL_INDEX, and -4
    // becomes 0. In the first row the text "abc" gives level 0, but the 7 gems and 1 key survive.
    const std::vector<Case> cases = {
        {R"({"saveVersion":"1.0.1","currentLevel":"abc","gemCount":7,"keyCount":1})", 0, 7, 1,
         "currentLevel: expected a number"},
        {R"({"saveVersion":"1.0.1","currentLevel":1e300,"gemCount":7})", 0, 7, 0, "currentLevel: number out of range"},
        {R"({"saveVersion":"1.0.1","currentLevel":2147483647,"gemCount":7})", GameSaveData::MAX_LEVEL_INDEX, 7, 0,
         "currentLevel: 2147483647 is outside"},
        {R"({"saveVersion":"1.0.1","currentLevel":-4,"gemCount":7})", 0, 7, 0, "currentLevel: -4 is outside"},
        {R"({"saveVersion":"1.0.1","currentLevel":12,"gemCount":-1,"keyCount":-3})", 12, 0, 0,
         "keyCount: -3 is outside"},
        {R"({"saveVersion":"1.0.1","currentLevel":12,"jackpotFinishBlocks":{"a":1}})", 12, 0, 0,
         "jackpotFinishBlocks: expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(File("SaveData.json.bak"));
        WriteFile(Progress(), c.file);
        CapturedLog log;

        // The record is not cleared between these cases. The first leaves keyCount at 1 and the
        // second file has no keyCount, yet 0 is expected, so Load must begin from defaults and not
        // from the values in memory.
        Save::gameData.Load();

        EXPECT_TRUE(log.Has(Log::Level::Warning, c.logged)) << log.Dump();
        EXPECT_TRUE(log.Has(Log::Level::Warning, "unusable value")) << log.Dump();
        EXPECT_EQ(Save::gameData.currentLevel, c.level);
        EXPECT_EQ(Save::gameData.gemCount, c.gems);
        EXPECT_EQ(Save::gameData.keyCount, c.keys);
        // Compared before the next Save, which replaces the progress file; from then on the backup
        // is the sole copy of the original text.
        EXPECT_EQ(ReadFile(File("SaveData.json.bak")), c.file);
        // The next write keeps what was usable.
        Save::gameData.Save();
        EXPECT_EQ(engine::Json::parse(ReadFile(Progress()))["gemCount"], c.gems);
    }
}

TEST_F(SaveFilesTest, ProgressFilesThatCannotBeReadAreMovedAsideNotOverwritten) {
    // A FIFO would block the read for ever; a huge file is no save this game wrote.
    ASSERT_EQ(::mkfifo(Progress().c_str(), 0600), 0);
    CapturedLog log;
    Save::gameData.Load();
    EXPECT_TRUE(log.Has(Log::Level::Error, "is not a regular file")) << log.Dump();
    // The backup is itself a FIFO, which shows that the entry was renamed as it stood; copying its
    // contents would have meant opening it.
    EXPECT_TRUE(std::filesystem::is_fifo(File("SaveData.json.bak")));
    EXPECT_EQ(ReadFile(Progress()), DEFAULT_PROGRESS);

    // Clears the way for the second half, whose backup has to be the huge file.
    std::filesystem::remove(File("SaveData.json.bak"));
    // The padding alone is as long as the limit, so the JSON around it pushes the file just over.
    // The text is otherwise valid, which leaves its size as the one reason to refuse it.
    const std::string huge =
        R"({"currentLevel":3,"pad":")" + std::string(engine::FileIo::RECORD_MAX_BYTES, 'x') + R"("})";
    WriteFile(Progress(), huge);
    Save::gameData.Load();
    EXPECT_TRUE(log.Has(Log::Level::Error, "is larger than the")) << log.Dump();
    EXPECT_EQ(ReadFile(File("SaveData.json.bak")).size(), huge.size());
    EXPECT_EQ(ReadFile(Progress()), DEFAULT_PROGRESS);
}

// The limits hold at both ends: advancing from the highest index stays there, and reducing from -3
// gives 0, not -4.
TEST_F(SaveFilesTest, LevelAndCountsStayInRangeWhenTheyMove) {
    Save::gameData.currentLevel = GameSaveData::MAX_LEVEL_INDEX;
    Save::gameData.AdvanceLevel();
    EXPECT_EQ(Save::gameData.currentLevel, GameSaveData::MAX_LEVEL_INDEX);
    Save::gameData.currentLevel = -3;  // set in memory by a caller, not loadable
    Save::gameData.ReduceLevel();
    EXPECT_EQ(Save::gameData.currentLevel, 0);
    // Each row is count, amount and result. MAX_COUNT - 1 plus 5 stops at MAX_COUNT, and 2 - 5
    // stops at 0. The third row adds two of the largest int values, a sum that does not fit an
    // int, so it must not be formed in one.
    const std::vector<std::tuple<int, int, int>> sums = {{5, 3, 8},
                                                         {GameSaveData::MAX_COUNT - 1, 5, GameSaveData::MAX_COUNT},
                                                         {2147483647, 2147483647, GameSaveData::MAX_COUNT},
                                                         {2, -5, 0}};
    for (const auto& [count, amount, want] : sums) EXPECT_EQ(GameSaveData::AddToCount(count, amount), want);
}

// A version that cannot be read says nothing against the other members. The problem is logged and
// the original backed up, but the progress is kept and written out under the current version.
TEST_F(SaveFilesTest, UnparsableVersionKeepsProgressAndTheOriginalFile) {
    // A letter as a part, an empty part, a prefix, and a part too large for a 32-bit integer.
    for (const char* version : {"1.x.0", "1..0", "v2", "1.0.99999999999"}) {
        SCOPED_TRACE(version);
        Save::gameData = GameSaveData();
        const std::string original =
            std::string(R"({"saveVersion":")") + version + R"(","currentLevel":9,"gemCount":300,"keyCount":1})";
        WriteFile(Progress(), original);
        CapturedLog log;

        Save::gameData.Load();

        EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid Save Version, cannot parse")) << log.Dump();
        // This wording belongs to the path that resets the record, so its absence shows that a bad
        // version did not take that path.
        EXPECT_FALSE(log.Has(Log::Level::Error, "was invalid")) << log.Dump();
        EXPECT_EQ(Save::gameData.currentLevel, 9);
        EXPECT_EQ(Save::gameData.gemCount, 300);
        // The backup is not removed between cases and each original differs in its version, so a
        // match also shows that a newer backup replaces an older one.
        EXPECT_EQ(ReadFile(File("SaveData.json.bak")), original);
        engine::Json written = engine::Json::parse(ReadFile(Progress()));
        EXPECT_EQ(written["saveVersion"], "1.0.1");
        EXPECT_EQ(written["currentLevel"], 9);
        EXPECT_EQ(written["gemCount"], 300);
    }
}

// The skin choice and the volumes are new members: older files keep every value and pick the defaults (the remote
// configuration's skins, full volume) for the rest, and are not rewritten.
TEST_F(SaveFilesTest, FilesFromBeforeSkinsAndVolumesLoadUnchanged) {
    WriteFile(Progress(), PROGRESS_BEFORE_SKINS);
    WriteFile(Settings(), SETTINGS_BEFORE_VOLUMES);
    CapturedLog log;
    Save::gameData.Load();
    Save::settingsData.Load();
    const GameSaveData& g = Save::gameData;
    EXPECT_TRUE(g.showedRateUs);
    EXPECT_EQ(g.currentLevel, 7);
    EXPECT_EQ(g.gemCount, 420);
    EXPECT_EQ(g.keyCount, 2);
    EXPECT_EQ(g.previousFinisherSequence, "ABAB");
    ASSERT_EQ(g.jackpotFinishBlocks.size(), 1u);
    EXPECT_EQ(g.jackpotFinishBlocks[0].jackpotPartStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(g.selectedPlayerSkin, -1);
    EXPECT_EQ(g.selectedPoleSkin, -1);
    const SettingsSaveData& st = Save::settingsData;
    EXPECT_FALSE(st.soundEnabled);
    EXPECT_TRUE(st.vibrationsEnabled);
    EXPECT_EQ(st.nextDisablePremiumTime, 5);
    EXPECT_EQ(st.musicVolume, 1.0f);
    EXPECT_EQ(st.soundVolume, 1.0f);
    // Members are missing from both files, but the progress version is current, so loading must
    // leave the bytes as they are. The new members reach the disk with the next Save.
    EXPECT_EQ(ReadFile(Progress()), PROGRESS_BEFORE_SKINS);
    EXPECT_EQ(ReadFile(Settings()), SETTINGS_BEFORE_VOLUMES);
    EXPECT_EQ(log.Count(Log::Level::Error) + log.Count(Log::Level::Warning), 0u) << log.Dump();

    Save::gameData.selectedPlayerSkin = 3;
    // 0.25 has an exact binary form, so it comes back from the text unchanged and can be compared
    // for equality.
    Save::settingsData.musicVolume = 0.25f;
    Save::gameData.Save();
    Save::settingsData.Save();
    Save::gameData = GameSaveData();
    Save::settingsData = SettingsSaveData();
    Save::gameData.Load();
    Save::settingsData.Load();
    EXPECT_EQ(Save::gameData.selectedPlayerSkin, 3);
    EXPECT_EQ(Save::gameData.gemCount, 420);
    EXPECT_EQ(Save::settingsData.musicVolume, 0.25f);
}

// The file lacks several members, so a rewrite would lengthen it and show up in the byte
// comparison.
TEST_F(SaveFilesTest, CurrentVersionIsNotRewrittenOnLoad) {
    const std::string file =
        R"({"saveVersion":"1.0.1","currentLevel":4,"gemCount":10,"keyCount":0,"previousFinisherSequence":"x"})";
    WriteFile(Progress(), file);
    Save::gameData.Load();
    EXPECT_EQ(Save::gameData.currentLevel, 4);
    EXPECT_EQ(ReadFile(Progress()), file);  // untouched: nothing to convert
}

// A save goes to a temporary file first and replaces the real one only when complete, so a failure
// costs the new values on disk but not the old ones.
TEST_F(SaveFilesTest, FailedWriteLeavesThePreviousFileWhole) {
    Save::gameData.currentLevel = 3;
    Save::gameData.Save();
    const std::string before = ReadFile(Progress());

    // A folder where the temporary file must go makes the write fail part-way.
    std::filesystem::create_directory(engine::FileIo::TempPathFor(Progress()));
    // Moves the level from 3 to 4, so that the old file, the record in memory and the later retry
    // can be told apart.
    Save::gameData.currentLevel = 4;
    {
        CapturedLog log;
        Save::gameData.Save();
        EXPECT_TRUE(log.Has(Log::Level::Error, "Couldn't save file to " + Progress().string() + "! Exception: "))
            << log.Dump();
    }
    EXPECT_EQ(ReadFile(Progress()), before);
    EXPECT_EQ(Save::gameData.currentLevel, 4);  // the record in memory is unchanged

    // With the obstacle gone, the same record saves normally; an earlier failure must not block
    // later writes.
    std::filesystem::remove(engine::FileIo::TempPathFor(Progress()));
    Save::gameData.Save();
    EXPECT_NE(ReadFile(Progress()).find(R"("currentLevel":4)"), std::string::npos);
}

// The half-written temporary file must not be read in place of the real one, and it must not
// hinder the next save. AdvanceLevel then writes level 7 by itself, with no separate call to Save.
TEST_F(SaveFilesTest, LeftoverFromAnInterruptedWriteIsIgnored) {
    Save::gameData.currentLevel = 6;
    Save::gameData.Save();
    WriteFile(engine::FileIo::TempPathFor(Progress()), R"({"saveVersion":"1.0.1","currentLe)");

    Save::gameData = GameSaveData();
    CapturedLog log;
    Save::gameData.Load();
    EXPECT_EQ(Save::gameData.currentLevel, 6);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u) << log.Dump();

    Save::gameData.AdvanceLevel();
    EXPECT_NE(ReadFile(Progress()).find(R"("currentLevel":7)"), std::string::npos);
}

// The remembered sequence is that of the index just below the new level. Advancing from 4 to 5
// stores F4; reducing from 5 to 4 stores F3, as if level 3 had just been played. At level 0 there
// is nothing below, so the text is empty.
TEST_F(SaveFilesTest, LevelStepsRememberTheFinisherSequenceOfTheLevelLeft) {
    std::vector<int> asked;
    // Stands in for the level catalogue and notes each index it is asked for. It captures a local
    // by reference, so it may be called only while this test runs.
    GameSaveData::finisherSequenceOf = [&asked](int levelIndex) {
        asked.push_back(levelIndex);
        return "F" + std::to_string(levelIndex);
    };
    struct Case {
        bool advance;
        int from, to;
        const char* previous;
    };
    const std::vector<Case> cases = {
        {false, 0, 0, ""},   {false, 1, 0, ""},  {false, 2, 1, "F0"},
        {false, 5, 4, "F3"}, {true, 0, 1, "F0"}, {true, 4, 5, "F4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.advance ? "advance from " : "reduce from ") + std::to_string(c.from));
        Save::gameData.currentLevel = c.from;
        // A leftover value shows that a step to level 0 clears the sequence and does not merely
        // leave it alone.
        Save::gameData.previousFinisherSequence = "stale";
        if (c.advance)
            Save::gameData.AdvanceLevel();
        else
            Save::gameData.ReduceLevel();
        EXPECT_EQ(Save::gameData.currentLevel, c.to);
        EXPECT_EQ(Save::gameData.previousFinisherSequence, c.previous);
        engine::Json written = engine::Json::parse(ReadFile(Progress()));
        EXPECT_EQ(written["currentLevel"], c.to);
        EXPECT_EQ(written["previousFinisherSequence"], c.previous);
    }
    // Reducing below level 2 needs no catalogue answer.
    EXPECT_EQ(asked, (std::vector<int>{0, 3, 0, 4}));
}

// Three conditions meet here: level 0 is too early, one showing rules out another, and the remote
// threshold is read at each call. Raising it to 31 turns the answer for level 30 from yes to no.
TEST_F(SaveFilesTest, RateUsFollowsTheRemoteThreshold) {
    GameSaveData& d = Save::gameData;
    d.currentLevel = 0;
    EXPECT_FALSE(d.CanShowRateUs());
    d.currentLevel = 1;
    EXPECT_TRUE(d.CanShowRateUs());
    d.currentLevel = 30;
    EXPECT_TRUE(d.CanShowRateUs());
    d.showedRateUs = true;
    EXPECT_FALSE(d.CanShowRateUs());
    d.showedRateUs = false;
    Tribbon::remoteConfig.rateUsAfterLevel = 31;
    EXPECT_FALSE(d.CanShowRateUs());
}

TEST_F(SaveFilesTest, SettingsLoadAppliesTheLoadedSwitches) {
    WriteFile(Settings(),
              R"({"soundEnabled":false,"musicEnabled":true,"vibrationsEnabled":true,"nextDisablePremiumTime":77})");
    // A mixer with one volume parameter each for music, gameplay and UI. The sound switch governs
    // the last two together, so turning it off takes both to -80 while the music stays at 0.
    auto mixer = engine::AudioMixer::FromJson(engine::Json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "Music"}, {"name": "Gameplay"}, {"name": "UI"}],
        "parameters": [{"name": "MusicVol", "group": "Music"}, {"name": "GameplayVol", "group": "Gameplay"},
                       {"name": "UIVol", "group": "UI"}]})"));
    auto* sound = engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    sound->masterMix = mixer.get();
    // Set against what the file asks for, so that finding it on afterwards is the work of Load.
    Vibration::enabled = false;

    Save::settingsData.Load();

    const auto value = [&](const char* name) {
        // Starts at a value that none of the checks expect, so a parameter that could not be read
        // is not taken for a correct one.
        float v = 1.0f;
        EXPECT_TRUE(mixer->GetFloat(name, v)) << name;
        return v;
    };
    EXPECT_EQ(value("GameplayVol"), -80.0f);
    EXPECT_EQ(value("UIVol"), -80.0f);
    EXPECT_EQ(value("MusicVol"), 0.0f);
    EXPECT_TRUE(Vibration::enabled);
    EXPECT_EQ(Save::settingsData.nextDisablePremiumTime, 77);

    // Without a settings file (and without a sound manager) the switches of the record in memory are applied.
    engine::Destroy(&sound->GetGameObject());
    // Gives the deferred destruction a frame to take effect, so the next Load runs without a sound
    // manager.
    RunFrames(1);
    std::filesystem::remove(Settings());
    Save::settingsData = SettingsSaveData();
    Save::settingsData.Load();
    EXPECT_FALSE(Vibration::enabled);
    EXPECT_FALSE(std::filesystem::exists(Settings()));
    // Puts the process-wide switch back to its start value.
    Vibration::enabled = true;
}

// Reset covers more than the record: it also removes the stored consent answer, so the player
// counts as not yet asked.
TEST_F(SaveFilesTest, SettingsChangesAndResetWriteTheFile) {
    Save::settingsData.musicEnabled = false;
    Save::settingsData.Save();
    EXPECT_EQ(ReadFile(Settings()),
              R"({"soundEnabled":true,"musicEnabled":false,"vibrationsEnabled":false,"nextDisablePremiumTime":0,)"
              R"("musicVolume":1.0,"soundVolume":1.0,"language":""})");

    engine::Preferences::SetInt("GDPRConsent", 1);
    // Puts the key on disk first, so that reloading the preferences after Reset shows whether the
    // removal was written out as well.
    engine::Preferences::Save();
    Save::settingsData.Reset();
    EXPECT_FALSE(engine::Preferences::HasKey("GDPRConsent"));
    engine::Preferences::Load();  // what is on disk agrees
    EXPECT_FALSE(engine::Preferences::HasKey("GDPRConsent"));
    EXPECT_TRUE(Save::settingsData.musicEnabled);
    EXPECT_EQ(ReadFile(Settings()), DEFAULT_SETTINGS);
}

TEST_F(SaveFilesTest, BrokenSettingsAreReset) {
    for (const char* file : {"null", "{\"soundEnabled\":"}) {
        SCOPED_TRACE(file);
        WriteFile(Settings(), file);
        // Moves the switch off its default, so that finding it on again proves the reset happened.
        Save::settingsData.soundEnabled = false;
        CapturedLog log;
        Save::settingsData.Load();
        EXPECT_TRUE(log.Has(Log::Level::Error, "The save file in " + Settings().string() + " was invalid!"));
        // Compares two truth values: the "Unable to read" line must appear for null and must be
        // absent for the cut-off text, which fails earlier, in the parser.
        EXPECT_EQ(std::string(file) == "null", log.Has(Log::Level::Error, "Unable to read settingsSaveData json"));
        EXPECT_TRUE(Save::settingsData.soundEnabled);
        EXPECT_EQ(ReadFile(Settings()), DEFAULT_SETTINGS);
    }
}

// Saves other values first, so the defaults found in the file must have been written by Reset
// itself.
TEST_F(SaveFilesTest, ProgressResetWritesDefaults) {
    Save::gameData.currentLevel = 8;
    Save::gameData.gemCount = 99;
    Save::gameData.Save();
    Save::gameData.Reset();
    EXPECT_EQ(Save::gameData.currentLevel, 0);
    EXPECT_EQ(ReadFile(Progress()), DEFAULT_PROGRESS);
}

// The path is worked out from the data folder at the time of use, not fixed when the record is
// created, and saving creates the new folder if need be.
TEST_F(SaveFilesTest, RecordsFollowTheDataFolder) {
    Save::gameData.Save();
    const std::filesystem::path other = DataPath() / "other";
    engine::DataFolder::SetPath(other);
    Save::gameData.currentLevel = 2;
    Save::gameData.Save();
    EXPECT_TRUE(std::filesystem::exists(other / "SaveData.json"));
    EXPECT_EQ(Save::gameData.SavePath(), (other / "SaveData.json").string());
    // Progress() still points into the first folder, where the earlier file must not have received
    // level 2.
    EXPECT_EQ(ReadFile(Progress()).find(R"("currentLevel":2)"), std::string::npos);
}

}  // namespace
