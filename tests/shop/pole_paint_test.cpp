// The pole paint on the authored pole templates: a started pole paints its model's shared
// material in the paint in use, every pole of the model shows it, and a pole coloured by its
// own copy keeps its colour; and the decal positions' lookups.
#include "shop_fixture.h"

#include "src/data/data_pole_dress.h"
#include "src/game/basketball_pole.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/pole_config.h"

#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/renderer.h"

namespace shop_test {
namespace {

using swish::PoleColorsConfig;
using swish::PoleConfig;

// Makes a pole and colours it in one Update, as a match's set-up does: the colour's end of frame
// comes before the new pole's start.
class PoleMaker : public engine::Component {
public:
    int32_t colour = 2;
    engine::Ref<GameObject> made;
    void Update() override {
        if (made) return;
        made = engine::Instantiate("Templates/Poles/pole_1");
        made->GetComponent<swish::BasketballPole>()->ChangeColor(colour);
    }
    static void Reflect(engine::ClassBuilder<PoleMaker>& c) { c.base<engine::Component>(); }
};

class PolePaint : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        OpenSavedState();
        engine::RegisterComponent<PoleMaker>("PoleMaker");
    }
    static GameObject* Pole(int id) { return engine::Instantiate("Templates/Poles/pole_" + std::to_string(id)); }
    static engine::Color Shown(GameObject* pole, const char* part = "pole/Post") {
        auto m = pole->transform()->Find(part)->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial();
        return m ? m->color : engine::Color::clear();
    }
};

TEST_F(PolePaint, WithNothingStoredAPoleShowsPaintOneOrItsFirstPaint) {
    GameObject* pole = Pole(2);
    auto* colors = pole->GetComponent<PoleColorsConfig>();
    colors->colorMat->color = engine::Color::black();  // as a pole page leaves a preview
    world->Frame();
    EXPECT_EQ(colors->poleId, 2);
    EXPECT_EQ(Shown(pole), colors->getColor(1));
    EXPECT_EQ(Shown(pole, "Board/Frame/Top"), colors->getColor(1)) << "the board frame wears the paint too";
    EXPECT_TRUE(LogHas("PoleColorsConfig.Start pole 2 paint 1"));

    // A model without paint 1 shows its first one.
    GameObject* odd = GameObject::Create("pole_9");
    odd->AddComponent<PoleConfig>()->poleId = 9;
    auto* oddColors = odd->AddComponent<PoleColorsConfig>();
    oddColors->colorMat = engine::Material::Create("paint_9");
    oddColors->colors = {{2, engine::Color(1, 0, 0, 1)}, {3, engine::Color(0, 0, 1, 1)}};
    world->Frame();
    EXPECT_EQ(oddColors->colorMat->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(oddColors->getColor(77), engine::Color(1, 0, 0, 1)) << "a paint the pole does not offer";
}

TEST_F(PolePaint, TwoPolesOfOneModelShareThePaintInUse) {
    ASSERT_TRUE(swish::DataPoleDressUse::getInstance().UseColor(1, 3));
    GameObject* a = Pole(1);
    world->Frame();
    GameObject* b = Pole(1);
    world->Frame();
    const engine::Color paint3 = a->GetComponent<PoleColorsConfig>()->getColor(3);
    EXPECT_EQ(Shown(a), paint3);
    EXPECT_EQ(Shown(b), paint3);
    EXPECT_EQ(a->GetComponent<PoleColorsConfig>()->colorMat, b->GetComponent<PoleColorsConfig>()->colorMat)
        << "one shared paint material";
    GameObject* other = Pole(3);
    world->Frame();
    EXPECT_EQ(Shown(other), other->GetComponent<PoleColorsConfig>()->getColor(1)) << "another model, its own paint";
}

// A match's poles: each takes a private copy coloured at the end of the frame. Whether the copy
// is made before or after the pole's start, the copy keeps the participant's colour while the
// shared material shows the paint in use.
TEST_F(PolePaint, APrivateCopyColouredByChangeColorWinsOverTheStartPaint) {
    ASSERT_TRUE(swish::DataPoleDressUse::getInstance().UseColor(1, 3));
    GameObject* mine = Pole(1);
    GameObject* early = Pole(1);
    early->GetComponent<swish::BasketballPole>()->ChangeColor(2);  // before its start
    world->Frame();
    GameObject* late = Pole(1);
    world->Frame();
    late->GetComponent<swish::BasketballPole>()->ChangeColor(4);  // after its start
    auto* maker = GameObject::Create("Match")->AddComponent<PoleMaker>();
    world->Frames(3);
    ASSERT_TRUE(maker->made);
    EXPECT_EQ(Shown(maker->made.get()), mine->GetComponent<PoleColorsConfig>()->getColor(2))
        << "coloured before its start: the start paints the shared material, not the copy";
    auto* colors = mine->GetComponent<PoleColorsConfig>();
    EXPECT_EQ(Shown(mine), colors->getColor(3));
    EXPECT_EQ(Shown(early), colors->getColor(2));
    EXPECT_EQ(Shown(early, "Board/Frame/Left"), colors->getColor(2));
    EXPECT_EQ(Shown(late), colors->getColor(4));
    EXPECT_NE(early->GetComponent<PoleColorsConfig>()->colorMat, colors->colorMat);
}

TEST_F(PolePaint, DecalPositionsAnswerLookupsOnly) {
    PoleConfig::PoleDecalPosConfig pos;
    pos.materials = {engine::Material::Create("decal_3"), engine::Material::Create("decal_12")};
    pos.InitMaterialMap();
    EXPECT_EQ(pos.materialMap.size(), 2u);
    EXPECT_EQ(pos.getMaterialById(3), pos.materials[0]);
    EXPECT_EQ(pos.getMaterialById(12), pos.materials[1]);
    EXPECT_EQ(pos.getMaterialById(7), pos.materials[0]);
    EXPECT_EQ(PoleConfig::PoleDecalPosConfig::MaterialNameToId("decal_12"), 12);

    GameObject* two = Pole(2);
    auto* cfg = two->GetComponent<PoleConfig>();
    auto* board = cfg->getDecalPosConfig(swish::PoleDecalPosType::BOARD);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->materialMap.size(), 3u) << "built when the pole was enabled";
    EXPECT_EQ(board->getMaterialById(2)->name, "decal_2");
    auto* post = cfg->getDecalPosConfig(swish::PoleDecalPosType::POLE);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->getMaterialById(12)->name, "decal_12");
    EXPECT_EQ(Pole(3)->GetComponent<PoleConfig>()->getDecalPosConfig(swish::PoleDecalPosType::BOARD), nullptr)
        << "a pole without decal positions";
}

}  // namespace
}  // namespace shop_test
