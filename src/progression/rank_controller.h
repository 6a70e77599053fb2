#pragma once
// RankController: fetches the rank boards from the web server and keeps the last rows of each
// in memory for the rank panels: practice boards per levelCode and period ("/queryrank"), level
// boards per campaign level ("/query_level_rank") and the one stage board
// ("/query_rank_stage"). A stored reply posts "rank_receive" {"level"} or "rank_stage_receive";
// nothing is retried (a panel asks again when shown or changed). A reply replaces its list
// whole and only once all of it has been read: a reply without "ranks" or with a row whose
// "time" is not a date leaves the list as it was and posts nothing.
//
// The player's score of a just-finished game is remembered for 10 s of the device clock (the
// local best) and merged into the practice boards of its code that arrive meanwhile, so a board
// shows the new score before the server's rows have it.
//
// One instance for the whole run, kept across scene loads; a second copy destroys itself.
#include "src/progression/rank_records.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <map>
#include <vector>

namespace swish {

class RankController : public engine::Component {
public:
    static inline engine::Ref<RankController> instance;
    static constexpr int32_t LOCAL_BEST_SECONDS = 10;

    using PracticeList = std::vector<RankDataPracticeItem>;

    // Live lists (created empty on first use); the panels only read them.
    PracticeList& getRankPractice(int32_t level, int32_t days);
    PracticeList& getRankLevel(int32_t level);
    std::vector<RankDataStageItem>& getRankStage() { return rankStage; }

    void SetLocalBest(int32_t levelCode, int32_t score);
    // Merges the player's score into every cached practice list of the code, then posts
    // "rank_receive"; nothing (no event) when no list of the code is cached.
    void UpdateByLocalBest(int32_t levelCode, int32_t score);

    // Each starts its request as a routine and returns at once.
    void RequestForPractice(int32_t level, int32_t daysRange);
    void RequestForLevel(int32_t level);
    void RequestForStage();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<RankController>& c);

    std::map<int32_t, std::map<int32_t, PracticeList>> rankPractice;
    std::map<int32_t, RankLocalBest> localBest;
    std::map<int32_t, PracticeList> rankLevel;
    std::vector<RankDataStageItem> rankStage;

private:
    engine::Routine _RequestForPractice(int32_t level, int32_t daysRange);
    engine::Routine _RequestForLevel(int32_t level);
    engine::Routine _RequestForStage();
    static void MergeInto(PracticeList& list, int32_t score);
};

}  // namespace swish
