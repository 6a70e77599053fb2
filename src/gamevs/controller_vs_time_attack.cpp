/*
 * Draws the throwing sites of a time-attack match and keeps its ticking sound, shot counters, pole
 * boards and score bar up to date. Awake draws the sites once into ballSeqPosArr, and participants
 * then look them up by index, so they all walk the same route. Throws arrive through BallThrow and
 * change just the counters, while OnBallResolved refreshes the pole and the bar from the
 * participants' scores. Those scores must therefore be updated before a ball is reported as
 * resolved.
 */
#include "src/gamevs/controller_vs_time_attack.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/game/basketball_pole.h"
#include "src/gamevs/controller_vs_time_attack_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_hud.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace swish {

using engine::Vector3;

namespace {
constexpr int32_t kArcs = 6;
constexpr float kFirstRadius = 2.7f, kRadiusStep = 1.1f, kArcShiftX = 1;
constexpr float kOddArcGap = 1.6f;  // metres of arc left free at each end of an odd arc
constexpr int32_t kNearFirst = 4, kNearLast = 13;  // metres: the search radii

// The list must not be empty: size() - 1 would wrap round to the largest index. NextBallSeq checks
// this before both of its calls.
template <class T>
std::size_t DrawIndex(const std::vector<T>& list) {
    return std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(RandomUtil::Generator());
}
}  // namespace

ControllerVsRackPlayer* ControllerVsTimeAttack::LocalFromScene() const { return playerMe.get(); }

void ControllerVsTimeAttack::Awake() {
    // The sites are drawn this early because a participant asks for its first one in its own
    // Start; until they exist getBallSeqPos returns the zero vector.
    NextBallSeq();
    instance = this;
    if (tipTimeUp) tipTimeUp->SetActive(false);
    for (engine::Text* t : {shotNumMe.get(), shotNumOp.get()})
        if (t) t->text = "0";
}

void ControllerVsTimeAttack::OnDestroy() {
    // Clears the shared reference only while it still points here, so a newer controller that has
    // already replaced it stays registered.
    if (instance.get() == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sites

std::vector<Vector3> ControllerVsTimeAttack::CandidateSites() {
    std::vector<Vector3> out;
    for (int32_t a = 0; a < kArcs; ++a) {
        const float r = kFirstRadius + kRadiusStep * static_cast<float>(a);
        const int32_t steps = a + 3;  // points - 1
        float first = 0, step = 180.0f / static_cast<float>(steps);
        // Odd arcs are pulled in at both ends. For a = 1, r is 3.8, first is about 24.1 degrees
        // and the four steps are about 32.9 degrees each, ending near 155.9.
        if (a % 2 == 1) {
            first = kOddArcGap * 180.0f / (engine::Mathf::PI * r);
            step = (180.0f - 2 * first) / static_cast<float>(steps);
        }
        for (int32_t j = 0; j <= steps; ++j) {
            const float theta = first + step * static_cast<float>(j);
            // The order of the points matters: NextBallSeq draws the first site by index from the
            // start of this list, so the inner arcs have to come first.
            out.push_back(CommonUtil::rotateByEuler(Vector3(0, 0, r), 0, theta, 0) + Vector3(kArcShiftX, 0, 0));
        }
    }
    return out;
}

void ControllerVsTimeAttack::NextBallSeq() {
    std::vector<Vector3> left = CandidateSites();
    ballSeqPosArr.clear();
    // Moves a candidate from left to the route, so no candidate is used twice. Indices into left
    // are out of date after this.
    auto take = [&](std::size_t i) {
        ballSeqPosArr.push_back(left[i]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    };
    // The arcs hold 4, 5, 6 ... points, so the first 14 candidates are the two inner arcs and five
    // of the six points of the third. The opening site is thus at most 4.9 from the arcs' centre.
    take(std::uniform_int_distribution<std::size_t>(0, FIRST_SITE_CANDIDATES - 1)(RandomUtil::Generator()));
    while (static_cast<int32_t>(ballSeqPosArr.size()) < SITE_COUNT && !left.empty()) {
        const Vector3 last = ballSeqPosArr.back();
        std::vector<std::size_t> near;
        // The radius grows only while nothing has been found, so the next site is a random one
        // among the near ones and not simply the nearest. If none lies within 4 but two lie within
        // 5, one of those two is drawn.
        for (int32_t radius = kNearFirst; radius <= kNearLast && near.empty(); ++radius)
            for (std::size_t i = 0; i < left.size(); ++i)
                if (Vector3::Distance(left[i], last) <= static_cast<float>(radius)) near.push_back(i);
        take(near.empty() ? DrawIndex(left) : near[DrawIndex(near)]);
    }
}

Vector3 ControllerVsTimeAttack::getBallSeqPos(int32_t i) const {
    // The empty case needs its own return, since clamping to an upper bound of -1 below the lower
    // bound of 0 is undefined. With 24 sites, index 30 gives the last one, so a participant who
    // runs past the route stays there.
    if (ballSeqPosArr.empty()) return Vector3::zero();
    return ballSeqPosArr[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int32_t>(ballSeqPosArr.size()) - 1))];
}

// ---------------------------------------------------------------------------------------------
// Clock and counters

void ControllerVsTimeAttack::Tick(float unscaled, float) {
    ticTimer += unscaled;
    // The gap between ticks shrinks with the elapsed share of the match: with a limit of 90 s it
    // is 1.2 s at the start, 0.7 s at 45 s and 0.2 s at the end.
    if (ticTimer > (1 - timeElapsed / timeLimit) + TICK_FASTEST_SECONDS) {
        if (auto* src = GetComponent<engine::AudioSource>()) src->Play();
        ticTimer = 0;
    }
}

void ControllerVsTimeAttack::OnTimeUp() { engine::Log::Info("ControllerVsTimeAttack.FixedUpdate time up {0}", timeElapsed); }

void ControllerVsTimeAttack::OnGraceStep() {
    // Can be called repeatedly during the grace time; the tip is switched on just when it isn't
    // showing yet.
    if (tipTimeUp && !tipTimeUp->activeSelf()) tipTimeUp->SetActive(true);
}

void ControllerVsTimeAttack::BallThrow(int64_t uid, int32_t idx) {
    // Every uid other than 0 shares the opponent's counter.
    engine::Text* t = uid == 0 ? shotNumMe.get() : shotNumOp.get();
    if (t) t->text = std::to_string(idx + 1);
}

void ControllerVsTimeAttack::UpdatePoleScore(int64_t uid) {
    GameVsController* m = Match();
    engine::GameObject* pole = m ? m->getPole(uid) : nullptr;
    ControllerVsRackPlayer* p = getPlayerCtrl(uid);
    if (!pole || !p) return;
    if (auto* bp = pole->GetComponent<BasketballPole>()) bp->SetScore(p->score);
}

void ControllerVsTimeAttack::UpdateScoreBar(int64_t uid) {
    if (!scoresPk) return;
    int64_t sum = 0;
    for (const auto& [u, p] : playersCtrls)
        if (p) sum += p->score;
    ControllerVsRackPlayer* me = Local();
    const int32_t mine = me ? me->score : 0;
    // The bar shows the local player's share of all points: 30 against 10 gives 0.75. With no
    // points yet it sits in the middle, which also avoids dividing by zero.
    scoresPk->UpdateBar(sum <= 0 ? 0.5f : static_cast<float>(mine) / static_cast<float>(sum));
    if (ControllerVsRackPlayer* p = getPlayerCtrl(uid)) scoresPk->UpdateScore(uid, p->score);
}

void ControllerVsTimeAttack::OnBallResolved(int64_t uid) {
    UpdatePoleScore(uid);
    UpdateScoreBar(uid);
}

void ControllerVsTimeAttack::OnReplacePole(int64_t uid) {
    // A replaced pole starts without this participant's score, so the score is written to it
    // before its board is shown.
    UpdatePoleScore(uid);
    GameVsController* m = Match();
    if (engine::GameObject* pole = m ? m->getPole(uid) : nullptr)
        if (auto* bp = pole->GetComponent<BasketballPole>()) bp->ShowScoreBoard();
}

void ControllerVsTimeAttack::Reflect(engine::ClassBuilder<ControllerVsTimeAttack>& c) {
    using T = ControllerVsTimeAttack;
    c.base<ControllerVsTimed>()
        .staticField("instance", &T::instance)
        .field("timeLimit", &T::timeLimit).unit("seconds")
        .field("ballSeqPosArr", &T::ballSeqPosArr)
        .field("scoresPk", &T::scoresPk)
        .field("tipTimeUp", &T::tipTimeUp)
        .field("shotNumMe", &T::shotNumMe)
        .field("shotNumOp", &T::shotNumOp)
        .field("playerMe", &T::playerMe)
        .method("NextBallSeq", &T::NextBallSeq)
        .method("getBallSeqPos", &T::getBallSeqPos)
        .method("BallThrow", &T::BallThrow)
        .method("UpdatePoleScore", &T::UpdatePoleScore)
        .constant("NUM_PER_SITE", engine::Value(NUM_PER_SITE));
}

}  // namespace swish
