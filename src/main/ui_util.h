#pragma once
// UIUtil: static helpers of the interface: number and time formats, and the two reward flights in
// which gem or coin icons fly across the screen to a balance widget. Positions are world
// positions of interface objects on a screen-space canvas (one unit is one screen pixel).
//
// The flights are plain images on tween sequences (scaled game time, the tweens' default ease):
// each icon is made under `parent`, flies on its own and is destroyed at the end of its
// sequence; an icon whose parent goes with its scene ends its sequence unseen. Random draws come
// from RandomUtil's generator, so a seed repeats a flight. The balance widgets count on their
// own (GemNode, CoinNode).
#include "src/config/enums.h"
#include "src/main/time_span.h"

#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace swish {

class UIUtil {
public:
    // Icons are 0.3 x the flight's scale on every axis.
    static constexpr float ICON_SCALE = 0.3f;

    // `num` in decimal with at least `pad` digits, zeros in front; a minus sign stays in front of
    // the padded digits (-5, 2 gives "-05"). Every int, INT_MIN included.
    static std::string PadNumber(int32_t num, int32_t pad);
    // Fixed-point with exactly `digits` digits after the point (0 for a negative count), rounded
    // to the nearest, an exact half away from zero.
    static std::string FormatDecimal(float num, int32_t digits);
    // "HH:MM:SS" of the span's hours (0-23: whole days are dropped), minutes and seconds.
    static std::string FormatTimeSpan(TimeSpan ts);
    // Does nothing (kept for the callers).
    static void MaskExcept(engine::GameObject* obj) {}

    // Gem flight with a scatter: `num` gem icons (whatever moneyType says) at srcPos; after
    // 0.1 s each moves in 0.9 s to a point 10-69 units away in a random direction, then to
    // dstPos in 1 +- 0.3 s, and is destroyed. Nothing for num 0 or less.
    static void CollectPrizeAnim(int32_t num, engine::Vector3 srcPos, engine::Vector3 dstPos, engine::GameObject* parent,
                                 float scale = 1, MoneyType moneyType = MoneyType::GEM);
    // Gem (GEM) or coin (any other type) flight along bowed cubic Bezier paths: logs
    // "UIUtil.MoneyMoveAnim {0} {1}"; nothing more for num below 1. Each icon waits 0 to 0.5 s,
    // then flies for D^0.3 x (2 +- 0.3) s, where D is the squared trip length in 1000s of
    // pixels of a 1080-wide screen, and is destroyed.
    static void MoneyMoveAnim(MoneyType moneyType, int32_t num, engine::Vector3 srcPos, engine::Vector3 dstPos,
                              engine::GameObject* parent, float scale);

    // The sprite path of a flight's icon.
    static std::string IconSpritePath(MoneyType moneyType);
    // The trip measure D of MoneyMoveAnim for a screen `screenWidth` pixels wide.
    static float TripMeasure(engine::Vector3 srcPos, engine::Vector3 dstPos, int32_t screenWidth);

    static void Reflect(engine::ClassBuilder<UIUtil>& c);
};

}  // namespace swish
