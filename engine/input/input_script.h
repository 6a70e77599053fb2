#pragma once
// Input scripts: timed input events read from a text file (format: docs/input-script.md), so a
// run can be replayed headless (`swish --input FILE`) and tests can script input per frame.
#include "engine/input/input.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputScriptEntry {
    bool atTime = false;  // false: at frame `frame`; true: at `seconds` of real time since start
    long long frame = 0;  // Time::frameCount() of the frame that sees the event
    double seconds = 0;   // Time::unscaledTime() reached
    InputEvent event;
    int line = 0;  // source line, for messages
};

struct InputScript {
    std::string source;  // file name, for messages
    std::vector<InputScriptEntry> entries;  // in file order
};

// Parses script text; throws engine::LoadError naming `sourceName` and the line.
InputScript ParseInputScript(std::string_view text, const std::string& sourceName);
// Reads and parses a script file; throws engine::LoadError when unreadable or malformed.
InputScript LoadInputScript(const std::filesystem::path& path);

// An InputBackend that releases each entry in the first frame whose frame count or real time
// reaches it (entries of one frame keep their file order).
class InputScriptPlayer final : public InputBackend {
public:
    explicit InputScriptPlayer(InputScript script);
    void Poll(std::vector<InputEvent>& out) override;
    bool finished() const { return released_ == script_.entries.size(); }

private:
    InputScript script_;
    // Entry indices by when they are due (frame entries by frame, timed ones by seconds), so
    // a poll looks only at the next ones, not at the whole script.
    std::vector<std::size_t> byFrame_, byTime_;
    std::size_t nextFrame_ = 0, nextTime_ = 0;  // cursors into byFrame_ and byTime_
    std::size_t released_ = 0;
    std::vector<std::size_t> due_;  // scratch of one poll
};

// Plays the script into the current runtime's Input (backend name "input-script").
std::shared_ptr<InputScriptPlayer> InstallInputScript(InputScript script);

}  // namespace engine
