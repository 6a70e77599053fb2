#include "src/game/court_visuals.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/cloth.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/view/line_renderer.h"
#include "engine/view/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace swish {

using engine::Vector3;

namespace {

constexpr float kClearance = 0.008f;  // metres a pushed knot keeps off the ball's surface

struct BallNear {
    Vector3 centre;  // in the net's space
    float radius;    // metres
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// BasketNet

void BasketNet::Awake() {
    if (!cloth) cloth = GetComponent<engine::Cloth>();
    strands = std::max<int32_t>(strands, 3);
    rows = std::max<int32_t>(rows, 2);
    knots_.assign(static_cast<std::size_t>(rows * columns()), {});
    for (int r = 0; r < rows; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rows - 1);
        // A gentle belly below the rim, narrowing to the lower end.
        float radius = topRadius + (bottomRadius - topRadius) * t + 0.02f * std::sin(std::numbers::pi_v<float> * t);
        for (int c = 0; c < columns(); ++c) {
            float a = 2 * std::numbers::pi_v<float> * static_cast<float>(c) / static_cast<float>(columns());
            At(r, c).rest = Vector3(radius * std::cos(a), -length * t, radius * std::sin(a));
        }
    }
    lines_.clear();
    engine::Gradient g;
    g.SetKeys({{color, 0}, {color, 1}}, {{color.a, 0}, {color.a, 1}});
    for (int family = 0; family < 2; ++family)
        for (int j = 0; j < strands; ++j) {
            std::string name = std::string(family == 0 ? "StrandA_" : "StrandB_") + std::to_string(j);
            engine::GameObject* go = engine::GameObject::Create(name, transform());
            go->SetLayer(gameObject()->layer());
            auto* line = go->AddComponent<engine::LineRenderer>();
            line->useWorldSpace = false;
            line->startWidth = line->endWidth = lineWidth;
            line->colorGradient = g;
            lines_.emplace_back(line);
        }
    Redraw();
}

Vector3 BasketNet::KnotPosition(int row, int column) const {
    const Knot& k = At(row, column);
    return k.rest + k.offset;
}

bool BasketNet::PushOutOfBalls() {
    engine::Cloth* c = cloth.get();
    if (!c) return false;
    std::vector<BallNear> near;
    for (const auto& pair : c->sphereColliders) {
        engine::SphereCollider* s = pair.first.get();
        if (!s || !s->gameObject()->activeInHierarchy()) continue;
        engine::Transform* t = s->transform();
        Vector3 scale = t->lossyScale();
        float radius = s->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        Vector3 b = transform()->InverseTransformPoint(t->TransformPoint(s->center()));
        float across = std::sqrt(b.x * b.x + b.z * b.z);
        if (across > topRadius + radius + 0.05f || b.y > radius || b.y < -length - radius) continue;
        near.push_back({b, radius});
    }
    if (near.empty()) return false;
    for (int r = 1; r < rows; ++r)
        for (int col = 0; col < columns(); ++col) {
            Knot& k = At(r, col);
            for (const BallNear& ball : near) {
                Vector3 p = k.rest + k.offset;
                float dy = p.y - ball.centre.y;
                if (std::abs(dy) >= ball.radius) continue;
                float need = std::sqrt(ball.radius * ball.radius - dy * dy) + kClearance;
                Vector3 h(p.x - ball.centre.x, 0, p.z - ball.centre.z);
                float have = h.magnitude();
                if (have >= need) continue;
                Vector3 out = have > 1e-4f ? h / have : Vector3(k.rest.x, 0, k.rest.z).normalized();
                Vector3 pushed(ball.centre.x + out.x * need, p.y, ball.centre.z + out.z * need);
                k.velocity += (pushed - p) * 20.f;  // the shove carries on as a swing
                k.offset = pushed - k.rest;
            }
        }
    moving_ = true;
    return true;
}

void BasketNet::Spring(float dt) {
    bool still = true;
    for (int r = 1; r < rows; ++r)
        for (int col = 0; col < columns(); ++col) {
            Knot& k = At(r, col);
            Vector3 a = k.offset * -stiffness - k.velocity * damping;
            k.velocity += a * dt;
            k.offset += k.velocity * dt;
            still = still && k.offset.sqrMagnitude() < 1e-6f && k.velocity.sqrMagnitude() < 1e-4f;
        }
    if (!still) return;
    for (Knot& k : knots_) k.offset = k.velocity = Vector3::zero();
    moving_ = false;
}

void BasketNet::Redraw() {
    const int n = columns();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        engine::LineRenderer* line = lines_[i].get();
        if (!line) continue;
        const int j = static_cast<int>(i) % strands;
        const int dir = static_cast<int>(i) < strands ? 1 : -1;  // the two diagonal families
        std::vector<Vector3> pts;
        pts.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) pts.push_back(KnotPosition(r, ((2 * j + dir * r) % n + n) % n));
        line->SetPositions(std::move(pts));
    }
}

void BasketNet::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    const bool pushed = PushOutOfBalls();
    if (!pushed && !moving_) return;
    Spring(dt);
    PushOutOfBalls();  // the spring must not pull a knot back into the ball
    Redraw();
}

void BasketNet::Reflect(engine::ClassBuilder<BasketNet>& c) {
    c.base<engine::Component>()
        .field("cloth", &BasketNet::cloth)
        .field("topRadius", &BasketNet::topRadius)
        .field("bottomRadius", &BasketNet::bottomRadius)
        .field("length", &BasketNet::length)
        .field("strands", &BasketNet::strands)
        .field("rows", &BasketNet::rows)
        .field("lineWidth", &BasketNet::lineWidth)
        .field("color", &BasketNet::color)
        .field("stiffness", &BasketNet::stiffness)
        .field("damping", &BasketNet::damping)
        .property("swinging", &BasketNet::swinging);
}

// ---------------------------------------------------------------------------------------------
// BlobShadow

void BlobShadow::LateUpdate() {
    engine::Transform* t = target ? target->transform() : transform()->parent();
    if (!t) return;
    Vector3 p = t->position();
    float height = std::max(0.f, p.y - floorHeight);
    transform()->SetPosition(Vector3(p.x, floorHeight + lift, p.z));
    transform()->SetRotation(engine::Quaternion::identity());
    // The disc is a plane renderer (10 m across): sized in world metres whatever the parent's scale.
    float across = diameter * (1 + growPerMetre * height) / 10.f;
    Vector3 parentScale = transform()->parent() ? transform()->parent()->lossyScale() : Vector3::one();
    auto safe = [](float s) { return std::abs(s) > 1e-6f ? s : 1.f; };
    transform()->SetLocalScale(Vector3(across / safe(parentScale.x), 1 / safe(parentScale.y), across / safe(parentScale.z)));
    if (auto* r = GetComponent<engine::Renderer>())
        if (auto m = r->material()) m->color.a = std::clamp(opacity - fadePerMetre * height, minOpacity, opacity);
}

void BlobShadow::Reflect(engine::ClassBuilder<BlobShadow>& c) {
    c.base<engine::Component>()
        .field("target", &BlobShadow::target)
        .field("floorHeight", &BlobShadow::floorHeight)
        .field("lift", &BlobShadow::lift)
        .field("diameter", &BlobShadow::diameter)
        .field("growPerMetre", &BlobShadow::growPerMetre)
        .field("opacity", &BlobShadow::opacity)
        .field("fadePerMetre", &BlobShadow::fadePerMetre)
        .field("minOpacity", &BlobShadow::minOpacity);
}

}  // namespace swish
