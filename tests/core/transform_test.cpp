// Transform: hierarchy edits, paths, sibling order, Euler read-back, LookAt and points through
// a scaled, rotated parent.
#include "tests/core/recorder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace coretest {
namespace {
using namespace engine;

// Records a mismatch without ending the test, so one run can show several wrong vectors. The
// failure is reported at the line inside this helper, which is why the message prints both values.
// Angle checks pass a wider eps, since they are in degrees.
void ExpectVec(const Vector3& want, const Vector3& got, float eps = 1e-4f) {
    EXPECT_TRUE(ApproxEqual(want, got, eps)) << fmt::format("expected {}, got {}", want, got);
}

class Transforms : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a world of its own
    // and finds no transforms left by the test before it.
    World world{{.content = FixtureContent()}};
    // A null parent makes a root. The object's transform is returned because the tests work on
    // transforms and reach the object through gameObject().
    Transform* Make(const char* name, Transform* parent = nullptr) { return GameObject::Create(name, parent)->transform(); }
};

TEST_F(Transforms, SetParentKeepsWorldOrLocalValues) {
    Transform* p = Make("P");
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* c = Make("C");
    c->SetPosition({10, 0, 2});
    // With true the world placement stays, so the local values have to absorb the parent. The
    // offset from it, (0, 0, 2), turned back by 90 degrees is (-2, 0, 0), and the parent's scale
    // halves that to (-1, 0, 0). The unit scale becomes 1 / 2 for the same reason.
    c->SetParent(p, true);
    ExpectVec({10, 0, 2}, c->position());
    ExpectVec({-1, 0, 0}, c->localPosition());  // (0,0,2) in the parent's turned, doubled frame
    ExpectVec({0.5f, 0.5f, 0.5f}, c->localScale());
    // Compares the angle between the rotations, not their components, because q and -q are the
    // same rotation.
    EXPECT_LT(Quaternion::Angle(c->rotation(), Quaternion::identity()), 0.01f);

    Transform* d = Make("D");
    d->SetLocalPosition({1, 0, 0});
    // With false the local values stay and the world placement changes: (1, 0, 0) doubles to (2,
    // 0, 0), turns to (0, 0, -2) and is added to the parent's (10, 0, 0).
    d->SetParent(p, false);
    ExpectVec({1, 0, 0}, d->localPosition());
    ExpectVec({10, 0, -2}, d->position());  // right of a yaw-90 parent is -z, doubled

    // Detaching with true undoes the first SetParent as seen from the world. d stays behind, so p
    // still counts one child.
    c->SetParent(nullptr, true);
    ExpectVec({10, 0, 2}, c->position());
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(p->childCount(), 1);
}

TEST_F(Transforms, FindPathsAndSiblingOrder) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", a);
    Transform* c = Make("c", root);
    // Done before the lookups, so that they also cover a path ending in an inactive object.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(root->Find("a/b"), b) << "inactive children are found";
    EXPECT_EQ(root->Find("a"), a);
    EXPECT_EQ(root->Find("a/missing"), nullptr);
    // Find follows the path one step at a time: c exists but b is a child of a, so there is no
    // match and no deeper search.
    EXPECT_EQ(root->Find("c/b"), nullptr);
    // Two steps up lead from b over a to root, then one step down leads to c.
    EXPECT_EQ(b->Find("../../c"), c);
    EXPECT_EQ(root->GetChild(1), c);
    // The two children have indices 0 and 1, so 2 is just past the end and gives null.
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    // The order a, c becomes c, a. SetSiblingIndex(0) on a below then puts it back to a, c.
    c->SetAsFirstSibling();
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(root->GetChild(0), c);
    a->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(b->root(), root);
    EXPECT_TRUE(b->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(b));
    // A cycle is refused.
    root->SetParent(b);
    // The refused call changes nothing: root still has no parent, and the reason goes to the error
    // log.
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "descendant"));
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
    Transform* off = Make("off");
    off->gameObject()->SetActive(false);
    auto* rec = GameObject::Create("r")->AddComponent<Recorder>();
    // Drops whatever adding the component recorded, so the list compared at the end holds just the
    // calls caused by the two reparentings.
    Calls().clear();
    // Nobody touches the object's own active flag here. It goes inactive through its parent alone,
    // which is why detaching it is enough to make it active again.
    rec->transform()->SetParent(off);
    EXPECT_FALSE(rec->gameObject()->activeInHierarchy());
    rec->transform()->SetParent(nullptr);
    EXPECT_TRUE(rec->gameObject()->activeInHierarchy());
    // The whole list is compared, so a repeated or extra callback fails as well as a missing one.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"R.OnDisable", "R.OnEnable"}));
}

TEST_F(Transforms, EulerZXYRoundTripReadsBackInRange) {
    Transform* parent = Make("parent");
    // A turned parent makes world and local angles differ, so a setter or getter that mixed up the
    // two would show.
    parent->SetEulerAngles({0, 30, 0});
    Transform* t = Make("t", parent);
    // Each pair holds the angles written and the angles expected back: -30 reads as 330, -90 as
    // 270, and 720 as 0. The pitches stay away from 90 degrees, where yaw and roll turn about the
    // same axis and the three angles are no longer unique.
    const Vector3 cases[][2] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 200, 10}, {330, 200, 10}},
        {{0, -90, 0}, {0, 270, 0}},
        {{45, 0, 350}, {45, 0, 350}},
        {{0, 720, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", c[0]));
        t->SetEulerAngles(c[0]);
        Vector3 e = t->eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The range is half open. For the 720 case a yaw of 359.99 would pass here, but it
            // would fail the comparison with 0 below.
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
        ExpectVec(c[1], e, 2e-2f);
        // Local angles are relative to the parent's yaw.
        t->SetLocalEulerAngles(c[0]);
        ExpectVec(c[1], t->localEulerAngles(), 2e-2f);
    }
    // Z, then X, then Y: a roll then pitch then yaw of the forward axis.
    t->SetParent(nullptr);
    // With the parent gone, these fix the signs: a positive yaw turns forward from +z to +x, and a
    // positive pitch tips it down to -y. The round trip cannot show that, since a sign wrong in
    // both writing and reading would cancel out.
    t->SetEulerAngles({0, 90, 0});
    ExpectVec({1, 0, 0}, t->forward());
    t->SetEulerAngles({90, 0, 0});
    ExpectVec({0, -1, 0}, t->forward());
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
    Transform* t = Make("t");
    t->SetPosition({1, 1, 1});
    // The offset is (4, 1, 5) - (1, 1, 1) = (3, 0, 4), of length 5, so forward is (0.6, 0, 0.8).
    // The target is level with the transform, so up must stay straight up.
    t->LookAt(Vector3(4, 1, 5));
    ExpectVec(Vector3(3, 0, 4).normalized(), t->forward());
    ExpectVec({0, 1, 0}, t->up());
    Transform* target = Make("target");
    // The offset is about (0, 4, 0.0001), nearly parallel to the up vector, which leaves the roll
    // hard to determine. Only the forward direction is checked for that reason.
    target->SetPosition({1, 5, 1.0001f});
    t->LookAt(*target);
    EXPECT_NEAR(Vector3::Dot(t->forward(), Vector3::up()), 1.f, 1e-3f);
    // Looking at its own position leaves the rotation alone.
    Quaternion before = t->rotation();
    // The direction to the target has zero length here and cannot be normalised into a forward
    // axis.
    t->LookAt(t->position());
    EXPECT_LT(Quaternion::Angle(before, t->rotation()), 1e-3f);
}

TEST_F(Transforms, PointsThroughAScaledRotatedParent) {
    Transform* p = Make("p");
    p->SetPosition({1, 2, 3});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* c = Make("c", p);
    c->SetLocalPosition({0, 1, 0});
    // The local (0, 1, 0) doubles to (0, 2, 0), the yaw leaves the y axis alone, and adding (1, 2,
    // 3) gives (1, 4, 3).
    ExpectVec({1, 4, 3}, c->position());
    // A step of 1 along the child's right doubles and turns to (0, 0, -2), which added to the
    // child's place gives (1, 4, 1).
    ExpectVec({1, 4, 1}, c->TransformPoint({1, 0, 0}));
    ExpectVec({1, 0, 0}, c->InverseTransformPoint(c->TransformPoint({1, 0, 0})));
    // The three transforms differ in what they apply: a direction is only turned and keeps length
    // 1, a vector is turned and scaled to length 2, and a point also gets the position added.
    ExpectVec({0, 0, -1}, c->TransformDirection({1, 0, 0}));
    ExpectVec({0, 0, -2}, c->TransformVector({1, 0, 0}));
    ExpectVec({2, 2, 2}, c->lossyScale());
    // Moving the parent moves the child's cached world values.
    p->SetPosition({0, 0, 0});
    ExpectVec({0, 2, 0}, c->position());
    // The step is in world units: the parent's scale of 2 must not make it 2 long.
    c->Translate({1, 0, 0}, Space::World);
    ExpectVec({1, 2, 0}, c->position());
    // Space::Self turns the step by the child's rotation but does not scale it either, so z goes
    // from 0 to -1 and not to -2.
    c->Translate({1, 0, 0}, Space::Self);  // the child's right is -z in the world
    ExpectVec({1, 2, -1}, c->position());
    // And its cached world rotation: turning or changing the parent turns the child.
    p->SetEulerAngles({0, 0, 0});
    ExpectVec({1, 0, 0}, c->TransformDirection({1, 0, 0}));
    Transform* q = Make("q");
    q->SetEulerAngles({0, 180, 0});
    // The child keeps its local rotation, which is identity, so its world rotation becomes that of
    // q and right turns to -x.
    c->SetParent(q, false);
    ExpectVec({-1, 0, 0}, c->TransformDirection({1, 0, 0}));
    // This sets the world rotation, so under a parent turned by 180 degrees the local one has to
    // become 180 as well to cancel it.
    c->SetRotation(Quaternion::identity());
    ExpectVec({1, 0, 0}, c->right());
    ExpectVec({0, 180, 0}, c->localEulerAngles(), 1e-3f);
}

// A subtree moved twice with nothing read in between is marked once; whatever is read below it
// in between (a version, a placement) or joins it sees the next move.
TEST_F(Transforms, EveryMoveReachesWhatWasReadOrJoinedBelowSinceTheLast) {
    struct Case {
        const char* name;
        // Runs between two moves of the root. It gets the lowest transform of the chain and a
        // separate root that it may attach there.
        std::function<void(Transform* grand, Transform* loose)> between;
    };
    const Case cases[] = {
        {"nothing read", [](Transform*, Transform*) {}},
        {"a version read below", [](Transform* g, Transform*) { (void)g->worldVersion(); }},
        {"a position read below", [](Transform* g, Transform*) { (void)g->position(); }},
        {"a rotation read below", [](Transform* g, Transform*) { (void)g->rotation(); }},
        {"a read object joins below", [](Transform* g, Transform* loose) {
             (void)loose->position();
             (void)loose->worldVersion();
             // loose is read first, so its cached values are up to date when it joins a subtree
             // that is already marked. The join has to make sure that the next move still reaches
             // it.
             loose->SetParent(g, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* root = Make("Root");
        Transform* child = Make("Child", root);
        Transform* grand = Make("Grand", child);
        grand->SetLocalPosition({0, 1, 0});
        Transform* loose = Make("Loose");
        (void)grand->position();
        root->SetPosition({1, 0, 0});  // marks the subtree, read by nobody
        // If marking stops early at a transform already marked, a read below it in the meantime
        // must not leave the reader with a stale value. This step creates that situation in a
        // different way per case.
        c.between(grand, loose);
        const uint64_t seen = grand->worldVersion();
        const uint64_t seenLoose = loose->worldVersion();
        root->SetPosition({2, 0, 0});
        // The roll of 90 turns grand's local (0, 1, 0) to (-1, 0, 0), and with the root at (2, 0,
        // 0) it ends at (1, 0, 0). Both the move and the turn must arrive to give that result.
        child->SetLocalRotation(Quaternion::Euler(0, 0, 90));
        EXPECT_NE(grand->worldVersion(), seen);
        ExpectVec({1, 0, 0}, grand->position());
        // Holds only for the case that attached loose. Its local position is zero, so it sits
        // exactly where grand does.
        if (loose->parent() == grand) {
            EXPECT_NE(loose->worldVersion(), seenLoose);
            ExpectVec({1, 0, 0}, loose->position());
        }
        EXPECT_TRUE(grand->hasChanged);
    }
}

// Holds one write to a transform back, as an animator does, and makes it when it is asked.
class HeldWrite : public TransformWatcher {
public:
    Transform* target = nullptr;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    int asked = 0;
    // Stores the values before calling Defer, so they are ready as soon as the transform may ask
    // for them. On false nothing is held back, and the caller has to write the values itself.
    bool Hold(Transform* t, Vector3 p, Quaternion q) {
        target = t;
        position = p;
        rotation = q;
        return t->Defer(this);
    }
    void OnLocalWritten(Transform&) override {}
    // The deferral ends before the setters run, because a write to a transform still held back
    // would ask for the held write again. The counter lets a test check how often it was asked.
    void OnWritesNeeded(Transform&) override {
        ++asked;
        target->EndDefer();
        target->Unwatch(this);
        target->SetLocalPosition(position);
        target->SetLocalRotation(rotation);
    }
};

// Every read of a held-back transform's placement, or of a world placement below it, and every
// write to it, sees the held write made first; the held write marks nothing that writing at
// once would not have marked.
TEST_F(Transforms, HeldBackWritesAreMadeBeforeAnyReadOrWriteThatNeedsThem) {
    struct Case {
        const char* name;
        // Returns plain floats, so positions, rotations and matrix results can all be compared by
        // one exact ==.
        std::function<std::vector<float>(Transform* arm, Transform* hand)> use;
    };
    auto v = [](Vector3 a) { return std::vector<float>{a.x, a.y, a.z}; };
    auto q = [](Quaternion a) { return std::vector<float>{a.x, a.y, a.z, a.w}; };
    const Case cases[] = {
        {"local position", [&](Transform* a, Transform*) { return v(a->localPosition()); }},
        {"local rotation", [&](Transform* a, Transform*) { return q(a->localRotation()); }},
        {"local Euler angles", [&](Transform* a, Transform*) { return v(a->localEulerAngles()); }},
        {"position", [&](Transform* a, Transform*) { return v(a->position()); }},
        {"rotation", [&](Transform* a, Transform*) { return q(a->rotation()); }},
        {"matrix", [&](Transform* a, Transform*) { return v(a->localToWorldMatrix().MultiplyPoint3x4({1, 2, 3})); }},
        {"a point below", [&](Transform*, Transform* h) { return v(h->position()); }},
        {"a rotation below", [&](Transform*, Transform* h) { return q(h->rotation()); }},
        {"an inverse below", [&](Transform*, Transform* h) { return v(h->InverseTransformPoint({0, 0, 0})); }},
        {"a version below, then its point", [&](Transform*, Transform* h) {
             (void)h->worldVersion();
             // Two reads in a row, yet the count checked below must still be 1: the first need
             // makes the write and the second finds it done.
             return v(h->position());
         }},
        {"a turn of its own", [&](Transform* a, Transform*) {
             // The turn builds on the held rotation, so the roll of 90 must be in place before the
             // 10 is added.
             a->Rotate({0, 0, 10});
             return q(a->localRotation());
         }},
        {"a write of one value", [&](Transform* a, Transform*) {
             // Overwrites the position only and returns the rotation, which would be lost if the
             // held write were dropped and not made first.
             a->SetLocalPosition({0, 5, 0});
             return q(a->localRotation());
         }},
        {"a new parent keeping the world", [&](Transform* a, Transform*) {
             a->SetParent(nullptr, true);
             return v(a->position());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the same three-level chain for both sides. The root's scale of 2 makes local and
        // world values differ. Writing to the arm comes last, since a transform looked at after
        // its last move refuses to hold a write back.
        auto build = [&](const char* name) {
            Transform* root = Make(name);
            root->SetLocalScale({2, 2, 2});
            Transform* arm = Make("Arm", root);
            Make("Hand", arm)->SetLocalPosition({0, 1, 0});
            arm->SetLocalPosition({0, 0, 1});  // marked, read by nobody since
            return arm;
        };
        // One chain gets its values through the held write, the other gets the same values at
        // once. The second is the reference for results, placements and versions.
        Transform* held = build("Held");
        Transform* now = build("Now");
        const Vector3 p{1, 2, 3};
        const Quaternion r = Quaternion::Euler(0, 0, 90);
        HeldWrite writer;
        ASSERT_TRUE(writer.Hold(held, p, r));
        EXPECT_TRUE(held->deferred());
        now->SetLocalPosition(p);
        now->SetLocalRotation(r);
        EXPECT_EQ(c.use(held, held->GetChild(0)), c.use(now, now->GetChild(0)));
        // Zero would mean the use went past the held write, and two that it was made again.
        EXPECT_EQ(writer.asked, 1);
        EXPECT_FALSE(held->deferred());
        EXPECT_EQ(held->localPosition(), now->localPosition());
        EXPECT_EQ(held->GetChild(0)->position(), now->GetChild(0)->position());
        EXPECT_EQ(held->worldVersion(), now->worldVersion());
        EXPECT_EQ(held->GetChild(0)->worldVersion(), now->GetChild(0)->worldVersion());
    }
}

// A transform looked at since it last moved, watched by another or of a kind that reacts to
// writes does not hold writes back.
TEST_F(Transforms, WritesAreHeldBackOnlyWhereNobodyCouldHaveSeenThem) {
    HeldWrite writer, other;
    Transform* read = Make("Read");
    read->SetLocalPosition({1, 0, 0});
    (void)read->localToWorldMatrix();
    // The values passed do not matter in this test, just whether Hold accepts them.
    EXPECT_FALSE(writer.Hold(read, {}, Quaternion::identity()));
    Transform* below = Make("Below", Make("Parent"));
    below->parent()->SetLocalPosition({1, 0, 0});
    (void)below->worldVersion();  // seen through a child
    // The parent itself was never read, but its child's version depends on it, so the parent
    // counts as seen too.
    EXPECT_FALSE(writer.Hold(below->parent(), {}, Quaternion::identity()));
    Transform* watched = Make("Watched");
    watched->SetLocalPosition({1, 0, 0});
    ASSERT_TRUE(watched->Watch(&other));
    EXPECT_FALSE(writer.Hold(watched, {}, Quaternion::identity()));
    watched->Unwatch(&other);
    // The same transform with the same last write is accepted once the other watcher has gone,
    // which shows that the watcher was the sole reason for the refusal.
    EXPECT_TRUE(writer.Hold(watched, {}, Quaternion::identity()));
}

// Placements read through any cache (a parentless value, a transform's own world matrix, its
// parent's) equal a fresh computation down the chain to the bit, whatever was written, read or
// held back in between.
TEST_F(Transforms, PlacementsReadAsComputedFreshDownTheChainToTheBit) {
    Transform* chain[3] = {Make("Root"), nullptr, nullptr};
    chain[1] = Make("Mid", chain[0]);
    chain[2] = Make("Leaf", chain[1]);
    struct Local {
        Vector3 p;
        Quaternion r;
        Vector3 s;
    } local[3];
    // The model starts from the transforms' own values and from then on follows each write, so it
    // does not depend on their caches.
    for (int k = 0; k < 3; ++k) local[k] = {chain[k]->localPosition(), chain[k]->localRotation(), chain[k]->localScale()};
    Matrix4x4 world[3];
    Quaternion rotation[3];
    Vector3 position[3];
    // Works from the root down, as each level needs the one above. The order of the products
    // matters: float products grouped differently can differ in the last bit, and the comparison
    // is exact. A root's position is its local one, taken without going through a matrix.
    auto computeFresh = [&] {
        for (int k = 0; k < 3; ++k) {
            Matrix4x4 m = Matrix4x4::TRS(local[k].p, local[k].r, local[k].s);
            world[k] = k ? world[k - 1] * m : m;
            rotation[k] = k ? rotation[k - 1] * local[k].r : local[k].r;
            position[k] = k ? world[k - 1].MultiplyPoint3x4(local[k].p) : local[k].p;
        }
    };
    // Compares the floats as integers: == would take 0 and -0 as equal and would never match a NaN
    // with itself.
    auto bits = [](const float* f, int n) {
        std::vector<uint32_t> out(n);
        for (int i = 0; i < n; ++i) out[i] = std::bit_cast<uint32_t>(f[i]);
        return out;
    };
    // Reads three floats starting at x, so it relies on x, y and z lying next to each other in
    // Vector3.
    auto v = [&](const Vector3& a) { return bits(&a.x, 3); };
    auto q = [&](const Quaternion& a) { return std::vector<uint32_t>{std::bit_cast<uint32_t>(a.x), std::bit_cast<uint32_t>(a.y),
                                                                     std::bit_cast<uint32_t>(a.z), std::bit_cast<uint32_t>(a.w)}; };
    auto m = [&](const Matrix4x4& a) { return bits(a.m, 16); };
    HeldWrite writers[3];
    // A fixed seed gives the same run of operations each time, so the step named in a failure can
    // be reached again.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        // Unsigned arithmetic wraps by definition, so the overflow is intended. The shift drops
        // the low bits, which repeat after a short period in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // hi itself is not reached: for -3 to 3, a draw of 5000 gives 0 and the largest draw, 9999,
    // gives 2.9994.
    auto any = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next(10000)) / 10000.f; };
    auto anyVector = [&](float lo, float hi) { return Vector3(any(lo, hi), any(lo, hi), any(lo, hi)); };
    for (int step = 0; step < 3000; ++step) {
        const int k = static_cast<int>(next(3));
        Transform* t = chain[k];
        const uint32_t op = next(10);
        SCOPED_TRACE(fmt::format("step {} op {} on {}", step, op, k));
        // Brings the model up to date with the writes of the earlier steps before this step reads.
        // A write made in this step is taken in at the start of the next one.
        computeFresh();
        switch (op) {
            // Assigning inside the call hands the same value to the transform and to the model.
            case 0: t->SetLocalPosition(local[k].p = anyVector(-3, 3)); break;
            case 1: {
                Quaternion r = Quaternion::Euler(anyVector(-180, 180));
                t->SetLocalRotation(r);
                // The transform stores a rotation normalised, so the model must do the same for
                // the bits to match.
                local[k].r = r.normalized();
                break;
            }
            case 2: t->SetLocalScale(local[k].s = anyVector(0.5f, 2)); break;
            case 3: ASSERT_EQ(v(t->position()), v(position[k])); break;
            case 4: ASSERT_EQ(q(t->rotation()), q(rotation[k])); break;
            case 5: ASSERT_EQ(m(t->localToWorldMatrix()), m(world[k])); break;
            case 6: (void)t->worldVersion(); break;
            case 7: {  // as an animator holds its pose back
                const Vector3 p = anyVector(-3, 3);
                const Quaternion r = Quaternion::Euler(anyVector(-180, 180)).normalized();
                // Hold may refuse, for instance after a read, and then the values are written at
                // once. The transform must show the new pair either way, so the model takes it in
                // both cases.
                if (!writers[k].Hold(t, p, r)) {
                    t->SetLocalPosition(p);
                    t->SetLocalRotation(r);
                }
                local[k].p = p;
                local[k].r = r.normalized();  // as every rotation written
                break;
            }
            case 8: {
                const Vector3 point(1, -2, 0.5f);
                ASSERT_EQ(v(t->TransformPoint(point)), v(world[k].MultiplyPoint3x4(point)));
                break;
            }
            case 9:
                // The transform works out the local position by undoing its parent, and the model
                // takes over that result. Later steps then check that the placements follow from
                // it.
                t->SetPosition(anyVector(-3, 3));
                local[k].p = t->localPosition();
                break;
        }
    }
}

}  // namespace
}  // namespace coretest
