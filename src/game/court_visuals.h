#pragma once
// What the court shows beyond the shot loop's own objects: the net drawn on the ring, which
// swings when a ball passes through it, and the soft shadow under a ball or a figure. Both are
// looks only: nothing reads them and they change no play.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/cached_component.h"
#include "engine/core/transform.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Cloth;
class LineRenderer;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace swish {

// BasketNet: the net under a ring as two families of diagonal strands (a diamond mesh) drawn
// as line renderers it makes as its children, on its object at the ring's centre. A ball whose
// collider the thrower gave to `cloth` (the same list a simulated cloth collides with) pushes the
// knots out of its way; each knot then springs back and settles. While no ball is near and the
// net hangs still, a frame costs one distance test per ball; while it swings, only the knots a
// ball moved since it last hung still are stepped and redrawn (the others sit exactly at rest).
class BasketNet : public engine::Component {
public:
    engine::Ref<engine::Cloth> cloth;  // the ring's net cloth: whose ball colliders push the net
    float topRadius = 0.225f;          // metres, at the rim
    float bottomRadius = 0.1f;         // metres, at the lower end: narrower than a ball
    float length = 0.42f;              // metres the net hangs below the rim
    int32_t strands = 12;              // strands of each family (twice as many knots a row)
    int32_t rows = 6;                  // knot rows from the rim down
    float lineWidth = 0.012f;          // metres
    engine::Color color{0.96f, 0.96f, 0.96f, 1};
    float stiffness = 90;  // 1/s^2: how hard a knot springs back
    float damping = 7;     // 1/s

    void Awake() override;
    void LateUpdate() override;
    // Knot position in the net's own space (row 0 hangs on the rim), for tests.
    engine::Vector3 KnotPosition(int row, int column) const;
    int columns() const { return 2 * strands; }
    // True while a knot is out of its rest place.
    bool swinging() const { return moving_; }

    static void Reflect(engine::ClassBuilder<BasketNet>& c);

private:
    struct Knot {
        engine::Vector3 rest, offset, velocity;
        bool moved = false;  // pushed since the net last hung still: listed in moved_
    };
    Knot& At(int row, int column) { return knots_[static_cast<std::size_t>(row * columns() + column)]; }
    const Knot& At(int row, int column) const { return knots_[static_cast<std::size_t>(row * columns() + column)]; }
    struct BallNear {
        engine::Vector3 centre;  // in the net's space
        float radius;            // metres
    };
    // The balls near the net this frame, into near_; true when any is.
    bool FindBallsNear();
    bool OutOfReach(const engine::Vector3& b, float radius) const;
    // Pushes the knots out of the balls in near_.
    void PushOutOfBalls();
    void PushOut(Knot& k, int index);
    void Spring(float dt);
    // Writes every strand point (all), or those of the moved knots.
    void Redraw();
    void RedrawMoved();

    std::vector<Knot> knots_;
    std::vector<int> strandKnots_;  // each line's knot indices, row by row
    // Where each knot is drawn: knot k at slots_[slotStart_[k] .. slotStart_[k + 1]), each slot
    // a line index times rows plus the point's row (half the knots lie on no strand).
    std::vector<int> slotStart_, slots_;
    std::vector<int> moved_;  // knots pushed since the net last hung still
    std::vector<BallNear> near_;
    std::vector<engine::Ref<engine::LineRenderer>> lines_;
    bool moving_ = false;
};

// BlobShadow: keeps its object (a soft dark disc) flat on the floor under `target`, growing
// and fading as the target rises. Its renderer's own material copy carries the fade.
// The disc's placement is worked out each frame its target moves but written only when someone
// looks at the disc (a camera drawing it, a test reading it): it then reads exactly as if written
// in that frame's late update. Nobody draws a headless run, so there it costs no matrix work.
class BlobShadow : public engine::Component, private engine::TransformWatcher {
public:
    engine::Ref<engine::GameObject> target;  // followed; the parent when none is set
    float floorHeight = 0;     // metres, world y of the floor
    float lift = 0.006f;       // metres above the floor, over the court's painted lines
    float diameter = 0.3f;     // metres, when the target touches the floor
    float growPerMetre = 0.25f;  // the disc grows this fraction per metre of height
    float opacity = 0.5f;      // alpha on the floor
    float fadePerMetre = 0.12f;  // alpha lost per metre of height
    float minOpacity = 0.1f;

    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BlobShadow>& c);

private:
    // What the last placing read: while it all stands, placing again changes nothing (a figure
    // standing at the line keeps its shadow without a frame of work).
    struct Placed {
        const engine::Transform* target = nullptr;
        const engine::Transform* parent = nullptr;
        uint64_t targetVersion = 0, parentVersion = 0, ownVersion = 0;
        float settings[7] = {};
        const engine::Material* material = nullptr;
        float alpha = 0;
        bool operator==(const Placed&) const = default;
    };
    // A placement worked out from the target and the disc's parent as they stood.
    struct Placement {
        float height;           // metres of the target above the floor, at least 0
        engine::Vector3 world;  // the disc's world position
        bool hasParent = false;
        engine::Matrix4x4 parentToWorld;
        engine::Quaternion parentRotation;
        engine::Vector3 localScale;
    };
    Placed Inputs(const engine::Transform* t, const engine::Material* m) const;
    // The renderer's own material copy, as Renderer::material() gives it.
    engine::Material* OwnMaterial(engine::Renderer* r);
    Placement Work(const engine::Transform* t) const;
    void Write(const Placement& p);
    void WriteHeld();
    void StopWatching();
    void OnLocalWritten(engine::Transform&) override;
    void OnWritesNeeded(engine::Transform&) override { WriteHeld(); }

    Placed placed_;
    Placement held_;
    engine::CachedComponent<engine::Renderer> renderer_;
    // The copy material() last gave and when: while the renderer still holds it, it is still the
    // renderer's own (a live copy stays listed) and asking again would give it back.
    std::weak_ptr<engine::Material> material_;
    const engine::Renderer* materialOf_ = nullptr;
    uint64_t materialAt_ = 0;  // structure version
    bool watching_ = false;  // of its own transform: told of writes, may hold its own back
    bool holding_ = false;  // held_ not written yet
    bool writing_ = false;
    bool movedByOthers_ = false;  // its transform written by someone else since the last placing
};

}  // namespace swish
