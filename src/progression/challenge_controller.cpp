/*
 * Keeps one set of daily challenges in the local stores, replaces it when the device date changes,
 * and pays out its rewards. A routine started by Start polls the date and calls Gen, which draws
 * from the cached configuration rows and writes the new set. Each change runs in a database
 * transaction whose steps are chained so that the first failure prevents the commit. Notifications
 * and results for the caller follow the commit, so nobody sees data that was rolled back. The
 * badge count and the gift share the same two checks, so they agree on when the gift can be
 * claimed.
 */
#include "src/progression/challenge_controller.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_items.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/network/profile_controller.h"
#include "src/progression/challenge_generator.h"
#include "src/progression/service_slot.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {
namespace {

DataChallenge& Store() { return DataChallenge::getInstance(); }

// Type value 2, cfgId 105 and target 30 give "2_105_30".
std::string ClaimNote(const DataChallengeItem& c) {
    return std::to_string(static_cast<int32_t>(c.type)) + "_" + std::to_string(c.cfgId) + "_" +
           std::to_string(c.target);
}

// Writes one of the player's date-times inside the caller's transaction; its cached field goes
// back to the old value if the transaction rolls back.
bool WritePlayerTime(const char* key, DateTime value, DateTime DataPlayer::*field) {
    DataPlayer& player = DataPlayer::getInstance();
    // Read before Modify, which may change the cached field; afterwards the old value would be
    // gone.
    const DateTime before = player.*field;
    if (!player.Modify(key, value.ToString())) return false;
    // A database rollback does not touch memory, so this hook restores the field. It captures
    // copies because it can run after this function has returned.
    DBController::getCon()->OnRollback([field, before] { DataPlayer::getInstance().*field = before; });
    return true;
}

}  // namespace

void ChallengeController::Awake() { ClaimServiceSlot(this, instance); }

void ChallengeController::OnDestroy() { ReleaseServiceSlot(this, instance); }

void ChallengeController::Start() { StartRoutine(DateWatch()); }

// The configuration is required either way. When storesLoaded is set, its answer replaces the
// account check completely and the profile component is not consulted.
bool ChallengeController::Ready() const {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg || !cfg->FinishedLoad()) return false;
    if (storesLoaded) return storesLoaded();
    ProfileController* profile = ProfileController::instance.get();
    return profile && profile->inited;
}

// The check comes before the wait, so a set that is due appears as soon as everything is loaded. A
// failed Gen leaves the stored date unchanged, which makes the next pass try again a second later.
engine::Routine ChallengeController::DateWatch() {
    for (;;) {
        if (Ready() && DateDue()) Gen();
        co_await engine::WaitRealSeconds(DATE_CHECK_SECONDS);
    }
}

bool ChallengeController::DateDue() const {
    // Tests for a different date, not a later one, so setting the device clock back also produces
    // a new set.
    return DateTime::NowLocal().Date() != DataPlayer::getInstance().ChallengeDate().Date();
}

const std::vector<ChallengeRowConfig>& ChallengeController::Rows() {
    // A flag is used instead of testing rows_ for empty, so a table that yields no rows is read
    // once and not on each call.
    if (!rowsRead_) {
        rows_ = ChallengeGenerator::LoadRows();
        rowsRead_ = true;
    }
    return rows_;
}

bool ChallengeController::Gen() {
    const auto draws = ChallengeGenerator::Draw(Rows(), SET_SIZE);
    // An empty draw is only a warning. WriteSet still clears the store and dates the set, so the
    // watch routine does not repeat the attempt each second for the rest of the day.
    if (draws.empty()) engine::Log::Warn("ChallengeController.Gen no open challenge in {0}", ChallengeGenerator::TABLE_PATH);
    if (!WriteSet(draws)) {
        // The date logged here is the old set's, since a rollback restores the cached field; after
        // a success the same call gives the new day.
        engine::Log::Error("ChallengeController.Gen failed: the set of {0} stays",
                           DataPlayer::getInstance().ChallengeDate().ToString());
        return false;
    }
    engine::Log::Info("ChallengeController.Gen {0} challenges for {1}", draws.size(),
                      DataPlayer::getInstance().ChallengeDate().ToString());
    return true;
}

// Any early return leaves the transaction uncommitted, so the deleted rows come back along with
// the old date. The date is written in the same transaction because a new date with the old
// challenges would stop the watch from trying again.
bool ChallengeController::WriteSet(const std::vector<ChallengeDraw>& draws) {
    Transaction t(DBController::getCon(), "ChallengeController.Gen");
    if (!t.ok() || !Store().DeleteAll()) return false;
    for (const auto& d : draws)
        if (Store().Insert(d.type, d.cfgId, d.target, d.rewardGem) != 1) return false;
    if (!WritePlayerTime(DataPlayer::COL_CHALLENGE_DATE, DateTime::NowLocal().Date(), &DataPlayer::challengeDate))
        return false;
    // Registered before Commit but run after it, so listeners that read the store find the
    // complete new set.
    DBController::getCon()->AfterCommit(
        [] { NotificationCenter::getInstance().Notify(NotificationCenter::CHALLENGE_REFRESH); });
    return t.Commit();
}

void ChallengeController::Post(ChallengeType type, int32_t cfgId, int32_t value) {
    // All the matching rows or none of them.
    Transaction t(DBController::getCon(), "ChallengeController.Post");
    if (!t.ok() || !Store().Post(type, cfgId, value) || !t.Commit())
        engine::Log::Error("ChallengeController.Post {0} {1} {2} not saved", static_cast<int32_t>(type), cfgId, value);
}

bool ChallengeController::Claim(int64_t id) {
    const DataChallengeItem* found = Store().getItem(id);
    if (!found) {
        engine::Log::Error("ChallengeController.Claim no challenge {0}", id);
        return false;
    }
    // Copied because found points into the store, whose row the claim below may change. The copy
    // supplies the reward, the note and the claim count for the log as they were before.
    const DataChallengeItem item = *found;
    Transaction t(DBController::getCon(), "ChallengeController.Claim");
    // The order matters: the store must accept the claim before any gems are added, so a challenge
    // claimed earlier stops the chain with nothing paid.
    const bool paid = t.ok() && Store().Claim(id, 1) &&
                      DataPlayer::getInstance().AddGem(item.rewardGem,
                                                       static_cast<int32_t>(BookingEventType::CHALLENGE_CLAIM),
                                                       ClaimNote(item), true) &&
                      t.Commit();
    if (!paid) engine::Log::Error("ChallengeController.Claim {0} not paid (claimed: {1})", id, item.claimIdx);
    return paid;
}

bool ChallengeController::FinishedAll() const {
    const auto& items = Store().items;
    // The empty test is needed because all_of is true for an empty range, which would otherwise
    // make the gift claimable with no challenges at all.
    return !items.empty() && std::all_of(items.begin(), items.end(),
                                         [](const auto& kv) { return kv.second.progress >= kv.second.target; });
}

bool ChallengeController::AlreadyClaimed() const {
    return CommonUtil::isSameDay(DataPlayer::getInstance().ChallengeGiftTime(), DateTime::NowLocal());
}

int32_t ChallengeController::NotiNum() const {
    int32_t n = 0;
    // With three finished challenges, one of them claimed, and the gift still open, the loop
    // counts 2 and the gift adds 1, giving a badge of 3.
    for (const auto& [id, c] : Store().items) n += c.claimIdx < 1 && c.progress >= c.target ? 1 : 0;
    return n + (FinishedAll() && !AlreadyClaimed() ? 1 : 0);
}

ChallengeController::GiftResult ChallengeController::ClaimGift(std::vector<int32_t>& items) {
    // Cleared first, so the list stays empty for each result other than GIVEN.
    items.clear();
    if (!FinishedAll()) return GiftResult::NOT_FINISHED;
    if (AlreadyClaimed()) return GiftResult::ALREADY_CLAIMED;
    std::vector<int32_t> ids;
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get())
        for (const auto& [id, item] : cfg->itemsConfig) ids.push_back(id);
    if (ids.empty()) {
        // Counted before anything is stored: a gift of nothing is no gift.
        engine::Log::Error("ChallengeController.ClaimGift no item is configured");
        return GiftResult::FAILED;
    }
    std::vector<int32_t> drawn;
    // Each drawn id is removed from the candidates, so the two items differ. From 1, 2 and 3,
    // drawing 2 leaves 1 and 3; with a single configured item the list runs empty and the loop
    // ends after one.
    while (drawn.size() < 2 && !ids.empty()) {
        const int32_t id = RandomUtil::randEvenly(ids);
        drawn.push_back(id);
        ids.erase(std::find(ids.begin(), ids.end(), id));
    }
    Transaction t(DBController::getCon(), "ChallengeController.ClaimGift");
    // The claim time is written before the items, and ok short-circuits the rest: once a step
    // fails, no further item is added and Commit is not reached.
    bool ok = t.ok() &&
              WritePlayerTime(DataPlayer::COL_CHALLENGE_GIFT_TIME, DateTime::NowLocal(), &DataPlayer::challengeGiftTime);
    for (int32_t id : drawn) ok = ok && DataItems::getInstance().Add(id, 1);
    if (!ok || !t.Commit()) {
        engine::Log::Error("ChallengeController.ClaimGift not stored");
        return GiftResult::FAILED;
    }
    // Handed over only after the commit, so the caller never shows items that were not stored.
    items = drawn;
    engine::Log::Info("ChallengeController.ClaimGift {0} items", items.size());
    return GiftResult::GIVEN;
}

// ClaimGift is not registered here, so it is reached from C++ and not through these reflected
// methods.
void ChallengeController::Reflect(engine::ClassBuilder<ChallengeController>& c) {
    using C = ChallengeController;
    c.base<engine::Component>()
        .staticField("instance", &C::instance)
        .method("Post", &C::Post)
        .method("Claim", &C::Claim)
        .method("FinishedAll", &C::FinishedAll)
        .method("AlreadyClaimed", &C::AlreadyClaimed)
        .method("NotiNum", &C::NotiNum)
        .method("Gen", &C::Gen);
}

}  // namespace swish
