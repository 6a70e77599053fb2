/*
 * Keeps the player's all-star league standing in step with the web server, fetches season rankings
 * and shows them in a panel, uploads stored results and plays the promotion and relegation panels.
 * Update starts the league query for a new uid and the timed uploads. A season request runs two
 * routines side by side: RequestRank stores the reply in this object's fields and then sets
 * respRankSeq, and WaitSeason polls that number and opens the panel from those fields. The
 * sequence number is what ties the two together.
 */
#include "src/progression/all_star_controller.h"

#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/data/data_all_star.h"
#include "src/data/data_player.h"
#include "src/network/net_util.h"
#include "src/progression/all_star_rank_info_node.h"
#include "src/progression/all_star_rank_panel.h"
#include "src/progression/upload_urls.h"
#include "src/progression/web_query.h"
#include "src/progression/service_slot.h"

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"

namespace swish {
namespace {
constexpr UploadLogs kReportLogs{"AllStarController.ReportIfHave: ", "AllStarController.ReportIfHave"};
// The modes ReadLeagueQuery looks for; an entry for a mode outside this list is not read.
constexpr AllStarMode kModes[] = {AllStarMode::PTR3, AllStarMode::DUNK, AllStarMode::SKILL};

// A reply without "ret" gives -1 and so counts as refused, since only 0 means success.
int32_t Ret(const Json& reply) { return json_read::IntOr(reply, "ret", -1); }
}  // namespace

void AllStarController::Awake() { ClaimServiceSlot(this, instance); }

void AllStarController::OnDestroy() { ReleaseServiceSlot(this, instance); }

void AllStarController::Update() {
    // Only the component that holds the slot goes on, so a second copy does not send the same
    // queries and uploads again.
    if (instance.get() != this) return;
    const int64_t uid = DataPlayer::getInstance().Uid();
    // One query per account: queryUid_ holds the uid last asked for. With uid 0 nothing is sent; a
    // login as 7 starts a query, and a change to 9 starts another once the running one has ended.
    if (uid > 0 && uid != queryUid_ && !queryRunning_) StartRoutine(LeagueQuery());
    if (upload.Tick(engine::Time::deltaTime())) TryReport();
}

// ---- league query ----

engine::Routine AllStarController::LeagueQuery() {
    queryRunning_ = true;
    // Only a transport failure goes round again. A refusal or an answer without a usable reply
    // ends the loop, and Update does not ask again for the same uid.
    for (bool retry = true; retry;) {
        // Read anew in each round, because the account may have changed during the wait before a
        // retry.
        queryUid_ = DataPlayer::getInstance().Uid();
        WebQuery q("/allstar_query?uid=", queryUid_);
        q.Add("ver", engine::Device::AppVersion());
        engine::Log::Info("AllStarController.RequestQuery : {0}", RedactUrl(q.Url()));
        // The callback may capture by reference: the locals live in the routine's frame, which
        // stays suspended here until the fetch is over.
        co_await FetchJson(this, q.Url(), "AllStarController.RequestQuery", [&](const WebAnswer& a) {
            retry = a.transportFailed;
            if (retry) return;
            if (a.reply && Ret(*a.reply) == 0) ReadLeagueQuery(*a.reply);
            else engine::Log::Warn("AllStarController.RequestQuery ret {0}", a.reply ? Ret(*a.reply) : -1);
        });
        if (retry) co_await engine::WaitRealSeconds(QUERY_RETRY_SECONDS);
    }
    queryRunning_ = false;
}

void AllStarController::ReadLeagueQuery(const Json& reply) {
    // Set before any mode is read, so it tells that the server accepted the query, not that it
    // sent a standing for some mode.
    isInited = true;
    const Json& user = json_read::Get(reply, "user");
    for (AllStarMode mode : kModes) {
        const Json& m = json_read::Get(user, std::to_string(static_cast<int32_t>(mode)));
        if (!m.is_object()) continue;
        auto rewardTime = DateTime::ParseExact(json_read::TextOrEmpty(m, "rewardTime"));
        if (!rewardTime) continue;  // a mode whose reward time does not parse is skipped
        AllStarModeInfo info;
        info.rewardTime = *rewardTime;
        info.leagueLevel = json_read::Int(m, "league_level");
        info.playNum = json_read::Int(m, "stage");
        info.season = json_read::Int(m, "season");
        // Unlike the reward time, a play time that does not parse keeps the mode and is stored as
        // zero.
        info.playTime = DateTime::ParseExact(json_read::TextOrEmpty(m, "play_time")).value_or(DateTime::Zero());
        serverInfos[mode] = info;
    }
}

// A mode the server has told nothing about counts as league level 1, the plays as 0 and the play
// time as zero. The getters use find, so asking does not add an entry to serverInfos.
int32_t AllStarController::getLeagueLevel(AllStarMode mode) const {
    auto it = serverInfos.find(mode);
    return it == serverInfos.end() ? 1 : it->second.leagueLevel;
}

int32_t AllStarController::getServerPlayNum(AllStarMode mode) const {
    auto it = serverInfos.find(mode);
    return it == serverInfos.end() ? 0 : it->second.playNum;
}

DateTime AllStarController::getServerPlayTime(AllStarMode mode) const {
    auto it = serverInfos.find(mode);
    return it == serverInfos.end() ? DateTime::Zero() : it->second.playTime;
}

// ---- season request ----

void AllStarController::_RequestSeason(AllStarMode mode, int32_t reqSeason) {
    // waitingSeq_ is not 0 from here until WaitSeason ends, so at most one season request waits at
    // a time.
    if (waitingSeq_ != 0) {
        // Its reply would open a second panel, for another mode or season.
        engine::Log::Info("AllStarController._RequestSeason {0} {1} ignored: request {2} still waits",
                          static_cast<int32_t>(mode), reqSeason, waitingSeq_);
        return;
    }
    engine::GameObject* waiting = waitingPre ? engine::Instantiate(waitingPre) : nullptr;
    // The counter is raised first, so this request gets a number of its own. If request 4 ran out
    // of time and 5 now waits, a late reply to 4 sets respRankSeq to 4 and does not match.
    waitingSeq_ = ++reqRankSeq;
    StartRoutine(RequestRank(mode, reqSeason, waitingSeq_));
    StartRoutine(WaitSeason(waitingSeq_, engine::Ref<engine::GameObject>(waiting)));
}

// Checks for the reply POLL_COUNT times at most, each time after a wait, so even an instant reply
// shows after POLL_SECONDS. When the polls run out the waiting object goes without a panel; a
// reply that comes later is still stored but opens nothing.
engine::Routine AllStarController::WaitSeason(int32_t seq, engine::Ref<engine::GameObject> waiting) {
    for (int32_t i = 0; i < POLL_COUNT; ++i) {
        co_await engine::WaitRealSeconds(POLL_SECONDS);
        if (respRankSeq != seq) continue;
        ShowRankPanel();
        break;
    }
    if (waiting) engine::Destroy(waiting.get());
    // Cleared after a timeout as well as after a reply; otherwise _RequestSeason would ignore
    // every later request.
    waitingSeq_ = 0;
}

// Takes its data from the fields StoreRankReply filled, so it must run after a reply was stored.
// The panel gets the address of rankItems, the same member that the next rank reply assigns to.
void AllStarController::ShowRankPanel() {
    engine::GameObject* go = rankPanelPre ? engine::Instantiate(rankPanelPre) : nullptr;
    auto* panel = go ? go->GetComponent<AllStarRankPanel>() : nullptr;
    if (!panel) {
        engine::Log::Error("AllStarController.ShowRankPanel: the rank panel template has no AllStarRankPanel");
        return;
    }
    panel->InitWith(currentMode, currentSeason, leagueLevel, groupId, groupItemId, &rankItems);
}

engine::Routine AllStarController::RequestRank(AllStarMode mode, int32_t reqSeason, int32_t seq) {
    // Kept from before the request, so that StoreRankReply can tell whether the account changed
    // while the reply was on its way.
    const int64_t uid = DataPlayer::getInstance().Uid();
    WebQuery q("/allstar_query_rank?uid=", uid);
    // The "level" parameter carries the number of the mode, not the league level.
    q.Add("level", static_cast<int32_t>(mode)).Add("season", reqSeason).Add("ver", engine::Device::AppVersion());
    engine::Log::Info("AllStarController.RequestRank : {0}", RedactUrl(q.Url()));
    co_await FetchJson(this, q.Url(), "AllStarController.RequestRank", [&](const WebAnswer& a) {
        // A failed or refused request is not sent again; respRankSeq stays as it was and
        // WaitSeason runs out.
        if (!a.reply || Ret(*a.reply) != 0) return;
        // The order matters: the fields are filled before respRankSeq announces them to
        // WaitSeason, and listeners are notified last, when both are in place.
        StoreRankReply(*a.reply, mode, uid);
        respRankSeq = seq;
        NotificationCenter::getInstance().Notify(NotificationCenter::ALLSTAR_RANK_RECEIVE);
    });
}

void AllStarController::StoreRankReply(const Json& reply, AllStarMode mode, int64_t sentUid) {
    const Json& group = json_read::Get(reply, "group");
    groupId = json_read::Int64(group, "id");
    currentSeason = json_read::Int(group, "season");
    // A reply for an earlier account must not mark this one's reward as claimed.
    if (sentUid == 0 || DataPlayer::getInstance().Uid() == sentUid) isClaimed = json_read::Int(reply, "claimed") > 0;
    currentMode = mode;
    leagueLevel = json_read::Int(group, "league_level");
    // Creates the entry if the league query brought none for this mode. Only the level and the
    // season are renewed; the reward time, play count and play time stay.
    AllStarModeInfo& info = serverInfos[mode];
    info.leagueLevel = leagueLevel;
    info.season = currentSeason;
    rankItems = parseRankItems(group);
    // Without the player's row the group has no entry of this player: an id kept from an
    // earlier group would match an older journal row.
    groupItemId = 0;
    const Json& items = json_read::Get(group, "items");
    if (!items.is_array()) return;
    for (const Json& row : items) {
        // The row is found by the uid that sent the request, and its "id" is kept, not its rank or
        // its place in the list.
        if (json_read::Int64(row, "uid") == sentUid) groupItemId = json_read::Int64(row, "id");
    }
}

// A row whose time does not parse is logged and kept with a zero time, so the ranking has no gap.
AllStarRankDataItem AllStarController::parseRankDataItem(const Json& row) {
    AllStarRankDataItem item(json_read::Int64(row, "uid"), json_read::Int(row, "rank"),
                             json_read::TextOrEmpty(row, "uname"), json_read::Int(row, "avatar"),
                             json_read::Int(row, "score"), json_read::Int(row, "num"), DateTime::Zero());
    const std::string text = json_read::TextOrEmpty(row, "create_time");
    if (auto t = DateTime::ParseExact(text)) item.time = *t;
    else engine::Log::Error("AllStarController.RequestRank time parse error: {0}", text);
    return item;
}

// Keeps the server's order of rows. A group without an "items" array gives an empty list, which
// also clears the rows of an earlier reply.
std::vector<AllStarRankDataItem> AllStarController::parseRankItems(const Json& group) {
    std::vector<AllStarRankDataItem> out;
    const Json& items = json_read::Get(group, "items");
    if (!items.is_array()) return out;
    for (const Json& row : items) out.push_back(parseRankDataItem(row));
    return out;
}

// ---- upload ----

bool AllStarController::TryReport() {
    if (!upload.BeginTry()) return false;
    if (DataPlayer::getInstance().Uid() <= 0) return false;
    auto row = DataAllStar::getInstance().QueryOneForUpload();
    if (!row) return false;
    upload.syncing = true;
    // Copied out because row is gone by the time the reply arrives; the callback holds the id by
    // value.
    const int64_t id = row->id;
    StartRoutine(RunUpload(&upload, kReportLogs, this, AllStarUploadUrl(*row), id, [id](const Json& reply) {
        auto& store = DataAllStar::getInstance();
        // The store takes the confirmation only when its "seq" is above the recorded one, so
        // a row changed while in flight (seq_local above that "seq") stays due.
        store.UpdateSeqServer(id, json_read::Int(reply, "seq"), json_read::Int64(reply, "id_in_server"));
        // Comes after the confirmation is recorded, so that it works on the updated sequence
        // numbers.
        store.DeleteUploaded();
        return ACK_DELAY_MS;
    }));
    return true;
}

// ---- promotion and relegation ----

void AllStarController::ShowUpgrade() { StartRoutine(LeagueChange(leagueUpPre, "allstar_league_up")); }
void AllStarController::ShowDowngrade() { StartRoutine(LeagueChange(leagueDownPre, "allstar_league_down")); }

// The panel appears at once, the sound plays at 0.5 s, the exit animation starts at 2 s and the
// panel is destroyed at 3 s. Without a template the sound still plays. The sound name is a bare
// pointer read after a wait, so it must outlive the routine, as the literals of both callers do.
engine::Routine AllStarController::LeagueChange(TemplatePtr pre, const char* sound) {
    engine::Ref<engine::GameObject> panel(pre ? engine::Instantiate(pre) : nullptr);
    co_await engine::WaitRealSeconds(0.5);
    if (SoundController* s = SoundController::instance.get()) s->PlaySoundByName(sound, 1);
    co_await engine::WaitRealSeconds(1.5);
    if (panel) {
        if (auto* anim = panel->GetComponentInChildren<engine::Animator>(true)) anim->SetTrigger("exit");
    }
    co_await engine::WaitRealSeconds(1.0);
    if (panel) engine::Destroy(panel.get());
}

void AllStarController::Reflect(engine::ClassBuilder<AllStarController>& c) {
    using A = AllStarController;
    // Scripts see the modes as plain numbers and can set playMode but not currentMode. Of the
    // upload state they can change only _syncCdMs.
    c.base<engine::Component>()
        .staticField("instance", &A::instance)
        .constant("MaxLeagueLevel", engine::Value(int64_t{MaxLeagueLevel}))
        .field("rankPanelPre", &A::rankPanelPre)
        .field("waitingPre", &A::waitingPre)
        .field("leagueUpPre", &A::leagueUpPre)
        .field("leagueDownPre", &A::leagueDownPre)
        .field("isInited", &A::isInited)
        // 0 until a rank reply (or a play) names a mode: read as the mode's number.
        .property("currentMode", [](A& a) { return static_cast<int32_t>(a.currentMode); })
        .field("leagueLevel", &A::leagueLevel)
        .field("currentSeason", &A::currentSeason)
        .field("groupId", &A::groupId)
        .field("groupItemId", &A::groupItemId)
        .field("rankItems", &A::rankItems)
        .field("isClaimed", &A::isClaimed)
        .field("playGroupItemId", &A::playGroupItemId)
        .field("playGroupId", &A::playGroupId)
        .property("playMode", [](A& a) { return static_cast<int32_t>(a.playMode); },
                  [](A& a, int32_t m) { a.playMode = static_cast<AllStarMode>(m); })
        .field("playLeagueLevel", &A::playLeagueLevel)
        .field("playSeason", &A::playSeason)
        .field("reqRankSeq", &A::reqRankSeq)
        .field("respRankSeq", &A::respRankSeq)
        .property("isSyncing", [](A& a) { return a.upload.syncing; })
        .property("_syncCdMs", [](A& a) { return a.upload.cdMs; }, [](A& a, int32_t v) { a.upload.cdMs = v; })
        .property("_syncCdMsDelay", [](A& a) { return a.upload.delayMs; })
        .method("TryReport", &A::TryReport)
        .method("ClickButton", &A::ClickButton)
        .method("RequestNextSeason", &A::RequestNextSeason)
        .method("ShowUpgrade", &A::ShowUpgrade)
        .method("ShowDowngrade", &A::ShowDowngrade)
        .method("getLeagueLevel", &A::getLeagueLevel)
        .method("getServerPlayNum", &A::getServerPlayNum)
        .method("getServerPlayInfo", +[](A* a, AllStarMode m) {
            // A script gets a copy, or a default record for an unknown mode, so changing the
            // result leaves serverInfos as it is.
            auto it = a->serverInfos.find(m);
            return it == a->serverInfos.end() ? AllStarModeInfo{} : it->second;
        })
        .method("isCurrentSeasonLatest", &A::isCurrentSeasonLatest)
        .staticMethod("MaxPlayNum", &A::MaxPlayNum)
        .staticMethod("isSeasonLatest", &A::isSeasonLatest)
        .staticMethod("gemReward", &A::gemReward)
        .staticMethod("CanUpgrade", &A::CanUpgrade)
        .staticMethod("CanDowngrade", &A::CanDowngrade);
}

}  // namespace swish
