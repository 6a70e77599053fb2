/*
 * Sets up tweening for the current runtime: it registers name tables for the enums that tweens
 * use, then adds a hook that updates the tweens in the frame's Tween phase. A runtime has to be
 * current when InstallTweenModule is called, because the hook is attached to it.
 */
#include "engine/tween/register.h"

#include "engine/core/meta.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

namespace engine {

void RegisterTweenTypes() {
    // Covers each value of Ease, Unset included. The strings are separate from the C++ names: a
    // new curve needs an entry here as well as a case in Evaluate, and renaming an enumerator in
    // code leaves its registered name unchanged.
    RegisterEnum<Ease>("Ease", {{"Unset", Ease::Unset}, {"Linear", Ease::Linear},
                                {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
                                {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
                                {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
                                {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
                                {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
                                {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
                                {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
                                {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
                                {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
                                {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce}});
    RegisterEnum<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo},
                                        {"Incremental", LoopType::Incremental}});
    RegisterEnum<PathType>("PathType", {{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom},
                                        {"CubicBezier", PathType::CubicBezier}});
}

void InstallTweenModule() {
    RegisterTweenTypes();
    // The hook goes to the runtime that is current at this moment, so a runtime created later
    // needs its own install call. The lambda captures nothing and so holds no reference that could
    // outlive its target.
    Runtime::Get().AddPhaseHook(Phase::Tween, "tween.update", [] { detail::UpdateTweens(); });
}

}  // namespace engine
