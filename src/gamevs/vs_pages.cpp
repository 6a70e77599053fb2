/*
 * Builds the stake pages of one versus mode and keeps each page's focus, lock and texts current.
 * InitWithLevel creates the pages but leaves the choice of page to the next Update, which restores
 * the stored index and posts its level; later page changes post theirs too. The pages hear that
 * level through the notification center while they are enabled and recompute what they show in
 * Refresh. Levels are 1-based in config lookups and messages, page indexes 0-based in the view and
 * the preferences.
 */
#include "src/gamevs/vs_pages.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_best_score.h"
#include "src/gamevs/vs_lobby_util.h"
#include "src/main/page_view.h"
#include "src/progression/rank_row_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

namespace {
// Register, UnRegister and Notify must all use this one name, or pages stop hearing the manager.
constexpr const char* kChooseLevel = "vs_choose_level";

// Null without a config or for a level outside 1..size, so level 0, which an item has before
// InitWith, finds no row. Level 1 reads index 0. The pointer leads into the config's own vector.
const VsLevelConfig* StakeRow(int32_t level) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg || level < 1 || level > static_cast<int32_t>(cfg->vsLevelsCfg.size())) return nullptr;
    return &cfg->vsLevelsCfg[static_cast<std::size_t>(level - 1)];
}

// Without a config this is 0, so no pages are built and RestorePage returns early.
int32_t StakeLevelCount() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    return cfg ? static_cast<int32_t>(cfg->vsLevelsCfg.size()) : 0;
}


// The result ends a sprite path, as in "Sprites/ui/game_bg_purple" for PTR3. An unmatched mode
// falls to green, so the path still names a colour.
std::string ModeColour(int32_t mode) {
    switch (static_cast<VsMode>(mode)) {
        case VsMode::PTR3: return "purple";
        case VsMode::PERIMETER: return "blue";
        case VsMode::TIME: return "orange";
        default: return "green";
    }
}

// One key per mode, so each mode remembers its own page: mode 9701 ends the key with "9701".
std::string PageKey(int32_t mode) { return std::string(Const::PREF_VS_PAGE) + std::to_string(mode); }
}  // namespace

// ---- VsLevelItem ----

void VsLevelItem::OnEnable() {
    NotificationCenter::getInstance().Register(kChooseLevel, DelegateNoti(this, &VsLevelItem::OnChooseLevel));
    if (!staked_) ShowStake();
}

void VsLevelItem::OnDisable() {
    NotificationCenter::getInstance().UnRegister(kChooseLevel, DelegateNoti(this, &VsLevelItem::OnChooseLevel));
}

void VsLevelItem::ShowStake() {
    const VsLevelConfig* row = StakeRow(vsLevel);
    if (!row) return;  // not set up yet: the first enable after InitWith writes them
    // Set only after a row was found, so an early call leaves the texts to a later one; once set,
    // the callers no longer ask for them.
    staked_ = true;
    for (auto& t : betTexts)
        if (t) t->text = FormatGrouped(row->price);
}

void VsLevelItem::InitWith(int32_t mode, int32_t level, PageView* pageview) {
    // Refresh judges the lock by this single mode's stars, so it must be set before the Refresh at
    // the end.
    singleMode = PairedSingleMode(mode);
    _mode = mode;
    vsLevel = level;
    _pageview = pageview;
    SetSpritePath(modeIcon.get(), Const::vsModeIconPath(mode));
    SetSpritePath(buttonImage.get(), "Sprites/ui/game_bg_" + ModeColour(mode));
    SetSpritePath(iconTrophy.get(), "Sprites/ui/vs_level_" + std::to_string(level));
    if (title) {
        const VsLevelConfig* row = StakeRow(level);
        title->text = UpperCase(row ? row->name : std::string());
        // With 3 colours, level 5 clamps to 3 and reads index 2, the last. An empty list keeps the
        // template's colour; it must be skipped, as the clamp needs an upper bound of at least 1.
        if (!titleColors.empty())
            title->color = titleColors[static_cast<std::size_t>(std::clamp<int32_t>(level, 1, static_cast<int32_t>(titleColors.size())) - 1)];
    }
    // An item that was enabled before it had a level found no row in OnEnable, so the stake is
    // written here; an inactive one waits for its next enable.
    if (!staked_ && gameObject()->activeInHierarchy()) ShowStake();
    Refresh();
}

void VsLevelItem::Refresh() {
    isLocked = false;
    if (vsLevel >= 2) {
        OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        const int32_t stars = cfg ? cfg->calSingleStar(singleMode, DataBestScore::getInstance().getBestScore(singleMode)) : 0;
        // Level 3 needs 2 stars: 1 < 2 locks it, 2 opens it. Without a config the stars count as
        // 0, so level 2 and up stay locked.
        isLocked = stars < vsLevel - 1;
        if (lockText) lockText->text = "Require " + requireStarStr(vsLevel - 1) + " in Single Mode";
    }
    SetShown(lockNode.get(), isLocked);
    SetShown(buttonMatch.get(), isFocused && !isLocked);
    if (iconTrophy) iconTrophy->color = isLocked ? LOCKED_TINT : engine::Color::white();
}

std::string VsLevelItem::requireStarStr(int32_t n) {
    if (n <= 1) return std::to_string(n) + " Star";
    if (n <= 3) return std::to_string(n) + " Stars";
    // Callers pass vsLevel - 1, so stake level 5 is the first whose requirement reads "Trophy".
    return "Trophy";
}

void VsLevelItem::OnChooseLevel(const GenericDictionary& param) {
    // Pages hear the same message, so the one that matches gains focus as the former one loses it.
    // A missing level reads as 0, which no built page has.
    isFocused = param.GetValueInt("level", 0) == vsLevel;
    Refresh();
}

void VsLevelItem::TouchButton() {
    // Uses the lock state of the last Refresh. The dialog is for a locked page; the click sound
    // plays either way.
    if (isLocked)
        if (UIController* ui = UIController::instance.get())
            ui->ShowMsgDialog("Get " + requireStarStr(vsLevel - 1) + " in " + OrvoGameConfig::singleLevelName(singleMode) +
                                  " Single Mode to unlock",
                              0);
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

void VsLevelItem::Reflect(engine::ClassBuilder<VsLevelItem>& c) {
    using I = VsLevelItem;
    // The InitWith lambda turns the script's Ref into the raw pointer the method takes.
    c.base<engine::Component>()
        .field("_mode", &I::_mode)
        .field("vsLevel", &I::vsLevel)
        .field("singleMode", &I::singleMode)
        .field("betTexts", &I::betTexts)
        .field("title", &I::title)
        .field("modeIcon", &I::modeIcon)
        .field("buttonImage", &I::buttonImage)
        .field("iconTrophy", &I::iconTrophy)
        .field("titleColors", &I::titleColors)
        .field("lockNode", &I::lockNode)
        .field("lockText", &I::lockText)
        .field("buttonMatch", &I::buttonMatch)
        .field("isFocused", &I::isFocused)
        .field("isLocked", &I::isLocked)
        .method("InitWith", +[](I* i, int32_t mode, int32_t level, engine::Ref<PageView> pv) { i->InitWith(mode, level, pv.get()); })
        .method("Refresh", &I::Refresh)
        .staticMethod("requireStarStr", &I::requireStarStr)
        .method("TouchButton", &I::TouchButton);
}

// ---- VsPageManager ----

void VsPageManager::Awake() {
    // A view already assigned wins over the one on this object.
    if (!pageView) pageView = GetComponent<PageView>();
}

void VsPageManager::InitWithLevel(int32_t mode) {
    _mode = mode;
    PageView* view = pageView.get();
    if (!view) {
        engine::Log::Error("VsPageManager.InitWithLevel {0}: no PageView", mode);
        return;
    }
    view->ClearPages();
    levelList.clear();
    view->OnPageChanged.Add(this, &VsPageManager::OnPageChange);
    // Hands the restore to the next Update, which runs when the pages below have been added.
    inited = false;
    view->InitGridPage(defPage, 1);
    for (int32_t n = 1; n <= StakeLevelCount(); ++n) CreateItemPage(n);
}

void VsPageManager::CreateItemPage(int32_t level) {
    PageView* view = pageView.get();
    if (!view || !gridItem) return;
    engine::GameObject* go = engine::Instantiate(gridItem);
    auto* item = go ? go->GetComponent<VsLevelItem>() : nullptr;
    if (!item) {
        engine::Log::Error("VsPageManager.CreateItemPage {0}: the page template has no VsLevelItem", level);
        // A page that cannot be made is logged and dropped with its instance, and the loop goes on
        // with the next level.
        if (go) engine::DestroyImmediate(go);
        return;
    }
    go->SetName("VsLevelPage_" + std::to_string(level));
    // The item is set up before it joins the view and levelList, so the page count in RestorePage
    // covers only finished pages.
    item->InitWith(_mode, level, view);
    view->AddGrid(go);
    levelList.emplace_back(item);
}

void VsPageManager::Update() {
    if (!inited) RestorePage();
}

// A stored index past the stake levels (fewer rows than when it was stored) opens the last page.
void VsPageManager::RestorePage() {
    // Set before the checks, so a build is restored once even when it has no pages. An Update
    // before the first InitWithLevel uses it up too, but InitWithLevel clears it again.
    inited = true;
    const int32_t pages = static_cast<int32_t>(levelList.size());
    if (pages <= 0) return;
    const int32_t stored = engine::PlayerPrefs::GetInt(PageKey(_mode), 0);
    // A stored 5 with 4 pages becomes 3, which posts level 4. The return above keeps the upper
    // bound from falling to -1.
    const int32_t index = std::clamp(stored, 0, pages - 1);
    if (stored != index) engine::Log::Warn("VsPageManager.RestorePage {0}: page {1} clamped to {2}", _mode, stored, index);
    if (PageView* view = pageView.get()) view->SetPage(index, true);
    // Posted directly, so the opening page gets its focus without waiting for a page change.
    PostLevel(index + 1);
}

void VsPageManager::OnPageChange(int32_t pageIdx) {
    // The 0-based index is stored and the 1-based level posted: index 2 is saved as 2 and
    // announced as level 3.
    engine::PlayerPrefs::SetInt(PageKey(_mode), pageIdx);
    PostLevel(pageIdx + 1);
}

void VsPageManager::PostLevel(int32_t level) {
    GenericDictionary bag;
    bag.Add("level", level);
    NotificationCenter::getInstance().Notify(kChooseLevel, bag);
}

void VsPageManager::Reflect(engine::ClassBuilder<VsPageManager>& c) {
    using M = VsPageManager;
    c.base<engine::Component>()
        .field("pageView", &M::pageView)
        .field("defPage", &M::defPage)
        .field("gridItem", &M::gridItem)
        .field("_mode", &M::_mode)
        .field("levelList", &M::levelList)
        .field("inited", &M::inited)
        .method("InitWithLevel", &M::InitWithLevel)
        .method("CreateItemPage", &M::CreateItemPage)
        .method("OnPageChange", &M::OnPageChange);
}

}  // namespace swish
