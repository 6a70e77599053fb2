/*
 * Measures a swipe along the gauge's direction and turns it into a forward error and a side error.
 * Start fixes the swipe direction and subscribes; a start event stores the touch point and the
 * throw's direction, and each touching event adds to the stroke sums, refills the gauge and
 * extends the drawn line. The end event shows the verdict, and ErrorOffset converts both errors to
 * metres on the ground. The stroke sums live from one ResetStatus to the next, so a reset has to
 * come before a new stroke.
 */
#include "src/game/aim_meter_swipe.h"

#include "src/common/common_util.h"
#include "src/common/ui_controller.h"
#include "src/game/aim_meter.h"
#include "src/game/dunker.h"
#include "src/game/pointer_input.h"
#include "src/game/shooter.h"
#include "src/main/draw_panel.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/math/geometry.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "engine/view/particle_system.h"
#include "engine/view/screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace swish {

using engine::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Radians in (-pi, pi]: the stroke's deviation from the swipe direction, whichever way round
// the gauge is turned.
float Wrap(float a) {
    // fmod keeps the sign of its dividend, so negative results are lifted by a full turn. In
    // degrees, a pointer at 80 against a swipe direction of 450 differs by -370, which becomes
    // -10. Exactly -180 becomes 180.
    a = std::fmod(a + kPi, 2 * kPi);
    if (a <= 0) a += 2 * kPi;
    return a - kPi;
}

void Show(engine::GameObject* comment) {
    if (!comment) return;
    if (auto* a = comment->GetComponent<engine::Animator>()) a->SetTrigger("show");
}

}  // namespace

int64_t AimMeterSwipe::Uid() const { return shooter ? shooter->uid : 0; }
AimMeter* AimMeterSwipe::facade() const { return GetComponent<AimMeter>(); }

// ---------------------------------------------------------------------------------------------
// Life

void AimMeterSwipe::Listen(bool on) {
    // Removal goes to the thrower that was subscribed, not to whatever the public shooter field
    // holds by then. The two branches must list the same events, or a handler would stay behind.
    Shooter* s = on ? shooter.get() : listenedShooter_.get();
    if (s) {
        if (on) {
            s->_OnAddBall.Add(this, &AimMeterSwipe::OnAddBall);
            s->_OnThrowBall.Add(this, &AimMeterSwipe::OnThrow);
            s->_OnStartTouch.Add(this, &AimMeterSwipe::OnStartAim);
            s->_OnTouching.Add(this, &AimMeterSwipe::OnTouching);
            s->_OnEndAim.Add(this, &AimMeterSwipe::OnEndAim);
            s->_OnInvalidThrow.Add(this, &AimMeterSwipe::OnInvalidThrow);
        } else {
            s->_OnAddBall.Remove(this, &AimMeterSwipe::OnAddBall);
            s->_OnThrowBall.Remove(this, &AimMeterSwipe::OnThrow);
            s->_OnStartTouch.Remove(this, &AimMeterSwipe::OnStartAim);
            s->_OnTouching.Remove(this, &AimMeterSwipe::OnTouching);
            s->_OnEndAim.Remove(this, &AimMeterSwipe::OnEndAim);
            s->_OnInvalidThrow.Remove(this, &AimMeterSwipe::OnInvalidThrow);
        }
        listenedShooter_ = on ? s : nullptr;
    } else if (on) {
        // Without a thrower of its own, any thrower's rejected throw ends the stroke.
        Shooter::OnInvalidThrow.Add(this, &AimMeterSwipe::OnInvalidThrow);
    } else {
        Shooter::OnInvalidThrow.Remove(this, &AimMeterSwipe::OnInvalidThrow);
    }
    // The dunk events are heard with or without a thrower.
    if (on) {
        Dunker::_OnStartAim.Add(this, &AimMeterSwipe::OnStartAim);
        Dunker::_OnTouching.Add(this, &AimMeterSwipe::OnTouching);
        Dunker::_OnEndAim.Add(this, &AimMeterSwipe::OnEndAim);
        Dunker::_OnFailAim.Add(this, &AimMeterSwipe::OnFailAim);
    } else {
        Dunker::_OnStartAim.Remove(this, &AimMeterSwipe::OnStartAim);
        Dunker::_OnTouching.Remove(this, &AimMeterSwipe::OnTouching);
        Dunker::_OnEndAim.Remove(this, &AimMeterSwipe::OnEndAim);
        Dunker::_OnFailAim.Remove(this, &AimMeterSwipe::OnFailAim);
    }
    listening_ = on;
}

// The direction must be known before the first touch, as OnTouching projects on it.
void AimMeterSwipe::Start() {
    Listen(true);
    updateError(-1);
    ShowTitle(false);
    float z = meter ? meter->transform()->eulerAngles().z : 0.f;  // [0, 360)
    // The swipe runs along the gauge's own up axis: unrotated, 0 + 90 degrees gives the direction
    // (0, 1), straight up the screen. The angle can reach nearly 450 degrees, which is why
    // differences go through Wrap.
    swipeAngle = (z + 90) * engine::Mathf::Deg2Rad;
    swipeDire = engine::Vector2(std::cos(swipeAngle), std::sin(swipeAngle));
    // A panel that is already assigned is kept. If none can be made, the stroke is still measured
    // and only its line is missing, because DrawStroke returns early.
    if (!drawCanvas) {
        // The dialog factory's template; a scene started on its own reads the same file.
        UIController* ui = UIController::instance.get();
        auto t = ui && ui->aimDrawPanelTemplate ? ui->aimDrawPanelTemplate
                                                : engine::Resources::Load<engine::Template>("UI/AimDrawPanel");
        if (engine::GameObject* go = t ? engine::Instantiate(t) : nullptr) drawCanvas = go->GetComponent<DrawPanel>();
        if (!drawCanvas) engine::Log::Error("[{0}]AimMeterSwipe.Start no draw panel", Uid());
    }
}

void AimMeterSwipe::OnDestroy() {
    if (listening_) Listen(false);
}

void AimMeterSwipe::Update() {
    float dt = engine::Time::unscaledDeltaTime();  // real time: the meter ignores the time scale
    if (aiming) {
        // Counts real seconds of aiming only; a longer stroke makes for a flatter throw in
        // AimMeter::heightFactor.
        swipeTime += dt;
    } else if (showTitleCd > 0) {
        showTitleCd -= dt;
        if (showTitleCd <= 0) ShowTitle(true);
    }
}

void AimMeterSwipe::ShowTitle(bool show) {
    if (title) title->gameObject()->SetActive(show);
}

// ---------------------------------------------------------------------------------------------
// Gauge

void AimMeterSwipe::updateError(float e) {
    // StrokeError has no upper limit, so a very long stroke is cut to 1 here.
    error = std::clamp(e, -1.f, 1.f);
    float f1 = 0, f2 = 0;
    if (error < 0) {
        f1 = partial1 * (1 - std::abs(error));
    } else {
        f1 = partial1;
        // With partial1 = 0.8 and partial2 = 0.2, an error of -0.25 fills the first part to 0.6
        // and leaves the second empty; 0.5 fills them to 0.8 and 0.2 + 0.5 x 0.8 = 0.6.
        f2 = partial2 + error * (1 - partial2);
    }
    if (progress1) progress1->SetFillAmount(f1);
    if (progress2) progress2->SetFillAmount(f2);
}

void AimMeterSwipe::ResetStatus() {
    updateError(-1);
    maxSwipeDist = 1;
    // Starts at 1 pixel, not 0, so that a throw without a stroke divides 0 by 1 and gets no side
    // error. The extra pixel hardly shifts the mean of a real stroke.
    totalSwipeDist = 1;
    totalSwipeDistAngle = 0;
    diffDist = 2;
    swipeTime = 0;
    showTitleCd = 1;
    // The path and the visible line are cleared together; a path left over would be drawn again
    // with the next stroke's first point.
    drawPath.clear();
    if (drawCanvas) drawCanvas->ClearLine();
}

void AimMeterSwipe::SetTransparent(float alpha) {
    for (auto* img : {bg.get(), progress1.get(), progress2.get(), mark.get()})
        if (img) img->color = engine::Color(1, 1, 1, alpha);
}

// ---------------------------------------------------------------------------------------------
// Events

void AimMeterSwipe::OnAddBall(int64_t, engine::GameObject*) {
    engine::Log::Info("[{0}]AimMeterSwipe.OnAddBall", Uid());
    ResetStatus();
}

// Sets the origin, the distance and the perfect window, but leaves the stroke sums, the stroke
// time and the path as ResetStatus left them.
void AimMeterSwipe::OnStartAim(Vector3 dire) {
    engine::Log::Info("[{0}]AimMeterSwipe.OnStartAim", Uid());
    mouseStartPos = pointer::Position();
    direVec = dire;
    aiming = true;
    diffDist = std::sqrt(dire.x * dire.x + dire.z * dire.z);
    if (AimMeter* f = facade()) f->SetPerfectErr(AimMeter::PerfectWindow(diffDist));
    updateError(-1);
    showTitleCd = -1;
}

// An exact stroke is 30 % of the screen height, whatever the resolution. At a height of 1000
// pixels, 150 gives -0.5, 300 gives 0 and 600 gives 1. A height of 0 yields -1 in place of a
// division by zero.
float AimMeterSwipe::StrokeError(float maxDist, float H) {
    float unit = 0.3f * H;
    return unit > 0 ? (maxDist - unit) / unit : -1.f;
}

// The closer to exact, the more of the palette is used. With 10 colours e = -0.35 gives 6 + 1 = 7
// and e = 0 gives 10. The clamp also covers an unclamped e: 1.5 would give -5 and ends as 1
// colour.
int AimMeterSwipe::ColourCount(float e, int c) {
    if (c <= 0) return 0;
    int k = static_cast<int>((1 - std::abs(e)) * static_cast<float>(c));
    return std::clamp(k, 0, c - 1) + 1;
}

void AimMeterSwipe::OnTouching() {
    if (!aiming) return;
    Vector3 p = pointer::Position();
    float dx = p.x - mouseStartPos.x, dy = p.y - mouseStartPos.y;
    float angle = std::atan2(dy, dx);
    // The stroke's length along the swipe direction, measured from the touch point and not from
    // the last sample; it is negative when the finger is behind the start.
    float s = dx * swipeDire.x + dy * swipeDire.y;
    totalSwipeDist += s;
    // Weighting by s makes the quotient of the two sums a mean deviation in which far samples
    // count most. A finger still at the start has s = 0, so its meaningless angle adds nothing.
    totalSwipeDistAngle += s * Wrap(angle - swipeAngle);
    // Only the furthest reach counts, so drawing the finger back does not lower the error.
    if (s > maxSwipeDist) maxSwipeDist = s;
    float e = StrokeError(maxSwipeDist, static_cast<float>(engine::Screen::height()));
    updateError(e);
    if (e > -0.2f) ShowTitle(false);
    DrawStroke(p, e);
}

void AimMeterSwipe::DrawStroke(const Vector3& pointer, float e) {
    DrawPanel* panel = drawCanvas.get();
    if (!panel) return;
    Vector3 point = pointer;
    engine::Camera* cam = panel->uiCamera.get();
    if (cam) {
        // The line lives in the world, so the pointer is projected on the panel's plane. Without a
        // camera, or when the ray misses the plane, the raw screen point is used.
        engine::Ray ray = cam->ScreenPointToRay(pointer);
        engine::Plane plane(Vector3(0, 0, 1), panel->transform()->position());
        float enter = 0;
        if (plane.Raycast(ray, enter)) point = ray.GetPoint(enter);
    }
    drawPath.push_back(point);
    const int c = static_cast<int>(panel->colors.size());
    // Takes the first colours of the palette; an empty palette gives a count of 0 and an empty
    // list.
    std::vector<engine::Color> colours(panel->colors.begin(), panel->colors.begin() + ColourCount(e, c));
    // The whole path is redrawn at every sample. The width follows the orthographic size, half the
    // view's height, so the line keeps 2 % of that height at any zoom.
    if (panel->line) CommonUtil::DrawLine(panel->line.get(), drawPath, colours, 0.04f * (cam ? cam->orthographicSize : 1.f));
}

void AimMeterSwipe::OnEndAim() {
    AimMeter* f = facade();
    if (f) f->OnEndAim();
    // Past this point the stroke is judged once: a second end event finds aiming false and stops.
    if (!aiming) return;
    engine::Log::Info("[{0}]AimMeterSwipe.OnEndAim error {1}", Uid(), error);
    aiming = false;
    ShowTitle(false);
    if (f && f->isPerfect(error))
        for (auto& p : perfectParticles)
            if (p) p->Play();
    if (f && f->GoodErr() >= std::abs(error))
        for (auto& p : goodParticles)
            if (p) p->Play();
    // The side error must be current before the pop-ups below read it, unless it was set from
    // outside.
    if (!skipCalSideError) calSideError();
    // Positive means left of the swipe direction, in metres at the ring. At 5 m the 0.15 limit
    // corresponds to a damped mean bend of 5 degrees.
    if (sideError > 0.15f) Show(commentLeft.get());
    else if (sideError < -0.15f) Show(commentRight.get());
}

void AimMeterSwipe::OnThrow(int64_t) {
    aiming = false;
    ShowTitle(false);
}

// A rejected throw ends the stroke without a verdict; the sums and the drawn line remain until
// ResetStatus.
void AimMeterSwipe::OnInvalidThrow() {
    aiming = false;
    ShowTitle(false);
}

void AimMeterSwipe::OnFailAim() {
    aiming = false;
    ShowTitle(false);
}

// ---------------------------------------------------------------------------------------------
// Side error and landing offset

float AimMeterSwipe::DampAngle(float a) {
    if (std::abs(a) <= 5) return a;
    float m = 5 * std::pow(0.2f * std::abs(a), 0.7f);
    return a > 0 ? m : -m;
}

void AimMeterSwipe::calSideError() {
    // Cleared first, so an ignored side or an empty stroke leaves 0 and not the previous throw's
    // value.
    sideError = 0;
    if (ignoreSide || totalSwipeDist == 0) return;  // no stroke length: no mean bend
    float a = DampAngle(totalSwipeDistAngle / totalSwipeDist * engine::Mathf::Rad2Deg);
    // Grows with the distance: a damped angle of 8 degrees at 10 m gives 8 x 10 x 0.006 = 0.48 m.
    sideError = a * diffDist * 0.006f;
    engine::Log::Info("[{0}]AimMeterSwipe.calSideError angle {1}", Uid(), a);
}

// Weighs the forward error by distance: 4 m gives 4, while from 8 m on the power applies and 9 m
// gives 27.
float AimMeterSwipe::ForwardFactor(float d) { return d < 8 ? d : std::pow(d, 1.5f); }

Vector3 AimMeterSwipe::RotateOffset(float forward, float side, const Vector3& dire) {
    // Works on the ground plane only. For a throw along +z the left is -x. A purely vertical
    // direction has no heading, so +x stands in for forward and +z for left, which avoids a
    // division by zero.
    float L = std::sqrt(dire.x * dire.x + dire.z * dire.z);
    Vector3 fwd = L > 0 ? Vector3(dire.x / L, 0, dire.z / L) : Vector3(1, 0, 0);
    Vector3 left(-fwd.z, 0, fwd.x);
    if (L <= 0) left = Vector3(0, 0, 1);
    return fwd * forward + left * side;
}

Vector3 AimMeterSwipe::ErrorOffset() {
    // A side error written in place of a stroke (the versus agent's) stands.
    if (!skipCalSideError) calSideError();
    // A negative error lands short, a positive one long: 0.5 at 9 m gives 0.5 x 27 x 0.2 = 2.7 m.
    float forward = error * ForwardFactor(diffDist) * 0.2f;
    engine::Log::Info("[{0}]AimMeterSwipe.ErrorOffset side {1} forward {2}", Uid(), sideError, forward);
    // Used for the log alone; the offset is turned by the direction vector itself.
    float theta = std::atan2(direVec.z, direVec.x) * engine::Mathf::Rad2Deg;
    Vector3 offset = RotateOffset(forward, sideError, direVec);
    engine::Log::Info("[{0}]AimMeterSwipe.ErrorOffset angleDire {1} ret(x,z) {2}, {3}", Uid(), theta, offset.x,
                      offset.z);
    return offset;
}

void AimMeterSwipe::Reflect(engine::ClassBuilder<AimMeterSwipe>& c) {
    // The raw field error can be written here without touching the gauge; updateError is the entry
    // that clamps the value and refills both parts.
    c.base<engine::Component>()
        .field("meter", &AimMeterSwipe::meter)
        .field("bg", &AimMeterSwipe::bg)
        .field("progress1", &AimMeterSwipe::progress1)
        .field("progress2", &AimMeterSwipe::progress2)
        .field("partial1", &AimMeterSwipe::partial1)
        .field("partial2", &AimMeterSwipe::partial2)
        .field("mark", &AimMeterSwipe::mark)
        .field("title", &AimMeterSwipe::title)
        .field("perfectParticles", &AimMeterSwipe::perfectParticles)
        .field("goodParticles", &AimMeterSwipe::goodParticles)
        .field("commentLeft", &AimMeterSwipe::commentLeft)
        .field("commentRight", &AimMeterSwipe::commentRight)
        .field("swipeAngle", &AimMeterSwipe::swipeAngle)
        .field("aiming", &AimMeterSwipe::aiming)
        .field("showTitleCd", &AimMeterSwipe::showTitleCd)
        .field("error", &AimMeterSwipe::error)
        .field("ignoreSide", &AimMeterSwipe::ignoreSide)
        .field("sideError", &AimMeterSwipe::sideError)
        .field("skipCalSideError", &AimMeterSwipe::skipCalSideError)
        .field("direVec", &AimMeterSwipe::direVec)
        .field("diffDist", &AimMeterSwipe::diffDist)
        .field("swipeTime", &AimMeterSwipe::swipeTime)
        .field("mouseStartPos", &AimMeterSwipe::mouseStartPos)
        .field("maxSwipeDist", &AimMeterSwipe::maxSwipeDist)
        .field("totalSwipeDist", &AimMeterSwipe::totalSwipeDist)
        .field("totalSwipeDistAngle", &AimMeterSwipe::totalSwipeDistAngle)
        .field("drawPath", &AimMeterSwipe::drawPath)
        .field("drawCanvas", &AimMeterSwipe::drawCanvas)
        .field("shooter", &AimMeterSwipe::shooter)
        .property("SwipeTime", &AimMeterSwipe::SwipeTime)
        .property("Aiming", &AimMeterSwipe::Aiming)
        .property("Uid", &AimMeterSwipe::Uid)
        .property("Error", &AimMeterSwipe::Error, &AimMeterSwipe::SetError)
        .method("SetIgnoreSide", &AimMeterSwipe::SetIgnoreSide)
        .method("SetSideError", &AimMeterSwipe::SetSideError)
        .method("SetSkipCalSideError", &AimMeterSwipe::SetSkipCalSideError)
        .method("updateError", &AimMeterSwipe::updateError)
        .method("ResetStatus", &AimMeterSwipe::ResetStatus)
        .method("calSideError", &AimMeterSwipe::calSideError)
        .method("ErrorOffset", &AimMeterSwipe::ErrorOffset)
        .method("SetTransparent", &AimMeterSwipe::SetTransparent);
}

}  // namespace swish
