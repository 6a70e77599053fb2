/*
 * Turns replies of the web server into typed rows and caches them for the panels. Each public
 * request starts a routine that builds its URL and hands it to FetchBoard, which passes a reply
 * holding "ranks" to the routine's lambda. The lambda reads the rows into a local list, moves that
 * into the cache and then posts the event. Practice boards have one more step before the event,
 * merging in a score from localBest that has not expired. The event has to come last, since
 * listeners answer it by reading the cache.
 */
#include "src/progression/rank_controller.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/data/data_player.h"
#include "src/network/net_util.h"
#include "src/progression/web_query.h"
#include "src/progression/service_slot.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace swish {
namespace {

// Empty when the text is missing or does not parse; both row readers then refuse the row.
std::optional<DateTime> RowTime(const Json& node) { return DateTime::ParseExact(json_read::TextOrEmpty(node, "time")); }

void ReadCommon(const Json& node, int32_t rank, int32_t& outRank, int64_t& uid, std::string& uname, int32_t& avatar) {
    avatar = std::max(json_read::Int(node, "avatar"), 1);  // 0, 1 and absent all read as 1
    // A positive rank from the caller wins over the row's own: 3 passed for a row with "rank" 7
    // gives 3, while 0 gives 7.
    outRank = rank > 0 ? rank : json_read::Int(node, "rank");
    uid = json_read::Int64(node, "uid");
    uname = json_read::TextOrEmpty(node, "uname");
}

// A practice or level row; nullopt when its time is not a date. rank <= 0 takes the row's own.
std::optional<RankDataPracticeItem> itemFromNode(const Json& node, int32_t rank) {
    auto time = RowTime(node);
    if (!time) return std::nullopt;
    RankDataPracticeItem item;
    ReadCommon(node, rank, item.rank, item.uid, item.uname, item.avatarId);
    item.score = json_read::Int(node, "score");
    item.time = *time;
    return item;
}

std::optional<RankDataStageItem> stageItemFromNode(const Json& node, int32_t rank) {
    auto time = RowTime(node);
    if (!time) return std::nullopt;
    RankDataStageItem item;
    ReadCommon(node, rank, item.rank, item.uid, item.uname, item.avatarId);
    item.stage = json_read::Int(node, "stage");
    item.star = json_read::Int(node, "star");
    item.time = *time;
    return item;
}

// Appends the rows of an array, ranked by position (byPosition) or by their own "rank"; false
// (logged) at the first row whose time is not a date.
template <class Item, class Read>
bool AppendRows(std::vector<Item>& out, const Json& rows, bool byPosition, Read read, const std::string& tag) {
    // Anything but an array adds no rows and still counts as success, so a practice reply without
    // an array under "ranks_me" is stored all the same.
    if (!rows.is_array()) return true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Positions count from 1, so index 0 becomes rank 1. A rank of 0 tells the reader to use
        // the row's own "rank".
        auto item = read(rows[i], byPosition ? static_cast<int32_t>(i) + 1 : 0);
        if (!item) {
            engine::Log::Error("RankController.{0} Error: bad time {1}", tag, json_read::TextOrEmpty(rows[i], "time"));
            // Rows read before the bad one stay in out, so callers pass a local list and drop it
            // on false.
            return false;
        }
        out.push_back(std::move(*item));
    }
    return true;
}

// Logs, sends, waits; hands a reply object that holds "ranks" to onRanks.
engine::Routine FetchBoard(engine::Object* owner, std::string url, std::string tag,
                           std::function<void(const Json& reply)> onRanks) {
    engine::Log::Info("{0}: {1}", tag, RedactUrl(url));
    // Capturing by reference works because tag and onRanks are by-value parameters: they live in
    // the coroutine's frame, which stays until the awaited fetch is done.
    co_await FetchJson(owner, url, "RankController." + tag, [&](const WebAnswer& a) {
        if (a.transportFailed) return;
        if (!a.reply || !json_read::Has(*a.reply, "ranks")) {
            engine::Log::Error("RankController.{0} Error: no ranks", tag);
            return;
        }
        onRanks(*a.reply);
    });
}

// Shared by practice and campaign boards: level is a mode code for the first and a campaign level
// for the second, and listeners compare it with their own.
void PostRankReceive(int32_t level) {
    GenericDictionary bag;
    bag.Add("level", level);
    NotificationCenter::getInstance().Notify(NotificationCenter::RANK_RECEIVE, bag);
}

}  // namespace

void RankController::Awake() { ClaimServiceSlot(this, instance); }

void RankController::OnDestroy() { ReleaseServiceSlot(this, instance); }

// Merely reading a pair creates its empty list, and UpdateByLocalBest then treats that list as
// cached. References stay valid while other boards are added, as std::map does not move its
// elements.
RankController::PracticeList& RankController::getRankPractice(int32_t level, int32_t days) {
    return rankPractice[level][days];
}

RankController::PracticeList& RankController::getRankLevel(int32_t level) { return rankLevel[level]; }

// A second call for the same code replaces the first, even with a lower score, and starts the 10 s
// (10000 ms) anew.
void RankController::SetLocalBest(int32_t levelCode, int32_t score) {
    localBest[levelCode] = RankLocalBest{score, DateTime{TimeManager::DateTimeLocal().ms + LOCAL_BEST_SECONDS * 1000LL}};
}

void RankController::RequestForPractice(int32_t level, int32_t daysRange) {
    StartRoutine(_RequestForPractice(level, daysRange));
}
void RankController::RequestForLevel(int32_t level) { StartRoutine(_RequestForLevel(level)); }
void RankController::RequestForStage() { StartRoutine(_RequestForStage()); }

engine::Routine RankController::_RequestForPractice(int32_t level, int32_t daysRange) {
    WebQuery q("/queryrank?uid=", DataPlayer::getInstance().Uid());
    q.Add("ver", engine::Device::AppVersion()).Add("l", level).Add("day", daysRange);
    co_await FetchBoard(this, q.Url(), "_RequestForPractice", [this, level, daysRange](const Json& reply) {
        PracticeList rows;
        const std::string tag = "_RequestForPractice";
        if (!AppendRows(rows, json_read::Get(reply, "ranks"), true, itemFromNode, tag)) return;
        // These rows follow the board's and keep the rank the server gave them: after 50 rows
        // ranked 1 to 50 there can be one ranked 312. A bad time here drops the whole reply, the
        // rows of "ranks" included.
        if (!AppendRows(rows, json_read::Get(reply, "ranks_me"), false, itemFromNode, tag)) return;
        // The list must be in the cache before the merge, which works on the cached lists and not
        // on rows.
        getRankPractice(level, daysRange) = std::move(rows);
        auto best = localBest.find(level);
        // The limit is inclusive: a score set at 12:00:00.000 is still merged at 12:00:10.000. The
        // merge covers all cached periods of the code, not just the one that arrived.
        if (best != localBest.end() && best->second.expireLocal >= TimeManager::DateTimeLocal())
            UpdateByLocalBest(level, best->second.score);
        PostRankReceive(level);
    });
}

// Campaign boards show the server's rows alone; no local best is merged into them.
engine::Routine RankController::_RequestForLevel(int32_t level) {
    WebQuery q("/query_level_rank?uid=", DataPlayer::getInstance().Uid());
    q.Add("ver", engine::Device::AppVersion()).Add("l", level);
    co_await FetchBoard(this, q.Url(), "_RequestForLevel", [this, level](const Json& reply) {
        PracticeList rows;
        if (!AppendRows(rows, json_read::Get(reply, "ranks"), true, itemFromNode, "_RequestForLevel")) return;
        getRankLevel(level) = std::move(rows);
        PostRankReceive(level);
    });
}

engine::Routine RankController::_RequestForStage() {
    WebQuery q("/query_rank_stage?uid=", DataPlayer::getInstance().Uid());
    co_await FetchBoard(this, q.Url(), "_RequestForStage", [this](const Json& reply) {
        std::vector<RankDataStageItem> rows;
        if (!AppendRows(rows, json_read::Get(reply, "ranks"), true, stageItemFromNode, "_RequestForStage")) return;
        rankStage = std::move(rows);
        NotificationCenter::getInstance().Notify(NotificationCenter::RANK_STAGE_RECEIVE);
    });
}

void RankController::UpdateByLocalBest(int32_t levelCode, int32_t score) {
    auto it = rankPractice.find(levelCode);
    if (it == rankPractice.end()) return;
    // A score made just now falls within every period, so each cached list is offered it, whatever
    // its days.
    for (auto& [days, list] : it->second) MergeInto(list, score);
    PostRankReceive(levelCode);
}

// Expects the list sorted by falling score and keeps it so, with at most one new row for the
// player. An own row that is equal or better stays untouched.
void RankController::MergeInto(PracticeList& list, int32_t score) {
    DataPlayer& player = DataPlayer::getInstance();
    const int64_t me = player.Uid();
    auto own = std::find_if(list.begin(), list.end(), [me](const RankDataPracticeItem& r) { return r.uid == me; });
    if (own != list.end()) {
        if (own->score >= score) return;
        list.erase(own);
    } else if (!list.empty() && score <= list.back().score) {
        return;
    }
    // Searched only after the erase, which would have invalidated the position. The test is
    // strict, so the new row goes behind equal scores: 20 added to 30, 20, 10 lands before the 10,
    // as third.
    auto at = std::find_if(list.begin(), list.end(), [score](const RankDataPracticeItem& r) { return r.score < score; });
    RankDataPracticeItem row;
    row.uid = me;
    row.uname = player.Uname();
    row.avatarId = player.Avatar();
    row.score = score;
    row.time = TimeManager::DateTimeLocal();
    list.insert(at, row);
    int32_t rank = 0;
    // The new row has no rank yet and the rows below it have shifted, so all are counted again
    // from 1.
    for (auto& r : list) r.rank = ++rank;
}

void RankDataPracticeItem::Reflect(engine::ClassBuilder<RankDataPracticeItem>& c) {
    using I = RankDataPracticeItem;
    c.field("rank", &I::rank)
        .field("uid", &I::uid)
        .field("uname", &I::uname)
        .field("avatarId", &I::avatarId)
        .field("score", &I::score)
        .property("time", [](I& i) { return i.time.ToString(); });
}

void RankDataStageItem::Reflect(engine::ClassBuilder<RankDataStageItem>& c) {
    using I = RankDataStageItem;
    c.field("rank", &I::rank)
        .field("uid", &I::uid)
        .field("uname", &I::uname)
        .field("avatarId", &I::avatarId)
        .field("stage", &I::stage)
        .field("star", &I::star)
        .property("time", [](I& i) { return i.time.ToString(); });
}

void RankController::Reflect(engine::ClassBuilder<RankController>& c) {
    using R = RankController;
    // The three list getters are wrapped in lambdas that return by value, so callers through
    // reflection get copies and cannot change the cache.
    c.base<engine::Component>()
        .staticField("instance", &R::instance)
        .method("getRankPractice", +[](R* r, int32_t l, int32_t d) { return r->getRankPractice(l, d); })
        .method("getRankLevel", +[](R* r, int32_t l) { return r->getRankLevel(l); })
        .method("getRankStage", +[](R* r) { return r->getRankStage(); })
        .method("SetLocalBest", &R::SetLocalBest)
        .method("UpdateByLocalBest", &R::UpdateByLocalBest)
        .method("RequestForPractice", &R::RequestForPractice)
        .method("RequestForLevel", &R::RequestForLevel)
        .method("RequestForStage", &R::RequestForStage);
}

}  // namespace swish
