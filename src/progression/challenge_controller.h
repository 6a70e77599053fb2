#pragma once
// ChallengeController: the daily-challenge service, one for the whole run (kept across scene
// loads; a later copy gives way). It keeps no state of its own: the set lives in DataChallenge,
// its day and the gift's claim time in DataPlayer.
//
// The set: once the configuration and the stores have loaded, and then every second of real
// time, a device date (DateTime::NowLocal) other than the date of DataPlayer's ChallengeDate
// makes a new set (Gen). Gen empties the store, inserts the drawn challenges (see
// challenge_generator.h) and dates the set 00:00 of today, all in one transaction, and posts
// "challenge_refresh" after the commit; a failure rolls back, logs and keeps the old set.
//
// Claims pay in the transaction that records them: a challenge's claim and its gems, the gift's
// claim time and its two items. A refused claim changes nothing.
#include "src/data/data_challenge.h"
#include "src/progression/challenge_generator.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace swish {

class ChallengeController : public engine::Component {
public:
    static constexpr int32_t SET_SIZE = 3;             // challenges in a day's set
    static constexpr double DATE_CHECK_SECONDS = 1.0;  // real time between two date checks

    enum class GiftResult { GIVEN, NOT_FINISHED, ALREADY_CLAIMED, FAILED };

    static inline engine::Ref<ChallengeController> instance;
    // Whether the data stores have loaded (default: the account component has loaded them).
    static inline std::function<bool()> storesLoaded;

    // Progress of every challenge of the type whose cfgId is 0 or `cfgId` rises to `value`
    // (never falls); saved at once.
    void Post(ChallengeType type, int32_t cfgId, int32_t value);
    // Claims challenge `id` and books its gems (CHALLENGE_CLAIM, note type_cfgId_target) in one
    // transaction; false (nothing paid) for an unknown or already claimed id or a failed write.
    bool Claim(int64_t id);
    // The set is not empty and every challenge's progress reached its target.
    bool FinishedAll() const;
    // The gift was claimed on the device's current day.
    bool AlreadyClaimed() const;
    // The badge: unclaimed challenges at their target, plus 1 for a claimable gift.
    int32_t NotiNum() const;
    // Replaces the set (see the top of the file); false when the old set stayed.
    bool Gen();
    // The all-done gift: one each of two different random items (the one item when only one is
    // configured), with the claim time, in one transaction. `items` gets what was given.
    GiftResult ClaimGift(std::vector<int32_t>& items);
    // The device's date differs from the set's.
    bool DateDue() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ChallengeController>& c);

private:
    bool Ready() const;
    const std::vector<ChallengeRowConfig>& Rows();
    bool WriteSet(const std::vector<ChallengeDraw>& draws);
    engine::Routine DateWatch();

    std::vector<ChallengeRowConfig> rows_;
    bool rowsRead_ = false;
};

}  // namespace swish
