/*
 * Slides a list of interface elements in or out, one after another. Fade records the resting
 * positions on its first call and then starts a routine that walks the list, waits between entries
 * and hands each one to the tween step. The resting position is the anchor of both directions, so
 * it has to be recorded before the first slide moves anything.
 */
#include "src/main/ui_fader.h"

#include "src/common/common_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace swish {

using engine::Vector3;

void UIFaderObject::Reflect(engine::ClassBuilder<UIFaderObject>& c) {
    c.field("obj", &UIFaderObject::obj)
        .field("dire", &UIFaderObject::dire)
        .field("delay", &UIFaderObject::delay)
        .field("originLocalPos", &UIFaderObject::originLocalPos)
        .field("hideOffset", &UIFaderObject::hideOffset);
}

// With a direction vector of (0, 1, 0), a rest at y = 100 and no offset given, the element hides
// at y = -300.
Vector3 UIFader::HiddenPosition(const UIFaderObject& o) {
    const float offset = static_cast<float>(o.hideOffset == 0 ? DEFAULT_HIDE_OFFSET : o.hideOffset);
    return o.originLocalPos - CommonUtil::Dire2Vec(o.dire) * offset;
}

void UIFader::Fade(bool order) {
    if (!isInited) Init();
    StartRoutine(FadeRoutine(order));
}

// Runs once, so objs has to be filled before the first fade. Entries without an object are passed
// over.
void UIFader::Init() {
    for (UIFaderObject& o : objs) {
        engine::GameObject* go = o.obj.get();
        if (!go) continue;
        o.originLocalPos = go->transform()->localPosition();
        go->SetActive(false);
        engine::Log::Info("UIFader.Init {0} originLocalPos {1}", go->name(), o.originLocalPos);
    }
    isInited = true;
}

// With delays 0.1, 0.2 and 0.3, a fade-in starts the entries at 0.1, 0.3 and 0.6 s. A fade-out
// starts the last one a frame later, the middle one 0.3 s after that and the first another 0.2 s
// on.
engine::Routine UIFader::FadeRoutine(bool order) {
    const int n = static_cast<int>(objs.size());
    for (int k = 0; k < n; ++k) {
        const int i = order ? k : n - 1 - k;
        if (i >= static_cast<int>(objs.size()) || !objs[i].obj) continue;
        if (objs[i].delay > MIN_DELAY) {
            // A fade-out replays the fade-in's gaps backwards: it waits the next entry's delay.
            float wait = objs[i].delay;
            if (!order) wait = i + 1 < n ? objs[i + 1].delay : 0;
            if (wait > 0) co_await engine::WaitRealSeconds(wait);
            else co_await engine::WaitNextFrame();
        }
        // The list may have shrunk during the wait, so the index is checked again before use.
        if (i < static_cast<int>(objs.size())) Animate(objs[i], order);
    }
}

void UIFader::Animate(const UIFaderObject& o, bool in) {
    engine::GameObject* go = o.obj.get();
    if (!go) return;
    const Vector3 v = CommonUtil::Dire2Vec(o.dire);
    const Vector3 hidden = HiddenPosition(o);
    const Vector3 overshoot = o.originLocalPos + v * OVERSHOOT;
    engine::Log::Info("UIFader._Fade {0} hidePos {1}", go->name(), hidden);
    engine::Transform* t = go->transform();
    engine::Sequence seq = engine::Sequence::Create();
    if (in) {
        // Placing the element at its start first makes the slide independent of where an earlier
        // one left it.
        t->SetLocalPosition(hidden);
        seq.Append(engine::Tween::LocalMove(t, overshoot, SLIDE_SECONDS));
        seq.Append(engine::Tween::LocalMove(t, o.originLocalPos, SETTLE_SECONDS));
    } else {
        t->SetLocalPosition(o.originLocalPos);
        seq.Append(engine::Tween::LocalMove(t, overshoot, SETTLE_SECONDS));
        seq.Append(engine::Tween::LocalMove(t, hidden, SLIDE_SECONDS));
    }
    seq.SetTarget(t);
    seq.SetUpdate(true);
    // Activated last, so that the element appears already at its starting point.
    go->SetActive(true);
}

void UIFader::Reflect(engine::ClassBuilder<UIFader>& c) {
    c.base<engine::Component>()
        .field("objs", &UIFader::objs)
        .field("isInited", &UIFader::isInited)
        .method("FadeIn", &UIFader::FadeIn)
        .method("FadeOut", &UIFader::FadeOut)
        .method("Fade", &UIFader::Fade);
}

}  // namespace swish
