#pragma once
// The row widgets of the rank boards: RankPracticeItem (practice and level boards: rank and
// medal, name, score, how long ago the score was made, avatar, own-row highlight) and
// RankStageItem (the stage board: stage reached and stars in place of score and time).
#include "src/progression/rank_records.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

// How long ago a score was made, from the span server now - row time: up to a day "N Minutes"
// (at least 1, also for a time in the future) or "N Hours", one day "Yesterday", more "N Days
// Ago". Days, hours and minutes are the span's whole components.
std::string RankTimeText(DateTime serverNow, DateTime rowTime);

class RankPracticeItem : public engine::Component {
public:
    engine::Ref<engine::Text> rankText, nameText, scoreText, timeText;
    engine::Ref<engine::Image> avatarIcon, crownIcon;
    engine::Ref<engine::Image> bg;  // the own row's highlight

    void InitWithData(const RankDataPracticeItem& row);
    static void Reflect(engine::ClassBuilder<RankPracticeItem>& c);
};

class RankStageItem : public engine::Component {
public:
    engine::Ref<engine::Text> rankText, nameText, stageText, starText;
    engine::Ref<engine::Image> avatarIcon, crownIcon;
    engine::Ref<engine::Image> bg;

    void InitWithData(const RankDataStageItem& row);
    static void Reflect(engine::ClassBuilder<RankStageItem>& c);
};

}  // namespace swish
