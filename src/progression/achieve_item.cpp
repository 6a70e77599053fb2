/*
 * Shows the next unclaimed tier of one achievement, taken from the configuration and the store,
 * and pays that tier when its button is pressed. InitWithConfig must come first: without its copy
 * of the configuration, refreshing, claiming and going to a mode do nothing. refreshStatus reads
 * the store and notes the tier in shownTier_; Claim lets PayClaim pay that noted tier and then
 * refreshes, which brings up the next tier or the claimed state.
 */
#include "src/progression/achieve_item.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/notification_center.h"
#include "src/data/data_achieve.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/progression/claim_feedback.h"
#include "src/progression/mode_goto.h"
#include "src/progression/rank_row_util.h"

#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

// Each "%g" is replaced: "Score %g points" with goal 50 gives "Score 50 points". A lone "%" at the
// end is copied, because compare stops at the end of the string and one character cannot equal the
// pair.
std::string AchieveItem::FormatDesc(const std::string& desc, int32_t goal) {
    const std::string g = std::to_string(goal);
    std::string out;
    for (std::size_t i = 0; i < desc.size(); ++i) {
        if (desc.compare(i, 2, "%g") == 0) {
            out += g;
            ++i;
        } else {
            out += desc[i];
        }
    }
    return out;
}

void AchieveItem::InitWithConfig(const AchieveConfig& cfg) {
    cfg_ = cfg;
    CommonUtil::ChangeImageSprite(icon.get(), "Sprites/ui/" + cfg.icon);
    refreshStatus();
}

void AchieveItem::refreshStatus() {
    if (!cfg_) return;
    const DataAchieveItem* item = DataAchieve::getInstance().getItem(cfg_->type);
    // An achievement without a stored item counts as tier 0 with no progress.
    const int32_t claimIdx = item ? item->claimIdx : 0;
    const int32_t progress = item ? item->progress : 0;
    shownTier_ = claimIdx;
    if (const AchieveSubConfig* tier = cfg_->getSub(claimIdx)) ShowTier(*tier, progress);
    else ShowAllClaimed(claimIdx);
}

void AchieveItem::ShowTier(const AchieveSubConfig& tier, int32_t progress) {
    SetShown(nodeClaimed.get(), false);
    if (textTitle) textTitle->text = tier.title;
    if (textDesc) textDesc->text = FormatDesc(tier.desc, tier.goal);
    if (textNumReward) textNumReward->text = std::to_string(tier.reward);
    // The cast comes before the division, so 30 of 40 gives 0.75 and not 0. A goal of 0 shows a
    // full bar and avoids dividing by zero.
    if (progressBar) progressBar->SetFillAmount(tier.goal > 0 ? static_cast<float>(progress) / tier.goal : 1.f);
    if (textProgress) textProgress->text = std::to_string(progress) + "/" + std::to_string(tier.goal);
    const bool reached = progress >= tier.goal;
    SetShown(buttonGoto.get(), !reached);
    SetShown(buttonClaim.get(), reached);
}

// The index is one past the last tier here: with tiers 0 to 2 it is 3, and the texts come from
// tier 2.
void AchieveItem::ShowAllClaimed(int32_t claimIdx) {
    SetShown(buttonGoto.get(), false);
    SetShown(buttonClaim.get(), false);
    SetShown(nodeClaimed.get(), true);
    // The progress bar and its text stay as they were.
    if (const AchieveSubConfig* last = cfg_->getSub(claimIdx - 1)) {
        if (textTitle) textTitle->text = last->title;
        if (textDesc) textDesc->text = FormatDesc(last->desc, last->goal);
        if (textNumReward) textNumReward->text = std::to_string(last->reward);
    }
}

int32_t AchieveItem::PayClaim() {
    const AchieveSubConfig* tier = cfg_->getSub(shownTier_);
    const DataAchieveItem* item = DataAchieve::getInstance().getItem(cfg_->type);
    if (!tier || !item || item->progress < tier->goal) return 0;
    const int32_t type = static_cast<int32_t>(cfg_->type);
    // The note counts tiers from 1: type 3 with shownTier_ 0 gives "3_1".
    const std::string note = std::to_string(type) + "_" + std::to_string(shownTier_ + 1);
    Transaction t(DBController::getCon(), "AchieveItem.Claim");
    // Each step runs only if the one before it succeeded, so Commit is reached only with the tier
    // claimed and the gems added.
    const bool paid = t.ok() && DataAchieve::getInstance().Claim(cfg_->type, shownTier_) &&
                      DataPlayer::getInstance().AddGem(tier->reward, static_cast<int32_t>(BookingEventType::ACHIEVE_CLAIM),
                                                       note, true) &&
                      t.Commit();
    return paid ? tier->reward : 0;
}

void AchieveItem::Claim() {
    if (!cfg_) return;
    const int32_t gems = PayClaim();
    if (gems <= 0)
        engine::Log::Error("AchieveItem.Claim {0} tier {1} not paid", static_cast<int32_t>(cfg_->type), shownTier_);
    // This must follow the error log, which reads shownTier_, since the refresh overwrites it. A
    // refused claim refreshes too, as the row may show a tier the store has moved past.
    refreshStatus();
    NotificationCenter::getInstance().Notify(NotificationCenter::CLAIM_ACHIEVE);
    ShowGemsPaid(gems, buttonClaim.get());
}

void AchieveItem::Goto() {
    if (!cfg_) return;
    OpenGoto(AchieveGotoTarget(cfg_->type));
    if (EventController* e = EventController::instance.get())
        e->AchieveGoto(LowerEnumName(typeid(AchieveType), static_cast<int64_t>(cfg_->type)));
}

void AchieveItem::Reflect(engine::ClassBuilder<AchieveItem>& c) {
    using A = AchieveItem;
    c.base<engine::Component>()
        .field("textNumReward", &A::textNumReward)
        .field("textTitle", &A::textTitle)
        .field("textDesc", &A::textDesc)
        .field("icon", &A::icon)
        .field("buttonClaim", &A::buttonClaim)
        .field("buttonGoto", &A::buttonGoto)
        .field("nodeClaimed", &A::nodeClaimed)
        .field("progressBar", &A::progressBar)
        .field("textProgress", &A::textProgress)
        .method("refreshStatus", &A::refreshStatus)
        .method("Claim", &A::Claim)
        .method("Goto", &A::Goto);
}

}  // namespace swish
