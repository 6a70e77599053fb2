#pragma once
// The records of a versus match: VsPlayerData (one opponent, filled by the scripts from the
// server's match), VsPlayerResult (one participant's line of a round or final report) and the
// per-mode match history (VsRecordsController, VsRecordData, VsRecordPlayer), which nothing fills
// yet.
#include "engine/core/meta.h"
#include "engine/core/value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish {

struct VsPlayerData {
    static constexpr float MAX_WIN_POWER = 1000.0f;

    int64_t Uid = 0;              // the opponent's server uid; 0 is the local player
    std::string nickname;
    int32_t avatarId = 0;
    int32_t playerId = 0;         // figure template id
    std::map<int32_t, int32_t> playerDresses;  // BplayerDressType -> dress id
    int32_t poleId = 0;
    std::vector<int32_t> ballIds{1};  // entry 0 is the opponent's ball look
    int32_t poleColor = 0;
    int64_t exp = 0;
    int32_t level = 0;
    int32_t trophy = 0;
    int32_t winingPower = 500;    // 0..MAX_WIN_POWER; negative: no AI agent
    int32_t emojiPower = 1;
    int32_t itemPower = 1;

    int64_t Exp() const { return exp; }
    void SetExp(int64_t e);  // also sets level from the experience table
    const std::vector<int32_t>& BallIds() const { return ballIds; }
    void SetPlayerDress(int32_t dressType, int32_t id) { playerDresses[dressType] = id; }
    // The dresses as a script table (keys as text).
    engine::Value PlayerDresses() const;
    void SetPlayerDresses(engine::Value v);

    static void Reflect(engine::ClassBuilder<VsPlayerData>& c);
};

// One participant's figures in a report.
struct VsPlayerResult {
    VsPlayerResult() = default;
    VsPlayerResult(int64_t u, int32_t s, int32_t sh, int32_t g, int32_t r)
        : uid(static_cast<uint64_t>(u)), score(static_cast<uint32_t>(s)), shoot(static_cast<uint32_t>(sh)),
          goal(static_cast<uint32_t>(g)), remain(static_cast<uint32_t>(r)) {}
    uint64_t uid = 0;
    uint32_t score = 0;
    uint32_t shoot = 0;   // balls thrown
    uint32_t goal = 0;
    uint32_t remain = 0;  // balls or seconds left, as the mode counts them
    static void Reflect(engine::ClassBuilder<VsPlayerResult>& c);
};

struct VsRecordPlayer {
    VsRecordPlayer() = default;
    VsRecordPlayer(int64_t u, std::string name, int32_t avatar, int32_t e, int32_t s, int32_t m)
        : uid(u), uname(std::move(name)), avatarId(avatar), exp(e), score(s), money(m) {}
    int64_t uid = 0;
    std::string uname;
    int32_t avatarId = 0;
    int64_t exp = 0;
    int32_t score = 0;
    int32_t money = 0;
    static void Reflect(engine::ClassBuilder<VsRecordPlayer>& c);
};

struct VsRecordData {
    int32_t level = 0;
    int32_t time = 0;
    std::vector<VsRecordPlayer> players;
    void AddPlayer(VsRecordPlayer p) { players.push_back(std::move(p)); }
    static void Reflect(engine::ClassBuilder<VsRecordData>& c);
};

// The per-mode match history, a lazy singleton. The scripts fill it from the server's records
// ("VsMatch.Records") and then post "vs_records_receive".
class VsRecordsController {
public:
    static VsRecordsController& getInstance();
    // The list of a mode, created empty and kept on the first ask.
    std::vector<VsRecordData>& getVsRecords(int32_t mode) { return vsRecord[mode]; }
    // Appends a record to the mode's list.
    void AddRecord(int32_t mode, VsRecordData record) { vsRecord[mode].push_back(std::move(record)); }
    // Empties the mode's list.
    void ClearRecords(int32_t mode) { vsRecord[mode].clear(); }
    std::map<int32_t, std::vector<VsRecordData>> vsRecord;
    // The scripts reach the one store through static members.
    static void Reflect(engine::ClassBuilder<VsRecordsController>& c);
};

}  // namespace swish
