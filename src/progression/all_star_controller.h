#pragma once
// AllStarController: the client of the daily all-star league. It asks the web server for the
// player's league state per mode ("/allstar_query"), fetches a group's rank list when the
// season panel needs it ("/allstar_query_rank"), uploads the all-star journal row by row
// ("/allstar_report", paced like the result uploads) and plays the promotion and relegation
// animations. It also carries the hand-over from the season panel to the all-star game scene:
// the play fields say which group, mode, league level and season the next game counts for.
//
// The league query goes out once the player has a uid (never with uid 0) and again whenever
// the uid changes; web errors retry every 6 s of real time, a reply with "ret" other than 0
// ends the query for that uid. A season request shows the waiting panel and polls every 0.3 s
// of real time, up to 10 times, for the reply to its own request; one made while another waits
// is ignored.
//
// One instance for the whole run, kept across scene loads; a second copy destroys itself.
#include "src/config/enums.h"
#include "src/config/json_read.h"
#include "src/progression/all_star_records.h"
#include "src/progression/upload_queue.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace swish {

class AllStarController : public engine::Component {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;
    static inline engine::Ref<AllStarController> instance;

    static constexpr int32_t MaxLeagueLevel = 14;
    static constexpr int32_t ACK_DELAY_MS = 3000;
    static constexpr double QUERY_RETRY_SECONDS = 6;   // real time
    static constexpr double POLL_SECONDS = 0.3;        // real time
    static constexpr int32_t POLL_COUNT = 10;

    // ---- templates (scene) ----
    TemplatePtr rankPanelPre;    // root: AllStarRankPanel
    TemplatePtr waitingPre;      // shown while a season request waits
    TemplatePtr leagueUpPre;     // promotion animation (animator trigger "exit")
    TemplatePtr leagueDownPre;   // relegation animation

    // ---- league state ----
    bool isInited = false;  // a league query has succeeded
    std::map<AllStarMode, AllStarModeInfo> serverInfos;
    // The last rank reply by player.
    AllStarMode currentMode = static_cast<AllStarMode>(0);
    int32_t leagueLevel = 0;
    int32_t currentSeason = 0;
    int64_t groupId = 0;
    int64_t groupItemId = 0;  // the player's row in that group; 0 when the reply had none
    std::vector<AllStarRankDataItem> rankItems;
    bool isClaimed = false;

    // ---- what the next all-star game counts for (written by the season panel's play) ----
    int64_t playGroupItemId = 0;
    int64_t playGroupId = 0;
    AllStarMode playMode = static_cast<AllStarMode>(0);
    int32_t playLeagueLevel = 0;
    int32_t playSeason = 0;

    int32_t reqRankSeq = 0;   // season requests made
    int32_t respRankSeq = 0;  // the request the last rank reply by player answered

    UploadPace upload{600, 1000};

    // Starts the upload of the newest due journal row; true when a request went out.
    bool TryReport();
    // A season request for the mode: reqSeason 1 the next season, 0 the one the player is in.
    void ClickButton(AllStarMode mode, int32_t reqSeason) { _RequestSeason(mode, reqSeason); }
    void RequestNextSeason(AllStarMode mode) { _RequestSeason(mode, 1); }
    void _RequestSeason(AllStarMode mode, int32_t reqSeason);
    void ShowUpgrade();
    void ShowDowngrade();
    // A season request is waiting for its reply (its panel is up).
    bool isWaitingSeason() const { return waitingSeq_ != 0; }

    int32_t getLeagueLevel(AllStarMode mode) const;   // 1 without an entry
    int32_t getServerPlayNum(AllStarMode mode) const;  // 0 without an entry
    DateTime getServerPlayTime(AllStarMode mode) const;  // the smallest date-time without an entry

    // ---- rules (all_star_rules.cpp) ----
    static int32_t MaxPlayNum(AllStarMode mode);  // plays a day: DUNK the unlocked dunks, else 1
    static DateTime SeasonDate(int32_t season);   // the smallest date-time (logged) when not a date
    static DateTime SeasonEndTime(int32_t season);   // 23:15 of the season's day
    static DateTime SeasonNextTime(int32_t season);  // 00:00 of the next day
    static bool isSeasonLatest(int32_t season);      // its day is the server's today
    bool isCurrentSeasonLatest() const { return isSeasonLatest(currentSeason); }
    static int32_t gemReward(int32_t leagueLevel, int32_t rank);
    static bool CanUpgrade(int32_t leagueLevel, int32_t rank);
    static bool CanDowngrade(int32_t leagueLevel, int32_t rank);
    // One reply row; a "create_time" that is not "yyyy-MM-dd HH:mm:ss" logs and keeps the
    // smallest date-time.
    static AllStarRankDataItem parseRankDataItem(const Json& row);
    static std::vector<AllStarRankDataItem> parseRankItems(const Json& group);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<AllStarController>& c);

private:
    engine::Routine LeagueQuery();
    void ReadLeagueQuery(const Json& reply);
    engine::Routine RequestRank(AllStarMode mode, int32_t reqSeason, int32_t seq);
    void StoreRankReply(const Json& reply, AllStarMode mode, int64_t sentUid);
    engine::Routine WaitSeason(int32_t seq, engine::Ref<engine::GameObject> waiting);
    void ShowRankPanel();
    engine::Routine LeagueChange(TemplatePtr pre, const char* sound);

    int64_t queryUid_ = 0;  // the uid the league query was last sent with
    bool queryRunning_ = false;
    int32_t waitingSeq_ = 0;  // the season request whose panel waits; 0 none
};

}  // namespace swish
