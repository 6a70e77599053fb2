/*
 * Formats numbers and times as text and sends reward icons flying across the interface. Both
 * flights build their icons the same way, give each its own tween sequence and close it with a
 * shared ending that destroys the icon. They differ in the path: one scatters the icons and then
 * gathers them, the other bends each along a random curve scaled to the screen and the trip.
 * Nothing is kept between calls apart from the state of the random generator.
 */
#include "src/main/ui_util.h"

#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/screen.h"
#include "engine/view/sprite.h"

#include <fmt/format.h>

#include <cmath>
#include <random>
#include <vector>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kPi = engine::Mathf::PI;
constexpr float kReferenceWidth = 1080;  // pixels of the screen the flight sizes were made for

// An icon of the flight at srcPos under parent, 0.3 x scale in size.
GameObject* MakeIcon(MoneyType moneyType, Vector3 srcPos, GameObject* parent, float scale) {
    GameObject* go = engine::CreateUIObject("flight_icon", parent ? parent->transform() : nullptr);
    // Set after parenting and in world space, so the parent's own position does not shift the
    // icon.
    go->transform()->SetPosition(srcPos);
    go->transform()->SetLocalScale(Vector3(1, 1, 1) * (UIUtil::ICON_SCALE * scale));
    auto* img = go->AddComponent<engine::Image>();
    // Icons in flight must not catch clicks meant for the buttons beneath them.
    img->raycastTarget = false;
    img->sprite = engine::Resources::Load<engine::Sprite>(UIUtil::IconSpritePath(moneyType));
    // If the sprite did not load or has no width, the icon keeps the size it was created with.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(img->sprite.get()); sprite && sprite->size.x > 0)
        engine::RectOf(go)->SetSizeDelta(sprite->size);
    return go;
}

// The icon leaves when its sequence ends; a sequence whose icon went first ends unseen.
void Finish(engine::Sequence& seq, GameObject* icon) {
    // The callback holds a Ref instead of a raw pointer because the icon may be destroyed before
    // the sequence ends; the lookup then gives null and nothing is done. Call this after the
    // movements are appended, since the callback has to come last.
    engine::Ref<GameObject> ref(icon);
    seq.AppendCallback([ref] {
        if (GameObject* g = ref.get()) engine::Destroy(g);
    });
    seq.SetTarget(icon->transform());
}

float RandomAngle() { return RandomUtil::RangeInclusive(-kPi, kPi); }
float RandomSpread() { return RandomUtil::RangeInclusive(-0.3f, 0.3f); }
// Seconds in [0, 0.5).
float RandomWait() { return std::uniform_real_distribution<float>(0.f, 0.5f)(RandomUtil::Generator()); }

}  // namespace

// ---- formats ----

std::string UIUtil::PadNumber(int32_t num, int32_t pad) {
    const int64_t wide = num;  // INT_MIN has no positive int
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    // A negative pad counts as 0; cast directly to size_t it would become a huge width. Numbers
    // longer than the pad are not cut: 123 with pad 2 stays "123".
    const std::size_t width = pad > 0 ? static_cast<std::size_t>(pad) : 0;
    const std::string zeros(digits.size() < width ? width - digits.size() : 0, '0');
    return (wide < 0 ? "-" : "") + zeros + digits;
}

std::string UIUtil::FormatDecimal(float num, int32_t digits) {
    const int d = digits > 0 ? digits : 0;
    // An exact half goes away from zero (2.5 gives "3"); anything else to the nearest.
    const double scale = std::pow(10.0, d);
    // Rounding happens before formatting because the formatter alone would turn 2.5 into "2". For
    // 0.125 with two digits, 12.5 rounds to 13 and the result is "0.13".
    const double rounded = std::round(static_cast<double>(num) * scale) / scale;
    return fmt::format("{:.{}f}", rounded, d);
}

// A span of 1 day, 2 hours, 3 minutes and 4 seconds gives "02:03:04".
std::string UIUtil::FormatTimeSpan(TimeSpan ts) {
    return PadNumber(ts.Hours(), 2) + ":" + PadNumber(ts.Minutes(), 2) + ":" + PadNumber(ts.Seconds(), 2);
}

std::string UIUtil::IconSpritePath(MoneyType moneyType) {
    return std::string("Sprites/ui/") + (moneyType == MoneyType::GEM ? "gem_icon" : "coin_icon");
}

// ---- flights ----

void UIUtil::CollectPrizeAnim(int32_t num, Vector3 srcPos, Vector3 dstPos, GameObject* parent, float scale,
                              MoneyType) {
    for (int32_t i = 0; i < num; ++i) {
        GameObject* icon = MakeIcon(MoneyType::GEM, srcPos, parent, scale);
        // The upper bound is exclusive. The order of the draws (distance, angle, then the spread
        // of the last leg) is part of what makes a seed repeat a flight.
        const float c = static_cast<float>(RandomUtil::RandInt(10, 70));
        const float a = RandomAngle();
        const Vector3 scatter(srcPos.x + c * std::cos(a), srcPos.y + c * std::sin(a), srcPos.z);
        engine::Transform* t = icon->transform();
        engine::Sequence seq = engine::Sequence::Create();
        seq.AppendInterval(0.1f);
        seq.Append(engine::Tween::Move(t, scatter, 0.9f));
        // With the pause and the scatter, an icon lives between 1.7 and 2.3 s.
        seq.Append(engine::Tween::Move(t, dstPos, 1.0f + RandomSpread()));
        Finish(seq, icon);
    }
}

// Dividing by k makes the measure independent of resolution: 1000 pixels on a 1080-wide screen and
// 2000 on a 2160-wide one both give 1. The width must be above 0.
float UIUtil::TripMeasure(Vector3 srcPos, Vector3 dstPos, int32_t screenWidth) {
    const float k = static_cast<float>(screenWidth) / kReferenceWidth;
    return ((srcPos - dstPos) / k).sqrMagnitude() * 0.000001f;
}

void UIUtil::MoneyMoveAnim(MoneyType moneyType, int32_t num, Vector3 srcPos, Vector3 dstPos, GameObject* parent,
                           float scale) {
    const engine::EnumInfo* names = engine::Registry::Get().FindEnum(typeid(MoneyType));
    // If the enum or the value is not registered, the log shows the plain number.
    const std::string* name = names ? names->NameOf(static_cast<int64_t>(moneyType)) : nullptr;
    engine::Log::Info("UIUtil.MoneyMoveAnim {0} {1}", name ? *name : std::to_string(static_cast<int>(moneyType)), num);
    const float k = static_cast<float>(engine::Screen::width()) / kReferenceWidth;
    const float d = TripMeasure(srcPos, dstPos, engine::Screen::width());
    // The direction of travel; the second control point mirrors the first about the line
    // square to it, so both lean to the same side and the path bows.
    const float phi = std::atan2(dstPos.y - srcPos.y, dstPos.x - srcPos.x);
    for (int32_t i = 0; i < num; ++i) {
        GameObject* icon = MakeIcon(moneyType, srcPos, parent, scale);
        const float r1 = static_cast<float>(RandomUtil::RandInt(40, 80));
        const float theta1 = RandomAngle();
        const float r2 = static_cast<float>(RandomUtil::RandInt(40, 80));
        // For a trip straight to the right phi is 0, so a theta1 of 60 degrees gives 120: the same
        // height, with the sideways part reversed.
        const float theta2 = 2 * (phi + kPi / 2) - theta1;
        // The measure d has the screen width divided out, so k brings the bow back to real pixels.
        // As d is a squared length, the bow grows with the 0.8th power of the distance, and longer
        // trips curve relatively less.
        const float bow = k * std::pow(d, 0.4f);
        const Vector3 c1 = srcPos + Vector3(std::cos(theta1), std::sin(theta1), 0) * (r1 * bow);
        const Vector3 c2 = dstPos + Vector3(std::cos(theta2), std::sin(theta2), 0) * (r2 * bow);
        // Time grows more slowly than distance. A trip with d = 1 takes 1.7 to 2.3 s; half that
        // length has d = 0.25 and takes about 0.66 times as long.
        const float duration = std::pow(d, 0.3f) * (2 + RandomSpread());
        engine::Sequence seq = engine::Sequence::Create();
        // Separate random waits string the icons out instead of letting them leave as one clump.
        seq.AppendInterval(RandomWait());
        // The end point comes first in the list, followed by the control point near the start and
        // the one near the end.
        seq.Append(engine::Tween::Path(icon->transform(), {dstPos, c1, c2}, duration, engine::PathType::CubicBezier, 10));
        Finish(seq, icon);
    }
}

void UIUtil::Reflect(engine::ClassBuilder<UIUtil>& c) {
    c.staticMethod("PadNumber", &UIUtil::PadNumber)
        .staticMethod("FormatDecimal", &UIUtil::FormatDecimal)
        .staticMethod("FormatTimeSpan", &UIUtil::FormatTimeSpan)
        .staticMethod("MaskExcept", &UIUtil::MaskExcept)
        .staticMethod("CollectPrizeAnim", &UIUtil::CollectPrizeAnim)
        .staticMethod("MoneyMoveAnim", &UIUtil::MoneyMoveAnim);
}

}  // namespace swish
