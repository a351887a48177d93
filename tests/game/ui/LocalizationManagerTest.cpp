/*
 * Checks how a localization table becomes the text on a label. A table is parsed into entries, a
 * language is chosen, a key is looked up with English as the fallback, and then placeholders and
 * plural blocks are filled in. The parsing, formatting and language choice are static functions
 * tested directly with case tables; the lookups go through a manager that MakeManager loads with a
 * given table. Problems in the data must end in a log line and usable text, so many tests count
 * log lines as well as compare strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowTestSupport.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/LocalizedText.h"

using Localization::LocalizationManager;
using Localization::LocalizedText;
using Localization::TextTransformation;

namespace {

// "gems" has no French text on purpose, which lets the tests reach the English fallback. Its
// plural block "[0;1=gem;gems]" reads argument 0, gives "gem" for 1 and "gems" for any other
// count.
constexpr const char* SMALL_TABLE = R"({"localizations": [
  {"id": "1", "key": "play", "translations": [
    {"language": "english", "value": "PLAY"}, {"language": "german", "value": "SPIELEN"},
    {"language": "french", "value": "JOUER"}]},
  {"id": "2", "key": "gems", "translations": [
    {"language": "english", "value": "{0} [0;1=gem;gems]"}, {"language": "german", "value": "{0} [0;1=Edelstein;Edelsteine]"}]}
]})";

class LocalizationManagerTest : public flow_test::FlowFixture {
protected:
    LocalizationManager* MakeManager(const char* table = SMALL_TABLE) {
        engine::GameObject* go = engine::GameObject::Create("Localization", nullptr, false);
        LocalizationManager* manager = go->AddComponent<LocalizationManager>();
        manager->enableLocalization = false;  // no packaged table here; the test hands it one
        go->SetActive(true);
        // Switched on again before the lookups, because a disabled manager answers with
        // "Localization disabled" instead of a text.
        manager->enableLocalization = true;
        manager->LoadTableText(table);
        return manager;
    }
    // Counts the captured lines containing the text, whatever their level, so that a test can tell
    // "logged once" from "logged each time".
    std::size_t Warnings(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& line : LogLines())
            if (line.message.find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<engine::test::CapturedLog::Line> LogLines() const { return capture.Lines(); }
    // As a fixture member it exists before the test body runs, so it also captures what is logged
    // while the table loads.
    engine::test::CapturedLog capture;
};

TEST_F(LocalizationManagerTest, PluralBlocksFollowTheirRules) {
    struct Case {
        const char* block;
        const char* count;
        const char* word;
    };
    // A block has three fields: the argument index, the comma-separated rules and the word used
    // when no rule matches. A plain rule compares the whole count, so 11 does not match "1"; a
    // star compares the last digit, so 22 matches "*2-4" and 21 matches "*1". A malformed block
    // yields an empty word, so its raw text never reaches the player.
    const Case cases[] = {
        {"[0;1=key,*2-4=keys;many]", "1", "key"},
        {"[0;1=key,*2-4=keys;many]", "3", "keys"},
        {"[0;1=key,*2-4=keys;many]", "22", "keys"},
        {"[0;1=key,*2-4=keys;many]", "11", "many"},
        {"[0;1=key,*2-4=keys;many]", "5", "many"},
        {"[0;0-1=gemme;gemmes]", "0", "gemme"},
        {"[0;0-1=gemme;gemmes]", "2", "gemmes"},
        {"[0;*1=one;other]", "21", "one"},
        {"[0;1=one;other]", "not a number", "other"},  // a count that is not a number counts as 0
        {"[0;x]", "1", ""},                            // two fields
        {"[0;1;other]", "1", ""},                      // a rule without "="
        {"[3;1=one;other]", "1", ""},                  // no such argument
        {"[0;1-2-3=one;other]", "1", ""},              // a condition with two dashes
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationManager::ParsePluralization(c.block, {c.count}), c.word) << c.block << " / " << c.count;
    // The 2 is the number of fields found in "[0;x]", where three are needed.
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "Failed to parse suffix! suffix lenght: 2"));
}

TEST_F(LocalizationManagerTest, FormattingFillsPlaceholdersAndNeverShowsRawBraces) {
    struct Case {
        const char* text;
        const char* result;
        bool fault;
    };
    // Doubled braces give literal ones, and the width and format in "{1,5:D}" are accepted but
    // have no effect. Faulty parts are dropped while the rest stays: "{ {0}" loses its first
    // brace, keeps the space and still fills in "a".
    const Case cases[] = {
        {"{0} of {1}", "a of b", false},
        {"{{0}} and {1,5:D}", "{0} and b", false},
        {"{7} left", " left", true},
        {"{0", "", true},
        {"a}b", "ab", true},
        {"{x}!", "!", true},
        {"{ {0}", " a", true},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a fault reported for one case cannot carry over to the
        // next.
        std::string fault;
        EXPECT_EQ(LocalizationManager::FormatText(c.text, {"a", "b"}, &fault), c.result) << c.text;
        EXPECT_EQ(!fault.empty(), c.fault) << c.text << ": " << fault;
    }
    const std::vector<std::string> three{"3"};
    // ParseString does both steps: "{0}" becomes "3", and since 3 does not match the rule
    // "1=life", the block becomes "lives".
    EXPECT_EQ(LocalizationManager::ParseString("{0} [0;1=life;lives]", &three), "3 lives");
}

TEST_F(LocalizationManagerTest, LanguageFollowsForcedThenChosenThenSystemThenEnglish) {
    const std::vector<std::string> table{"english", "german", "french", "chinese"};
    struct Case {
        const char* forced;
        const char* chosen;
        const char* system;
        const char* language;
    };
    // A language code is resolved to its table name, even with a region and encoding attached, as
    // in "de_DE.UTF-8". A forced language that cannot be resolved, like "klingon", is skipped and
    // the player's choice counts. Both Chinese system names share the single "chinese" entry.
    const Case cases[] = {
        {"", "", "German", "german"},
        {"", "", "Japanese", "english"},
        {"", "", "Unknown", "english"},
        {"", "", "ChineseSimplified", "chinese"},
        {"", "", "ChineseTraditional", "chinese"},
        {"", "french", "German", "french"},
        {"de", "french", "English", "german"},
        {"de_DE.UTF-8", "", "", "german"},
        {"klingon", "french", "German", "french"},
        {"", "", "", "english"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationManager::ChooseLanguage(table, c.forced, c.chosen, c.system), c.language)
            << c.forced << "/" << c.chosen << "/" << c.system;
    EXPECT_EQ(LocalizationManager::ChooseLanguage({"english"}, "", "", "ChineseSimplified"), "english")
        << "no Chinese entry in the table";
}

TEST_F(LocalizationManagerTest, LooksUpByKeyIgnoringCaseAndFormatsPlurals) {
    LocalizationManager* manager = MakeManager();
    EXPECT_EQ(manager->Languages(), (std::vector<std::string>{"english", "german", "french"}));
    ASSERT_TRUE(manager->SetLanguage("german"));
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "SPIELEN");
    EXPECT_EQ(LocalizationManager::Format("gems", 1), "1 Edelstein");
    EXPECT_EQ(LocalizationManager::Format("gems", 5), "5 Edelsteine");
    ASSERT_TRUE(manager->SetLanguage("fr"));
    // The English text brings its own plural block, so the fallback yields "5 gems" with the
    // English word.
    EXPECT_EQ(LocalizationManager::Format("gems", 5), "5 gems") << "no French text: English shows";
    EXPECT_EQ(Warnings("'gems' has no french text"), 1u);
    LocalizationManager::Format("gems", 2);
    EXPECT_EQ(Warnings("'gems' has no french text"), 1u) << "logged once";
    EXPECT_FALSE(manager->SetLanguage("japanese"));
    // A refused language must leave the current one as it was.
    EXPECT_EQ(manager->currentLanguage, "french");
}

TEST_F(LocalizationManagerTest, AMissingKeyShowsTheKeyAndLogsOnce) {
    MakeManager();
    EXPECT_EQ(LocalizationManager::Get("no_such_key"), "no_such_key");
    EXPECT_EQ(LocalizationManager::Get("no_such_key"), "no_such_key");
    EXPECT_EQ(Warnings("Following key localization doesn't exist: no_such_key"), 1u);
}

TEST_F(LocalizationManagerTest, ABrokenTableLoadsWhatItCanAndLogsEachProblemOnce) {
    // Entries are numbered from 0 in the log, so the one without a key is entry 5 and the bare 42
    // is entry 6. "typed" holds two bad translations, a number as its text and a number as its
    // language, next to a good German one that has to survive. "English" with a capital must still
    // count as english.
    constexpr const char* broken = R"({"localizations": [
      {"key": "play", "translations": [{"language": "english", "value": "PLAY"}, {"language": "german", "value": "LOS"}]},
      {"key": "level", "translations": [{"language": "English", "value": "Level {0}"},
                                        {"language": "german", "value": "Level {7}"}]},
      {"key": "open", "translations": [{"language": "english", "value": "Open {0"},
                                       {"language": "german", "value": "Offen {0}}"}]},
      {"key": "typed", "translations": [{"language": "english", "value": 12}, {"language": 3, "value": "x"},
                                        {"language": "german", "value": "Typ"}]},
      {"key": "listless", "translations": "PLAY"},
      {"translations": []},
      42,
      {"key": "english_only", "translations": [{"language": "english", "value": "Only"}]}
    ]})";
    LocalizationManager* manager = MakeManager(broken);
    ASSERT_TRUE(manager->SetLanguage("german"));
    EXPECT_EQ(LocalizationManager::Get("play"), "LOS");
    EXPECT_EQ(LocalizationManager::Format("level", 3), "Level 3") << "German {7} is dropped for English";
    // The stray brace in the German text makes it give way to the English one, which in turn loses
    // its unclosed placeholder and ends after the space.
    EXPECT_EQ(LocalizationManager::Format("open", 2), "Open ")
        << "the unclosed placeholder of the English text is dropped";
    EXPECT_EQ(LocalizationManager::Get("typed"), "Typ");
    EXPECT_EQ(LocalizationManager::Get("listless"), "listless");
    EXPECT_EQ(LocalizationManager::Get("english_only"), "Only");
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "uses {7}"));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "'listless' has no translations list"));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "entry 5 has no text key"));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "entry 6 has no text key"));
    EXPECT_EQ(Warnings("translation that is not a language and a text"), 2u);

    // The broken table gave "LOS" for this key. Getting the key itself back shows that a failed
    // load leaves no earlier texts behind.
    for (const char* garbage : {"", "[1, 2]", "{\"localizations\": 3}", "{not json"}) {
        manager->LoadTableText(garbage);
        EXPECT_EQ(LocalizationManager::Get("play"), "play") << garbage;
    }
}

TEST_F(LocalizationManagerTest, LabelsFollowTheLanguageAndKeepAuthoredTextWhenDisabled) {
    LocalizationManager* manager = MakeManager();
    engine::GameObject* go = engine::GameObject::Create("Label");
    engine::Text* text = go->AddComponent<engine::Text>();
    text->SetText("authored");
    LocalizedText* label = go->AddComponent<LocalizedText>();
    // The key is set after AddComponent but before the first frame, and that is early enough for
    // the label to pick it up.
    label->key = "play";
    label->textTransformation = TextTransformation::ToLower;
    RunFrames(1);
    EXPECT_EQ(text->GetText(), "play");
    // No frame runs before the next check, so SetLanguage itself has to refresh the labels that
    // already exist.
    manager->SetLanguage("german");
    EXPECT_EQ(text->GetText(), "spielen");

    manager->enableLocalization = false;
    EXPECT_EQ(manager->GetLocalizedValue("play"), "Localization disabled");
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->AddComponent<engine::Text>()->SetText("authored");
    other->AddComponent<LocalizedText>()->key = "play";
    RunFrames(1);
    // A direct lookup returns the "Localization disabled" marker, but a label must not show it and
    // keeps its authored text.
    EXPECT_EQ(other->GetComponent<engine::Text>()->GetText(), "authored");
}

TEST_F(LocalizationManagerTest, CaseChangesKeepAccentedLetters) {
    // The accented letters take several bytes in UTF-8, so changing case byte by byte would miss
    // them. "ß" stays as it is, because its usual capital form is two letters.
    EXPECT_EQ(LocalizedText::Transform("straße élan ça", TextTransformation::ToUpper), "STRAßE ÉLAN ÇA");
    EXPECT_EQ(LocalizedText::Transform("NÍVEL ÉCHOUÉ ŒUVRE", TextTransformation::ToLower), "nível échoué œuvre");
}

// The packaged table loads without a problem and every entry has every language the first entry lists (a
// translation with other placeholders than the English text would be dropped, so it would be missing here).
TEST_F(LocalizationManagerTest, ThePackagedTableIsCompleteInEveryLanguage) {
    std::ifstream file(std::string(SKYSTILT_SOURCE_DIR) + "/content/localization/Localization.json");
    ASSERT_TRUE(file.good());
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LocalizationManager* manager = MakeManager(json.c_str());
    // Placeholder mismatches are logged as errors, so this check reports them with the log text
    // before the loop below finds the gaps they leave.
    EXPECT_EQ(CountLog(engine::Log::Level::Error), 0u) << LogDump();
    ASSERT_GE(manager->Languages().size(), 4u);
    for (const auto& item : manager->localizedData.Items())
        for (const std::string& language : manager->Languages())
            EXPECT_NE(item.Find(language), nullptr) << item.key << " has no " << language << " text";
    for (const char* key : {"onboarding_vault", "onboarding_glide", "onboarding_jump_off", "onboarding_pole_pieces"})
        EXPECT_NE(manager->localizedData.Find(key), nullptr) << key;
}

}  // namespace
