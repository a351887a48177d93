/*
 * Translates between key codes and their text names in both directions. One table holds the keys
 * with irregular names and serves both lookups; letters, digits and function keys are worked out
 * from their numeric ranges instead. Names produced here parse back to the same code, and anything
 * unrecognised becomes None in one direction and "None" in the other.
 */
#include "engine/input/KeyCode.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace engine {
namespace {

struct Named {
    const char* name;
    KeyCode key;
};
// Searched from the top by both functions, so a new entry needs one row here and no other change.
// Letters, Alpha digits and F keys are left out because their codes run consecutively.
constexpr Named NAMES[] = {{"Backspace", KeyCode::Backspace},
                           {"Tab", KeyCode::Tab},
                           {"Return", KeyCode::Return},
                           {"Escape", KeyCode::Escape},
                           {"Space", KeyCode::Space},
                           {"Quote", KeyCode::Quote},
                           {"Comma", KeyCode::Comma},
                           {"Minus", KeyCode::Minus},
                           {"Period", KeyCode::Period},
                           {"Slash", KeyCode::Slash},
                           {"Semicolon", KeyCode::Semicolon},
                           {"Equals", KeyCode::Equals},
                           {"LeftBracket", KeyCode::LeftBracket},
                           {"Backslash", KeyCode::Backslash},
                           {"RightBracket", KeyCode::RightBracket},
                           {"BackQuote", KeyCode::BackQuote},
                           {"Delete", KeyCode::Delete},
                           {"UpArrow", KeyCode::UpArrow},
                           {"DownArrow", KeyCode::DownArrow},
                           {"RightArrow", KeyCode::RightArrow},
                           {"LeftArrow", KeyCode::LeftArrow},
                           {"Insert", KeyCode::Insert},
                           {"Home", KeyCode::Home},
                           {"End", KeyCode::End},
                           {"PageUp", KeyCode::PageUp},
                           {"PageDown", KeyCode::PageDown},
                           {"RightShift", KeyCode::RightShift},
                           {"LeftShift", KeyCode::LeftShift},
                           {"RightControl", KeyCode::RightControl},
                           {"LeftControl", KeyCode::LeftControl},
                           {"RightAlt", KeyCode::RightAlt},
                           {"LeftAlt", KeyCode::LeftAlt},
                           {"Mouse0", KeyCode::Mouse0},
                           {"Mouse1", KeyCode::Mouse1},
                           {"Mouse2", KeyCode::Mouse2}};

}  // namespace

// Matching ignores case throughout. Null and empty names give None, so callers can pass on a
// missing name unchecked.
KeyCode KeyCodeFromName(const char* name) {
    if (!name || !*name) return KeyCode::None;
    for (const Named& n : NAMES)
        if (strcasecmp(n.name, name) == 0) return n.key;
    const std::size_t len = std::strlen(name);
    // Setting bit 0x20 lowers an ASCII letter: 'A' is 65 and becomes 97, the value of KeyCode::A.
    if (len == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        return static_cast<KeyCode>(name[0] | 0x20);
    // "Alpha7" gives 48 + 7 = 55. A bare "7" matches no rule and ends as None.
    if (len == 6 && strncasecmp(name, "Alpha", 5) == 0 && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    // A lone "F" was already taken as the letter above. "F5" gives 282 + 5 - 1 = 286.
    if ((len == 2 || len == 3) && (name[0] == 'F' || name[0] == 'f')) {
        const int n = std::atoi(name + 1);
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    for (const Named& n : NAMES)
        if (n.key == key) return n.name;
    // Names built below live in this per-thread buffer, so such a pointer holds only until the
    // same thread builds another name. Copy it to keep it; table names stay valid for good.
    static thread_local std::string scratch;
    const int k = static_cast<int>(key);
    if (k >= 'a' && k <= 'z') return (scratch = std::string(1, static_cast<char>(k - 32))).c_str();
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return (scratch = std::string("Alpha").append(std::to_string(k - static_cast<int>(KeyCode::Alpha0)))).c_str();
    // The inverse of the parser's sum: 286 - 282 + 1 = 5, hence "F5".
    if (k >= static_cast<int>(KeyCode::F1) && k <= static_cast<int>(KeyCode::F12))
        return (scratch = std::string("F").append(std::to_string(k - static_cast<int>(KeyCode::F1) + 1))).c_str();
    return "None";
}

}  // namespace engine
