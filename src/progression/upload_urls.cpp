/*
 * Turns one journal row into the GET URL that reports it. Each function opens a WebQuery with the
 * path and uid, then appends the row's columns in a fixed order and returns the finished string.
 * The level, mini-game and all-star URLs share two templates for the counters and the times, while
 * a booking has columns of its own and uses neither.
 */
#include "src/progression/upload_urls.h"

#include "src/progression/web_query.h"

namespace swish {
namespace {

// The result counters every play journal carries, in the servers' order.
template <class Row>
void AddPlayStats(WebQuery& q, const Row& row) {
    // Works for a row type that has members with these names, so renaming one in a single journal
    // breaks the build here. A key added here appears in three of the four URLs.
    q.Add("boosters", row.boosters)
        .Add("inter_ad", row.interAd)
        .Add("shoot", row.shoot)
        .Add("goal", row.goal)
        .Add("remain", row.remain)
        .Add("revive_num", row.reviveNum)
        .Add("revive_ad", row.reviveAd)
        .Add("revive_gem", row.reviveGem)
        .Add("revive_cant", row.reviveCant);
}

template <class Row>
void AddTimes(WebQuery& q, const Row& row) {
    // The two local times come before the two others, each pair as start then end.
    q.Add("starttimelocal", row.startTimeLocal)
        .Add("endtimelocal", row.endTimeLocal)
        .Add("starttime", row.startTime)
        .Add("endtime", row.endTime);
}

}  // namespace

std::string LevelTryUploadUrl(const DataLevelTry& row, int64_t uid) {
    WebQuery q("/report_level?uid=", uid);
    // This row sends no device, row id or checksum, unlike the other three.
    q.Add("level", row.level).Add("pass", row.pass).Add("score", row.score);
    AddPlayStats(q, row);
    AddTimes(q, row);
    q.Add("ver", row.ver);
    return q.Url();
}

std::string BookingUploadUrl(const DataBookingItem& row) {
    WebQuery q("/report_booking?uid=", row.uid);
    // The money type is cast to an integer so that it takes the integral Add overload and goes out
    // as a decimal number.
    q.Add("did", row.deviceId)
        .Add("id", row.id)
        .Add("event", row.eventType)
        .Add("type", static_cast<int32_t>(row.moneyType))
        .Add("delta", row.delta)
        .Add("result", row.result)
        .Add("note", row.note)
        .Add("time", row.time)
        .Add("timelocal", row.timeLocal)
        .Add("sum", row.checksum)
        .Add("ver", row.version);
    return q.Url();
}

std::string MiniGameUploadUrl(const DataMiniGameItem& row) {
    WebQuery q("/report_mini?uid=", row.uid);
    q.Add("did", row.deviceId)
        .Add("id", row.id)
        .Add("sid", row.serverId)
        .Add("level", row.level)
        .Add("score", row.score)
        .Add("stage", row.stage);
    // The shared counters sit between the stage and the note, and the times follow the replay;
    // moving a call changes the key order.
    AddPlayStats(q, row);
    q.Add("note", row.note).Add("replay", row.replay);
    AddTimes(q, row);
    q.Add("sum", row.checksum).Add("ver", row.version);
    return q.Url();
}

std::string AllStarUploadUrl(const DataAllStarItem& row) {
    WebQuery q("/allstar_report?uid=", row.uid);
    q.Add("did", row.deviceId)
        .Add("id", row.id)
        .Add("sid", row.serverId)
        .Add("group_item", row.groupItemId)
        .Add("level", row.level)
        .Add("score", row.score)
        .Add("score_bonus", row.scoreBonus)
        .Add("stage", row.stage);
    AddPlayStats(q, row);
    q.Add("note", row.note).Add("replay", row.replay);
    AddTimes(q, row);
    // The checksum is sent as stored in the row; nothing is computed here.
    q.Add("reward_time", row.rewardTime).Add("sum", row.checksum).Add("seq", row.seqLocal).Add("ver", row.version);
    return q.Url();
}

}  // namespace swish
