/*
 * Turns text keys into display text for the active language. Awake makes the first manager the
 * shared Instance and loads the JSON table; LoadTableText filters its entries, and PickLanguage
 * then settles currentLanguage. A lookup runs from Get or GetOr through GetLocalizedValue to
 * Lookup, which finds the translation, fills its placeholders with FormatText and, when variables
 * were passed, resolves plural blocks with ApplyPlurals. SetLanguage switches the language and
 * tells listeners through languageChanged. The forced language, the listeners and the set of
 * logged messages are static, so they outlive a manager; the reset at the end clears them.
 */
#include "game/ui/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/assets/AssetStore.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/DeviceInfo.h"
#include "game/flow/Save.h"

namespace Localization {
namespace {

struct LanguageCode {
    const char* code;
    const char* name;
};

constexpr LanguageCode LANGUAGE_CODES[] = {
    {"en", "english"}, {"de", "german"},   {"es", "spanish"},  {"fr", "french"},  {"pt", "portuguese"},
    {"it", "italian"}, {"ja", "japanese"}, {"jp", "japanese"}, {"ko", "korean"},  {"ru", "russian"},
    {"tr", "turkish"}, {"nl", "dutch"},    {"pl", "polish"},   {"zh", "chinese"}, {"ar", "arabic"},
    {"hi", "hindi"},   {"sv", "swedish"},  {"da", "danish"},   {"fi", "finnish"}, {"cs", "czech"}};

// The result holds at least one part, so callers may use front() unchecked: an empty text gives
// one empty part, and "a,,b" gives "a", "" and "b".
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// A field that is not a number counts as 0, as the table's authors expect; -1 marks a failure.
int ParseCount(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "3x" gives 0 rather than 3, as does a number too
    // large for int.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// Indices of the "{n}" placeholders of a text.
std::set<int> Placeholders(std::string_view text) {
    // A set, because a translation may repeat or reorder placeholders: "{1} of {0}, {1}" gives 0
    // and 1.
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // "{{" is an escaped brace. Both characters are skipped, so the 0 in "{{0}}" is not taken
        // for an index.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j > i + 1 && j < text.size() && text[j] == '}') found.insert(ParseCount(text.substr(i + 1, j - i - 1)));
    }
    return found;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every shortest "[...]" block on one line, in order of appearance.
std::vector<std::string> BracketBlocks(const std::string& text) {
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[') continue;
        const std::size_t close = text.find(']', i + 1);
        const std::size_t newline = text.find('\n', i + 1);
        if (close == std::string::npos) break;
        if (newline != std::string::npos && newline < close) continue;
        blocks.push_back(text.substr(i, close - i + 1));
        i = close;
    }
    return blocks;
}

// Runs on text whose placeholders are already filled, so a plural word may itself hold one:
// "[0;1={0} gem;{0} gems]" with "3" first becomes "[0;1=3 gem;3 gems]" and then "3 gems". The
// blocks are copied out before the loop changes the text, and a malformed one is replaced by
// nothing.
std::string ApplyPlurals(std::string text, const std::vector<std::string>& vars) {
    for (const std::string& block : BracketBlocks(text))
        text = ReplaceAll(std::move(text), block, LocalizationManager::ParsePluralization(block, vars));
    return text;
}

}  // namespace

void LocalizationManager::Awake() {
    // The flag starts out true in the class; it must go off here, or ActiveLanguageName would
    // return debugLanguage instead of the picked language.
    debugLanguageOn = false;
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        // A second manager removes its own object and returns before loading, so the first one
        // keeps its table and language.
        engine::Destroy(&GetGameObject());
        return;
    }
    engine::DontDestroyOnLoad(&GetGameObject());
    if (enableLocalization) LoadTable();
}

void LocalizationManager::OnDestroy() {
    // The check keeps a duplicate that is being destroyed from clearing the reference to the
    // manager in use.
    if (Instance.Get() == this) Instance = nullptr;
}

void LocalizationManager::LoadTable() {
    std::string problem;
    auto* table = dynamic_cast<engine::TextAsset*>(engine::AssetStore::Shared().LoadSync(TABLE_ASSET, problem));
    if (table == nullptr) {
        engine::Log::Error("Localization: the table {0} could not be loaded ({1}); labels show their keys", TABLE_ASSET,
                           problem);
        // The empty table makes each lookup return its key. PickLanguage is not run on this path,
        // so currentLanguage keeps its earlier value, and with no languages SetLanguage refuses
        // every change.
        localizedData = LocalizationList();
        languages.clear();
        return;
    }
    LoadTableText(table->Text());
}

// Replaces the whole table rather than merging into it. A broken document still reaches the end
// with no items, which leaves an empty table and English as the language. Loading does not raise
// languageChanged.
void LocalizationManager::LoadTableText(std::string_view json) {
    std::vector<LocalizationItem> items;
    const engine::Json doc = engine::Json::parse(json, nullptr, false);
    const engine::Json* list = nullptr;
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Localization: the table is not a JSON object; labels show their keys");
    } else if (auto it = doc.find("localizations"); it == doc.end() || !it->is_array()) {
        engine::Log::Error("Localization: the table has no \"localizations\" list; labels show their keys");
    } else {
        list = &*it;
    }
    for (std::size_t n = 0; list != nullptr && n < list->size(); ++n) {
        const engine::Json& entry = (*list)[n];
        const engine::Json* key = entry.is_object() && entry.contains("key") ? &entry["key"] : nullptr;
        if (key == nullptr || !key->is_string() || key->get<std::string>().empty()) {
            engine::Log::Error("Localization: entry {0} has no text key; skipped", n);
            continue;
        }
        LocalizationItem item;
        item.key = key->get<std::string>();
        if (auto id = entry.find("id"); id != entry.end() && id->is_string()) item.id = id->get<std::string>();
        const auto translations = entry.find("translations");
        if (translations == entry.end() || !translations->is_array()) {
            engine::Log::Error("Localization: '{0}' has no translations list; skipped", item.key);
            continue;
        }
        for (const engine::Json& t : *translations) {
            const bool wellFormed = t.is_object() && t.contains("language") && t["language"].is_string() &&
                                    t.contains("value") && t["value"].is_string();
            if (!wellFormed) {
                engine::Log::Error(
                    "Localization: '{0}' has a translation that is not a language and a text; "
                    "skipped",
                    item.key);
                continue;
            }
            // Names are stored in lower case because PickLanguage and SetLanguage compare them
            // exactly with the lower-case result of NormalizeLanguage.
            std::string language = LocalizationList::ToLower(t["language"].get<std::string>());
            if (item.Find(language) != nullptr) {
                engine::Log::Warning("Localization: '{0}' has two {1} texts; the first is used", item.key, language);
                continue;
            }
            item.translations.emplace_back(std::move(language), t["value"].get<std::string>());
        }
        // A translation whose placeholders are broken or differ from the English ones would show wrong or raw
        // text: it is dropped so that the English text shows instead.
        const LanguageValue* english = item.Find(DEFAULT_LANGUAGE);
        const std::set<int> englishPlaceholders = english ? Placeholders(english->value) : std::set<int>{};
        std::erase_if(item.translations, [&](const LanguageValue& translation) {
            std::string fault;
            // A trial run without variables: "{0} gems" reports only that the placeholder has no
            // value, which is normal here. The test below finds that case by the words "no value",
            // so it depends on the wording of FormatText's message.
            FormatText(translation.value, {}, &fault);
            const bool broken = !fault.empty() && fault.find("no value") == std::string::npos;
            if (broken) {
                engine::Log::Error("Localization: the {0} text of '{1}' is malformed ({2}); {3}", translation.language,
                                   item.key, fault,
                                   &translation == english ? "its braces are dropped" : "English shows");
                // The English text stays even when malformed, since it is the fallback for the
                // other languages.
                return &translation != english;
            }
            if (english == nullptr || &translation == english) return false;
            // The check goes one way. With English "{0} gems", a translation may leave out {0},
            // but one that uses {1} is dropped.
            for (int index : Placeholders(translation.value)) {
                if (!englishPlaceholders.contains(index)) {
                    engine::Log::Error(
                        "Localization: the {0} text of '{1}' uses {{{2}}}, which the English text does "
                        "not; English shows",
                        translation.language, item.key, index);
                    return true;
                }
            }
            return false;
        });
        items.push_back(std::move(item));
    }
    localizedData = LocalizationList(std::move(items));
    languages.clear();
    // front() needs a non-empty table. The filtering above has already run, so a language whose
    // text was dropped from the first entry is not listed.
    if (!localizedData.Empty())
        for (const LanguageValue& translation : localizedData.Items().front().translations)
            languages.push_back(translation.language);
    PickLanguage();
}

void LocalizationManager::PickLanguage() {
    const std::string system = engine::DeviceInfo::SystemLanguage();
    const std::string chosen = ::Save::settingsData.language;
    // Only the two requested languages can cause a warning; an unsupported system language falls
    // back without one.
    for (const std::string* wanted : {static_cast<const std::string*>(&forcedLanguage), &chosen}) {
        if (wanted->empty()) continue;
        const std::string name = NormalizeLanguage(*wanted);
        if (name.empty() || std::find(languages.begin(), languages.end(), name) == languages.end())
            LogOnce(fmt::format("Localization: the language '{0}' is not in the table; it is not used", *wanted));
    }
    currentLanguage = ChooseLanguage(languages, forcedLanguage, chosen, system);
    engine::Log::Info("Localization: {0} texts in {1} (system language {2})", localizedData.Items().size(),
                      currentLanguage, system);
}

// Cuts off the region or encoding, then maps the rest: "de_DE.UTF-8" becomes "de" and then
// "german".
std::string LocalizationManager::NormalizeLanguage(std::string_view nameOrCode) {
    std::string lower = LocalizationList::ToLower(nameOrCode);
    const std::size_t cut = lower.find_first_of("_-.@");
    std::string base = lower.substr(0, cut);
    if (base.starts_with("chinese")) return CHINESE_LANGUAGE;
    for (const LanguageCode& entry : LANGUAGE_CODES)
        if (base == entry.code || base == entry.name) return entry.name;
    const bool letters = !base.empty() && std::all_of(base.begin(), base.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c));
    });
    // An unlisted name passes through, so the table can hold languages beyond the code list. An
    // unlisted two-letter word counts as an unknown code and gives an empty string.
    return letters && base.size() > 2 ? base : std::string();
}

std::string LocalizationManager::ChooseLanguage(const std::vector<std::string>& available, std::string_view forced,
                                                std::string_view chosen, std::string_view system) {
    auto has = [&](const std::string& name) {
        return !name.empty() && std::find(available.begin(), available.end(), name) != available.end();
    };
    // The order of this list is the priority. With only english and german available, no forced
    // language, "fr" chosen and "de" as the system language, "fr" becomes "french", is not found,
    // and the result is "german".
    for (std::string_view wanted : {forced, chosen, system}) {
        const std::string name = NormalizeLanguage(wanted);
        if (has(name)) return name;
    }
    // Only the table's first entry decides which languages exist; an unlisted Chinese variant still maps.
    if (NormalizeLanguage(system) == CHINESE_LANGUAGE && has(CHINESE_LANGUAGE)) return CHINESE_LANGUAGE;
    return DEFAULT_LANGUAGE;
}

bool LocalizationManager::SetLanguage(const std::string& language) {
    const std::string name = NormalizeLanguage(language);
    if (name.empty() || std::find(languages.begin(), languages.end(), name) == languages.end()) {
        engine::Log::Warning("Localization: the language '{0}' is not in the table; keeping {1}", language,
                             currentLanguage);
        return false;
    }
    if (name == currentLanguage) return true;
    currentLanguage = name;
    engine::Log::Info("Localization: language set to {0}", name);
    // Must follow the assignment: listeners look their texts up again and need to find the new
    // language in place.
    languageChanged.Invoke();
    return true;
}

std::string LocalizationManager::ActiveLanguage() {
    const LocalizationManager* manager = Instance.Get();
    return manager ? manager->ActiveLanguageName() : std::string(DEFAULT_LANGUAGE);
}

const std::string& LocalizationManager::ActiveLanguageName() const {
    return debugLanguageOn ? debugLanguage : currentLanguage;
}

const LanguageValue* LocalizationManager::Translation(const std::string& key) const {
    const LocalizationItem* item = localizedData.Find(key);
    if (item == nullptr) {
        LogOnce("Following key localization doesn't exist: " + key);
        return nullptr;
    }
    const std::string& language = ActiveLanguageName();
    if (const LanguageValue* translation = item->Find(language)) return translation;
    const LanguageValue* english = item->Find(DEFAULT_LANGUAGE);
    LogOnce(fmt::format("Localization: '{0}' has no {1} text; {2}", key, language,
                        english ? "showing English" : "showing the key"));
    return english;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) { return Lookup(key, {}, false); }

std::string LocalizationManager::GetLocalizedValue(const std::string& key, const std::vector<std::string>& vars) {
    return Lookup(key, vars, true);
}

// The key comes back unformatted when there is no text for it, so braces in a key survive. Without
// `plurals` a block such as "[0;1=gem;gems]" stays in the text as written.
std::string LocalizationManager::Lookup(const std::string& key, const std::vector<std::string>& vars, bool plurals) {
    if (!enableLocalization) return DISABLED_TEXT_STRING;
    const LanguageValue* translation = Translation(key);
    if (translation == nullptr) return key;
    std::string problem;
    std::string text = FormatText(translation->value, vars, &problem);
    if (!problem.empty()) LogOnce(fmt::format("Localization: '{0}': {1}", key, problem));
    return plurals ? ApplyPlurals(std::move(text), vars) : text;
}

std::string LocalizationManager::ParseString(const std::string& text, const std::vector<std::string>* vars) {
    static const std::vector<std::string> none;
    std::string problem;
    std::string result = FormatText(text, vars ? *vars : none, &problem);
    if (!problem.empty()) LogOnce(fmt::format("Localization: '{0}': {1}", text, problem));
    // A null `vars` leaves plural blocks as they are, whereas an empty list still resolves them;
    // with no value to index, each block then becomes empty.
    return vars ? ApplyPlurals(std::move(result), *vars) : result;
}

// Picks the first rule that matches the count, else the default. With "[0;1=gem;gems]" the value
// "1" gives "gem" and "3" gives "gems". Order matters: in "[0;11-14=many,*1=one,*2-4=few;many]",
// 11 stops at the first rule although its last digit is 1, while 21 gives "one" and 23 gives
// "few".
std::string LocalizationManager::ParsePluralization(const std::string& suffix, const std::vector<std::string>& vars) {
    auto fail = [&suffix] {
        LogOnce("Failed to parse suffix! " + suffix);
        return std::string();
    };
    const std::vector<std::string> around = Split(suffix, '[');
    const std::string inner = around.size() > 1 ? Split(around[1], ']').front() : std::string();
    const std::vector<std::string> fields = Split(inner, ';');
    if (fields.size() != 3) {
        LogOnce(fmt::format("Failed to parse suffix! suffix lenght: {0}", fields.size()));
        return {};
    }
    const int index = ParseCount(fields[0]);
    if (index < 0 || index >= static_cast<int>(vars.size())) return fail();
    const int count = ParseCount(vars[static_cast<std::size_t>(index)]);
    if (count == -1) return fail();
    for (const std::string& rule : Split(fields[1], ',')) {
        const std::vector<std::string> parts = Split(rule, '=');
        // An empty rule list fails here too: "[0;;gems]" has one empty rule without '=' and yields
        // an empty string, not "gems".
        if (parts.size() != 2) return fail();
        std::vector<std::string> bounds = Split(parts[0], '-');
        const bool lastDigit = !bounds.front().empty() && bounds.front().front() == '*';
        // The star stands before the first bound only but covers both, so it is removed before the
        // numbers are parsed.
        if (lastDigit) bounds.front().erase(0, 1);
        const int tested = lastDigit ? count % 10 : count;
        if (bounds.size() == 2) {
            const int low = ParseCount(bounds[0]), high = ParseCount(bounds[1]);
            if (low == -1 || high == -1) return fail();
            if ((lastDigit ? low % 10 : low) <= tested && tested <= (lastDigit ? high % 10 : high)) return parts[1];
        } else if (bounds.size() == 1) {
            const int value = ParseCount(bounds[0]);
            if (value == -1) return fail();
            if (tested == (lastDigit ? value % 10 : value)) return parts[1];
        } else {
            return fail();
        }
    }
    return fields[2];
}

// Builds the result in one pass from left to right. Values are appended to the output and not
// scanned, so a value that contains "{1}" shows it literally.
std::string LocalizationManager::FormatText(std::string_view text, const std::vector<std::string>& vars,
                                            std::string* problem) {
    std::string out;
    out.reserve(text.size());
    auto note = [problem](std::string message) {
        if (problem != nullptr && problem->empty()) *problem = std::move(message);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out.push_back('}');
                ++i;
            } else {
                note("a '}' without its '{' was dropped");
            }
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        const std::size_t reopen = text.find('{', i + 1);
        // Another '{' before the next '}' means this one was never closed. In "{0 of {1}" the "{0"
        // is dropped, " of " is kept and {1} is filled as usual.
        if (close == std::string_view::npos || (reopen != std::string_view::npos && reopen < close)) {
            // The unclosed placeholder goes with its brace: "{0" shows nothing rather than a stray index.
            note("a '{' without its '}' was dropped");
            while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
            continue;
        }
        // {index[,alignment][:format]}: the index picks the value; alignment and format are not used here.
        const std::string_view body = text.substr(i + 1, close - i - 1);
        // Cuts at the first comma or colon, so "{1,5:N2}" yields "1"; with neither, the whole body
        // is the index.
        const std::string_view indexText = body.substr(0, body.find_first_of(",:"));
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The unsigned parse accepts no sign or space, so "{-1}" and "{ 0}" end up here, as do
        // "{}" and "{0x}".
        if (indexText.empty() || ec != std::errc() || end != indexText.data() + indexText.size()) {
            note(fmt::format("the placeholder '{{{0}}}' is not a number and was dropped", body));
        } else if (index >= vars.size()) {
            note(fmt::format("the placeholder {{{0}}} has no value and was left empty", index));
        } else {
            out += vars[index];
        }
        // Moves onto the closing brace, which the loop then steps over; otherwise it would be
        // reported as stray.
        i = close;
    }
    return out;
}

void LocalizationManager::LogOnce(std::string_view message) {
    if (loggedMessages.contains(message)) return;
    loggedMessages.emplace(message);
    engine::Log::Warning(message);
}

void LocalizationManager::ForgetLoggedMessages() { loggedMessages.clear(); }

std::string LocalizationManager::Get(const std::string& key) { return GetOr(key, key); }

std::string LocalizationManager::Get(const std::string& key, const std::vector<std::string>& vars) {
    return GetOr(key, key, vars);
}

// The fallback covers a missing or disabled manager, not a missing key: with a working manager an
// unknown key shows the key itself. Get passes the key as fallback, so with localization off it
// shows the key, not DISABLED_TEXT_STRING. Without variables, plural blocks stay as written.
std::string LocalizationManager::GetOr(const std::string& key, const std::string& fallback,
                                       const std::vector<std::string>& vars) {
    LocalizationManager* manager = Instance.Get();
    if (manager == nullptr || !manager->enableLocalization)
        return vars.empty() ? FormatText(fallback, vars) : ApplyPlurals(FormatText(fallback, vars), vars);
    return vars.empty() ? manager->GetLocalizedValue(key) : manager->GetLocalizedValue(key, vars);
}

void LocalizationManager::Reflect(engine::Reflector<LocalizationManager>& r) {
    r.Base<engine::Component>();
    r.Field("enableLocalization", &LocalizationManager::enableLocalization);
    r.Field("debugLanguage", &LocalizationManager::debugLanguage);
}

SKYSTILT_REGISTER_TYPE(LocalizationManager)

}  // namespace Localization

namespace {
// Instance is not touched here, as OnDestroy clears it. A language forced before this reset runs
// is lost and has to be set again.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "LocalizationManager", [] {
    Localization::LocalizationManager::forcedLanguage.clear();
    Localization::LocalizationManager::ForgetLoggedMessages();
    Localization::LocalizationManager::languageChanged.RemoveAllListeners();
});
}  // namespace
