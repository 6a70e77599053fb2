/*
 * Turns one rule of text into a route name and a filled knob. Split cuts the text into key and
 * value items without judging them; the two parsers then walk the items in order, match each key
 * to a field of their knob and leave numbers to Int and Seconds. The first bad item ends the parse
 * with false and a reason, if the caller passed somewhere to put it. By then the knob may be half
 * filled, so it means something only after a true return.
 */
#include "tools/devserver/fault_rule.h"

#include <charconv>
#include <utility>
#include <vector>

namespace swish::devserver {
namespace {

// hasValue tells "key" from "key=", which both leave the value empty.
struct Item {
    std::string key, value;
    bool hasValue = false;
};

// "route:items" into the route and its items; `bodyKey` takes the rest of the text.
bool Split(std::string_view rule, std::string& route, std::vector<Item>& items, std::string* error) {
    const auto colon = rule.find(':');
    // Without a colon, find gives npos and substr takes the whole text, so "login" alone is a
    // valid rule with no items and yields a default knob.
    route = std::string(rule.substr(0, colon));
    if (route.empty()) {
        if (error) *error = "no route before ':' in '" + std::string(rule) + "'";
        return false;
    }
    std::string_view rest = colon == std::string_view::npos ? std::string_view() : rule.substr(colon + 1);
    while (!rest.empty()) {
        // Tested before the search for a comma, because the body may hold commas itself:
        // "login:status=500,body=a,b" gives status 500 and the body "a,b".
        if (rest.starts_with("body=")) {
            items.push_back({"body", std::string(rest.substr(5)), true});
            break;
        }
        const auto comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // Empty parts are passed over, so "login:,close," reads the same as "login:close".
        if (part.empty()) continue;
        // Only the first '=' divides the part; later ones stay in the value.
        const auto eq = part.find('=');
        Item it;
        it.key = std::string(part.substr(0, eq));
        if (eq != std::string_view::npos) {
            it.value = std::string(part.substr(eq + 1));
            it.hasValue = true;
        }
        items.push_back(std::move(it));
    }
    return true;
}

bool Int(const Item& it, int& out, std::string* error) {
    // from_chars stops at the first character that is no digit, so the end pointer is compared
    // too: "-1" passes, "5x" does not.
    auto [p, ec] = std::from_chars(it.value.data(), it.value.data() + it.value.size(), out);
    if (!it.hasValue || ec != std::errc() || p != it.value.data() + it.value.size()) {
        if (error) *error = "'" + it.key + "' needs a whole number, got '" + it.value + "'";
        return false;
    }
    return true;
}

bool Seconds(const Item& it, double& out, std::string* error) {
    try {
        std::size_t used = 0;
        // stod throws on an empty or unreadable value, which lands in the same error as a negative
        // one; `used` catches text after the number, as in "2s".
        out = std::stod(it.value, &used);
        if (used == it.value.size() && out >= 0) return true;
    } catch (...) {
    }
    if (error) *error = "'" + it.key + "' needs seconds (0 or more), got '" + it.value + "'";
    return false;
}

bool Unknown(const Item& it, std::string* error) {
    if (error) *error = "unknown fault key '" + it.key + "'";
    return false;
}

}  // namespace

bool ParseHttpKnob(std::string_view rule, std::string& route, HttpKnob& knob, std::string* error) {
    std::vector<Item> items;
    if (!Split(rule, route, items, error)) return false;
    knob = HttpKnob{};
    for (const Item& it : items) {
        if (it.key == "status") {
            if (!Int(it, knob.status, error)) return false;
        } else if (it.key == "times") {
            if (!Int(it, knob.times, error)) return false;
        } else if (it.key == "delay") {
            if (!Seconds(it, knob.delaySeconds, error)) return false;
        } else if (it.key == "body") {
            knob.rawBody = it.value;
        } else if (it.key == "drop") {
            std::string_view keys = it.value;
            while (!keys.empty()) {
                const auto plus = keys.find('+');
                // A '+' at the front means an empty name, which is skipped: "ret++ver" drops "ret"
                // and "ver". The last name has no '+' after it and is taken whole.
                if (plus != 0) knob.dropKeys.emplace_back(keys.substr(0, plus));
                keys = plus == std::string_view::npos ? std::string_view() : keys.substr(plus + 1);
            }
        } else if (it.key == "close") {
            knob.closeWithoutAnswer = true;
        } else if (it.key == "hold") {
            knob.hold = true;
        } else if (it.key == "badRowTime") {
            knob.badRowTime = true;
        } else if (it.key.starts_with("set.") && it.key.size() > 4 && it.hasValue) {
            // The prefix is 4 characters long, so "set.ret=3" stores "3" under "ret". Without a
            // name or an '=' the item counts as an unknown key.
            knob.setKeys[it.key.substr(4)] = it.value;
        } else {
            return Unknown(it, error);
        }
    }
    return true;
}

bool ParseGameKnob(std::string_view rule, std::string& route, GameKnob& knob, std::string* error) {
    std::vector<Item> items;
    if (!Split(rule, route, items, error)) return false;
    knob = GameKnob{};
    // A new flag needs only a row here: the loop below sets the member whose name matches the key.
    const std::pair<const char*, bool GameKnob::*> flags[] = {
        {"withhold", &GameKnob::withhold},   {"twice", &GameKnob::twice},
        {"unknownId", &GameKnob::unknownId}, {"outOfOrder", &GameKnob::outOfOrder},
        {"merge", &GameKnob::merge},         {"split", &GameKnob::split},
        {"badHeader", &GameKnob::badHeader}, {"lengthMismatch", &GameKnob::lengthMismatch},
        {"closeMidFrame", &GameKnob::closeMidFrame}};
    for (const Item& it : items) {
        bool flag = false;
        for (const auto& [name, member] : flags)
            if (it.key == name) {
                knob.*member = true;
                flag = true;
            }
        if (flag) continue;
        if (it.key == "ret") {
            // Parsed into a local because knob.ret is optional: "ret=0" forces a zero, while no
            // "ret" forces nothing.
            int ret = 0;
            if (!Int(it, ret, error)) return false;
            knob.ret = ret;
        } else if (it.key == "times") {
            if (!Int(it, knob.times, error)) return false;
        } else if (it.key == "delay") {
            if (!Seconds(it, knob.delaySeconds, error)) return false;
        } else {
            return Unknown(it, error);
        }
    }
    return true;
}

}  // namespace swish::devserver
