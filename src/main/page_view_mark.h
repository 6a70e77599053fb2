#pragma once
// PageViewMark: one toggle mark per page of a PageView, members of one exclusive toggle group,
// with the mark of the current page switched on. The marks are made before the first frame from
// a template whose root carries a Toggle (`count` of them, under the group's object); mark i
// follows page i. A page index with no mark (more pages than marks) is ignored and logged once.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace swish {

class PageView;

class PageViewMark : public engine::Component {
public:
    engine::Ref<engine::ToggleGroup> toggleGroup;         // the marks' group and parent object
    std::shared_ptr<engine::Template> markTemplate;       // root: a Toggle
    engine::Ref<PageView> pageView;                       // the view the marks follow
    int32_t count = 1;                                    // number of marks
    std::vector<engine::Ref<engine::Toggle>> toggleList;  // mark i for page i

    // Moves the view to that page, easing (for controls bound in the scene).
    void ShowPage(int32_t index);
    // The view's page-changed handler: switches that page's mark on.
    void OnScrollPageChanged(int32_t index);
    // Makes one mark.
    void CreateToggle();

    void Start() override;
    static void Reflect(engine::ClassBuilder<PageViewMark>& c);

private:
    bool warnedMissingMark_ = false;
};

}  // namespace swish
