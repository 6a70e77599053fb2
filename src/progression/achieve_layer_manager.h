#pragma once
// AchieveLayerManager: the achievements panel. It builds one row per visible achievement of the
// configuration, in configuration order, once, when it is created; every time it becomes
// active it scrolls the list (1 s) so that the first claimable row comes to the top. Closing
// hides it; opening it again does not rebuild the rows.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <memory>
#include <vector>

namespace engine {
class RectTransform;
}

namespace swish {

class AchieveItem;

class AchieveLayerManager : public engine::Component {
public:
    static constexpr float ROW_PITCH = 210;  // UI units from one row to the next

    engine::Ref<engine::RectTransform> scrollView;  // the list's viewport
    engine::Ref<engine::RectTransform> content;     // container of the rows
    std::shared_ptr<engine::Template> itemPre;      // row template (root: AchieveItem)
    std::vector<engine::Ref<AchieveItem>> items;    // rows in list order
    bool listMade = false;

    void createList();
    void AutoScroll();
    void Close();

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<AchieveLayerManager>& c);
};

}  // namespace swish
