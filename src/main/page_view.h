#pragma once
// PageView: turns a horizontal ScrollRect (on the same object) into a paged list. Its pages sit
// side by side under the scroll view's content (the scene's layout places them); when the player
// lets go after a drag, the view eases to the nearest page (the lower index on a tie); owners
// jump to a page with SetPage and hear OnPageChanged. Pages are either placed in the scene
// (`pageList`), made for the cells an owner adds (InitGridPage + AddGrid), or made on demand as
// the player reaches the last page (InitPage / LayoutGrid). Pages and cells are only added.
//
// Page i of n sits at the normalised position i / (n - 1), a single page at 0. Outside a drag the
// view eases every frame by frame time x smooting of the remaining distance (about 6.7 % per frame
// at 60 frames per second), starting 0.5 s of game time after its first frame. The page, cell and
// mark templates are template assets (the engine copies objects from templates). Main thread only;
// handlers run inside the call that raises them.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"
#include "engine/ui/event_system.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class ScrollRect;
class Transform;
}  // namespace engine

namespace swish {

class PageView : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    static constexpr float DEFAULT_DELAY = 0.5f;   // seconds of game time before easing starts
    static constexpr float DEFAULT_SMOOTING = 4;   // easing rate per second

    engine::Ref<engine::ScrollRect> rect;  // the scroll view on this object (looked up when enabled)
    int32_t currentPageIndex = -1;         // -1 until the first page exists
    float targethorizontal = 0;            // the normalised position the view eases to
    bool isDrag = false;                   // from the start of a drag until the next SetPage
    float startime = 0;                    // game time of the first frame
    float delay = DEFAULT_DELAY;
    int32_t maxPageNum = 0;                // limit of pages made on demand; only InitPage sets it
    TemplatePtr defPage;                   // page template
    int32_t createPage = 0;                // pages so far (the length of pageList)
    int32_t maxPageGridNum = 0;            // cells per page for AddGrid
    TemplatePtr defGrid;                   // cell template of grid pages made on demand
    int32_t row = 0, column = 0;           // shape of a grid page made on demand
    bool layoutGridItem = false;           // pages made on demand are grid pages
    std::vector<engine::Ref<engine::GameObject>> gridList;  // every cell, by cell position
    std::vector<engine::Ref<engine::GameObject>> pageList;  // the pages in order
    std::vector<float> posList;            // normalised position of each page
    engine::Event<int32_t> OnPageChanged;  // the new page index
    // Called with (page, page index) for a normal page made on demand and (cell, cell position)
    // for each cell of a grid page made on demand; not by AddGrid.
    std::function<void(engine::GameObject*, int32_t)> CreateItemCall;
    float smooting = DEFAULT_SMOOTING;
    engine::Ref<engine::Transform> content;  // the scroll view's content, parent of the pages

    // ---- owners ----
    // Grid mode with this page template and cells per page; makes nothing.
    void InitGridPage(TemplatePtr pageTemplate, int32_t cellsPerPage);
    // Puts an owner's cell on the last page, opening a new page when that one is full.
    void AddGrid(engine::GameObject* cell);
    // Destroys every page and cell at once and forgets them (no page current), so an owner can
    // build its pages anew.
    void ClearPages();
    // Makes `index` current (handlers and a page on demand when it changes) and moves there:
    // at once when `imediate`, else by easing. The index is clamped to the pages made; with no
    // page the call logs and does nothing.
    void SetPage(int32_t index, bool imediate);
    // Step one of SetPage only: the page change, handlers and page on demand.
    void SetPageIndex(int32_t index);
    void PrePage();
    void NextPage();
    int32_t getCurrentPageIndex() const { return currentPageIndex; }
    // Normal pages made on demand from this template, up to `pageLimit`.
    void InitPage(TemplatePtr pageTemplate, int32_t pageLimit);
    void LayoutNorPage();
    void LayoutGrid(TemplatePtr cellTemplate, int32_t rows, int32_t columns);
    // Makes one page on demand when the current page is the last one made.
    void IsCreatePage();

    // The page a cell position belongs to (null for a page not made).
    engine::GameObject* GetGridParentByPos(int32_t pos) const;
    // The page nearest to a normalised position (the lower index on a tie); 0 with no page.
    int32_t NearestPage(float position) const;
    // The scroll view's horizontal normalised position (0 without one).
    float horizontalPosition() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;
    static void Reflect(engine::ClassBuilder<PageView>& c);

private:
    void UpdatePosList();
    engine::GameObject* CreatePageItem();
    void CreateNorPage();
    void CreateGridPage();
    void CreateOnDemand();
    // Under `parent`, active, keeping its world placement, then local scale one and position zero.
    static void Place(engine::GameObject* go, engine::Transform* parent);
};

}  // namespace swish
