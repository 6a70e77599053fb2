#pragma once
// ChallengePanel: the daily-challenges panel: one row per challenge of the store, the all-done
// gift (count of finished challenges, an animated icon while the gift can be claimed, a claimed
// mark) and the countdown to the end of the set's day.
//
// Rows are built when the panel is created, again on "challenge_refresh" (heard while the panel
// is active), and when it becomes active over a set replaced while it was hidden. The countdown ticks every second of real time while the panel is active,
// the first time 0.01 s after it becomes active; a countdown at 0 or past it refreshes the
// panel at each tick (the hours shown may exceed 24; a time past the end reads 00:00:00).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace swish {

class ChallengeItem;
class GenericDictionary;

class ChallengePanel : public engine::Component {
public:
    static constexpr float ROW_PITCH = 140;  // UI units from one row to the next
    static constexpr const char* GIFT_ANIM_PARAM = "on";  // the gift icon animator's bool
    static constexpr const char* MSG_NOT_FINISHED = "Must complete all challenges";
    static constexpr const char* MSG_ALREADY_CLAIMED = "Already Claimed";
    static constexpr int32_t MSG_SECONDS = 3;

    engine::Ref<engine::RectTransform> scrollView;  // the list's viewport
    engine::Ref<engine::RectTransform> content;     // container of the rows
    std::shared_ptr<engine::Template> itemPre;      // row template (root: ChallengeItem)
    engine::Ref<engine::Text> giftNum;              // "finished/count"
    engine::Ref<engine::GameObject> giftIcon;       // its Animator loops while the gift is claimable
    engine::Ref<engine::GameObject> giftClaimCheck; // the gift's claimed mark
    engine::Ref<engine::Text> cdText;               // time left in the set's day
    std::vector<engine::Ref<ChallengeItem>> items;

    void createList();
    void Refresh();
    void ClaimGift();
    void Close();
    // Moves the list to the first claimable row (not called by the panel itself).
    void AutoScroll();
    // One countdown step (the routine's body).
    void TickCountdown();
    // Milliseconds from now (device clock) to the end of the set's day; negative once past it.
    static int64_t MsLeft();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<ChallengePanel>& c);

private:
    void OnChallengeRefresh(const GenericDictionary&);
    bool RowsMatchStore() const;
    void ShowGiftPanel(const std::vector<int32_t>& itemIds);
    engine::Routine Countdown();
};

}  // namespace swish
