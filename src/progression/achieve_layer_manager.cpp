/*
 * Fills the achievements panel with its rows and scrolls to the first one that can be claimed.
 * Awake builds the rows and sets listMade, without which AutoScroll does nothing; both work on
 * items, which holds the rows in the order they were created.
 */
#include "src/progression/achieve_layer_manager.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/progression/achieve_item.h"
#include "src/progression/claim_list.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"

namespace swish {

void AchieveLayerManager::Awake() { createList(); }

void AchieveLayerManager::OnEnable() { AutoScroll(); }

void AchieveLayerManager::createList() {
    items.clear();
    // Set even when the list cannot be built, so AutoScroll then works on an empty items.
    listMade = true;
    // A second call, which scripts can make, replaces the old rows instead of adding to them.
    RemoveRows(content.get());
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg || !content || !itemPre) return;
    for (const AchieveConfig& a : cfg->AchievesConfig) {
        if (a.hide) continue;
        engine::GameObject* go = engine::Instantiate(itemPre, content.get());
        auto* row = go ? go->GetComponent<AchieveItem>() : nullptr;
        if (!row) continue;
        go->SetName("AchieveItem_" + std::to_string(static_cast<int32_t>(a.type)));  // a path per row
        row->InitWithConfig(a);
        items.emplace_back(row);
    }
    engine::Log::Info("AchieveLayerManager.createList {0} rows", items.size());
}

void AchieveLayerManager::AutoScroll() {
    // With a pitch of 210, the row at index 3 starts 630 units below the first.
    if (listMade) ScrollToFirstClaimable(items, content.get(), scrollView.get(), ROW_PITCH);
}

void AchieveLayerManager::Close() { gameObject()->SetActive(false); }

void AchieveLayerManager::Reflect(engine::ClassBuilder<AchieveLayerManager>& c) {
    using L = AchieveLayerManager;
    c.base<engine::Component>()
        .field("scrollView", &L::scrollView)
        .field("content", &L::content)
        .field("itemPre", &L::itemPre)
        .method("createList", &L::createList)
        .method("AutoScroll", &L::AutoScroll)
        .method("Close", &L::Close);
}

}  // namespace swish
