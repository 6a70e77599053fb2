#pragma once
// BplayerDecorConfig: the dress applier on every player-figure template. Each dress kind has a
// list of looks (materials, id n at index n - 1) and the renderers that wear it; Change* puts
// look `id` on them. An id outside its list is skipped with a log line (server records are
// not trusted). Decals are not built yet.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/view/material.h"
#include "engine/view/renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swish {

struct BplayerDressLooks {
    std::vector<std::shared_ptr<engine::Material>> looks;     // id n at index n - 1
    std::vector<engine::Ref<engine::Renderer>> renderers;     // where the look goes
    int32_t current = 1;                                      // the id worn now
    static void Reflect(engine::ClassBuilder<BplayerDressLooks>& c);
};

class BplayerDecorConfig : public engine::Component {
public:
    BplayerDressLooks clothes, shoes, hair, skin;

    void ChangeClothes(int32_t id) { Change(clothes, id, "ChangeClothes"); }
    void ChangeShoes(int32_t id) { Change(shoes, id, "ChangeShoes"); }
    void ChangeHair(int32_t id) { Change(hair, id, "ChangeHair"); }
    void ChangeSkin(int32_t id) { Change(skin, id, "ChangeSkin"); }

    static void Reflect(engine::ClassBuilder<BplayerDecorConfig>& c);

private:
    void Change(BplayerDressLooks& kind, int32_t id, const char* what);
};

}  // namespace swish
