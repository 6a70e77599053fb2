// The authored player and pole templates hold what the appliers rely on: the slots and lists of
// every figure, hair styles that can be bound, decal names with ids; every pole id the level
// table names (and the home court's) with its paint material, paints with id 1 first and a
// ring; and the boot scene lists them all for the configuration.
#include "shop_fixture.h"

#include "src/config/json_read.h"
#include "src/game/basketball_player.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/pole_config.h"

#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <fstream>
#include <set>

namespace shop_test {
namespace {

// The path is relative to SWISH_CONTENT_DIR, so the tests read the authored content itself and not
// a copy in the test world's data folder.
swish::Json ReadJson(const std::string& file) {
    std::ifstream in(std::string(SWISH_CONTENT_DIR) + "/" + file);
    return swish::Json::parse(in);
}

// Collects the prefab paths in scene order, because callers compare the result with an ordered
// vector. The list is read from the first component of OrvoGameConfig, so that component has to
// stay at index 0. Without an object of that name the result is empty and the callers' comparison
// fails.
std::vector<std::string> BootList(const char* field) {
    std::vector<std::string> out;
    const swish::Json boot = ReadJson("scenes/boot.scene");
    for (const auto& o : boot["objects"])
        if (o.value("name", std::string()) == "OrvoGameConfig")
            for (const auto& t : o["components"][0][field]) out.push_back(t["prefab"].get<std::string>());
    return out;
}

class Templates : public ShopTest {};

TEST_F(Templates, EveryPlayerFigureCarriesItsLookAndShopData) {
    struct Want {
        int price, levelLimit;
        bool decals;
    };
    // Keys are figure ids. The map iterates them in ascending order, so `listed` becomes player_1
    // to player_4 and the boot scene must list them in that same order.
    const std::map<int, Want> players = {{1, {0, 0, true}}, {2, {0, 3, true}}, {3, {200, 0, true}}, {4, {500, 10, false}}};
    std::vector<std::string> listed;
    for (const auto& [id, want] : players) {
        SCOPED_TRACE("player " + std::to_string(id));
        const std::string path = "Templates/Players/player_" + std::to_string(id);
        listed.push_back(path);
        GameObject* f = engine::Instantiate(path);
        // An ASSERT leaves the whole test, so later figures go unchecked. It is used where the
        // next lines dereference the value, while EXPECT lets the remaining checks run.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tag(), "player");
        auto* player = f->GetComponent<swish::BasketballPlayer>();
        ASSERT_TRUE(player && player->boneHead);
        auto* cfg = f->GetComponent<swish::BplayerConfig>();
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(cfg->price, want.price);
        EXPECT_EQ(cfg->levelLimit, want.levelLimit);
        auto* d = f->GetComponent<swish::BplayerDecorConfig>();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->model);
        auto* body = d->model->GetComponent<engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(body && body->mesh);
        // Submeshes and materials pair up by index, and so do bones and bind poses. A count that
        // differs would leave a submesh or a bone without its partner.
        EXPECT_EQ(body->mesh->subMeshCount(), static_cast<int>(body->sharedMaterials.size()));
        EXPECT_EQ(body->bones.size(), body->mesh->bindposes.size());
        for (const auto& b : body->bones) EXPECT_TRUE(b) << "every bone is bound";
        // These three numbers are indices into the body's sharedMaterials. The checks on slots 0
        // and 1 below depend on them.
        EXPECT_EQ(d->skinMat, 0);
        EXPECT_EQ(d->clothesMat, 1);
        EXPECT_EQ(d->shoesMat, 2);
        EXPECT_EQ(d->skinMaterials.size(), 3u);
        // Skins are taken by position, so skin 1 is element 0, whereas clothes are looked up by
        // id.
        EXPECT_EQ(body->sharedMaterials[0], d->skinMaterials[0]) << "the template wears skin 1";
        EXPECT_EQ(body->sharedMaterials[1], d->getClothes(1)) << "and clothes 1";
        // Ids are gathered in list order, so the comparisons below also catch a duplicate, a gap
        // or a changed order.
        std::vector<int32_t> clothes, shoes, hair;
        for (const auto& c : d->clothesMaterials) clothes.push_back(c.id);
        for (const auto& c : d->shoesMaterials) shoes.push_back(c.id);
        for (const auto& h : d->hairConfigs) {
            hair.push_back(h.id);
            ASSERT_TRUE(h.hair);
            GameObject* style = engine::Instantiate(h.hair);
            ASSERT_NE(style, nullptr);
            EXPECT_EQ(style->tag(), "hair");
            EXPECT_NE(style->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
            // Removes the style at once, so it does not stay in the world while the next styles
            // and figures are checked.
            engine::DestroyImmediate(style);
        }
        EXPECT_EQ(clothes, (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(shoes, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(hair, (std::vector<int32_t>{1, 2, 3}));
        // Figure 4 must offer no decals. Its path is already in `listed`, so skipping the rest
        // does not drop it from the boot list comparison.
        if (!want.decals) {
            EXPECT_TRUE(d->decals.empty());
            continue;
        }
        ASSERT_EQ(d->decals.size(), 2u);
        EXPECT_EQ(d->decals[0].pos, swish::BplayerDecalPosType::HEAD);
        EXPECT_EQ(d->decals[0].materials.size(), 2u);
        EXPECT_EQ(d->decals[1].pos, swish::BplayerDecalPosType::CHEST);
        EXPECT_EQ(d->decals[1].materials.size(), 3u);
        // One set spans both positions: 2 head and 3 chest materials give 5 ids. If a head and a
        // chest decal shared an id, the size would be 4.
        std::set<int32_t> ids;
        for (const auto& pos : d->decals) {
            EXPECT_EQ(pos.posArr.size(), 1u);
            for (const auto& p : pos.posArr) EXPECT_TRUE(p);
            for (const auto& m : pos.materials) {
                EXPECT_GT(swish::PlayerDecalPosConfig::MaterialNameToId(m->name), 0) << m->name;
                ids.insert(swish::PlayerDecalPosConfig::MaterialNameToId(m->name));
            }
        }
        EXPECT_EQ(ids.size(), 5u) << "one id per decal";
    }
    EXPECT_EQ(BootList("playerPrefabs"), listed);
}

TEST_F(Templates, EveryPoleTheLevelsNameAndTheHomePoleArePaintable) {
    // The set drops repeats and sorts. Levels naming poles 2, 6 and 2 again would leave 2 and 6,
    // each checked once and listed in ascending order.
    std::set<int> ids = {6};  // the home court's pole
    const swish::Json table = ReadJson("resources/Config/LevelPolesData.json")["LevelPolesData"];
    for (const auto& [code, list] : table.items())
        for (const auto& e : list) ids.insert(e["id"].get<int>());
    std::vector<std::string> listed;
    // Both flags gather over the loop, since it is enough that one pole meets each condition.
    bool boardAndPost = false, none = false;
    for (int id : ids) {
        SCOPED_TRACE("pole " + std::to_string(id));
        const std::string path = "Templates/Poles/pole_" + std::to_string(id);
        listed.push_back(path);
        GameObject* p = engine::Instantiate(path);
        ASSERT_NE(p, nullptr);
        auto* cfg = p->GetComponent<swish::PoleConfig>();
        auto* colors = p->GetComponent<swish::PoleColorsConfig>();
        ASSERT_TRUE(cfg && colors);
        EXPECT_EQ(cfg->poleId, id);
        // Poles 1 to 3 must be free; higher ids cost from 100 to 400, both ends included.
        if (id <= 3) EXPECT_EQ(cfg->price, 0) << "a default pole";
        else EXPECT_TRUE(cfg->price >= 100 && cfg->price <= 400) << cfg->price;
        ASSERT_TRUE(colors->colorMat);
        EXPECT_EQ(colors->colorMat->name, "paint_" + std::to_string(id));
        // This stops the test because element 0 is read below.
        ASSERT_GE(colors->colors.size(), 4u);
        EXPECT_LE(colors->colors.size(), 6u);
        EXPECT_EQ(colors->colors[0].id, 1);
        ASSERT_FALSE(colors->renderers.empty());
        for (const auto& r : colors->renderers) {
            ASSERT_TRUE(r);
            // Compares with colorMat itself, so a renderer wearing a different material fails even
            // if it looks the same.
            EXPECT_EQ(r->sharedMaterial(), colors->colorMat) << r->gameObject()->name() << " wears the paint";
        }
        EXPECT_NE(p->transform()->Find("Board/ring"), nullptr);
        for (const auto& pos : cfg->decals)
            for (const auto& m : pos.materials) EXPECT_GT(swish::decal::NameToId(m->name), 0) << m->name;
        // The order matters: the board entry is tested before its materials are read, so a pole
        // without one just yields false. For the post, presence is enough.
        boardAndPost |= cfg->getDecalPosConfig(swish::PoleDecalPosType::BOARD) &&
                        cfg->getDecalPosConfig(swish::PoleDecalPosType::BOARD)->materials.size() == 3 &&
                        cfg->getDecalPosConfig(swish::PoleDecalPosType::POLE);
        none |= cfg->decals.empty();
    }
    EXPECT_TRUE(boardAndPost) << "one pole offers three board decals and a post decal";
    EXPECT_TRUE(none) << "one pole offers no decal position";
    // Fails on a missing, extra or reordered pole, so the boot scene must keep its poles in
    // ascending id order.
    EXPECT_EQ(BootList("polePrefabs"), listed);
    // Checked last so that it covers the loading of all the poles above.
    EXPECT_EQ(Errors(), 0) << world->log().Text();
}

}  // namespace
}  // namespace shop_test
