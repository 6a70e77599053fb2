/*
 * Writes one rank record into the widgets of one row. Both row types go through FillCommon for
 * what they share and then set their own two texts. The texts written here are skipped when their
 * reference is unset.
 */
#include "src/progression/rank_items.h"

#include "src/data/data_player.h"
#include "src/progression/rank_row_util.h"

#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {
namespace {
constexpr int64_t kMinuteMs = 60000, kHourMs = 60 * kMinuteMs, kDayMs = 24 * kHourMs;

// What both rows share: rank and medal, name, avatar, own-row highlight.
template <class Row>
void FillCommon(const Row& row, engine::Text* rankText, engine::Image* crown, engine::Text* nameText,
                engine::Image* avatar, engine::Image* bg) {
    ShowRank(rankText, crown, row.rank);
    if (nameText) nameText->text = DisplayName(row.uname, row.uid);
    ShowAvatar(avatar, row.avatarId);
    // Set for each row, so the highlight is also hidden on rows that are not the player's,
    // whatever the template shows.
    SetShown(bg, row.uid == DataPlayer::getInstance().Uid());
}
}  // namespace

std::string RankTimeText(DateTime serverNow, DateTime rowTime) {
    const int64_t span = serverNow.ms - rowTime.ms;
    const int64_t days = span / kDayMs;  // whole components, toward zero
    // Evaluated left to right: a span of 27 h 40 min gives 27 % 24 = 3 hours, and 1660 % 60 = 40
    // minutes below.
    const int64_t hours = span / kHourMs % 24;
    const int64_t minutes = span / kMinuteMs % 60;
    if (days <= 0) {
        // A span of 20 s has 0 minutes and is shown as 1. A row time 5 h ahead gives hours = -5
        // and lands here as well.
        if (hours <= 0) return std::to_string(std::max<int64_t>(minutes, 1)) + " Minutes";
        return std::to_string(hours) + " Hours";
    }
    // This goes by elapsed time, not by calendar date: from 24 h up to just under 48 h. A span of
    // 50 h gives "2 Days Ago".
    if (days == 1) return "Yesterday";
    return std::to_string(days) + " Days Ago";
}

void RankPracticeItem::InitWithData(const RankDataPracticeItem& row) {
    FillCommon(row, rankText.get(), crownIcon.get(), nameText.get(), avatarIcon.get(), bg.get());
    if (scoreText) scoreText->text = std::to_string(row.score);
    if (timeText) timeText->text = RankTimeText(TimeManager::getDateTime(), row.time);
}

void RankStageItem::InitWithData(const RankDataStageItem& row) {
    FillCommon(row, rankText.get(), crownIcon.get(), nameText.get(), avatarIcon.get(), bg.get());
    if (stageText) stageText->text = std::to_string(row.stage);
    if (starText) starText->text = std::to_string(row.star);
}

void RankPracticeItem::Reflect(engine::ClassBuilder<RankPracticeItem>& c) {
    using I = RankPracticeItem;
    c.base<engine::Component>()
        .field("rankText", &I::rankText)
        .field("nameText", &I::nameText)
        .field("scoreText", &I::scoreText)
        .field("timeText", &I::timeText)
        .field("avatarIcon", &I::avatarIcon)
        .field("crownIcon", &I::crownIcon)
        .field("bg", &I::bg);
}

void RankStageItem::Reflect(engine::ClassBuilder<RankStageItem>& c) {
    using I = RankStageItem;
    c.base<engine::Component>()
        .field("rankText", &I::rankText)
        .field("nameText", &I::nameText)
        .field("stageText", &I::stageText)
        .field("starText", &I::starText)
        .field("avatarIcon", &I::avatarIcon)
        .field("crownIcon", &I::crownIcon)
        .field("bg", &I::bg);
}

}  // namespace swish
