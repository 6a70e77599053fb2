/*
 * Applies skin, clothes, hair and decals to a player figure from the lists its template carries.
 * RefreshDressSelf looks up the ids in use for the figure's own player and passes them to the
 * Change methods, then starts one bake routine per decal projector. Skin and clothes both end in
 * SetSlot, which replaces one entry of the body's material array, while hair is a separate child
 * object. Decal lookups use maps that OnEnable builds, so a figure is enabled before it is
 * dressed.
 */
#include "src/shop/bplayer_decor_config.h"

#include "src/game/basketball_player.h"
#include "src/shop/bplayer_config.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/skinned_mesh_renderer.h"

namespace swish {

using engine::Log;

namespace {
// Ids are matched by value, not by place in the list: with entries 3 and 7, id 7 gives the second
// and id 5 falls back to the first. The pointer refers into the list and lasts only while the list
// is unchanged.
template <class Entry>
const Entry* EntryById(const std::vector<Entry>& list, int32_t id) {
    for (const auto& e : list)
        if (e.id == id) return &e;
    return list.empty() ? nullptr : &list.front();
}
}  // namespace

std::string BplayerDecorConfig::Uid() const {
    const BasketballPlayer* p = GetComponent<BasketballPlayer>();
    return p ? p->uidStr() : std::string("-1");
}

engine::SkinnedMeshRenderer* BplayerDecorConfig::Body() const {
    engine::GameObject* m = model.get();
    if (!m) return nullptr;
    // A renderer on the model object itself wins over one found among its children.
    if (auto* r = m->GetComponent<engine::SkinnedMeshRenderer>()) return r;
    return m->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

bool BplayerDecorConfig::SetSlot(int32_t slot, std::shared_ptr<engine::Material> mat, const char* what, int32_t id) {
    engine::SkinnedMeshRenderer* body = Body();
    // A negative slot has to be refused before the casts below, where it would turn into a huge
    // index.
    if (!body || !mat || slot < 0) {
        Log::Error("[{0}]BplayerDecorConfig.{1} {2}: no body model, material or slot", Uid(), what, id);
        return false;
    }
    std::vector<std::shared_ptr<engine::Material>> mats = body->sharedMaterials;
    // A slot past the end lengthens the array, leaving null entries between: slot 4 with 2
    // materials makes 5 entries, of which 2 and 3 are null.
    if (static_cast<std::size_t>(slot) >= mats.size()) mats.resize(static_cast<std::size_t>(slot) + 1);
    mats[static_cast<std::size_t>(slot)] = std::move(mat);
    body->sharedMaterials = std::move(mats);
    return true;
}

void BplayerDecorConfig::ChangeSkin(int32_t skinId) {
    // The range is tested before the subtraction, since id 0 would wrap to a huge index. Id 1
    // takes entry 0.
    if (skinId < 1 || skinId > static_cast<int32_t>(skinMaterials.size())) {
        Log::Error("[{0}]BplayerDecorConfig.ChangeSkin {1}: no such skin (1 to {2}); the skin stays", Uid(), skinId,
                   skinMaterials.size());
        return;
    }
    if (SetSlot(skinMat, skinMaterials[static_cast<std::size_t>(skinId - 1)], "ChangeSkin", skinId))
        Log::Info("[{0}]BplayerDecorConfig.ChangeSkin {1}", Uid(), skinId);
}

void BplayerDecorConfig::ChangeClothes(int32_t clothesId) {
    if (SetSlot(clothesMat, getClothes(clothesId), "ChangeClothes", clothesId))
        Log::Info("[{0}]BplayerDecorConfig.ChangeClothes {1}", Uid(), clothesId);
}

// Shoes are chosen in the decor panel but never put on the figure.
void BplayerDecorConfig::ChangeShoes(int32_t shoesId) {
    Log::Debug("[{0}]BplayerDecorConfig.ChangeShoes {1}: not worn", Uid(), shoesId);
}

void BplayerDecorConfig::ChangeHair(int32_t hairId) {
    engine::Transform* figure = transform();
    // Destroyed at the end of the frame: two changes in one frame leave the last one's hair.
    for (int i = 0; i < figure->childCount(); ++i) {
        engine::GameObject* child = figure->GetChild(i)->gameObject();
        if (child->CompareTag("hair")) engine::Destroy(child);
    }
    // The old hair is already marked for destruction here, so an empty hair list leaves the figure
    // without hair.
    std::shared_ptr<engine::Template> tmpl = getHair(hairId);
    if (!tmpl) {
        Log::Info("[{0}]BplayerDecorConfig.ChangeHair {1}: no hair", Uid(), hairId);
        return;
    }
    engine::GameObject* hair = engine::Instantiate(tmpl);
    if (!hair) return;
    hair->transform()->SetParent(figure, true);
    const BasketballPlayer* player = GetComponent<BasketballPlayer>();
    engine::Transform* head = player ? player->boneHead.get() : nullptr;
    if (auto* skin = hair->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
        skin->rootBone = head;
        // The hair hangs on a single bone, the head, so whatever bones the template listed are
        // replaced. Without a BasketballPlayer or head bone, the list stays empty and the root
        // bone is null.
        skin->bones.clear();
        if (head) skin->bones.emplace_back(head);
    }
    Log::Info("[{0}]BplayerDecorConfig.ChangeHair {1}", Uid(), hairId);
}

std::shared_ptr<engine::Material> BplayerDecorConfig::getClothes(int32_t id) const {
    const BplayerClothesConfig* e = EntryById(clothesMaterials, id);
    return e ? e->mat : nullptr;
}

std::shared_ptr<engine::Material> BplayerDecorConfig::getShoes(int32_t id) const {
    const BplayerClothesConfig* e = EntryById(shoesMaterials, id);
    return e ? e->mat : nullptr;
}

std::shared_ptr<engine::Template> BplayerDecorConfig::getHair(int32_t id) const {
    const BplayerHairConfig* e = EntryById(hairConfigs, id);
    return e ? e->hair : nullptr;
}

PlayerDecalPosConfig* BplayerDecorConfig::getDecalPosConfig(BplayerDecalPosType posType) {
    for (auto& d : decals)
        if (d.pos == posType) return &d;
    return nullptr;
}

void BplayerDecorConfig::RefreshDressSelf() {
    const BplayerConfig* cfg = GetComponent<BplayerConfig>();
    // A figure without a BplayerConfig is dressed with what is in use for player 0.
    const int32_t player = cfg ? cfg->playerId : 0;
    const DataBplayerDressUse& use = DataBplayerDressUse::getInstance();
    ChangeSkin(use.getSkin(player));
    ChangeClothes(use.getClothes(player));
    ChangeHair(use.getHair(player));
    for (PlayerDecalPosConfig& d : decals) {
        const int32_t id = use.getDecal(player, d.pos);
        // Id 0 goes through the routine too, because that is what switches off a projector still
        // showing an earlier decal.
        for (const auto& projector : d.posArr) StartRoutine(DecalSetBaked(projector, d.getMaterialById(id), id));
    }
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references to the caller's loop variables would dangle after the first wait.
engine::Routine BplayerDecorConfig::DecalSetBaked(engine::Ref<engine::DecalProjector> projector,
                                                  std::shared_ptr<engine::Material> material, int32_t id) {
    if (!projector) co_return;
    projector->baked = false;  // it projects again
    co_await engine::WaitEndOfFrame();
    // Tested again after the wait, as the projector may have been destroyed in the meantime.
    if (!projector) co_return;
    projector->SetEnabled(id > 0);
    projector->rendererEnabled = id > 0;
    if (id > 0) projector->material = material;
    // Waiting out a further frame lets the projector work with its new state and material before
    // baked goes back on.
    co_await engine::WaitNextFrame();
    co_await engine::WaitEndOfFrame();
    if (projector) projector->baked = true;
}

void BplayerDecorConfig::OnEnable() {
    // These maps are what getMaterialById passes to the lookup when RefreshDressSelf asks for a
    // decal's material.
    for (auto& d : decals) d.InitMaterialMap();
}

void BplayerClothesConfig::Reflect(engine::ClassBuilder<BplayerClothesConfig>& c) {
    c.field("id", &BplayerClothesConfig::id).field("mat", &BplayerClothesConfig::mat);
}

void BplayerHairConfig::Reflect(engine::ClassBuilder<BplayerHairConfig>& c) {
    c.field("id", &BplayerHairConfig::id).field("hair", &BplayerHairConfig::hair);
}

void PlayerDecalPosConfig::Reflect(engine::ClassBuilder<PlayerDecalPosConfig>& c) {
    c.field("pos", &PlayerDecalPosConfig::pos)
        .field("posArr", &PlayerDecalPosConfig::posArr)
        .field("materials", &PlayerDecalPosConfig::materials)
        .method("getMaterialById", &PlayerDecalPosConfig::getMaterialById)
        .staticMethod("MaterialNameToId", &PlayerDecalPosConfig::MaterialNameToId);
}

void BplayerDecorConfig::Reflect(engine::ClassBuilder<BplayerDecorConfig>& c) {
    using B = BplayerDecorConfig;
    c.base<engine::Component>()
        .field("model", &B::model)
        .field("skinMat", &B::skinMat)
        .field("skinMaterials", &B::skinMaterials)
        .field("clothesMat", &B::clothesMat)
        .field("clothesMaterials", &B::clothesMaterials)
        .field("shoesMat", &B::shoesMat)
        .field("shoesMaterials", &B::shoesMaterials)
        .field("hairConfigs", &B::hairConfigs)
        .field("decals", &B::decals)
        .field("skinColors", &B::skinColors)
        .method("ChangeSkin", &B::ChangeSkin)
        .method("ChangeClothes", &B::ChangeClothes)
        .method("ChangeShoes", &B::ChangeShoes)
        .method("ChangeHair", &B::ChangeHair)
        .method("getClothes", &B::getClothes)
        .method("getShoes", &B::getShoes)
        .method("getHair", &B::getHair)
        .method("RefreshDressSelf", &B::RefreshDressSelf);
}

}  // namespace swish
