#include <string>
#include <vector>

#include "SdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/ui/Text.h"
#include "game/sdk/Tribbon.h"
#include "game/sdk/TribbonLocalization.h"
#include "game/sdk/TribbonLocalizationText.h"

namespace {

using engine::Log;
using engine::test::ScopedEnv;

LocalizationData Entry(const std::string& code, const std::string& en, const std::string& de = "") {
    LocalizationData d;
    d.code = code;
    d.en = en;
    d.de = de;
    return d;
}

class TribbonLocalizationTest : public sdk::test::SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        env.Unset("LC_MESSAGES");
        env.Unset("LANG");
        env.Set("LC_ALL", "en_US.UTF-8");
    }
    ScopedEnv env;
};

TEST_F(TribbonLocalizationTest, PlaceholdersAndEscapesAreFilledIn) {
    TribbonLocalization::Setup({Entry("gems", "Get {1} gems\\n"), Entry("all", "{1}{2}{3}{4}{5}"),
                                Entry("twice", "{1} and {1}"), Entry("partial", "{1} of {2}"),
                                Entry("tab", "a\\tb\\\\n"), Entry("value", "<{1}>")});
    struct Case {
        std::string key;
        std::vector<std::string> values;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"gems", {"5"}, "Get 5 gems\n"},
        {"gems", {}, "Get {1} gems\n"},
        {"all", {"a", "b", "c", "d", "e"}, "abcde"},
        {"twice", {"x"}, "x and x"},
        {"partial", {"1"}, "1 of {2}"},
        {"partial", {"", "2"}, " of 2"},
        {"tab", {}, "a\tb\\\n"},
        {"value", {"line\\nbreak"}, "<line\nbreak>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::optional<std::string> v[5];
        for (std::size_t i = 0; i < c.values.size(); ++i) v[i] = c.values[i];
        EXPECT_EQ(TribbonLocalization::GetLocalizedText(c.key, v[0], v[1], v[2], v[3], v[4]), c.expected);
        EXPECT_EQ(Tribbon::GetLocalizedText(c.key, v[0], v[1], v[2], v[3], v[4]), c.expected);
    }
}

TEST_F(TribbonLocalizationTest, MissingKeysAndLanguagesFallBack) {
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("anything"), "NOT FOUND[anything]");
    TribbonLocalization::Setup({Entry("play", "Play", "Spielen"), Entry("quit", "Quit")});
    EXPECT_EQ(TribbonLocalization::currentLanguage, TribbonLanguages::English);
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("play"), "Play");
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("nope"), "NOT FOUND[nope]");

    Tribbon::OverrideLanguage(TribbonLanguages::German);
    EXPECT_EQ(TribbonLocalization::currentLanguage, TribbonLanguages::German);
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("play"), "Spielen");
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("quit"), "Quit");  // no German text
    TribbonLocalization::OverrideLanguage(TribbonLanguages::Polish);   // a language the table never holds
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("play"), "Play");
}

TEST_F(TribbonLocalizationTest, LaterEntryWithTheSameCodeWins) {
    TribbonLocalization::Setup({Entry("k", "first", "erste"), Entry("k", "second")});
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("k"), "second");
    TribbonLocalization::OverrideLanguage(TribbonLanguages::German);
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("k"), "second");  // the old German text went with it
    TribbonLocalization::Setup({Entry("k", "third")});
    TribbonLocalization::OverrideLanguage(TribbonLanguages::English);
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("k"), "third");
}

TEST_F(TribbonLocalizationTest, SetupTakesTheDeviceLanguage) {
    struct Case {
        const char* locale;
        TribbonLanguages expected;
        const char* warning;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", TribbonLanguages::German, nullptr},
        {"ja_JP.UTF-8", TribbonLanguages::Japanese, nullptr},
        {"zh_TW.UTF-8", TribbonLanguages::ChineseTraditional, nullptr},
        {"zh_CN.UTF-8", TribbonLanguages::ChineseSimplified, nullptr},
        {"pl_PL.UTF-8", TribbonLanguages::English, "Lanugage: Polish is not supported! Changing to English!"},
        {"hu_HU.UTF-8", TribbonLanguages::English, "Lanugage: Hungarian is not supported! Changing to English!"},
        {"hi_IN.UTF-8", TribbonLanguages::Hindi, nullptr},    // unknown to the platform, Hindi by the native locale
        {"sw_KE.UTF-8", TribbonLanguages::English, nullptr},  // unknown, and not Hindi
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ClearSdkLog();
        env.Set("LC_ALL", c.locale);
        TribbonLocalization::Reset();
        TribbonLocalization::Setup({Entry("hello", "Hello")});
        EXPECT_EQ(TribbonLocalization::currentLanguage, c.expected);
        std::size_t warnings = 0;
        for (const auto& line : SdkLogLines()) {
            if (line.level != Log::Level::Warning) continue;
            ++warnings;
            if (c.warning != nullptr) {
                EXPECT_EQ(line.message, c.warning);
            }
        }
        EXPECT_EQ(warnings, c.warning != nullptr ? 1u : 0u);
        EXPECT_EQ(TribbonLocalization::GetLocalizedText("hello"), "Hello");
    }
}

TEST_F(TribbonLocalizationTest, TextLabelShowsTheTransformedText) {
    TribbonLocalization::Setup({Entry("title", "Hello World, \u00dcn\u00efcode")});
    struct Case {
        TribbonLocalizationText::TextTransformation transformation;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {TribbonLocalizationText::TextTransformation::AsIs, "Hello World, \u00dcn\u00efcode"},
        {TribbonLocalizationText::TextTransformation::ToLower, "hello world, \u00dcn\u00efcode"},
        {TribbonLocalizationText::TextTransformation::ToUpper, "HELLO WORLD, \u00dcN\u00efCODE"},
    };
    for (const Case& c : cases) {
        engine::GameObject* go = engine::GameObject::Create("Label");
        auto* label = go->AddComponent<engine::Text>();
        auto* text = go->AddComponent<TribbonLocalizationText>();
        text->key = "title";
        text->textTransformation = c.transformation;
        RunFrames(1);
        EXPECT_EQ(label->GetText(), c.expected);
        EXPECT_EQ(text->textComponent.Get(), label);
    }

    // A label set by reference, on another object.
    engine::GameObject* target = engine::GameObject::Create("Target");
    auto* label = target->AddComponent<engine::Text>();
    engine::GameObject* go = engine::GameObject::Create("Text");
    auto* text = go->AddComponent<TribbonLocalizationText>();
    text->key = "missing";
    text->textComponent = label;
    RunFrames(1);
    EXPECT_EQ(label->GetText(), "NOT FOUND[missing]");
    EXPECT_FALSE(HasLog(Log::Level::Error, "No Text component attached!!"));
}

TEST_F(TribbonLocalizationTest, TextWithoutALabelIsAnError) {
    engine::GameObject* go = engine::GameObject::Create("Bare");
    go->AddComponent<TribbonLocalizationText>()->key = "title";
    RunFrames(1);
    EXPECT_TRUE(HasLog(Log::Level::Error, "No Text component attached!!"));
}

TEST_F(TribbonLocalizationTest, OfflineLaunchLeavesEveryKeyNotFound) {
    ASSERT_TRUE(StartSdk());
    EXPECT_EQ(Tribbon::GetLocalizedText("privacy_title"), "NOT FOUND[privacy_title]");
}

}  // namespace
