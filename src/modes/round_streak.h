#pragma once
// The streak bonuses that the endless three-point and the perimeter play alike, written once over
// either controller (both name these members the same): a clean goal's ball back with its bonus
// ring, and the aim bonus that counts goals from the second round. Main thread only.
#include "src/common/sound_controller.h"
#include "src/game/shooter.h"
#include "src/main/transformer.h"
#include "src/modes/game_controller.h"
#include "src/modes/mode_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace swish {

struct RoundStreak {
    // One ball back (the balls icon pulses twice, the notice shows, a ball flies to the icon), the
    // bonus ring towards its enlargement, the clean-goal sound (the special one for a money ball)
    // and 0.01 more on the gauge.
    template <class Mode>
    static void CleanGoal(Mode& m, GameController* gc, bool special, engine::Vector3 ringOffset, float ringScale) {
        m.currentBallsCount += 1;
        if (Transformer* icon = m.ballIcon.get()) icon->ScaleImpulse(engine::Vector3(1.3f, 1.3f, 1), 0.4f, 2);
        if (m.plusBallTxt) ShowAfresh(m.plusBallTxt->gameObject());
        if (m.bonusRing.CleanGoal(m.bonusRingClearCombo)) {
            m.bonusRing.active = true;
            m.bonusRing.StartGrow(&m, m.shooter ? m.shooter->Ring() : nullptr, m.originRingPos, ringOffset, ringScale);
        }
        if (SoundController* snd = SoundController::instance.get()) {
            if (special) snd->playClearSpecialGoal();
            else snd->playClearGoal();
        }
        m.superBallProgress += 0.01f;
        if (Transformer* icon = m.ballIcon.get(); icon && gc)
            gc->addBallAnimate(icon->transform()->position(), icon->transform()->parent());
    }

    // A goal while the aim bonus runs counts one of its throws; otherwise goals count towards it
    // from the second round on, and it opens with its notice and sound.
    template <class Mode>
    static void AimGoal(Mode& m) {
        if (m.bonusAim.active) {
            m.bonusAim.CountThrow(m.bonusAimThrowsLimit);
            return;
        }
        if (m._round < 1 || !m.bonusAim.Advance(m.bonusAimCombo)) return;
        if (m.plusDotsTxt) ShowAfresh(m.plusDotsTxt->gameObject());
        if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
    }

    // A throw with the enlarged ring; after the last it goes back.
    template <class Mode>
    static void RingThrow(Mode& m) {
        if (m.bonusRing.CountThrow(m.bonusRingThrowsLimit))
            m.bonusRing.StartReset(&m, m.shooter ? m.shooter->Ring() : nullptr, m.originRingPos);
    }
};

}  // namespace swish
