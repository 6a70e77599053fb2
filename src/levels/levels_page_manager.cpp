/*
 * Keeps the paged view and the stored page index in step, in an order spread over the first frame:
 * Awake subscribes to page changes, Start has the view set up its grid page, and the first Update
 * goes back to the stored page.
 */
#include "src/levels/levels_page_manager.h"

#include "src/config/const.h"
#include "src/main/page_view.h"

#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"

#include <algorithm>

namespace swish {

void LevelsPageManager::Awake() {
    s_instance = this;
    levelList.clear();
    pageView = GetComponent<PageView>();
    if (pageView) pageView->OnPageChanged.Add(this, &LevelsPageManager::OnPageChange);
    inited = false;
}

void LevelsPageManager::Start() {
    if (pageView) pageView->InitGridPage(defPage, CELLS_PER_PAGE);
}

void LevelsPageManager::Update() {
    if (inited) return;
    inited = true;
    PageView* view = pageView.get();
    if (!view || view->createPage <= 0) return;  // nothing to go back to
    const int32_t stored = engine::PlayerPrefs::GetInt(Const::PREF_LEVELS_PAGE, 0);
    // With 3 pages a stored 7 becomes 2. The check for no pages above also keeps the upper bound
    // from falling below 0, which std::clamp does not allow.
    view->SetPage(std::clamp(stored, 0, view->createPage - 1), true);
}

void LevelsPageManager::OnPageChange(int32_t pageIdx) { engine::PlayerPrefs::SetInt(Const::PREF_LEVELS_PAGE, pageIdx); }

void LevelsPageManager::Reflect(engine::ClassBuilder<LevelsPageManager>& c) {
    using M = LevelsPageManager;
    c.base<engine::Component>()
        .staticField("s_instance", &M::s_instance)
        .field("pageView", &M::pageView)
        .field("defPage", &M::defPage)
        .field("gridItem", &M::gridItem)
        .field("currentInuseBall", &M::currentInuseBall)
        .field("inited", &M::inited)
        .method("OnPageChange", &M::OnPageChange);
}

}  // namespace swish
