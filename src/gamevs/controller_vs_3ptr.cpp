/*
 * Runs the parts of the three-point mode that its timed base leaves open: shuffled order numbers,
 * the mini court's sites, the ticking near the end and the waiting hint. The base's hooks are
 * overridden here, and they work on the participants in playersCtrls. Scene references are tested
 * before use, so a missing label or court just drops its display.
 */
#include "src/gamevs/controller_vs_3ptr.h"

#include "src/common/common_util.h"
#include "src/gamevs/controller_vs_3ptr_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/mini_court_ptr3.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <numeric>

namespace swish {

void ControllerVs3Ptr::Awake() {
    instance = this;
    // The label shows the total as a suffix, "/5" for the five sites.
    if (maxPosIdxTxt) maxPosIdxTxt->text = "/" + std::to_string(ballSiteNum());
    if (hintTxt) hintTxt->gameObject()->SetActive(false);
}

void ControllerVs3Ptr::OnDestroy() {
    // Cleared just when it still points here, so a controller that woke later keeps its place.
    if (instance.get() == this) instance = nullptr;
}

ControllerVsRackPlayer* ControllerVs3Ptr::LocalFromScene() const { return playerMe.get(); }

// Looked up anew on each call and null without a mini court, so callers must test the result.
MiniCourtPtr3Vs* ControllerVs3Ptr::court() const { return miniCourt ? miniCourt->GetComponent<MiniCourtPtr3Vs>() : nullptr; }

// The order numbers are shuffled; the court gets the five sites.
void ControllerVs3Ptr::AfterRegister() {
    // A permutation of 0 to n - 1: three participants may get 2, 0, 1, without repeats. It is
    // sized by all entries, so skipping an empty one cannot run past its end.
    std::vector<int32_t> order(playersCtrls.size());
    std::iota(order.begin(), order.end(), 0);
    order = CommonUtil::shuffle(order);
    std::size_t k = 0;
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->playerIdx = order[k++];
    if (MiniCourtPtr3Vs* c = court()) {
        std::vector<engine::Vector2> sites;
        for (const auto& row : ballSeqPosArr) sites.emplace_back(row[0], row[1]);
        c->SetPositions(sites);
    }
}

void ControllerVs3Ptr::Tick(float, float scaled) {
    // With a limit of 71 and a threshold of 10, ticking starts once timeElapsed passes 61.
    if (TIME_LIMIT - timeElapsed >= TICK_BELOW_SECONDS) return;
    ticTimer += scaled;
    if (ticTimer > TICK_EVERY_SECONDS) {
        if (auto* src = GetComponent<engine::AudioSource>()) src->Play();
        // Set to zero rather than reduced by the interval, so the gap between ticks is 0.6 plus
        // whatever the last frame ran over.
        ticTimer = 0;
    }
}

bool ControllerVs3Ptr::isAllFinished() const {
    // Empty entries are skipped and do not hold up the match; with no participants at all the
    // answer is true.
    for (const auto& [uid, p] : playersCtrls)
        if (p && !p->hasFinished()) return false;
    return true;
}

void ControllerVs3Ptr::OnFinishedBall(int64_t uid) {
    // Just the local participant (uid 0) sees the hint; an opponent's call changes nothing.
    if (uid != 0 || !hintTxt) return;
    hintTxt->text = WAIT_HINT;
    hintTxt->gameObject()->SetActive(true);
}

void ControllerVs3Ptr::OnGameOver() {
    // Takes down the waiting hint, which otherwise stays up once shown.
    if (hintTxt) hintTxt->gameObject()->SetActive(false);
}

void ControllerVs3Ptr::OnReplacePole(int64_t uid) {
    if (GameVsController* m = Match()) m->ShowPoleName(uid);
}

void ControllerVs3Ptr::Reflect(engine::ClassBuilder<ControllerVs3Ptr>& c) {
    using T = ControllerVs3Ptr;
    c.base<ControllerVsTimed>()
        .staticField("instance", &T::instance)
        .field("miniCourt", &T::miniCourt)
        .field("nextPosHint", &T::nextPosHint)
        .field("maxPosIdxTxt", &T::maxPosIdxTxt)
        .field("hintTxt", &T::hintTxt)
        .field("posIdxTxt", &T::posIdxTxt)
        .field("playerMe", &T::playerMe)
        .staticMethod("ballSiteNum", &T::ballSiteNum)
        .method("isAllFinished", &T::isAllFinished)
        .constant("NUM_PER_SITE", engine::Value(NUM_PER_SITE))
        .constant("TIME_LIMIT", engine::Value(TIME_LIMIT));
}

}  // namespace swish
