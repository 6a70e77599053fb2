/*
 * Shows one stored challenge as a list row and handles its two buttons. InitWithId ties the row to
 * an id and sets the icon once; refreshStatus then copies the challenge from the store and derives
 * the texts and the visible node from it. Claim and Goto work from that copy, so InitWithId has to
 * run before either can do anything useful.
 */
#include "src/progression/challenge_item.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/notification_center.h"
#include "src/config/orvo_game_config.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/claim_feedback.h"
#include "src/progression/mode_goto.h"
#include "src/progression/rank_row_util.h"

#include "engine/ui/graphic.h"

#include <fmt/format.h>

namespace swish {

std::string ChallengeItem::Title(const DataChallengeItem& c) {
    // Looked up before the type is known; the LEVEL title does not use it and takes cfgId as the
    // level number itself.
    const std::string mode = OrvoGameConfig::singleLevelName(c.cfgId);
    switch (c.type) {
        case ChallengeType::SINGLE: return fmt::format("Score {0} in {1} Mode", c.target, mode);
        case ChallengeType::MINI: return fmt::format("Play {0} Game", mode);
        case ChallengeType::LEVEL: return fmt::format("Pass Level {0}", c.cfgId);
        case ChallengeType::COMBO: return fmt::format("Get {0}-Combo in {1} Mode", c.target, mode);
        case ChallengeType::VS: break;
    }
    return "";
}

std::string ChallengeItem::IconPath(const DataChallengeItem& c) {
    switch (c.type) {
        case ChallengeType::SINGLE:
        // These types have a sprite per mode, named by the code: cfgId 42 gives "Sprites/ui/42".
        case ChallengeType::MINI: return "Sprites/ui/" + std::to_string(c.cfgId);
        case ChallengeType::COMBO: return "Sprites/ui/shop_tab_12";
        case ChallengeType::LEVEL: return "Sprites/ui/icon_levels";
        case ChallengeType::VS: break;
    }
    return "";
}

void ChallengeItem::InitWithId(int64_t id) {
    itemId_ = id;
    if (const DataChallengeItem* c = DataChallenge::getInstance().getItem(id)) {
        const std::string path = IconPath(*c);
        if (!path.empty()) CommonUtil::ChangeImageSprite(icon.get(), path);
    }
    refreshStatus();
}

void ChallengeItem::refreshStatus() {
    const DataChallengeItem* c = DataChallenge::getInstance().getItem(itemId_);
    // A copy, not a pointer, so the row still knows what it shows after the store changes;
    // ChallengePanel compares this copy with the store to find outdated rows.
    data_ = c ? std::optional<DataChallengeItem>(*c) : std::nullopt;
    // All three are hidden first, so that at most one is visible afterwards, and none when the
    // challenge is gone.
    SetShown(nodeGoto.get(), false);
    SetShown(buttonClaim.get(), false);
    SetShown(nodeClaimed.get(), false);
    if (!c) return;  // the set was replaced; the panel rebuilds on "challenge_refresh"
    if (textTitle) textTitle->text = Title(*c);
    if (textNumReward) textNumReward->text = std::to_string(c->rewardGem);
    if (textProgress) textProgress->text = std::to_string(c->progress) + "/" + std::to_string(c->target);
    // The claimed state is tested first and wins over progress. Otherwise 4 of 5 shows the go-to
    // node, and 5 of 5 or more the claim button.
    if (c->claimIdx >= 1) SetShown(nodeClaimed.get(), true);
    else if (c->progress < c->target) SetShown(nodeGoto.get(), true);
    else SetShown(buttonClaim.get(), true);
}

void ChallengeItem::Claim() {
    ChallengeController* service = ChallengeController::instance.get();
    // Read before the claim, because refreshStatus below replaces data_ and may leave it empty.
    const int32_t gems = data_ ? data_->rewardGem : 0;
    const bool paid = service && service->Claim(itemId_);
    refreshStatus();
    NotificationCenter::getInstance().Notify(NotificationCenter::CLAIM_CHALLENGE);
    // The button is already hidden by refreshStatus at this point; it serves just as the place
    // where the flight starts.
    if (paid) ShowGemsPaid(gems, buttonClaim.get());
}

void ChallengeItem::Goto() {
    // Empty before InitWithId and after the challenge has left the store; there is then no
    // destination to open.
    if (!data_) return;
    OpenGoto(ChallengeGotoTarget(data_->type, data_->cfgId));
    if (EventController* e = EventController::instance.get())
        e->ChallengeGoto(LowerEnumName(typeid(ChallengeType), static_cast<int64_t>(data_->type)), data_->cfgId);
}

// The strings are separate from the C++ names, so renaming a member does not change the name it is
// registered under. The id and the copied challenge are left out, since InitWithId and
// refreshStatus fill them.
void ChallengeItem::Reflect(engine::ClassBuilder<ChallengeItem>& c) {
    using I = ChallengeItem;
    c.base<engine::Component>()
        .field("textNumReward", &I::textNumReward)
        .field("textTitle", &I::textTitle)
        .field("icon", &I::icon)
        .field("buttonClaim", &I::buttonClaim)
        .field("nodeGoto", &I::nodeGoto)
        .field("nodeClaimed", &I::nodeClaimed)
        .field("textProgress", &I::textProgress)
        .method("refreshStatus", &I::refreshStatus)
        .method("Claim", &I::Claim)
        .method("Goto", &I::Goto);
}

}  // namespace swish
