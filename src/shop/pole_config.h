#pragma once
// PoleConfig: the shop data on every basket-pole template: the pole's id, its price, and its
// decal positions, each with the decal materials that may be put there. The configuration
// indexes the PoleConfig of every pole template by poleId when it loads; the pole pages read
// them. Decal choices are stored, but no scene puts decals on a pole model: the lookups here
// answer queries only. Header-only data: the configuration library includes it.
#include "src/data/data_pole_dress.h"
#include "src/shop/decal_materials.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/view/material.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish {

class PoleConfig : public engine::Component {
public:
    // One decal position of the pole.
    struct PoleDecalPosConfig {
        PoleDecalPosType pos = PoleDecalPosType::Null;        // BOARD (the backboard) or POLE (the post)
        std::vector<engine::Ref<engine::GameObject>> posArr;  // the spots on the model (not read)
        decal::Materials materials;                           // the decals offered here, in display order
        decal::MaterialMap materialMap;                       // id -> material, built from materials

        void InitMaterialMap() { decal::BuildMap(materials, materialMap); }
        // The material of that id, or the first material when the id is not mapped.
        std::shared_ptr<engine::Material> getMaterialById(int32_t dressId) {
            return decal::ById(materials, materialMap, dressId);
        }
        static int32_t MaterialNameToId(const std::string& name) { return decal::NameToId(name); }
        static void Reflect(engine::ClassBuilder<PoleDecalPosConfig>& c) {
            c.field("pos", &PoleDecalPosConfig::pos)
                .field("posArr", &PoleDecalPosConfig::posArr)
                .field("materials", &PoleDecalPosConfig::materials)
                .method("getMaterialById", &PoleDecalPosConfig::getMaterialById)
                .staticMethod("MaterialNameToId", &PoleDecalPosConfig::MaterialNameToId);
        }
    };

    int32_t poleId = 0;  // set in the template, which is named "pole_" + poleId
    int32_t price = 0;   // gems in the pole shop; 0 for the poles owned from the start
    float scale = 1;     // nothing reads it
    engine::Vector3 pos{0, 0, 0};  // nothing reads it
    std::vector<PoleDecalPosConfig> decals;  // in display order; may be empty

    // The first position of that type, or null.
    PoleDecalPosConfig* getDecalPosConfig(PoleDecalPosType posType) {
        for (auto& d : decals)
            if (d.pos == posType) return &d;
        return nullptr;
    }

    // Each enabling rebuilds the decal maps.
    void OnEnable() override {
        for (auto& d : decals) d.InitMaterialMap();
    }

    static void Reflect(engine::ClassBuilder<PoleConfig>& c) {
        c.base<engine::Component>()
            .field("poleId", &PoleConfig::poleId)
            .field("price", &PoleConfig::price)
            .field("scale", &PoleConfig::scale)
            .field("pos", &PoleConfig::pos)
            .field("decals", &PoleConfig::decals);
    }
};

}  // namespace swish
