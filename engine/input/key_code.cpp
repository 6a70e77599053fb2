/*
 * Holds the one table that ties key names to KeyCode values and searches it in both directions.
 * The table is built on first use and not changed afterwards, so enum registration and script
 * parsing see the same names in the same order. Lookups walk it from the front.
 */
#include "engine/input/key_code.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
const std::vector<std::pair<std::string, KeyCode>>& KeyCodeNames() {
    static const std::vector<std::pair<std::string, KeyCode>> names = [] {
        std::vector<std::pair<std::string, KeyCode>> n = {
            {"None", KeyCode::None},           {"Backspace", KeyCode::Backspace},
            {"Tab", KeyCode::Tab},             {"Return", KeyCode::Return},
            {"Escape", KeyCode::Escape},       {"Space", KeyCode::Space},
            {"Delete", KeyCode::Delete},       {"UpArrow", KeyCode::UpArrow},
            {"DownArrow", KeyCode::DownArrow}, {"RightArrow", KeyCode::RightArrow},
            {"LeftArrow", KeyCode::LeftArrow}, {"RightShift", KeyCode::RightShift},
            {"LeftShift", KeyCode::LeftShift}, {"RightControl", KeyCode::RightControl},
            {"LeftControl", KeyCode::LeftControl}, {"RightAlt", KeyCode::RightAlt},
            {"LeftAlt", KeyCode::LeftAlt},     {"Mouse0", KeyCode::Mouse0},
            {"Mouse1", KeyCode::Mouse1},       {"Mouse2", KeyCode::Mouse2},
        };
        // The three loops count on the enum values being consecutive: Alpha0 is 48, so "Alpha3"
        // gets 51, and A is 97, so "C" gets 99. A value inserted inside one of these runs would
        // shift the names after it.
        for (int i = 0; i <= 9; ++i)
            n.emplace_back("Alpha" + std::to_string(i), static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
        for (int i = 0; i < 26; ++i)
            n.emplace_back(std::string(1, static_cast<char>('A' + i)), static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
        for (int i = 0; i < 12; ++i)
            n.emplace_back("F" + std::to_string(i + 1), static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i));
        return n;
    }();
    return names;
}

// The match is exact and case-sensitive ("escape" is unknown). out is left untouched when the name
// isn't found.
bool KeyCodeFromName(std::string_view name, KeyCode& out) {
    for (const auto& [n, k] : KeyCodeNames())
        if (n == name) {
            out = k;
            return true;
        }
    return false;
}

// The view points into the static table, so it stays valid after the call. n must stay a reference
// for that: a copy would die with the loop step.
std::string_view KeyCodeName(KeyCode key) {
    for (const auto& [n, k] : KeyCodeNames())
        if (k == key) return n;
    return "None";
}

}  // namespace engine
