/*
 * Makes a row of toggles and keeps the one for the view's current page switched on. Start builds
 * the marks, then subscribes OnScrollPageChanged to the view, and each page change switches on the
 * toggle at the same index. ShowPage goes the other way: it only asks the view to move, and the
 * marks follow through the same event. Both directions rely on toggleList being in page order.
 */
#include "src/main/page_view_mark.h"

#include "src/main/page_view.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/selectable.h"

namespace swish {

void PageViewMark::Start() {
    for (int32_t i = 0; i < count; ++i) CreateToggle();
    // Subscribed after the marks are made, so a page change finds the list already filled.
    if (PageView* view = pageView.get()) view->OnPageChanged.Add(this, &PageViewMark::OnScrollPageChanged);
    if (!toggleList.empty() && toggleList[0]) toggleList[0]->SetIsOn(true);
}

void PageViewMark::CreateToggle() {
    engine::ToggleGroup* group = toggleGroup.get();
    if (!markTemplate || !group) {
        engine::Log::Error("PageViewMark.CreateToggle {0}: needs a mark template and a toggle group", gameObject()->name());
        return;
    }
    engine::GameObject* mark = engine::Instantiate(markTemplate, group->transform());
    auto* toggle = mark ? mark->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) {
        engine::Log::Error("PageViewMark.CreateToggle {0}: the mark template has no Toggle", gameObject()->name());
        return;
    }
    mark->SetActive(true);
    // Exclusivity comes from the group, which is why the handler switches marks on and never off.
    toggle->SetGroup(group);
    mark->transform()->SetLocalScale(engine::Vector3(1, 1, 1));
    mark->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
    toggleList.emplace_back(toggle);
}

void PageViewMark::OnScrollPageChanged(int32_t index) {
    // Tested before the cast: -1, the view's index while it has no page, would become a huge
    // unsigned number and be reported as a missing mark.
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= toggleList.size()) {
        if (!warnedMissingMark_)
            engine::Log::Warn("PageViewMark.OnScrollPageChanged {0}: no mark for page {1} ({2} marks)",
                              gameObject()->name(), index, toggleList.size());
        // Never reset, so one component warns once however many pages lack a mark.
        warnedMissingMark_ = true;
        return;
    }
    if (engine::Toggle* t = toggleList[static_cast<std::size_t>(index)].get()) t->SetIsOn(true);
}

void PageViewMark::ShowPage(int32_t index) {
    if (PageView* view = pageView.get()) view->SetPage(index, false);
}

void PageViewMark::Reflect(engine::ClassBuilder<PageViewMark>& c) {
    using M = PageViewMark;
    c.base<engine::Component>()
        .field("toggleGroup", &M::toggleGroup)
        .field("markTemplate", &M::markTemplate)
        .field("pageView", &M::pageView)
        .field("count", &M::count)
        .field("toggleList", &M::toggleList)
        .method("ShowPage", &M::ShowPage)
        .method("OnScrollPageChanged", &M::OnScrollPageChanged)
        .method("CreateToggle", &M::CreateToggle);
}

}  // namespace swish
