/*
 * Keeps a list of challenge rows in step with the store and shows the state of the gift for
 * finishing them all. Rows are built by createList and compared with the store by RowsMatchStore
 * each time the panel is enabled, which avoids a rebuild when the set is the same. Refresh updates
 * just the gift's count and animation, while TickCountdown updates the claimed mark and the time
 * left. ClaimGift calls both after a successful claim, so the whole gift area changes together.
 */
#include "src/progression/challenge_panel.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/data/data_challenge.h"
#include "src/data/data_player.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/challenge_item.h"
#include "src/progression/claim_list.h"
#include "src/progression/rank_row_util.h"

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace swish {
namespace {

constexpr double FIRST_TICK_SECONDS = 0.01;
constexpr double TICK_SECONDS = 1.0;

}  // namespace

void ChallengePanel::Awake() { createList(); }

// Compares what identifies a challenge, not its progress or claim state, so a change in those
// alone does not cause a rebuild.
bool ChallengePanel::RowsMatchStore() const {
    // Row ids come back with a new set (the store's row ids restart), so each row's challenge
    // is compared whole.
    const auto& store = DataChallenge::getInstance().items;
    // Equal sizes keep the index below within items.
    if (store.size() != items.size()) return false;
    std::size_t i = 0;
    // Matching by position works because createList appends rows in this same store order.
    for (const auto& [id, c] : store) {
        const ChallengeItem* row = items[i++].get();
        // The conditional yields a temporary optional, which the reference keeps alive for the
        // loop body. A destroyed row gives an empty one and counts as a mismatch.
        const auto& shown = row ? row->data() : std::nullopt;
        if (!shown || shown->id != id || shown->type != c.type || shown->cfgId != c.cfgId ||
            shown->target != c.target || shown->rewardGem != c.rewardGem)
            return false;
    }
    return true;
}

void ChallengePanel::OnEnable() {
    if (EventController* e = EventController::instance.get()) e->openUI("daily_challenge");
    // A set replaced while the panel was hidden (it hears "challenge_refresh" only while shown).
    if (!RowsMatchStore()) createList();
    // OnDisable must name the same object and method to remove this registration.
    NotificationCenter::getInstance().Register(NotificationCenter::CHALLENGE_REFRESH,
                                               DelegateNoti(this, &ChallengePanel::OnChallengeRefresh));
    Refresh();
    StartRoutine(Countdown());
}

void ChallengePanel::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::CHALLENGE_REFRESH,
                                                 DelegateNoti(this, &ChallengePanel::OnChallengeRefresh));
}

void ChallengePanel::OnChallengeRefresh(const GenericDictionary&) {
    createList();
    Refresh();
}

void ChallengePanel::createList() {
    items.clear();
    RemoveRows(content.get());
    // The old rows are gone by now, so a missing container or template leaves an empty list rather
    // than outdated rows.
    if (!content || !itemPre) return;
    for (const auto& [id, c] : DataChallenge::getInstance().items) {
        engine::GameObject* go = engine::Instantiate(itemPre, content.get());
        auto* row = go ? go->GetComponent<ChallengeItem>() : nullptr;
        // A row left out here makes items shorter than the store, so RowsMatchStore fails and the
        // next enable builds the list again.
        if (!row) continue;
        go->SetName("ChallengeItem_" + std::to_string(id));  // a path per row
        row->InitWithId(id);
        items.emplace_back(row);
    }
    engine::Log::Info("ChallengePanel.createList {0} rows", items.size());
}

void ChallengePanel::Refresh() {
    const auto& all = DataChallenge::getInstance().items;
    if (giftNum) giftNum->text = std::to_string(DataChallenge::getInstance().getFinishedItemsNum()) + "/" +
                                 std::to_string(all.size());
    ChallengeController* service = ChallengeController::instance.get();
    // Without a controller the gift counts as not claimable, and the animation is switched off.
    const bool claimable = service && service->FinishedAll() && !service->AlreadyClaimed();
    if (auto* anim = giftIcon ? giftIcon->GetComponent<engine::Animator>() : nullptr)
        anim->SetBool(GIFT_ANIM_PARAM, claimable);
}

int64_t ChallengePanel::MsLeft() {
    // The end is one day after the stored challenge date. With a date of 00:00 and a clock at
    // 22:30 that same day, 5,400,000 ms are left.
    return DataPlayer::getInstance().ChallengeDate().AddDays(1).ms - DateTime::NowLocal().ms;
}

void ChallengePanel::TickCountdown() {
    const DateTime now = DateTime::NowLocal();
    // The mark follows the calendar day of the last gift claim, not the date of the set, so it
    // goes out at the first tick after midnight.
    SetShown(giftClaimCheck.get(), CommonUtil::isSameDay(DataPlayer::getInstance().ChallengeGiftTime(), now));
    const int64_t left = MsLeft();
    if (cdText) cdText->text = FormatHms(left);
    // This updates the gift area alone; new rows come with the "challenge_refresh" notification.
    if (left <= 0) Refresh();
}

engine::Routine ChallengePanel::Countdown() {
    co_await engine::WaitRealSeconds(FIRST_TICK_SECONDS);
    for (;;) {
        TickCountdown();
        co_await engine::WaitRealSeconds(TICK_SECONDS);
    }
}

void ChallengePanel::ClaimGift() {
    ChallengeController* service = ChallengeController::instance.get();
    if (!service) return;
    std::vector<int32_t> given;
    UIController* ui = UIController::instance.get();
    // Just GIVEN leaves the switch; the other results return early, so a refused claim never opens
    // the gift panel. FAILED shows no message.
    switch (service->ClaimGift(given)) {
        case ChallengeController::GiftResult::NOT_FINISHED:
            if (ui) ui->ShowMsgDialog(MSG_NOT_FINISHED, MSG_SECONDS);
            return;
        case ChallengeController::GiftResult::ALREADY_CLAIMED:
            if (ui) ui->ShowMsgDialog(MSG_ALREADY_CLAIMED, MSG_SECONDS);
            return;
        case ChallengeController::GiftResult::FAILED: return;
        case ChallengeController::GiftResult::GIVEN: break;
    }
    ShowGiftPanel(given);
    Refresh();
    // Called directly so that the claimed mark appears at once instead of up to a second later.
    TickCountdown();
}

void ChallengePanel::ShowGiftPanel(const std::vector<int32_t>& itemIds) {
    RewardConfig reward;
    // One entry for each id; an id that occurs twice gives two entries and is not merged.
    for (int32_t id : itemIds) reward.rewardItems.push_back(RewardItemConfig::createItem(id, 1));
    if (UIController* ui = UIController::instance.get()) ui->CreateGiftPanel(reward);
}

void ChallengePanel::Close() {
    // The panel is hidden, not destroyed, so its rows remain and OnEnable can reuse them.
    gameObject()->SetActive(false);
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

// The pitch has to match the spacing of the rows on screen: row index 3 aims for 3 x 140 = 420.
void ChallengePanel::AutoScroll() { ScrollToFirstClaimable(items, content.get(), scrollView.get(), ROW_PITCH); }

void ChallengePanel::Reflect(engine::ClassBuilder<ChallengePanel>& c) {
    using P = ChallengePanel;
    c.base<engine::Component>()
        .field("scrollView", &P::scrollView)
        .field("content", &P::content)
        .field("itemPre", &P::itemPre)
        .field("giftNum", &P::giftNum)
        .field("giftIcon", &P::giftIcon)
        .field("giftClaimCheck", &P::giftClaimCheck)
        .field("cdText", &P::cdText)
        .method("createList", &P::createList)
        .method("Refresh", &P::Refresh)
        .method("ClaimGift", &P::ClaimGift)
        .method("Close", &P::Close)
        .method("AutoScroll", &P::AutoScroll);
}

}  // namespace swish
