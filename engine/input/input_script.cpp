/*
 * Turns the text of an input script into timed input events and plays them back as an input
 * source. Each line is split into words, its first two words give the due frame or time, and the
 * rest becomes one InputEvent; the first bad line throws a LoadError, so a script loads whole or
 * not at all. The player then keeps two sorted index lists with a cursor in each, and every poll
 * moves both cursors past what has come due. The cursors only go forward, so an entry is released
 * once and a player can't be rewound.
 */
#include "engine/input/input_script.h"

#include "engine/scene/resources.h"
#include "engine/time/time.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& source, int line, const std::string& what) {
    throw LoadError(fmt::format("input script '{}', line {}: {}", source, line, what));
}

// The line split at blanks; a double-quoted word may hold blanks, '#', \" and \\ and is kept
// with its quotes (so the parser knows it was quoted). '#' outside quotes starts a comment.
std::vector<std::string> Words(std::string_view line, const std::string& source, int lineNo) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '#') break;
        // '\r' counts as a blank because LoadInputScript reads in binary mode: a file with CRLF
        // line ends would otherwise carry '\r' into its last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::string w;
        if (c == '"') {
            // The opening quote goes into the word and the closing one is added after the loop, so
            // even an empty text "" gives a word of two characters and not an empty one.
            w.push_back('"');
            for (++i;; ++i) {
                if (i >= line.size()) Fail(source, lineNo, "a quoted text has no closing '\"'");
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    w.push_back(line[++i]);
                    continue;
                }
                if (line[i] == '"') break;
                w.push_back(line[i]);
            }
            ++i;
            w.push_back('"');
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') w.push_back(line[i++]);
        }
        out.push_back(std::move(w));
    }
    return out;
}

// The size test keeps one lone quote character from counting as both the opening and the closing
// quote.
bool Quoted(const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }

// The whole word must be used up: "12px" stops at 'p' and fails instead of giving 12. from_chars
// ignores the locale, so the decimal separator is '.' on every machine.
double Number(const std::string& w, const std::string& source, int line, const char* what) {
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size()) Fail(source, line, fmt::format("{} '{}' is not a number", what, w));
    return v;
}

// As Number, for whole numbers. A negative value fails here, and so does one too large for long
// long, which from_chars reports through ec.
long long Integer(const std::string& w, const std::string& source, int line, const char* what) {
    long long v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || v < 0)
        Fail(source, line, fmt::format("{} '{}' is not a whole number >= 0", what, w));
    return v;
}

// Builds the event from the words starting at index i, which is 2 for a script line since the due
// frame or time comes first. Fail doesn't return, so a branch that goes on has valid words.
InputEvent ParseAction(const std::vector<std::string>& w, std::size_t i, const std::string& src, int line) {
    using T = InputEvent::Type;
    // n counts the words of the action itself, device included: "touch down 0 10 20" is 5. The
    // match is exact, so extra words at the end of a line are an error too. It must run before the
    // operands are indexed.
    auto need = [&](std::size_t n, const char* usage) {
        if (w.size() != i + n) Fail(src, line, fmt::format("expected '{}'", usage));
    };
    // Handled ahead of the other devices because its second word is the typed text and not a verb.
    if (w.size() == i + 2 && w[i] == "text") {
        if (!Quoted(w[i + 1])) Fail(src, line, "expected 'text \"CHARACTERS\"' (the text in double quotes)");
        InputEvent e;
        e.type = T::Text;
        // Drops the two outer quotes; Quoted has made sure of at least two characters, so the
        // length can't go below zero.
        e.text = w[i + 1].substr(1, w[i + 1].size() - 2);
        return e;
    }
    if (w.size() < i + 2) Fail(src, line, "expected an action: touch, mouse, key or text");
    const std::string& device = w[i];
    const std::string& verb = w[i + 1];
    InputEvent e;
    if (device == "touch") {
        need(5, "touch down|move|up|cancel FINGER X Y");
        if (verb == "down") e.type = T::TouchDown;
        else if (verb == "move") e.type = T::TouchMove;
        else if (verb == "up") e.type = T::TouchUp;
        else if (verb == "cancel") e.type = T::TouchCancel;
        else Fail(src, line, fmt::format("touch action '{}' is not down, move, up or cancel", verb));
        e.id = static_cast<int>(Integer(w[i + 2], src, line, "finger"));
        e.position = {static_cast<float>(Number(w[i + 3], src, line, "x")),
                      static_cast<float>(Number(w[i + 4], src, line, "y"))};
    } else if (device == "mouse") {
        if (verb == "move") {
            need(4, "mouse move X Y");
            e.type = T::MouseMove;
            e.position = {static_cast<float>(Number(w[i + 2], src, line, "x")),
                          static_cast<float>(Number(w[i + 3], src, line, "y"))};
        } else {
            need(5, "mouse down|up BUTTON X Y");
            if (verb == "down") e.type = T::MouseDown;
            else if (verb == "up") e.type = T::MouseUp;
            else Fail(src, line, fmt::format("mouse action '{}' is not down, up or move", verb));
            e.id = static_cast<int>(Integer(w[i + 2], src, line, "button"));
            if (e.id > 2) Fail(src, line, "mouse button must be 0, 1 or 2");
            e.position = {static_cast<float>(Number(w[i + 3], src, line, "x")),
                          static_cast<float>(Number(w[i + 4], src, line, "y"))};
        }
    } else if (device == "key") {
        need(3, "key down|up KEYNAME");
        if (verb == "down") e.type = T::KeyDown;
        else if (verb == "up") e.type = T::KeyUp;
        else Fail(src, line, fmt::format("key action '{}' is not down or up", verb));
        KeyCode k;
        // "None" is in the name table and is found like any other key, so it needs its own test to
        // be refused.
        if (!KeyCodeFromName(w[i + 2], k) || k == KeyCode::None)
            Fail(src, line, fmt::format("'{}' is not a key name (Escape, Space, Return, A..Z, Alpha0..Alpha9, ...)", w[i + 2]));
        e.id = static_cast<int>(k);
    } else {
        Fail(src, line, fmt::format("device '{}' is not touch, mouse, key or text", device));
    }
    return e;
}

}  // namespace

InputScript ParseInputScript(std::string_view text, const std::string& sourceName) {
    InputScript script;
    script.source = sourceName;
    std::istringstream in{std::string(text)};
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::vector<std::string> w = Words(raw, sourceName, line);
        // Blank lines and lines with only a comment give no words. They are still counted, so the
        // line numbers in messages match the file.
        if (w.empty()) continue;
        InputScriptEntry entry;
        entry.line = line;
        if (w.size() < 2) Fail(sourceName, line, "expected 'frame N ...' or 'time SECONDS ...'");
        if (w[0] == "frame") {
            entry.frame = Integer(w[1], sourceName, line, "frame");
        } else if (w[0] == "time") {
            entry.atTime = true;
            entry.seconds = Number(w[1], sourceName, line, "time");
            if (entry.seconds < 0) Fail(sourceName, line, "time must be >= 0");
        } else {
            Fail(sourceName, line, fmt::format("'{}' is not 'frame' or 'time'", w[0]));
        }
        entry.event = ParseAction(w, 2, sourceName, line);
        script.entries.push_back(entry);
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(fmt::format("input script '{}': cannot be read", path.string()));
    std::stringstream buf;
    buf << in.rdbuf();
    return ParseInputScript(buf.str(), path.string());
}

// Sorts indices and leaves the entries in place, because an index doubles as the entry's position
// in the file and Poll uses that to order a frame's events. script_ must be filled before this
// body runs, as it reads the entries from there.
InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {
    const auto& entries = script_.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) (entries[i].atTime ? byTime_ : byFrame_).push_back(i);
    std::stable_sort(byFrame_.begin(), byFrame_.end(), [&](std::size_t a, std::size_t b) { return entries[a].frame < entries[b].frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(), [&](std::size_t a, std::size_t b) { return entries[a].seconds < entries[b].seconds; });
}

// Takes what is due from both lists, then merges by index. With the lines "frame 5", "time 0" and
// "frame 2", a first poll at frame 5 collects 2, 0, 1 and hands them out as 0, 1, 2. Since the
// tests are "reached" and not "equal", entries whose frame was passed are released late, not lost.
void InputScriptPlayer::Poll(std::vector<InputEvent>& out) {
    const auto& entries = script_.entries;
    const long long frame = Time::frameCount();
    const double now = Time::unscaledTime();
    due_.clear();
    while (nextFrame_ < byFrame_.size() && frame >= entries[byFrame_[nextFrame_]].frame) due_.push_back(byFrame_[nextFrame_++]);
    // A hair of tolerance: 0.1 s of 1/60 s frames must land on frame 6, not 7.
    while (nextTime_ < byTime_.size() && now + 1e-9 >= entries[byTime_[nextTime_]].seconds) due_.push_back(byTime_[nextTime_++]);
    // Entries due in one frame keep their file order.
    std::sort(due_.begin(), due_.end());
    for (std::size_t i : due_) out.push_back(entries[i].event);
    // finished() compares this count with the number of entries, so it turns true in the poll that
    // releases the last one; an empty script is finished from the start.
    released_ += due_.size();
}

// The caller gets the same player that Input polls and can ask it for finished(). The backend name
// is fixed, so installing a second script replaces the one being played.
std::shared_ptr<InputScriptPlayer> InstallInputScript(InputScript script) {
    auto player = std::make_shared<InputScriptPlayer>(std::move(script));
    Input::AddBackend("input-script", player);
    return player;
}

}  // namespace engine
