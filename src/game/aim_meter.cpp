/*
 * Turns a touch into an aim error and the error into gauge fill, pop-ups and a landing offset. The
 * facade forwards calls to the hold or swipe meter on its own object, and the perfect window in
 * commentsErr is the state they share. For the hold meter, a start event sets that window from the
 * distance, Update then drives the error from -1 towards 1 in real time, and the end event freezes
 * it and judges it. ErrorOffset then converts the frozen error to metres. A small countdown ring
 * for the dunk closes the code.
 */
#include "src/game/aim_meter.h"

#include "src/game/aim_meter_swipe.h"

#include "src/common/random_util.h"
#include "src/game/dunker.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/particle_system.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <random>

namespace swish {

using engine::Vector3;

// ---------------------------------------------------------------------------------------------
// Facade

AimMeterHold* AimMeter::Hold() const { return GetComponent<AimMeterHold>(); }
AimMeterSwipe* AimMeter::Swipe() const { return GetComponent<AimMeterSwipe>(); }

void AimMeter::SetIgnoreSide(bool ignore) {
    if (Hold()) return;  // the hold meter has no side
    if (AimMeterSwipe* w = Swipe()) w->SetIgnoreSide(ignore);
    else engine::Log::Error("AimMeter.IgnoreSide no implementor");
}

// The hold meter is asked first, so it wins if both are present. Without either the result is 1,
// the far end of the scale, so a broken setup does not pass for an exact aim.
float AimMeter::Error() const {
    if (AimMeterHold* h = Hold()) return h->error;
    if (AimMeterSwipe* w = Swipe()) return w->error;
    engine::Log::Error("AimMeter.Error no implementor");
    return 1;
}

// Only the number changes here; the gauge is not refilled as it is by the meters' updateError.
void AimMeter::SetError(float e) {
    // Stored as given, no clamp.
    if (AimMeterHold* h = Hold()) h->error = e;
    else if (AimMeterSwipe* w = Swipe()) w->error = e;
    else engine::Log::Error("AimMeter.Error set no implementor");
}

bool AimMeter::Aiming() const {
    if (AimMeterHold* h = Hold()) return h->aiming;
    if (AimMeterSwipe* w = Swipe()) return w->aiming;
    engine::Log::Error("AimMeter.Aiming no implementor");
    return false;
}

// The middle entry by integer division: index 1 of three, index 2 of five. An empty list gives 0,
// so isPerfect then accepts only an error of exactly 0.
float AimMeter::PerfectErr() const {
    if (commentsErr.empty()) return 0;
    return commentsErr[commentsErr.size() / 2];
}

void AimMeter::SetPerfectErr(float p) {
    if (!commentsErr.empty()) commentsErr[commentsErr.size() / 2] = p;
}

// The entry after the perfect window. The bounds check covers lists of zero or one entry, where
// that index does not exist.
float AimMeter::GoodErr() const {
    std::size_t i = commentsErr.size() / 2 + 1;
    return i < commentsErr.size() ? commentsErr[i] : 0;
}

// Full width below 6 m, then 0.003 narrower per metre: 10 m gives 0.05 - 0.012 = 0.038. The floor
// of 0.01 is reached at about 19.3 m.
float AimMeter::PerfectWindow(float d) {
    if (d < 6) return 0.05f;
    return std::clamp(0.05f - 0.003f * (d - 6), 0.01f, 0.05f);
}

void AimMeter::ResetStatus() {
    engine::Log::Info("AimMeter.ResetStatus");
    if (AimMeterHold* h = Hold()) h->ResetStatus();
    else if (AimMeterSwipe* w = Swipe()) w->ResetStatus();
    else engine::Log::Error("AimMeter.ResetStatus no ResetStatus");
}

// Shows one comment, the first whose threshold fits, which is why commentsErr must ascend. With
// -0.4, -0.05, 0.05, 0.2, 1 an error of 0.1 passes the first three and stops at index 3.
void AimMeter::OnEndAim() {
    float a = Error();
    for (std::size_t i = 0; i < commentsErr.size(); ++i) {
        float b = commentsErr[i];
        // Negative thresholds are upper bounds for short aims and exclude the bound itself;
        // positive ones include it. An entry of exactly 0 never matches.
        if ((b < 0 && a < b) || (b > 0 && a <= b)) {
            engine::Log::Info("AimMeter.OnEndAim idx {0}", i);
            if (i < comments.size() && comments[i])
                if (auto* anim = comments[i]->GetComponent<engine::Animator>()) anim->SetTrigger("show");
            break;
        }
    }
    if (GameController* gc = GameController::instance.get()) gc->StopShowGuide();
}

Vector3 AimMeter::ErrorOffset() {
    if (AimMeterHold* h = Hold()) return h->ErrorOffset();
    if (AimMeterSwipe* w = Swipe()) return w->ErrorOffset();
    engine::Log::Error("AimMeter.ErrorOffset no implementor");
    return Vector3::one();
}

float AimMeter::heightFactor() const {
    // The hold meter measures no stroke time, so its height stays neutral. For a swipe 0.7 s is
    // neutral, 0.2 s or less gives 1.2, and 1.2 s or more gives 0.8.
    if (Hold()) return 1;
    // A quick stroke throws higher, a slow one flatter.
    if (AimMeterSwipe* w = Swipe()) return 1 - 0.4f * std::clamp(w->SwipeTime() - 0.7f, -0.5f, 0.5f);
    engine::Log::Error("AimMeter.heightFactor no implementor");
    return 1;
}

// The dunk event is static and outlives this component, so the Add here needs the matching Remove
// in OnDisable.
void AimMeter::OnEnable() { Dunker::_OnEndAim.Add(this, &AimMeter::OnEndAim); }
void AimMeter::OnDisable() { Dunker::_OnEndAim.Remove(this, &AimMeter::OnEndAim); }

void AimMeter::Reflect(engine::ClassBuilder<AimMeter>& c) {
    // Error, Aiming and PerfectErr are properties because their values live in the concrete meter
    // or inside commentsErr, not in fields of the facade.
    c.base<engine::Component>()
        .field("comments", &AimMeter::comments)
        .field("commentsErr", &AimMeter::commentsErr)
        .property("Error", &AimMeter::Error, &AimMeter::SetError)
        .property("Aiming", &AimMeter::Aiming)
        .property("PerfectErr", &AimMeter::PerfectErr, &AimMeter::SetPerfectErr)
        .method("SetIgnoreSide", &AimMeter::SetIgnoreSide)
        .method("isPerfect", &AimMeter::isPerfect)
        .method("ResetStatus", &AimMeter::ResetStatus)
        .method("OnEndAim", &AimMeter::OnEndAim)
        .method("ErrorOffset", &AimMeter::ErrorOffset)
        .method("heightFactor", &AimMeter::heightFactor)
        .staticMethod("PerfectWindow", &AimMeter::PerfectWindow);
}

// ---------------------------------------------------------------------------------------------
// Hold meter

int64_t AimMeterHold::LogUid() const { return shooter ? shooter->uid : 0; }

void AimMeterHold::SetFill(float f) {
    if (progress) progress->SetFillAmount(f);
}

void AimMeterHold::SetAnim(engine::GameObject* indicator, bool on) {
    if (!indicator) return;
    if (auto* a = indicator->GetComponent<engine::Animator>()) a->SetBool("anim", on);
}

// Must run after the perfect window changes, since the mark's size is read from it; OnStartAim
// keeps that order.
void AimMeterHold::PlaceMark() {
    AimMeter* f = facade();
    engine::RectTransform* r = mark ? mark->rectTransform() : nullptr;
    if (!f || !r) return;
    // The mark spans the end of the gauge that only a perfect aim fills: fill 1 - |error| lies
    // in [1 - PerfectErr, 1] exactly when the aim is perfect.
    const float p = std::clamp(f->PerfectErr(), 0.f, 1.f);
    // Without a progress image the gauge counts as vertical. Only the fill axis is changed; the
    // other axis keeps the anchors it was laid out with.
    const bool horizontal = progress && progress->fillMethod == engine::FillMethod::Horizontal;
    engine::Vector2 lo = r->anchorMin(), hi = r->anchorMax();
    if (horizontal) lo.x = 1 - p, hi.x = 1;
    else lo.y = 1 - p, hi.y = 1;
    // Zero offsets after the anchors make the mark's edges coincide with them. A window of 0.05
    // thus covers 0.95 to 1 of the parent.
    r->SetAnchorMin(lo);
    r->SetAnchorMax(hi);
    r->SetOffsetMin({0, 0});
    r->SetOffsetMax({0, 0});
}

void AimMeterHold::ShowTitle(bool show) {
    if (title) title->gameObject()->SetActive(show);
}

// The rate is lowest at both ends and highest at the exact aim, so the perfect zone passes
// fastest. With m = 6 and e = -0.5 it is 6 - 5 x 0.5 = 3.5 per second, and a step of 0.02 s leads
// to -0.43.
float AimMeterHold::Grow(float e, float m, float dt) {
    float rate = m - (m - 1) * std::abs(e);
    return std::min(e + rate * dt, 1.f);
}

void AimMeterHold::Start() {
    if (Shooter* s = shooter.get()) {
        s->_OnAddBall.Add(this, &AimMeterHold::OnAddBall);
        s->_OnThrowBall.Add(this, &AimMeterHold::OnThrow);
        s->_OnStartTouch.Add(this, &AimMeterHold::OnStartAim);
        s->_OnEndAim.Add(this, &AimMeterHold::OnEndAim);
        // Kept apart from the public shooter field, which may be reassigned, so that OnDestroy
        // unsubscribes from the thrower actually listened to.
        listenedShooter_ = s;
    }
    // The dunk events are static, so they are heard even when no thrower is set.
    Dunker::_OnStartAim.Add(this, &AimMeterHold::OnStartAim);
    Dunker::_OnEndAim.Add(this, &AimMeterHold::OnEndAim);
    Dunker::_OnFailAim.Add(this, &AimMeterHold::OnFailAim);
    listening_ = true;
    error = -1;
    SetFill(0);
    ShowTitle(false);
    if (textSpeedMul) textSpeedMul->gameObject()->SetActive(false);
    if (perfectBar) perfectBar->SetActive(false);
    PlaceMark();
}

void AimMeterHold::OnDestroy() {
    // If Start has not run, nothing was subscribed and there is nothing to undo.
    if (!listening_) return;
    if (Shooter* s = listenedShooter_.get()) {
        s->_OnAddBall.Remove(this, &AimMeterHold::OnAddBall);
        s->_OnThrowBall.Remove(this, &AimMeterHold::OnThrow);
        s->_OnStartTouch.Remove(this, &AimMeterHold::OnStartAim);
        s->_OnEndAim.Remove(this, &AimMeterHold::OnEndAim);
    }
    Dunker::_OnStartAim.Remove(this, &AimMeterHold::OnStartAim);
    Dunker::_OnEndAim.Remove(this, &AimMeterHold::OnEndAim);
    Dunker::_OnFailAim.Remove(this, &AimMeterHold::OnFailAim);
}

void AimMeterHold::Update() {
    float dt = engine::Time::unscaledDeltaTime();  // real time: the meter ignores the time scale
    if (aiming) {
        float e = error;
        float next = Grow(e, maxSpeed, dt);
        // Once the error passes the exact aim the gauge starts to empty again, so the arrows swap
        // from up to down.
        if (e < 0 && next > 0) {
            SetAnim(direIndicatorUp.get(), false);
            SetAnim(direIndicatorDown.get(), true);
        }
        error = next;
        SetFill(1 - std::abs(next));
        if (next > -0.2f) ShowTitle(false);
    } else if (showTitleCd > 0) {
        // The countdown runs only between aims. It shows the title once, on the frame that takes
        // it to zero or below, and then rests until ResetStatus rearms it.
        showTitleCd -= dt;
        if (showTitleCd <= 0) ShowTitle(true);
    }
}

void AimMeterHold::OnAddBall(int64_t, engine::GameObject*) {
    engine::Log::Info("[{0}]AimMeterHold.OnAddBall", LogUid());
    ResetStatus();
}

void AimMeterHold::OnStartAim(Vector3 dire) {
    // Height is left out: only the ground distance sets the perfect window and the size of the
    // miss.
    diffDist = std::sqrt(dire.x * dire.x + dire.z * dire.z);
    engine::Log::Info("[{0}]AimMeterHold.OnStartAim diffDist {1}", LogUid(), diffDist);
    aiming = true;
    maxSpeed = 6;
    // The window has to be set before PlaceMark, or the mark would show the previous throw's
    // window.
    if (AimMeter* f = facade()) f->SetPerfectErr(AimMeter::PerfectWindow(diffDist));
    PlaceMark();
    error = -1;
    SetFill(0);
    float mul = maxSpeedMultiplier();
    if (textSpeedMul) {
        textSpeedMul->text = fmt::format("x{0:.1f}", mul);
        // maxSpeedMultiplier returns 1, so the label stays hidden; the margin of 0.001 absorbs
        // float noise.
        textSpeedMul->gameObject()->SetActive(mul > 1.001f);
    }
    SetAnim(direIndicatorUp.get(), true);
    showTitleCd = -1;
}

void AimMeterHold::OnEndAim() {
    AimMeter* f = facade();
    if (f) f->OnEndAim();
    // A repeated end event, or one without a running aim, stops here and plays no particles.
    if (!aiming) return;
    aiming = false;
    ShowTitle(false);
    if (f && f->isPerfect(error)) {
        for (auto& p : perfectParticles)
            if (p) p->Play();
        if (perfectBar) perfectBar->SetActive(true);
    }
    // Tested apart from the perfect case, so a perfect aim also plays the good particles whenever
    // the good window is at least as wide.
    if (f && f->GoodErr() >= std::abs(error))
        for (auto& p : goodParticles)
            if (p) p->Play();
}

// A throw ends the aim without judging it: no pop-up and no particles. The error stays as it was
// for ErrorOffset.
void AimMeterHold::OnThrow(int64_t) {
    aiming = false;
    ShowTitle(false);
}

void AimMeterHold::OnFailAim() {
    aiming = false;
    ShowTitle(false);
}

// The error sets only the length of the miss; its direction is random, so a short aim need not
// land short.
Vector3 AimMeterHold::ErrorOffset() {
    float e = error;
    AimMeter* f = facade();
    float P = f ? f->PerfectErr() : 0.05f;
    float d = diffDist;
    // Inside the window the miss stays within 0.1 m: e = 0.025, P = 0.05 and d = 8 give 0.1 x 0.5
    // x 0.8 = 0.04 m. Outside it grows faster than the distance: e = 0.5 at 8 m gives about 0.85
    // m. The check on P avoids 0 / 0.
    float m = std::abs(e) <= P ? 0.1f * (P > 0 ? std::abs(e) / P : 0.f) * std::clamp(0.1f * d, 0.5f, 1.f)
                               : 0.14f * std::abs(e) * std::pow(d, 1.2f);
    std::uniform_int_distribution<int> deg(0, 359);
    float theta = static_cast<float>(deg(RandomUtil::Generator())) * engine::Mathf::Deg2Rad;
    engine::Log::Info("[{0}]AimMeterHold.ErrorOffset err={1} err1={2}", LogUid(), e, m);
    return {m * std::sin(theta), 0, m * std::cos(theta)};
}

// Leaves aiming untouched. The title follows after one real second, provided no aim is running by
// then.
void AimMeterHold::ResetStatus() {
    engine::Log::Info("[{0}]AimMeterHold.ResetStatus", LogUid());
    error = -1;
    SetFill(0);
    showTitleCd = 1;
    diffDist = 2;
    SetAnim(direIndicatorUp.get(), false);
    SetAnim(direIndicatorDown.get(), false);
    if (perfectBar) perfectBar->SetActive(false);
}

// Sets the error from outside without a clamp, so the caller keeps it in [-1, 1]; beyond that the
// fill would be negative.
void AimMeterHold::updateError(float e) {
    error = e;
    SetFill(1 - std::abs(e));
}

void AimMeterHold::SetTransparent(float alpha) {
    // The whole colour is replaced by white with this alpha, so any tint on the images is lost.
    for (auto* img : {bg.get(), progress.get(), mark.get()})
        if (img) img->color = engine::Color(1, 1, 1, alpha);
}

void AimMeterHold::Reflect(engine::ClassBuilder<AimMeterHold>& c) {
    c.base<engine::Component>()
        .field("bg", &AimMeterHold::bg)
        .field("progress", &AimMeterHold::progress)
        .field("mark", &AimMeterHold::mark)
        .field("perfectBar", &AimMeterHold::perfectBar)
        .field("direIndicatorUp", &AimMeterHold::direIndicatorUp)
        .field("direIndicatorDown", &AimMeterHold::direIndicatorDown)
        .field("title", &AimMeterHold::title)
        .field("textSpeedMul", &AimMeterHold::textSpeedMul)
        .field("perfectParticles", &AimMeterHold::perfectParticles)
        .field("goodParticles", &AimMeterHold::goodParticles)
        .field("aiming", &AimMeterHold::aiming)
        .field("showTitleCd", &AimMeterHold::showTitleCd)
        .field("error", &AimMeterHold::error)
        .field("maxSpeed", &AimMeterHold::maxSpeed)
        .field("diffDist", &AimMeterHold::diffDist)
        .field("shooter", &AimMeterHold::shooter)
        .method("ErrorOffset", &AimMeterHold::ErrorOffset)
        .method("ResetStatus", &AimMeterHold::ResetStatus)
        .method("maxSpeedMultiplier", &AimMeterHold::maxSpeedMultiplier)
        .method("updateError", &AimMeterHold::updateError)
        .method("SetTransparent", &AimMeterHold::SetTransparent);
}

// ---------------------------------------------------------------------------------------------
// Dunk aim countdown

void AimHintCd::Update() {
    // The step that crosses zero may leave cdTime slightly negative; later frames return here
    // until ResetStatus starts a new countdown.
    if (cdTime <= 0) return;
    cdTime -= engine::Time::unscaledDeltaTime();
    // A maximum of 0 would divide by zero, so the ring is shown empty instead.
    if (fillImage) fillImage->SetFillAmount(maxCdTime > 0 ? cdTime / maxCdTime : 0);
}

void AimHintCd::Reflect(engine::ClassBuilder<AimHintCd>& c) {
    c.base<engine::Component>()
        .field("fillImage", &AimHintCd::fillImage)
        .field("maxCdTime", &AimHintCd::maxCdTime)
        .field("cdTime", &AimHintCd::cdTime)
        .method("ResetStatus", &AimHintCd::ResetStatus);
}

}  // namespace swish
