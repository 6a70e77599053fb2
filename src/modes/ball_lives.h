#pragma once
// The ball stock and its end that the modes whose balls are lives play alike (the endless
// three-point, distance, perimeter and reverse), written once over any of them (each names these
// members the same and keeps its own revive gift in REVIVE_BALLS): the balls label and the scene
// controller's count, the game over with the revive offer (at most MAX_REVIVE), the three revive
// buttons and the revive itself. The log lines begin with the mode's class name. Main thread only.
#include "src/common/sound_controller.h"
#include "src/modes/game_controller.h"
#include "src/modes/mode_parts.h"

#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

struct BallLives {
    // The label and numRemain show the stock; at 0 or less the game is over.
    template <class Mode>
    static void UpdateBallsCount(Mode& m, GameController* gc) {
        if (engine::Text* t = m.ballsCountTxt.get()) t->text = std::to_string(m.currentBallsCount);
        if (gc) gc->numRemain = m.currentBallsCount;
        if (m.currentBallsCount <= 0) m.GameOver();
    }

    // The revive offer, or the end once the revives are used up.
    template <class Mode>
    static void GameOver(Mode& m, GameController* gc) {
        engine::Log::Info("{0}.GameOver revives {1}", m.revive.params.className, gc ? gc->reviveNum : 0);
        if (!gc) return;
        if (!m.revive.Offer(*gc, m.revivePanel.get(), m.opNode.get())) m.GameEnd(1);
    }

    template <class Mode>
    static void PressGem(Mode& m, GameController* gc) {
        if (gc) m.revive.PressGem(*gc, [&m] { m.DoRevive(); });
    }

    template <class Mode>
    static void PressAd(Mode& m, GameController* gc) {
        if (gc) m.revive.PressAd(&m, *gc, m.revivePanel.get(), [&m] { m.DoRevive(); });
    }

    // Give-up: the end with star 1, then the game-over clip.
    template <class Mode>
    static void GiveUp(Mode& m) {
        m.GameEnd(1);
        if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
    }

    // The panel goes, play resumes and the mode's gift of balls is added.
    template <class Mode>
    static void DoRevive(Mode& m, GameController* gc) {
        if (!gc) return;
        engine::Log::Info("{0}.DoRevive", m.revive.params.className);
        ReviveOffer::Revive(*gc, m.revivePanel.get(), m.opNode.get());
        m.currentBallsCount += Mode::REVIVE_BALLS;
        m.UpdateBallsCount();
    }
};

}  // namespace swish
