/*
 * Scores a finished dunk, keeps the day's state in a JSON note and decides which dunk type may
 * come next. The day is five parallel arrays' slots, of which 0 to dunkIdx count as started; the
 * lookups stop there. Resume must restore that index and the arrays before the choice checks mean
 * anything. Locks come from the level data, so they are not part of the note.
 */
#include "src/modes/dunk_day.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace swish {

namespace {
int DayOfMonth(DateTime t) { return std::stoi(t.ToString().substr(8, 2)); }  // "yyyy-MM-dd ..."
}  // namespace

int32_t DunkDay::Score(bool goal, int32_t difficulty, const std::vector<float>& aimErrors) {
    const float base = goal ? 100.f : 60.f;
    // Difficulty 5 or more keeps the full base. A goal at difficulty 3 with a largest error of
    // 0.25 gives 100 x 0.9 x 0.75 = 67.5, returned as 67.
    const float factor = std::min(1.f, 1.f - 0.05f * static_cast<float>(5 - difficulty));
    float value = base * factor;
    if (goal) {
        float e = 0;
        for (float err : aimErrors) e = std::max(e, err);
        value *= std::max(1.f - e, 0.7f);
    }
    return static_cast<int32_t>(value);
}

bool DunkDay::usedDunk(int32_t dId) const {
    for (int32_t i = 0; i <= dunkIdx && i < MAX_DUNK; ++i)
        if (dunkIds[i] == dId) return true;
    return false;
}

int32_t DunkDay::getDunkScore(int32_t dId) const {
    for (int32_t i = 0; i <= dunkIdx && i < MAX_DUNK; ++i)
        if (dunkIds[i] == dId) return scores[i];
    return 0;
}

std::string DunkDay::Note() const {
    nlohmann::ordered_json j;
    j["dunks"] = dunkIds;
    j["scores"] = scores;
    j["revives"] = reviveNum;
    return j.dump();
}

bool DunkDay::Resume(int32_t stage, const std::string& note) {
    // Set before the note is parsed, so the index holds even when false is returned; stage 3 gives
    // index 2.
    dunkIdx = std::clamp(stage - 1, -1, MAX_DUNK - 1);
    const nlohmann::json j = nlohmann::json::parse(note, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    auto copy = [&j](const char* key, std::array<int32_t, MAX_DUNK>& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array()) return;
        // Slots beyond a shorter array keep their values, as do all slots when the key is missing.
        for (size_t i = 0; i < it->size() && i < out.size(); ++i) {
            const auto& v = (*it)[i];
            out[i] = v.is_number_integer() ? v.get<int32_t>() : 0;
        }
    };
    copy("dunks", dunkIds);
    copy("scores", scores);
    copy("revives", reviveNum);
    return true;
}

bool DunkDay::SameDay(DateTime now, DateTime rowStart) {
    constexpr int64_t DAY_MS = 86400000;
    const int64_t days = (now.ms - rowStart.ms) / DAY_MS;  // whole days, truncated
    // The day range rejects the same date in another month; the date test rejects 23:00 against
    // 01:00 the next morning.
    return days >= -1 && days <= 1 && DayOfMonth(now) == DayOfMonth(rowStart);
}

std::string DunkDay::UnlockText(std::string text, int32_t dunkIdx, const std::vector<int32_t>& dunkStages) {
    const int64_t at = static_cast<int64_t>(dunkIdx) + 1;
    if (at < 0 || at >= static_cast<int64_t>(dunkStages.size())) return text;
    const std::string level = std::to_string(dunkStages[static_cast<size_t>(at)]);
    // The search resumes behind the inserted digits, so replaced text is not scanned again.
    for (size_t pos = text.find("$1$"); pos != std::string::npos; pos = text.find("$1$", pos + level.size()))
        text.replace(pos, 3, level);
    return text;
}

bool DunkDay::isLocked(const OrvoGameConfig& cfg, int32_t dId) {
    const DunkConfig* dunk = cfg.getDunkCfg(dId);
    if (!dunk) return false;
    return !DataLevels::getInstance().hasPassedLevel(dunk->missionLimit, StageDayMode::DAY);
}

bool DunkDay::CanStart(const OrvoGameConfig& cfg, int32_t dId) const {
    // isLocked answers false for an unknown type, so the configuration test is what rejects it.
    return cfg.getDunkCfg(dId) && !isLocked(cfg, dId) && !usedDunk(dId);
}

int32_t DunkDay::FirstChoice(const OrvoGameConfig& cfg) const {
    for (const auto& [id, dunk] : cfg.dunksConfig)
        if (!usedDunk(id) && !isLocked(cfg, id)) return id;
    return 0;
}

}  // namespace swish
