#include "src/shop/bplayer_select.h"

#include "src/data/data_bplayer.h"
#include "src/shop/bplayer_decor_config.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

void BplayerSelect::ApplyDress(engine::GameObject* figure, int32_t playerId) {
    BplayerDecorConfig* decor = figure ? figure->GetComponent<BplayerDecorConfig>() : nullptr;
    if (!decor) {
        engine::Log::Error("BplayerSelect.ApplyDress player {0}: the figure has no BplayerDecorConfig", playerId);
        return;
    }
    const DataBplayerDressUse& use = DataBplayerDressUse::getInstance();
    decor->ChangeSkin(use.getSkin(playerId));
    decor->ChangeHair(use.getHair(playerId));
    decor->ChangeClothes(use.getClothes(playerId));
    decor->ChangeShoes(use.getShoes(playerId));
    for (PlayerDecalPosConfig& d : decor->decals) {
        const int32_t id = use.getDecal(playerId, d.pos);
        for (const auto& projector : d.posArr) {
            if (!projector) continue;
            projector->rendererEnabled = id > 0;
            if (id > 0) projector->material = d.getMaterialById(id);
        }
    }
}

void BplayerSelect::Reflect(engine::ClassBuilder<BplayerSelect>& c) {
    c.base<engine::Component>().staticMethod("ApplyDress", &BplayerSelect::ApplyDress);
}

}  // namespace swish
