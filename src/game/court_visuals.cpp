#include "src/game/court_visuals.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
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
    // Strand j of a family runs diagonally, one column over per row.
    const int n = columns();
    strandKnots_.clear();
    for (int family = 0; family < 2; ++family)
        for (int j = 0; j < strands; ++j)
            for (int r = 0; r < rows; ++r)
                strandKnots_.push_back(r * n + ((2 * j + (family == 0 ? r : -r)) % n + n) % n);
    slotStart_.assign(knots_.size() + 1, 0);
    for (int k : strandKnots_) ++slotStart_[static_cast<std::size_t>(k) + 1];
    for (std::size_t k = 0; k < knots_.size(); ++k) slotStart_[k + 1] += slotStart_[k];
    slots_.assign(strandKnots_.size(), 0);
    std::vector<int> filled(slotStart_.begin(), slotStart_.end() - 1);
    for (std::size_t slot = 0; slot < strandKnots_.size(); ++slot)
        slots_[static_cast<std::size_t>(filled[static_cast<std::size_t>(strandKnots_[slot])]++)] = static_cast<int>(slot);
    moved_.clear();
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

// A ball centre b in the net's space lies within reach of the knots when it is no further
// across than the rim plus the ball and no higher or lower than the net plus the ball (false
// for a centre that is not a number: such a ball counts as near).
bool BasketNet::OutOfReach(const Vector3& b, float radius) const {
    const float across = std::sqrt(b.x * b.x + b.z * b.z);
    return across > topRadius + radius + 0.05f || b.y > radius || b.y < -length - radius;
}

bool BasketNet::FindBallsNear() {
    near_.clear();
    engine::Cloth* c = cloth.get();
    if (!c) return false;
    const engine::Transform* own = transform();
    for (const auto& pair : c->sphereColliders) {
        engine::SphereCollider* s = pair.first.get();
        if (!s || !s->gameObject()->activeInHierarchy()) continue;
        engine::Transform* t = s->transform();
        Vector3 scale = t->lossyScale();
        float radius = s->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        // The ball's matrix worked out here serves its shadow's placing later in the frame.
        Vector3 b = own->InverseTransformPoint(t->TransformPoint(s->center()));
        if (OutOfReach(b, radius)) continue;
        near_.push_back({b, radius});
    }
    return !near_.empty();
}

void BasketNet::PushOutOfBalls() {
    const int n = columns();
    for (int row = 1; row < rows; ++row) {
        // A push moves a knot across only and the spring keeps it at its height: every knot of a
        // row stays at the row's height at rest, so a ball above or below that misses them all.
        const float y = knots_[static_cast<std::size_t>(row * n)].rest.y;
        if (std::all_of(near_.begin(), near_.end(), [y](const BallNear& b) { return std::abs(y - b.centre.y) >= b.radius; }))
            continue;
        const auto rowEnd = knots_.begin() + (row + 1) * n;
        for (auto k = knots_.begin() + row * n; k != rowEnd; ++k) PushOut(*k, static_cast<int>(k - knots_.begin()));
    }
}

void BasketNet::PushOut(Knot& knot, int index) {
    Knot* k = &knot;
    for (const BallNear& ball : near_) {
        Vector3 p = k->rest + k->offset;
        float dy = p.y - ball.centre.y;
        if (std::abs(dy) >= ball.radius) continue;
        float need = std::sqrt(ball.radius * ball.radius - dy * dy) + kClearance;
        Vector3 h(p.x - ball.centre.x, 0, p.z - ball.centre.z);
        float have = h.magnitude();
        if (have >= need) continue;
        Vector3 out = have > 1e-4f ? h / have : Vector3(k->rest.x, 0, k->rest.z).normalized();
        Vector3 pushed(ball.centre.x + out.x * need, p.y, ball.centre.z + out.z * need);
        k->velocity += (pushed - p) * 20.f;  // the shove carries on as a swing
        k->offset = pushed - k->rest;
        if (!k->moved) {
            k->moved = true;
            moved_.push_back(index);
        }
    }
}

void BasketNet::Spring(float dt) {
    bool still = true;
    // Only pushed knots can be out of place (row 0, on the rim, is never pushed); each is stepped
    // on its own, so the order does not matter.
    for (int i : moved_) {
        Knot* k = &knots_[static_cast<std::size_t>(i)];
        // A knot back exactly at rest stays there: nothing to integrate.
        if (k->offset == Vector3::zero() && k->velocity == Vector3::zero()) continue;
        Vector3 a = k->offset * -stiffness - k->velocity * damping;
        k->velocity += a * dt;
        k->offset += k->velocity * dt;
        still = still && k->offset.sqrMagnitude() < 1e-6f && k->velocity.sqrMagnitude() < 1e-4f;
    }
    if (!still) return;
    for (int i : moved_) knots_[static_cast<std::size_t>(i)].offset = knots_[static_cast<std::size_t>(i)].velocity = Vector3::zero();
    moving_ = false;
}

void BasketNet::Redraw() {
    const std::size_t perLine = static_cast<std::size_t>(rows);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        engine::LineRenderer* line = lines_[i].get();
        if (!line) continue;
        // Written in place: a swinging net redraws every frame.
        std::vector<Vector3>& pts = line->positions;
        pts.resize(perLine);
        const int* idx = &strandKnots_[i * perLine];
        for (std::size_t r = 0; r < perLine; ++r) {
            const Knot& k = knots_[static_cast<std::size_t>(idx[r])];
            pts[r] = k.rest + k.offset;
        }
    }
}

void BasketNet::RedrawMoved() {
    const std::size_t perLine = static_cast<std::size_t>(rows);
    for (int i : moved_) {
        const Knot& k = knots_[static_cast<std::size_t>(i)];
        for (int s = slotStart_[static_cast<std::size_t>(i)]; s < slotStart_[static_cast<std::size_t>(i) + 1]; ++s) {
            const std::size_t slot = static_cast<std::size_t>(slots_[static_cast<std::size_t>(s)]);
            engine::LineRenderer* line = lines_[slot / perLine].get();
            if (!line) continue;
            if (line->positions.size() != perLine) return Redraw();  // someone else's points: all anew
            line->positions[slot % perLine] = k.rest + k.offset;
        }
    }
}

void BasketNet::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    // The balls stand still through this frame: found once, they push before and after the spring.
    const bool pushed = FindBallsNear();
    if (pushed) {
        PushOutOfBalls();
        moving_ = true;
    }
    if (!moving_) return;
    Spring(dt);
    if (pushed) {
        PushOutOfBalls();  // the spring must not pull a knot back into the ball
        moving_ = true;
    }
    RedrawMoved();
    if (moving_) return;
    for (int i : moved_) knots_[static_cast<std::size_t>(i)].moved = false;
    moved_.clear();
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

// Watching its own transform it learns of others' writes from the transform; otherwise from
// its version, whose reading marks it seen and so keeps it from holding its writes back.
BlobShadow::Placed BlobShadow::Inputs(const engine::Transform* t, const engine::Material* m) const {
    const engine::Transform* parent = transform()->parent();
    return {t,
            parent,
            t->worldVersion(),
            parent && parent != t && watching_ ? parent->worldVersion() : 0,
            watching_ ? 0 : transform()->worldVersion(),
            {floorHeight, lift, diameter, growPerMetre, opacity, fadePerMetre, minOpacity},
            m,
            m ? m->color.a : 0};
}

BlobShadow::Placement BlobShadow::Work(const engine::Transform* t) const {
    Placement p;
    const Vector3 at = t->position();
    const float height = std::max(0.f, at.y - floorHeight);
    p.height = height;
    p.world = Vector3(at.x, floorHeight + lift, at.z);
    // The disc is a plane renderer (10 m across): sized in world metres whatever the parent's scale.
    const float across = diameter * (1 + growPerMetre * height) / 10.f;
    const engine::Transform* parent = transform()->parent();
    Vector3 parentScale = Vector3::one();
    if (parent) {
        p.hasParent = true;
        p.parentToWorld = parent->localToWorldMatrix();
        p.parentRotation = parent->rotation();
        parentScale = parent->lossyScale();
    }
    auto safe = [](float s) { return std::abs(s) > 1e-6f ? s : 1.f; };
    p.localScale = Vector3(across / safe(parentScale.x), 1 / safe(parentScale.y), across / safe(parentScale.z));
    return p;
}

// As SetPosition and SetRotation would have written it with the parent as it stood.
void BlobShadow::Write(const Placement& p) {
    engine::Transform* own = transform();
    writing_ = true;
    own->SetLocalPosition(p.hasParent ? p.parentToWorld.inverse().MultiplyPoint3x4(p.world) : p.world);
    own->SetLocalRotation(p.hasParent ? engine::Quaternion::Inverse(p.parentRotation) * engine::Quaternion::identity()
                                      : engine::Quaternion::identity());
    own->SetLocalScale(p.localScale);
    writing_ = false;
}

void BlobShadow::WriteHeld() {
    if (!holding_) return;
    holding_ = false;
    transform()->EndDefer();
    Write(held_);
}

void BlobShadow::OnLocalWritten(engine::Transform&) {
    if (!writing_) movedByOthers_ = true;
}

engine::Material* BlobShadow::OwnMaterial(engine::Renderer* r) {
    if (!r) return nullptr;
    const uint64_t version = engine::Runtime::Get().structureVersion();
    const auto& slots = r->sharedMaterials;
    if (r == materialOf_ && version == materialAt_ && !slots.empty() && slots.front() &&
        !material_.owner_before(slots.front()) && !slots.front().owner_before(material_))
        return slots.front().get();
    std::shared_ptr<engine::Material> m = r->material();
    material_ = m;
    materialOf_ = r;
    materialAt_ = version;
    return m.get();
}

void BlobShadow::LateUpdate() {
    engine::Transform* t = target ? target->transform() : transform()->parent();
    if (!t) return;
    engine::Material* m = OwnMaterial(renderer_.Get(*this));
    if (!watching_) {
        watching_ = transform()->Watch(this);
        placed_ = {};
    }
    const Placed now = Inputs(t, m);
    if (placed_.target && !movedByOthers_ && now == placed_) return;
    const Placement p = Work(t);
    const float height = p.height;
    movedByOthers_ = false;
    // Held back while nobody has looked at the disc since it last moved; written now otherwise.
    if (watching_ && (holding_ || transform()->Defer(this))) {
        held_ = p;
        holding_ = true;
    } else {
        Write(p);
    }
    if (m) m->color.a = std::clamp(opacity - fadePerMetre * height, minOpacity, opacity);
    if (watching_) {
        // Writing its own transform moved neither the target nor the parent.
        placed_ = now;
        placed_.alpha = m ? m->color.a : 0;
    } else {
        placed_ = Inputs(t, m);
    }
}

void BlobShadow::StopWatching() {
    WriteHeld();
    if (watching_) transform()->Unwatch(this);
    watching_ = false;
}

void BlobShadow::OnDisable() { StopWatching(); }
void BlobShadow::OnDestroy() { StopWatching(); }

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
