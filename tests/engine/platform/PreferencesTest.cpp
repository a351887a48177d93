#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::CapturedLog;
using test::TempDataFolder;

TEST(PreferencesTest, ValuesSurviveSaveAndLoadWithTheirTypes) {
    TempDataFolder folder;
    Preferences::Load();
    Preferences::SetInt("GDPRConsent", 1);
    Preferences::SetInt("big", -2147483647 - 1);
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetString("name", "Zoë \"quoted\"\n");
    EXPECT_TRUE(Preferences::IsDirty());
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::IsDirty());

    Preferences::SetInt("GDPRConsent", 7);  // unsaved, must be forgotten by Load
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("GDPRConsent"), 1);
    EXPECT_EQ(Preferences::GetInt("big"), -2147483647 - 1);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
    EXPECT_EQ(Preferences::GetString("name"), "Zoë \"quoted\"\n");

    // A key read as another type gives the default, as does a missing key.
    EXPECT_EQ(Preferences::GetInt("volume", -5), -5);
    EXPECT_EQ(Preferences::GetString("GDPRConsent", "none"), "none");
    EXPECT_EQ(Preferences::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_FALSE(Preferences::HasKey("absent"));

    // Setting a key with another type replaces it.
    Preferences::SetString("volume", "loud");
    EXPECT_EQ(Preferences::GetFloat("volume", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetString("volume"), "loud");
}

TEST(PreferencesTest, DeletionsArePersistedOnSave) {
    TempDataFolder folder;
    Preferences::Load();
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    ASSERT_TRUE(Preferences::Save());

    Preferences::DeleteKey("a");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));

    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_EQ(FileIo::ReadText(folder.File("prefs.json")).value_or(""), "{}\n");
}

TEST(PreferencesTest, BrokenFileIsLoggedAndGivesAnEmptyStoreThatSavesOverIt) {
    TempDataFolder folder;
    for (const char* broken : {"{\"a\": 1,", "[1, 2]", "\xff\xfe", ""}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(FileIo::WriteAtomic(folder.File("prefs.json"), broken));
        CapturedLog log;
        Preferences::Load();
        EXPECT_TRUE(log.Has(Log::Level::Error, "prefs.json"));
        EXPECT_FALSE(Preferences::HasKey("a"));
    }
    Preferences::SetInt("a", 3);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("a"), 3);
}

TEST(PreferencesTest, UnsupportedEntriesAreSkippedAndNonFiniteFloatsRefused) {
    TempDataFolder folder;
    ASSERT_TRUE(FileIo::WriteAtomic(folder.File("prefs.json"),
                                    R"({"ok": 4, "list": [1], "flag": true, "huge": 99999999999, "s": "x"})"));
    CapturedLog log;
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("ok"), 4);
    EXPECT_EQ(Preferences::GetString("s"), "x");
    for (const char* key : {"list", "flag", "huge"}) {
        EXPECT_FALSE(Preferences::HasKey(key)) << key;
        EXPECT_TRUE(log.Has(Log::Level::Warning, key)) << key;
    }

    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("inf", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Preferences::HasKey("nan"));
    EXPECT_FALSE(Preferences::HasKey("inf"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "non-finite"));
}

TEST(PreferencesTest, EachDataFolderHasItsOwnStore) {
    {
        TempDataFolder first;
        Preferences::SetInt("ShotsTaken", 3);
        ASSERT_TRUE(Preferences::Save());
        auto doc = nlohmann::json::parse(FileIo::ReadText(first.File("prefs.json")).value_or("null"));
        EXPECT_EQ(doc, nlohmann::json({{"ShotsTaken", 3}}));
    }
    TempDataFolder second;
    EXPECT_FALSE(Preferences::HasKey("ShotsTaken"));  // reloaded from the new folder without an explicit Load
    EXPECT_TRUE(Preferences::Save());                 // nothing changed: nothing written
    EXPECT_FALSE(FileIo::Exists(second.File("prefs.json")));
}

}  // namespace
}  // namespace engine
