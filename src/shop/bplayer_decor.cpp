/*
 * Puts the dress ids a player has in use on a figure. ApplyDress reads the clothes, shoes, hair
 * and skin ids and hands each to the figure's decor component, while Change swaps one kind of look
 * on all renderers listed for it. A null figure, or one without the decor component, is left as it
 * is.
 */
#include "src/data/data_bplayer.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

void BplayerDecorConfig::Change(BplayerDressLooks& kind, int32_t id, const char* what) {
    // Ids count from 1 and looks from 0: with 4 looks, ids 1 to 4 pass and id 4 takes looks[3].
    // For other ids both current and the renderers stay unchanged.
    if (id < 1 || id > static_cast<int32_t>(kind.looks.size())) {
        engine::Log::Info("BplayerDecorConfig.{0} id {1} outside its {2} looks: skipped", what, id, kind.looks.size());
        return;
    }
    kind.current = id;
    for (auto& r : kind.renderers)
        if (r) r->SetSharedMaterial(kind.looks[static_cast<std::size_t>(id - 1)]);
}

void BplayerSelect::ApplyDress(engine::GameObject* figure, int32_t playerId) {
    auto* decor = figure ? figure->GetComponent<BplayerDecorConfig>() : nullptr;
    if (!decor) return;
    DataBplayerDressUse& use = DataBplayerDressUse::getInstance();
    decor->ChangeClothes(use.getClothes(playerId));
    decor->ChangeShoes(use.getShoes(playerId));
    decor->ChangeHair(use.getHair(playerId));
    decor->ChangeSkin(use.getSkin(playerId));
}

void BplayerDressLooks::Reflect(engine::ClassBuilder<BplayerDressLooks>& c) {
    c.field("looks", &BplayerDressLooks::looks)
        .field("renderers", &BplayerDressLooks::renderers)
        .field("current", &BplayerDressLooks::current);
}

void BplayerDecorConfig::Reflect(engine::ClassBuilder<BplayerDecorConfig>& c) {
    using B = BplayerDecorConfig;
    c.base<engine::Component>()
        .field("clothes", &B::clothes)
        .field("shoes", &B::shoes)
        .field("hair", &B::hair)
        .field("skin", &B::skin)
        .method("ChangeClothes", &B::ChangeClothes)
        .method("ChangeShoes", &B::ChangeShoes)
        .method("ChangeHair", &B::ChangeHair)
        .method("ChangeSkin", &B::ChangeSkin);
}

void BplayerSelect::Reflect(engine::ClassBuilder<BplayerSelect>& c) {
    c.base<engine::Component>().staticMethod("ApplyDress", &BplayerSelect::ApplyDress);
}

}  // namespace swish
