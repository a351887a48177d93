/*
 * Checks how DeviceInfo turns a machine-id file into a stable identifier of 32 hex digits, what it
 * falls back to when that file is absent, and how it reads language and country from the locale
 * variables. The identifier tests steer it through SetMachineIdPath, which also drops the cached
 * identifier, so the next query derives it afresh. That path belongs to the whole process, so the
 * fixture resets it after a test.
 */
#include <gtest/gtest.h>

#include <regex>

#include "BuildInfo.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDataFolder;

class DeviceInfoTest : public ::testing::Test {
protected:
    // Goes back to the system's own machine id and forgets the cached identifier, so a path into
    // this test's folder cannot reach the next test.
    void TearDown() override { DeviceInfo::SetMachineIdPath({}); }
};

TEST_F(DeviceInfoTest, IdentifierIsAnAppSpecificHashOfTheMachineId) {
    TempDataFolder folder;
    const auto idFile = folder.File("machine-id");
    // Expected values: first 16 bytes of SHA-256("skystilt-device-id:" + id), the second one spans the
    // padding boundary, the third needs two blocks.
    const std::pair<std::string, std::string> cases[] = {
        {"0123456789abcdef0123456789abcdef\n", "bee74a3e8e602614513035aea8f9e86f"},
        {std::string(37, 'n'), "478c0545d212714445068330b8e6270f"},
        {std::string(100, 'm'), "2f4fd5dc8c6932168fd2c0335772a4f1"},
    };
    // The prefix is 19 bytes long. The 37-character id makes 56 hashed bytes, one too many for the
    // 9 bytes of padding to fit into a 64-byte block; the 100-character id makes 119, which with
    // padding fill two blocks exactly.
    for (const auto& [machineId, expected] : cases) {
        ASSERT_TRUE(FileIo::WriteAtomic(idFile, machineId));
        // Needed after each rewrite even though the path stays the same: the cached identifier of
        // the previous case would be returned otherwise.
        DeviceInfo::SetMachineIdPath(idFile);
        EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), expected);
        EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), expected);
    }
}

TEST_F(DeviceInfoTest, SystemIdentifierIsStableAndHidesTheMachineId) {
    std::string first = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    DeviceInfo::SetMachineIdPath({});  // forget the cache: derived again, same answer
    EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), first);
    // Gives no value on a system without this file, and the check for a leaked id is then skipped.
    auto machineId = FileIo::ReadText("/etc/machine-id");
    if (machineId) {
        EXPECT_EQ(machineId->find(first), std::string::npos);
    }
}

TEST_F(DeviceInfoTest, WithoutMachineIdARandomIdentifierIsKeptInTheDataFolder) {
    TempDataFolder folder;
    DeviceInfo::SetMachineIdPath(folder.File("no-such-machine-id"));
    std::string id = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(FileIo::ReadText(folder.File("device-id")), id + "\n");

    DeviceInfo::SetMachineIdPath(folder.File("no-such-machine-id"));  // as after a restart
    EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), id);

    // Text that is not a 32-digit identifier must be replaced by a new one on disk as well, not
    // handed out.
    ASSERT_TRUE(FileIo::WriteAtomic(folder.File("device-id"), "garbage"));
    DeviceInfo::SetMachineIdPath(folder.File("no-such-machine-id"));
    std::string replaced = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_NE(replaced, id);
    EXPECT_EQ(FileIo::ReadText(folder.File("device-id")), replaced + "\n");
}

TEST_F(DeviceInfoTest, SystemLanguageFromTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* name;
        int index;
        const char* code;
        const char* country;
    };
    const Case cases[] = {
        {"", "en_US.UTF-8", "English", 10, "en", "US"},
        {"", "de_DE.UTF-8@euro", "German", 15, "de", "DE"},
        {"fr_CA", "de_DE.UTF-8", "French", 14, "fr", "CA"},  // LC_ALL wins
        {"", "zh_CN.UTF-8", "ChineseSimplified", 40, "zh", "CN"},
        {"", "zh_TW.UTF-8", "ChineseTraditional", 41, "zh", "TW"},
        {"", "zh", "Chinese", 6, "zh", ""},
        {"", "pt_BR", "Portuguese", 28, "pt", "BR"},
        {"", "sr_RS@latin", "SerboCroatian", 31, "sr", "RS"},
        {"", "nb_NO.UTF-8", "Norwegian", 26, "nb", "NO"},
        {"", "hi_IN", "Unknown", 42, "hi", "IN"},  // not in the platform list
        {"", "C.UTF-8", "Unknown", 42, "", ""},
        {"", "POSIX", "Unknown", 42, "", ""},
        {"", "", "Unknown", 42, "", ""},
        {"", "1234", "Unknown", 42, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "/" + c.lang);
        ScopedEnv env;
        env.Set("LC_ALL", c.lcAll);
        // LC_MESSAGES ranks above LANG, so a value from the shell that runs the tests would
        // override the case.
        env.Unset("LC_MESSAGES");
        env.Set("LANG", c.lang);
        EXPECT_EQ(DeviceInfo::SystemLanguage(), c.name);
        EXPECT_EQ(DeviceInfo::SystemLanguageIndex(), c.index);
        EXPECT_EQ(DeviceInfo::SystemLanguageCode(), c.code);
        EXPECT_EQ(DeviceInfo::SystemCountryCode(), c.country);
    }
}

TEST_F(DeviceInfoTest, AppAndSystemDescriptions) {
    EXPECT_EQ(DeviceInfo::AppVersion(), build::APP_VERSION);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux ", 0), 0u);
    EXPECT_EQ(DeviceInfo::DeviceModel().rfind("Desktop", 0), 0u);
}

}  // namespace
}  // namespace engine
