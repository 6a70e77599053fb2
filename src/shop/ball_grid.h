#pragma once
// The ball page's grid: StorePageManager fills a PageView with one BallGridItem per ball row
// (ids 1, 2, ... up to the number of rows; an id without a row is skipped), numPerPage cells a
// page. A cell shows its ball's picture ("Ball/<image>") and price; an owned ball shows "use" or
// the in-use mark instead. Its button uses an owned ball (posting "shop_use" {"type" 1, "id"})
// or buys: too few gems opens the store's not-enough-gems panel, else the store's confirm
// dialog, and the cell selects itself ("shop_select" {"id"}) so the preview wears the ball.
// Cells listen while enabled: "gem_change" and "shop_buy" refresh, "shop_select" and
// "shop_use" move the selection frame.
#include "src/config/config_rows.h"
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"
#include "engine/ui/event_system.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class PageView;

class StorePageManager : public engine::Component {
public:
    static inline engine::Ref<StorePageManager> s_instance;  // the grid made last

    engine::Ref<PageView> pageView;  // the paged view on this object
    std::shared_ptr<engine::Template> pageTemplate;
    std::shared_ptr<engine::Template> ballCellTemplate;  // one BallGridItem
    int32_t numPerPage = 8;
    DressType type = DressType::BALL;  // only BALL fills anything

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<StorePageManager>& c);
};

class BallGridItem : public engine::Component, public engine::IPointerClickHandler {
public:
    std::optional<BallConfig> itemData;
    engine::Ref<engine::Image> ballImage;
    engine::Ref<engine::Image> coinImage;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Image> useImage;
    engine::Ref<engine::Image> inuseImage;
    engine::Ref<engine::Image> selectImage;
    engine::Ref<engine::Button> btn;
    bool isInUsing = false;
    bool isSelected = false;

    void initGrid(const BallConfig& data);
    void UpdateStatus();
    void SetInUse(bool isUse);
    void SetSelected(bool selected);
    int32_t GetId() const { return itemData ? itemData->id : 0; }
    void Select();
    void OnClick(engine::GameObject*) { Select(); }
    void OnPressButton();
    void UseBall();
    void BuyBall();

    void OnPointerClick(const engine::PointerEventData&) override { Select(); }
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<BallGridItem>& c);

private:
    void Listen(bool on);
    void OnRefresh(const GenericDictionary&) { UpdateStatus(); }
    void OnSelect(const GenericDictionary& bag);
    void OnUse(const GenericDictionary& bag);
    bool Owned() const;
};

}  // namespace swish
