// TextVerticalGradient3 on real texts and on hand-made meshes: the exact bytes of its colours,
// the twelve vertices per glyph in their order, the middle vertices, and what it leaves alone.
#include "tests/main/main_fixture.h"

#include "src/main/text_vertical_gradient.h"

namespace main_test {

using engine::Color;
using engine::Color32;
using engine::UIVertex;
using engine::VertexHelper;
using swish::UI::Extension::TextVerticalGradient3;

namespace {
// One glyph quad as a text emits it: top-left, top-right, bottom-right, bottom-left.
void AddGlyph(VertexHelper& vh, float x, float y, float w, float h, Color32 top, Color32 bottom) {
    // The triangle indices count from here, so several glyphs can be added to one mesh.
    const int b = vh.currentVertCount();
    for (auto [p, c] : {std::pair{Vector3(x, y + h, 0), top}, std::pair{Vector3(x + w, y + h, 0), top},
                        std::pair{Vector3(x + w, y, 0), bottom}, std::pair{Vector3(x, y, 0), bottom}}) {
        UIVertex v;
        v.position = p;
        v.color = c;
        // Tied to the position so that averaging can be checked: a vertex at height 10 must have y
        // = 0.10.
        v.uv0 = {p.x / 100, p.y / 100, 0, 0};
        // Values other than zero, so that zeros in the middle vertices can only come from the
        // effect.
        v.uv2 = {7, 7, 7, 7};
        v.uv3 = {9, 9, 9, 9};
        vh.AddVert(v);
    }
    // Two triangles give six stream vertices per glyph, the unit in which the effect reads the
    // mesh.
    vh.AddTriangle(b, b + 1, b + 2);
    vh.AddTriangle(b + 2, b + 3, b);
}
std::string Bytes(Color32 c) {
    // to_string prints each channel as a number; streaming a uint8_t would print a character.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}
}  // namespace

class GradientTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        canvas = MakeCanvas();
        text = MakeText("Title", canvas, "SW");
        // Wide enough for the short texts used here, so that the glyph counts do not depend on
        // wrapping.
        engine::RectOf(text->gameObject())->SetSizeDelta({400, 100});
        text->fontSize = 40;
        effect = text->gameObject()->AddComponent<TextVerticalGradient3>();
    }
    // The colours of the first glyph's twelve vertices, as "r,g,b,a".
    std::vector<std::string> FirstGlyph() const {
        std::vector<std::string> out;
        const auto& v = text->mesh().vertices();
        for (std::size_t i = 0; i < 12 && i < v.size(); ++i) out.push_back(Bytes(v[i].color));
        return out;
    }
    engine::RectTransform* canvas = nullptr;
    engine::Text* text = nullptr;
    TextVerticalGradient3* effect = nullptr;
};

TEST_F(GradientTest, DefaultsPaintRedBlueGreenWhateverTheTextColour) {
    text->color = Color(0.3f, 0.6f, 0.9f, 0.5f);
    const std::string R = "255,0,0,255", B = "0,0,255,255", G = "0,255,0,255";
    // Each glyph is two stacked quads: red corners on top, blue in the middle, green at the
    // bottom. The half-transparent text colour leaves no trace, not even in alpha.
    EXPECT_EQ(FirstGlyph(), (std::vector<std::string>{R, R, B, B, B, R, B, B, G, G, G, B}));
}

TEST_F(GradientTest, MultiplyingAWhiteTextLosesOneStepOfEveryChannel) {
    effect->MultiplyTextColor = true;
    text->color = Color::white();
    // The mode is a plain field, so the text is told to rebuild its mesh.
    text->SetVerticesDirty();
    // 255 * 255 / 256 rounded down is 254, so even white times a full channel loses one step.
    const std::string R = "254,0,0,254", B = "0,0,254,254", G = "0,254,0,254";
    EXPECT_EQ(FirstGlyph(), (std::vector<std::string>{R, R, B, B, B, R, B, B, G, G, G, B}));
}

TEST_F(GradientTest, ColourConversionsAndTheByteProduct) {
    struct Case {
        // Values are clamped to 0..1, scaled by 255 and rounded: 0.25 gives 63.75 and so 64, 1.7
        // gives 255.
        float f;
        uint8_t byte;
    } cases[] = {{0.5f, 128}, {0.2f, 51}, {0, 0}, {1, 255}, {1.7f, 255}, {-0.3f, 0}, {0.25f, 64}};
    for (const Case& c : cases) EXPECT_EQ(TextVerticalGradient3::ToColor32(Color(c.f, 0, 0, 0)).r, c.byte) << c.f;
    // 255 * 128 / 256 is 127.5, cut to 127.
    EXPECT_EQ(TextVerticalGradient3::Multiply({255, 128, 0, 255}, {255, 255, 255, 128}), Color32(254, 127, 0, 127));
}

// Multiplying a glyph whose top is white and bottom black: the middle is the midpoint, 127.5,
// rounded half to even (128), times the blue centre: (0, 0, 127, 254).
TEST_F(GradientTest, MultiplyTakesTheMidpointOfTheGlyphsOwnColours) {
    effect->MultiplyTextColor = true;
    // A hand-made mesh is used because the glyph needs different colours at top and bottom.
    VertexHelper vh;
    AddGlyph(vh, 0, 0, 10, 20, {255, 255, 255, 255}, {0, 0, 0, 255});
    effect->ModifyVertices(vh);
    const auto& v = vh.vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[2].color, Color32(0, 0, 127, 254));
    EXPECT_EQ(v[4].color, Color32(0, 0, 127, 254));
    EXPECT_EQ(v[0].color, Color32(254, 0, 0, 254));
    // Vertex 10 is the bottom left corner: black times green leaves only the alpha.
    EXPECT_EQ(v[10].color, Color32(0, 0, 0, 254));
}

TEST_F(GradientTest, TwelveVerticesPerGlyphInTheirOrderWithZeroUv2AndUv3InTheMiddle) {
    VertexHelper vh;
    AddGlyph(vh, 0, 0, 10, 20, {255, 255, 255, 255}, {255, 255, 255, 255});
    AddGlyph(vh, 30, 5, 8, 16, {255, 255, 255, 255}, {255, 255, 255, 255});
    AddGlyph(vh, 50, 0, 6, 10, {255, 255, 255, 255}, {255, 255, 255, 255});
    effect->ModifyVertices(vh);
    ASSERT_EQ(vh.currentVertCount(), 36);
    ASSERT_EQ(vh.currentIndexCount(), 36);  // 4 triangles per glyph
    // Vertices are not shared between triangles, so each index equals its position.
    for (int j = 0; j < 36; ++j) EXPECT_EQ(vh.indices()[j], j);
    const Vector3 T0(0, 20, 0), T1(10, 20, 0), CR(10, 10, 0), CL(0, 10, 0), B1(10, 0, 0), B0(0, 0, 0);
    // Read in threes, these are the triangles: two for the upper half and two for the lower, which
    // meet along CL and CR.
    const std::vector<Vector3> order = {T0, T1, CR, CR, CL, T0, CL, CR, B1, B1, B0, CL};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(vh.vertices()[i].position, order[i]) << i;
    // Vertex 14 is 12 + 2, the second glyph's CR: x = 30 + 8 and y = 5 + 16 / 2.
    EXPECT_EQ(vh.vertices()[14].position, Vector3(38, 13, 0)) << "the second glyph's right middle";
    for (int i : {2, 3, 4, 6, 7, 11}) {
        EXPECT_EQ(vh.vertices()[i].uv2, engine::Vector4()) << i;
        EXPECT_EQ(vh.vertices()[i].uv3, engine::Vector4()) << i;
    }
    EXPECT_EQ(vh.vertices()[0].uv2, engine::Vector4(7, 7, 7, 7)) << "corners keep theirs";
    EXPECT_NEAR(vh.vertices()[2].uv0.y, 0.10f, 1e-6f) << "uv0 is averaged like the position";

    // The same through a real text: five glyphs of twelve vertices make 60.
    text->text = "ABCDE";
    EXPECT_EQ(text->mesh().currentVertCount(), 60);
    EXPECT_EQ(text->mesh().currentIndexCount(), 60);
}

TEST_F(GradientTest, AnInactiveEffectOrAnEmptyTextChangesNothing) {
    effect->SetEnabled(false);
    // Two glyphs with their four plain vertices each.
    EXPECT_EQ(text->mesh().currentVertCount(), 8);
    EXPECT_EQ(Bytes(text->mesh().vertices()[0].color), "255,255,255,255");
    VertexHelper vh;
    AddGlyph(vh, 0, 0, 10, 20, {1, 2, 3, 4}, {5, 6, 7, 8});
    // ModifyMesh is the entry that looks at whether the effect is active; the other tests call
    // ModifyVertices, which does the work.
    effect->ModifyMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 4) << "the hook skips an inactive effect";

    effect->SetEnabled(true);
    text->text = "";
    EXPECT_EQ(text->mesh().currentVertCount(), 0);
    // A space emits no glyph, so the effect gets an empty mesh here too.
    text->text = " ";
    EXPECT_EQ(text->mesh().currentVertCount(), 0);
}

TEST_F(GradientTest, APartialGlyphAtTheEndIsLeftOutAndLoggedOnce) {
    // Two rounds on the same effect, so a warning given each time would be counted twice.
    for (int round = 0; round < 2; ++round) {
        VertexHelper vh;
        AddGlyph(vh, 0, 0, 10, 20, {255, 255, 255, 255}, {255, 255, 255, 255});
        // The stream is now nine vertices long: six make one glyph with its twelve output
        // vertices, and the last three are dropped.
        vh.AddTriangle(0, 1, 2);  // three more stream vertices: half a glyph
        effect->ModifyVertices(vh);
        EXPECT_EQ(vh.currentVertCount(), 12);
    }
    int warned = 0;
    for (const auto& l : world->log().Lines()) warned += l.text.find("partial glyph") != std::string::npos;
    EXPECT_EQ(warned, 1);
}

}  // namespace main_test
