#pragma once
// LevelsPageManager: remembers the page of the level select's paged view (the PageView on its
// own object) under the preference "levels_page": every page change stores the index, and the
// first frame goes back to the stored page at once. The stored index is kept to the pages the
// view has (a content change may leave it past the last one); a view without pages is left
// alone. It adds no cells itself. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class PageView;

class LevelsPageManager : public engine::Component {
public:
    static constexpr int32_t CELLS_PER_PAGE = 15;

    static inline engine::Ref<LevelsPageManager> s_instance;

    engine::Ref<PageView> pageView;                 // on this object, taken when woken
    std::shared_ptr<engine::Template> defPage;      // page template
    engine::Ref<engine::GameObject> gridItem;       // read by nothing
    std::vector<engine::Ref<engine::GameObject>> levelList;  // made empty when woken; read by nothing
    int32_t currentInuseBall = 0;                   // read by nothing
    bool inited = false;                            // the stored page has been applied

    void OnPageChange(int32_t pageIdx);

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<LevelsPageManager>& c);
};

}  // namespace swish
