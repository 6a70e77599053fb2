// The text's mesh: six stream vertices per glyph in their order, the headless fixed metrics,
// rebuilds only when something read changed, and the mesh effects that run on each rebuild.
#include "tests/ui/ui_test_support.h"

#include "engine/core/meta.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"

#include <stdexcept>

namespace uitest {

namespace {
// Appends one vertex a rebuild, so a test sees each run and the order of effects.
class MarkEffect : public BaseMeshEffect {
public:
    float mark = 0;
    int runs = 0;
    // Adds the vertex without a triangle, so currentVertCount grows by one for each enabled effect
    // while the index count stays as it was. The x position then tells which effect wrote the
    // vertex.
    void ModifyMesh(VertexHelper& vh) override {
        ++runs;
        vh.AddVert(Vector3(mark, 0, 0), Color32(), Vector4());
    }
};
class ThrowingEffect : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper&) override { throw std::runtime_error("bad effect"); }
};

struct MeshWorld : UIWorld {
    // The UIWorld base is built first, so its modules are installed by the time this body
    // registers the effects and creates objects.
    MeshWorld() {
        RegisterComponent<MarkEffect>("MarkEffect");
        RegisterComponent<ThrowingEffect>("ThrowingEffect");
        canvas = MakeCanvas();
        RectTransform* r = MakeRect("Label", canvas, {200, 40});
        text = r->gameObject()->AddComponent<Text>();
        text->fontSize = 20;
    }
    RectTransform* canvas;
    Text* text;
};
}  // namespace

TEST(TextMesh, SixStreamVerticesPerGlyphFromTopLeftAround) {
    MeshWorld w;
    w.text->text = "AB C";
    w.text->color = Color(1, 0.5f, 0, 1);
    const VertexHelper& m = w.text->mesh();
    // Each visible glyph has four mesh vertices and two triangles: 3 x 4 = 12 vertices and 3 x 6 =
    // 18 indices. The stream has no sharing, so its length is the index count.
    ASSERT_EQ(m.currentVertCount(), 12) << "three glyphs: the blank advances without one";
    EXPECT_EQ(m.currentIndexCount(), 18);
    std::vector<UIVertex> stream;
    m.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 18u);
    // The rect is 200 x 40 about its centre: upper-left text starts at (-100, 20); glyphs are
    // half the font size wide and one font size tall, the blank is 10 wide.
    const float l = -100, t = 20;
    // Clockwise from the top left. The two triangles meet on the diagonal, so the bottom-right and
    // top-left corners are written twice.
    const std::vector<Vector3> first = {{l, t, 0}, {l + 10, t, 0}, {l + 10, t - 20, 0},
                                        {l + 10, t - 20, 0}, {l, t - 20, 0}, {l, t, 0}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stream[i].position, first[i]) << i;
    // Entry 12 opens the third visible glyph, as 2 x 6 entries come before it. C is the fourth
    // character, so three advances of 10 put it at l + 30.
    EXPECT_EQ(stream[12].position, Vector3(l + 30, t, 0)) << "C comes after the blank";
    // The green of 0.5 is 127.5 of 255 and has to round up to 128; cutting it off would give 127.
    EXPECT_EQ(stream[0].color, Color32(255, 128, 0, 255));
    // v grows upwards: the top-left corner has v = 1 and the bottom-right corner v = 0.
    EXPECT_EQ(stream[0].uv0, Vector4(0, 1, 0, 0));
    EXPECT_EQ(stream[2].uv0, Vector4(1, 0, 0, 0));
}

TEST(TextMesh, AlignmentPlacesTheBlockAndLinesStack) {
    MeshWorld w;
    w.text->text = "ab\ncd";
    w.text->alignment = TextAnchor::MiddleCenter;
    const auto& v = w.text->mesh().vertices();
    // Four letters of four vertices; the line break adds none. So v[8] is the top-left corner of
    // c, the first glyph of the second line.
    ASSERT_EQ(v.size(), 16u);
    // Two lines of 20: the block spans y -20..20; each line is 20 wide, centred.
    EXPECT_EQ(v[0].position, Vector3(-10, 20, 0));
    EXPECT_EQ(v[8].position, Vector3(-10, 0, 0)) << "the second line starts one line lower";
}

TEST(TextMesh, RebuildsOnlyWhenWhatItReadsChanged) {
    MeshWorld w;
    w.text->text = "abc";
    w.text->mesh();
    // Later checks count from this value, so they hold however many builds the set-up caused.
    const int built = w.text->rebuildCount();
    w.text->mesh();
    EXPECT_EQ(w.text->rebuildCount(), built) << "a second read uses the mesh built";
    w.text->text = "abcd";
    EXPECT_EQ(w.text->mesh().currentVertCount(), 16);
    w.text->color = Color(1, 0, 0, 1);
    w.text->mesh();
    RectOf(w.text->gameObject())->SetSizeDelta({300, 40});
    w.text->mesh();
    // The new text, the new colour and the new size were each followed by a read, which makes
    // three builds.
    EXPECT_EQ(w.text->rebuildCount(), built + 3);
    // Nothing the text reads has changed here; the explicit call alone must force the fourth
    // build.
    w.text->SetVerticesDirty();
    w.text->mesh();
    EXPECT_EQ(w.text->rebuildCount(), built + 4);
}

TEST(TextMesh, EffectsRunInOrderOnEveryRebuildAndTogglingOneRebuilds) {
    MeshWorld w;
    w.text->text = "a";
    auto* first = w.text->gameObject()->AddComponent<MarkEffect>();
    auto* second = w.text->gameObject()->AddComponent<MarkEffect>();
    // An effect reads its mark only while it runs, so both are set before the first mesh() call.
    first->mark = 1;
    second->mark = 2;
    const VertexHelper* m = &w.text->mesh();
    // Four vertices of the glyph, then one from each effect in the order they were added, at
    // indices 4 and 5.
    ASSERT_EQ(m->currentVertCount(), 6);
    EXPECT_EQ(m->vertices()[4].position.x, 1);
    EXPECT_EQ(m->vertices()[5].position.x, 2);
    w.text->mesh();
    EXPECT_EQ(first->runs, 1) << "no rebuild, no effect run";

    second->SetEnabled(false);
    EXPECT_EQ(w.text->mesh().currentVertCount(), 5);
    second->SetEnabled(true);
    EXPECT_EQ(w.text->mesh().currentVertCount(), 6);
    // One run for the first build, one after switching the second effect off and one after
    // switching it back on.
    EXPECT_EQ(first->runs, 3);
    w.text->gameObject()->SetActive(false);
    w.text->gameObject()->SetActive(true);  // the effect's object went and came back
    EXPECT_EQ(w.text->mesh().currentVertCount(), 6);
}

TEST(TextMesh, AThrowingEffectIsLoggedAndTheMeshStillBuilt) {
    MeshWorld w;
    w.text->text = "ab";
    w.text->gameObject()->AddComponent<ThrowingEffect>();
    auto* after = w.text->gameObject()->AddComponent<MarkEffect>();
    // Two glyphs give 8 vertices and the mark adds the ninth. The exception ends only the effect
    // that threw, so the one after it still runs.
    EXPECT_EQ(w.text->mesh().currentVertCount(), 9);
    EXPECT_EQ(after->runs, 1);
    EXPECT_NE(w.world.log().Text().find("bad effect"), std::string::npos);
}

TEST(TextMesh, AnInstalledGlyphLayoutReplacesTheFixedMetrics) {
    MeshWorld w;
    w.text->text = "xyz";
    // The layout is set on the type, not on one text. It returns a single glyph whatever the
    // string, so "xyz" gives 4 vertices until nullptr brings back the fixed metrics and 3 x 4 =
    // 12.
    Text::SetGlyphLayout([](const Text& t, const Rect& r) {
        TextGlyph g;
        g.rect = Rect(0, 0, 5, 5);
        g.color = Color(0, 0, 1, 1);
        return std::vector<TextGlyph>{g};
    });
    EXPECT_EQ(w.text->mesh().currentVertCount(), 4) << "a new layout makes the meshes stale";
    EXPECT_EQ(w.text->mesh().vertices()[0].color, Color32(0, 0, 255, 255));
    Text::SetGlyphLayout(nullptr);
    EXPECT_EQ(w.text->mesh().currentVertCount(), 12);
}

TEST(VertexHelperStream, TrianglesWrittenOutThreeVerticesEach) {
    VertexHelper vh;
    // Each vertex has its own index as x, so the x values of the stream spell out the triangle
    // indices.
    for (int i = 0; i < 4; ++i) vh.AddVert(Vector3(static_cast<float>(i), 0, 0), Color32(), Vector4());
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
    // Starts with three entries: the stream must replace them, giving 6 values and not 9.
    std::vector<UIVertex> s(3);
    vh.GetUIVertexStream(s);
    std::vector<float> xs;
    for (auto& v : s) xs.push_back(v.position.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 2, 3, 0}));
    vh.Clear();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.currentIndexCount(), 0);
}

}  // namespace uitest
