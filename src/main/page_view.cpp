/*
 * Drives a horizontally paged scroll view that eases to a chosen page and makes further pages as
 * the player nears the end. Each page has a normalized scroll position in posList; a finished drag
 * or a page button picks an index, SetPage turns it into a target and Update moves the scroll rect
 * there. Pages come either whole or as grids of cells, from templates that must be set before the
 * layout calls. createPage, pageList and posList describe the same pages and have to change
 * together.
 */
#include "src/main/page_view.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::GameObject;

// ---- lifecycle and easing ----

void PageView::Awake() {
    // Pages already in the list when the component wakes count as made, so their positions are
    // ready before the first drag.
    createPage = static_cast<int32_t>(pageList.size());
    UpdatePosList();
}

void PageView::OnEnable() { rect = GetComponent<engine::ScrollRect>(); }

void PageView::Start() { startime = engine::Time::time(); }

float PageView::horizontalPosition() const {
    engine::ScrollRect* r = rect.get();
    return r ? r->horizontalNormalizedPosition() : 0.f;
}

void PageView::Update() {
    // Easing rests until `delay` seconds after Start; SetPage with `imediate` can still move the
    // view in that time.
    if (engine::Time::time() < startime + delay) return;
    if (isDrag || posList.empty()) return;
    engine::ScrollRect* r = rect.get();
    if (!r) return;
    const float p = r->horizontalNormalizedPosition();
    // Each frame covers a share of the distance left: with smooting 4 and a frame of 0.05 s the
    // share is 0.2, so a move from 0 to 1 reaches 0.2, then 0.36. The clamp keeps a long frame
    // from overshooting the target.
    const float k = engine::Mathf::Clamp01(engine::Time::deltaTime() * smooting);
    r->SetHorizontalNormalizedPosition(p + (targethorizontal - p) * k);
}

// ---- drags ----

void PageView::OnBeginDrag(const engine::PointerEventData&) { isDrag = true; }

int32_t PageView::NearestPage(float position) const {
    int32_t best = 0;
    if (posList.empty()) return best;
    float bestDistance = std::abs(posList[0] - position);
    for (std::size_t i = 0; i < posList.size(); ++i) {
        const float d = std::abs(posList[i] - position);
        // The strict comparison gives a tie to the lower page: with pages at 0, 0.5 and 1,
        // position 0.25 chooses page 0.
        if (d < bestDistance) best = static_cast<int32_t>(i), bestDistance = d;
    }
    return best;
}

void PageView::OnEndDrag(const engine::PointerEventData&) {
    if (posList.empty()) return;
    // The page nearest to the point of release wins, however fast the drag was. SetPage also
    // clears isDrag, which lets Update ease again.
    SetPage(NearestPage(horizontalPosition()), false);
}

// ---- page positions ----

void PageView::UpdatePosList() {
    // Spreads the pages evenly over 0 to 1: three sit at 0, 0.5 and 1, and a fourth moves the
    // middle ones to 1/3 and 2/3. Every change of createPage therefore needs a full rebuild.
    posList.clear();
    // One page sits at 0 (there is no span to divide).
    for (int32_t i = 0; i < createPage; ++i)
        posList.push_back(createPage == 1 ? 0.f : static_cast<float>(i) / static_cast<float>(createPage - 1));
}

// ---- setting the page ----

void PageView::SetPageIndex(int32_t index) {
    if (createPage <= 0) {
        engine::Log::Warn("PageView.SetPageIndex {0}: no page yet", index);
        return;
    }
    index = std::clamp(index, 0, createPage - 1);
    // Choosing the current page again raises no event and makes no page.
    if (index == currentPageIndex) return;
    currentPageIndex = index;
    // Handlers run before the page on demand is made, so on reaching the last page they still see
    // the old page count.
    OnPageChanged.Raise(index);
    if (currentPageIndex + 1 == createPage) CreateOnDemand();
}

void PageView::SetPage(int32_t index, bool imediate) {
    if (createPage <= 0) {
        engine::Log::Warn("PageView.SetPage {0}: no page yet", index);
        return;
    }
    // A stored index may be past the pages after a content change: the nearest page serves.
    index = std::clamp(index, 0, createPage - 1);
    // Must come before the target is read, as it may add a page and shift all positions. With two
    // pages, SetPage(1) makes a third if the limit allows, and the target becomes 0.5 instead of
    // 1.
    SetPageIndex(index);
    isDrag = false;
    targethorizontal = posList[static_cast<std::size_t>(index)];  // after a page made on demand
    if (imediate)
        if (engine::ScrollRect* r = rect.get()) r->SetHorizontalNormalizedPosition(targethorizontal);
}

void PageView::PrePage() {
    if (currentPageIndex - 1 >= 0) SetPage(currentPageIndex - 1, false);
}

void PageView::NextPage() {
    if (currentPageIndex + 1 <= createPage - 1) SetPage(currentPageIndex + 1, false);
}

// ---- making pages ----

void PageView::Place(GameObject* go, engine::Transform* parent) {
    go->SetActive(true);
    // Scale and position are local values, so they are set after the new parent is in place.
    go->transform()->SetParent(parent, true);
    go->transform()->SetLocalScale(engine::Vector3(1, 1, 1));
    go->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
}

GameObject* PageView::CreatePageItem() {
    if (!defPage) {
        engine::Log::Error("PageView.CreatePageItem {0}: no page template", gameObject()->name());
        return nullptr;
    }
    GameObject* page = engine::Instantiate(defPage, content.get());
    if (!page) return nullptr;
    Place(page, content.get());
    // The new page goes in at index createPage, the slot that createPage - 1 names after the
    // increment. The cap keeps the insertion inside the list if it holds fewer entries.
    pageList.insert(pageList.begin() + std::min<std::size_t>(static_cast<std::size_t>(createPage), pageList.size()),
                    engine::Ref<GameObject>(page));
    ++createPage;
    UpdatePosList();
    // Since the index is set directly, a later SetPageIndex(0) finds it unchanged and raises no
    // event either.
    if (currentPageIndex < 0) currentPageIndex = 0;  // the first page: no handler runs
    return page;
}

void PageView::InitGridPage(TemplatePtr pageTemplate, int32_t cellsPerPage) {
    defPage = std::move(pageTemplate);
    maxPageGridNum = cellsPerPage;
    layoutGridItem = true;
}

void PageView::AddGrid(GameObject* cell) {
    if (!cell) return;
    if (maxPageGridNum <= 0) {
        engine::Log::Error("PageView.AddGrid {0}: call InitGridPage with a positive cell count first",
                           gameObject()->name());
        return;
    }
    // A cell count that is a multiple of the page size means that the pages are full or that none
    // exists: with 6 cells per page, the cells at 0, 6 and 12 each open a new one. If that page
    // cannot be made, the cell goes to the last existing page, or straight under the content.
    if (gridList.size() % static_cast<std::size_t>(maxPageGridNum) == 0) CreatePageItem();
    GameObject* last = createPage > 0 ? pageList[static_cast<std::size_t>(createPage - 1)].get() : nullptr;
    Place(cell, last ? last->transform() : content.get());
    gridList.emplace_back(cell);
}

void PageView::ClearPages() {
    if (engine::Transform* c = content.get()) {
        // The children are collected first, because destroying them while walking the content by
        // index would change the very list being walked.
        std::vector<GameObject*> children;
        for (int i = 0; i < c->childCount(); ++i) children.push_back(c->GetChild(i)->gameObject());
        for (GameObject* child : children) engine::DestroyImmediate(child);
    }
    gridList.clear();
    pageList.clear();
    createPage = 0;
    // With -1 the next CreatePageItem knows that it makes the first page and sets the index to 0.
    currentPageIndex = -1;
    UpdatePosList();
}

void PageView::InitPage(TemplatePtr pageTemplate, int32_t pageLimit) {
    defPage = std::move(pageTemplate);
    // Call this before LayoutNorPage or LayoutGrid: both stop making pages once createPage reaches
    // this limit, and both need the page template.
    maxPageNum = pageLimit;
}

void PageView::LayoutNorPage() {
    // Two pages at the start, so there is already one to swipe to from the first; the limit may
    // allow fewer.
    CreateNorPage();
    CreateNorPage();
}

void PageView::LayoutGrid(TemplatePtr cellTemplate, int32_t rows, int32_t columns) {
    layoutGridItem = true;
    defGrid = std::move(cellTemplate);
    row = rows;
    column = columns;
    CreateGridPage();
    CreateGridPage();
}

void PageView::IsCreatePage() {
    // Also true right after ClearPages, where -1 + 1 equals 0 pages, so the call then makes the
    // first page.
    if (currentPageIndex + 1 == createPage) CreateOnDemand();
}

void PageView::CreateOnDemand() {
    if (layoutGridItem) CreateGridPage();
    else CreateNorPage();
}

void PageView::CreateNorPage() {
    if (createPage >= maxPageNum) return;
    GameObject* page = CreatePageItem();
    // CreatePageItem has already counted the new page, so its index is createPage - 1.
    if (page && CreateItemCall) CreateItemCall(page, createPage - 1);
}

GameObject* PageView::GetGridParentByPos(int32_t pos) const {
    const int32_t n = row * column;
    if (n <= 0 || pos < 0) return nullptr;
    // With 2 rows and 3 columns, cell 7 belongs to page 7 / 6 = 1. A page not made yet gives null,
    // and the caller then uses the content as parent.
    const int32_t page = pos / n;
    return page < createPage ? pageList[static_cast<std::size_t>(page)].get() : nullptr;
}

void PageView::CreateGridPage() {
    if (createPage >= maxPageNum) return;
    if (!CreatePageItem()) return;
    const int32_t n = row * column;
    if (!defGrid || n <= 0) return;
    // The new page is already counted, so with 6 cells per page the second page fills cells 6 to
    // 11. CreateItemCall gets this running number over all pages, not the place within the page.
    for (int32_t q = n * (createPage - 1); q < n * createPage; ++q) {
        GameObject* cell = engine::Instantiate(defGrid, content.get());
        if (!cell) continue;
        GameObject* page = GetGridParentByPos(q);
        Place(cell, page ? page->transform() : content.get());
        // A cell that could not be made leaves the list shorter than q, so the insertion point is
        // capped at the end.
        const std::size_t at = std::min(static_cast<std::size_t>(q), gridList.size());
        gridList.insert(gridList.begin() + static_cast<std::ptrdiff_t>(at), engine::Ref<GameObject>(cell));
        if (CreateItemCall) CreateItemCall(cell, q);
    }
}

void PageView::Reflect(engine::ClassBuilder<PageView>& c) {
    using P = PageView;
    // The strings are the names reflection uses, independent of the C++ identifiers; renaming a
    // member does not change them by itself.
    c.base<engine::Component>()
        .field("rect", &P::rect)
        .field("currentPageIndex", &P::currentPageIndex)
        .field("targethorizontal", &P::targethorizontal)
        .field("isDrag", &P::isDrag)
        .field("startime", &P::startime)
        .field("delay", &P::delay)
        .field("maxPageNum", &P::maxPageNum)
        .field("defPage", &P::defPage)
        .field("createPage", &P::createPage)
        .field("maxPageGridNum", &P::maxPageGridNum)
        .field("defGrid", &P::defGrid)
        .field("row", &P::row)
        .field("column", &P::column)
        .field("layoutGridItem", &P::layoutGridItem)
        .field("gridList", &P::gridList)
        .field("pageList", &P::pageList)
        .field("posList", &P::posList)
        .event("OnPageChanged", &P::OnPageChanged)
        .field("smooting", &P::smooting)
        .field("content", &P::content)
        .method("InitGridPage", &P::InitGridPage)
        .method("AddGrid", &P::AddGrid)
        .method("SetPage", &P::SetPage)
        .method("SetPageIndex", &P::SetPageIndex)
        .method("PrePage", &P::PrePage)
        .method("NextPage", &P::NextPage)
        .method("getCurrentPageIndex", &P::getCurrentPageIndex)
        .method("InitPage", &P::InitPage)
        .method("LayoutNorPage", &P::LayoutNorPage)
        .method("LayoutGrid", &P::LayoutGrid)
        .method("IsCreatePage", &P::IsCreatePage);
}

}  // namespace swish
