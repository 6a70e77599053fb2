#pragma once
// BplayerDecorConfig: the look of a player-figure template and the applier of one choice. It
// knows the template's skins, clothes, shoes, hair styles and decal positions, and puts one of
// them on the figure:
//   - skin and clothes are material slots of the body model's SkinnedMeshRenderer (the array is
//     read, changed and written back whole);
//   - shoes are listed but never put on (ChangeShoes changes nothing);
//   - hair is a child object made from a hair template, bound to the figure's head bone;
//   - decals are DecalProjectors, one or more per position.
// A skin id runs from 1 to the number of skins: one outside that (a server's dress list may
// hold any number) logs an error and the figure keeps its skin. Clothes, shoes and hair ids
// without an entry fall back to the first entry, a decal id without a material to the
// position's first material, and decal id 0 means no decal.
//
// What a figure wears lives in its renderer's materials, its hair child and its projectors; the
// component keeps no state of its own beyond the template's data.
#include "src/data/data_bplayer.h"
#include "src/shop/decal_materials.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/platform/decal.h"
#include "engine/scene/resources.h"
#include "engine/view/material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace engine

namespace swish {

// A clothes or shoes entry: its dress id and material.
struct BplayerClothesConfig {
    int32_t id = 0;
    std::shared_ptr<engine::Material> mat;
    static void Reflect(engine::ClassBuilder<BplayerClothesConfig>& c);
};

// A hair style: its dress id and the template of the hair object (tagged "hair", with a
// SkinnedMeshRenderer that the applier binds to the head bone).
struct BplayerHairConfig {
    int32_t id = 0;
    std::shared_ptr<engine::Template> hair;
    static void Reflect(engine::ClassBuilder<BplayerHairConfig>& c);
};

// One decal position of a figure.
struct PlayerDecalPosConfig {
    BplayerDecalPosType pos = BplayerDecalPosType::Null;
    std::vector<engine::Ref<engine::DecalProjector>> posArr;  // the projectors that draw it
    decal::Materials materials;    // the decals offered here, in display order
    decal::MaterialMap materialMap;  // id -> material; rebuilt whenever the figure is enabled

    void InitMaterialMap() { decal::BuildMap(materials, materialMap); }
    std::shared_ptr<engine::Material> getMaterialById(int32_t dressId) {
        return decal::ById(materials, materialMap, dressId);
    }
    static int32_t MaterialNameToId(const std::string& name) { return decal::NameToId(name); }
    static void Reflect(engine::ClassBuilder<PlayerDecalPosConfig>& c);
};

class BplayerDecorConfig : public engine::Component {
public:
    engine::Ref<engine::GameObject> model;  // the body; its SkinnedMeshRenderer holds the slots
    int32_t skinMat = 0;                    // slot index of the skin
    std::vector<std::shared_ptr<engine::Material>> skinMaterials;  // skin id n is entry n - 1
    int32_t clothesMat = 1;                 // slot index of the clothes
    std::vector<BplayerClothesConfig> clothesMaterials;
    int32_t shoesMat = 2;                   // slot index of the shoes (listed, never put on)
    std::vector<BplayerClothesConfig> shoesMaterials;
    std::vector<BplayerHairConfig> hairConfigs;
    std::vector<PlayerDecalPosConfig> decals;
    std::vector<engine::Color> skinColors;  // a list the template carries; nothing reads it

    void ChangeSkin(int32_t skinId);
    void ChangeClothes(int32_t clothesId);
    void ChangeShoes(int32_t shoesId);
    void ChangeHair(int32_t hairId);
    // The entry with that id, else the first entry's; null for an empty list.
    std::shared_ptr<engine::Material> getClothes(int32_t id) const;
    std::shared_ptr<engine::Material> getShoes(int32_t id) const;
    std::shared_ptr<engine::Template> getHair(int32_t id) const;
    PlayerDecalPosConfig* getDecalPosConfig(BplayerDecalPosType posType);
    // Dresses the figure as its own player (BplayerConfig on this object) has it in use: skin,
    // clothes, hair, and every decal projector through the bake cycle.
    void RefreshDressSelf();

    // The decal bake cycle, a routine for the component that starts it: the projector's baked
    // state goes off at once; at the end of the frame the projector and its renderer are on
    // exactly when id > 0 and then show `material`; at the end of the next frame baked goes on.
    // A projector destroyed meanwhile is left alone.
    static engine::Routine DecalSetBaked(engine::Ref<engine::DecalProjector> projector,
                                         std::shared_ptr<engine::Material> material, int32_t id);

    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<BplayerDecorConfig>& c);

private:
    engine::SkinnedMeshRenderer* Body() const;
    // Writes `mat` into slot `slot` of the body's material array (read and written whole).
    bool SetSlot(int32_t slot, std::shared_ptr<engine::Material> mat, const char* what, int32_t id);
    std::string Uid() const;  // the figure's uid text for the log lines
};

}  // namespace swish
