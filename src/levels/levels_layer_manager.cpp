/*
 * Runs the level selection screen, which shows one chapter of the day or night half either as a
 * grid of its levels or as a card for the current level, while a globe turns to the chapter's
 * place. The handlers share dayMode, curChapter, curLevel and showingList. ChooseChapter settles
 * the chapter, starts the globe and has UpdateInfo redraw from that state. SetDayMode only
 * prepares a half and draws no chapter, so ChooseChapter has to follow it. The chosen half and the
 * last open day chapter are kept in PlayerPrefs.
 */
#include "src/levels/levels_layer_manager.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/levels/city_info.h"
#include "src/levels/earth.h"
#include "src/levels/level_grid_item.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/view/light.h"
#include "engine/view/render_settings.h"

#include <algorithm>
#include <cctype>

namespace swish {

using engine::GameObject;

namespace {

DataLevels& Levels() { return DataLevels::getInstance(); }
// May be null, so callers test it before use.
OrvoGameConfig* Config() { return OrvoGameConfig::instance.get(); }

const char* ModeName(StageDayMode mode) {
    switch (mode) {
        case StageDayMode::DAY: return "DAY";
        case StageDayMode::NIGHT: return "NIGHT";
        default: return "NONE";
    }
}

// Night depends on a level passed in the day half; without a configuration it stays locked.
bool NightUnlocked() {
    OrvoGameConfig* cfg = Config();
    return cfg && Levels().hasPassedLevel(cfg->nightModeUnlockStage, StageDayMode::DAY);
}

void SetActive(const engine::Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// An asset that is not a Material casts to null, and SetSkybox then receives null.
void SetSky(const OrvoGameConfig::AssetPtr& sky) {
    engine::RenderSettings::SetSkybox(std::dynamic_pointer_cast<engine::Material>(sky));
}

// std::toupper is undefined for negative values, hence the unsigned char parameter. The conversion
// goes byte by byte, so it suits plain single-byte letters.
std::string Capitals(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

// ---- lifecycle ----

void LevelsLayerManager::Awake() {
    s_instance = this;
    SetActive(listObj, false);
    // Set once per visit: passing the unlock level happens in another scene.
    SetActive(nightLock, !NightUnlocked());
}

void LevelsLayerManager::OnEnable() {
    dayMode = static_cast<StageDayMode>(engine::PlayerPrefs::GetInt(Const::PREF_STAGE_MODE, 1));
    // Applies the restored half's sky, lights and buttons again, since OnDisable put the sky and
    // lights back to day.
    SetDayMode(dayMode);
    if (SoundController* sound = SoundController::instance.get()) sound->PlayMusic(sound->homeLevelMusic);
}

void LevelsLayerManager::Start() {
    // Subscribed before the first ChooseChapter, which hides the indicator and starts the globe;
    // otherwise the end of that first turn could be missed and the indicator would stay hidden.
    if (Earth* e = globe()) e->OnFinishMove.Add(this, &LevelsLayerManager::OnEarthFinishMove);
    curLevel = Levels().getMaxOpenLevel(dayMode);
    curChapter = GetCurChapter(dayMode);
    ChooseChapter(curChapter, true);
}

// The skybox is a global render setting and not part of this object, so it is put back when the
// screen goes, along with full white lights.
void LevelsLayerManager::OnDisable() {
    TweenLights(1);
    if (OrvoGameConfig* cfg = Config()) SetSky(cfg->skyboxDay);
}

// ---- chapters ----

int32_t LevelsLayerManager::GetCurChapter(StageDayMode mode) {
    // Only the day half remembers a chapter; night returns its highest open one. A stored value
    // counts only between 1 and the highest open chapter. With 7 stored and 5 open the result is
    // 5, which is also written back.
    if (mode == StageDayMode::DAY) {
        const int32_t stored = engine::PlayerPrefs::GetInt(Const::PREF_SHOW_CHAPTER, 0);
        if (stored > 0 && stored <= Levels().getMaxOpenChapter(StageDayMode::DAY)) return stored;
    }
    const int32_t chapter = Levels().getMaxOpenChapter(mode);
    if (mode == StageDayMode::DAY) engine::PlayerPrefs::SetInt(Const::PREF_SHOW_CHAPTER, chapter);
    return chapter;
}

// With autoShowList the chapter's state decides between grid and card; without it showingList
// stays as the caller set it.
void LevelsLayerManager::ChooseChapter(int32_t chapter, bool autoShowList) {
    OrvoGameConfig* cfg = Config();
    const int32_t n = cfg ? cfg->NumChapters(dayMode) : 0;
    if (n <= 0) {
        engine::Log::Error("LevelsLayerManager.ChooseChapter {0}: no chapters configured", chapter);
        return;
    }
    // With n = 10, chapter 0 gives 9 % 10 + 1 = 10 and chapter 11 gives 20 % 10 + 1 = 1. The
    // second "+ n" is there because % keeps the sign of a negative left side: -10 gives -1, then
    // 9, then 10.
    curChapter = ((chapter + n - 1) % n + n) % n + 1;  // 0 is the last chapter, n + 1 the first
    engine::Log::Info("LevelsLayerManager.ChooseChapter {0}", curChapter);
    // The player can page to locked chapters, but those are not stored, as GetCurChapter would
    // reject them on the next visit.
    if (dayMode == StageDayMode::DAY && curChapter <= Levels().getMaxOpenChapter(StageDayMode::DAY))
        engine::PlayerPrefs::SetInt(Const::PREF_SHOW_CHAPTER, curChapter);
    // cfg is not null here: without it n would be 0 and the method would have returned.
    const ChapterConfig* row = cfg->GetChapterConfig(curChapter);
    if (!row) return;
    if (Earth* e = globe()) e->ToPlace(row->name, engine::Vector3::one());
    // Stays hidden while the globe turns; OnEarthFinishMove shows it again.
    SetActive(indicator, false);
    if (autoShowList) {
        // A finished or a locked chapter opens as the grid. The card is left for a chapter that is
        // open but whose last level is not yet passed.
        showingList = Levels().hasPassedLevel(row->maxLevel, dayMode) || IsChapterLocked(curChapter);
        engine::Log::Info("LevelsLayerManager.ChooseChapter showingList={0}", showingList ? "True" : "False");
    }
    UpdateInfo();
    for (const auto& label : cityNames)
        if (label) label->text = Capitals(row->name);
}

bool LevelsLayerManager::IsChapterLocked(int32_t chapter) const {
    // The first chapter is never locked. A later one opens once the last level of the one before
    // is passed in the current half; if that earlier chapter has no configuration row, it counts
    // as open.
    if (chapter < 2) return false;
    const ChapterConfig* previous = Config() ? Config()->GetChapterConfig(chapter - 1) : nullptr;
    return previous && !Levels().hasPassedLevel(previous->maxLevel, dayMode);
}

// ---- the half ----

void LevelsLayerManager::SetDayMode(StageDayMode mode) {
    engine::Log::Info("LevelsLayerManager.SetDayMode {0}", ModeName(mode));
    dayMode = mode;
    // Each button leads to the other half, so only the one for the half not shown is active.
    SetActive(dayButton, mode == StageDayMode::NIGHT);
    SetActive(nightButton, mode == StageDayMode::DAY);
    if (OrvoGameConfig* cfg = Config()) SetSky(mode == StageDayMode::DAY ? cfg->skyboxDefault : cfg->skyboxNight);
    TweenLights(mode == StageDayMode::DAY ? 1.f : NIGHT_LIGHT_GREY);
    // Level and chapter belong to a half, so both are looked up again here. The labels, grid and
    // card still show the old values until UpdateInfo runs.
    curLevel = Levels().getMaxOpenLevel(mode);
    curChapter = GetCurChapter(mode);
    if (Earth* e = globe()) e->SetDayMode(mode);
}

void LevelsLayerManager::switchDayNight() {
    // Only the way into night is barred; going back to day needs no unlock.
    if (dayMode == StageDayMode::DAY && !NightUnlocked()) {
        const int32_t unlock = Config() ? Config()->nightModeUnlockStage : 0;
        if (UIController* ui = UIController::instance.get())
            ui->ShowMsgDialog(fmt::format(fmt::runtime(NIGHT_LOCKED_MESSAGE), unlock), 0);
        return;
    }
    SetDayMode(dayMode == StageDayMode::DAY ? StageDayMode::NIGHT : StageDayMode::DAY);
    // SetDayMode has just set curChapter for the new half, so this draws that half's chapter and
    // not the one shown before.
    ChooseChapter(curChapter, true);
    // SetDayMode does not store the half itself; OnEnable reads this value on the next visit.
    engine::PlayerPrefs::SetInt(Const::PREF_STAGE_MODE, static_cast<int>(dayMode));
}

void LevelsLayerManager::TweenLights(float grey) {
    const engine::Color target(grey, grey, grey, 1);
    for (const auto& ref : earthLights) {
        engine::Light* light = ref.get();
        if (!light) continue;
        // The callbacks run after this method has returned, so they capture their own reference by
        // value and test it on each call, not the loop variable.
        engine::Ref<engine::Light> held(light);
        engine::Tween::To([held] { return held ? held->color : engine::Color::white(); },
                          [held](engine::Color c) {
                              if (held) held->color = c;
                          },
                          target, LIGHT_SECONDS)
            .SetTarget(light);
    }
}

// ---- buttons ----

void LevelsLayerManager::ClickStart() {
    // The button has two meanings: on the card it starts curLevel, on the grid it first leads back
    // to the highest open chapter.
    if (!showingList) {
        CommonUtil::EnterLevel(curLevel);
        return;
    }
    const int32_t highest = Levels().getMaxOpenChapter(dayMode);
    showingList = false;
    // Already on the highest open chapter, so false is passed to keep the card: with true, a
    // chapter whose last level is passed would bring the grid straight back.
    if (curChapter == highest) {
        ChooseChapter(highest, false);  // turns the globe, keeps the card
        UpdateInfo();
    } else {
        // Coming from another chapter, the state of the highest one decides, so the grid can stay
        // if that chapter is already finished.
        ChooseChapter(highest, true);
    }
}

void LevelsLayerManager::SwitchList() {
    showingList = !showingList;
    // The card describes curLevel, the highest open level, so closing the grid also goes to the
    // highest open chapter. Opening it keeps the chapter on show.
    if (!showingList) ChooseChapter(Levels().getMaxOpenChapter(dayMode), false);
    // Needed when the grid opens, as ChooseChapter is not called then; it also swaps the nodes if
    // ChooseChapter returned early for lack of a chapter.
    UpdateInfo();
}

void LevelsLayerManager::EnterLevel() { CommonUtil::EnterLevel(curLevel); }

void LevelsLayerManager::OnEarthFinishMove() { SetActive(indicator, true); }

void LevelsLayerManager::Close() { gameObject()->SetActive(false); }

// ---- drawing ----

void LevelsLayerManager::UpdateInfo() {
    // The grid and the card exclude each other. This swap and the level number happen even when no
    // chapter row is found, in which case the old contents remain.
    SetActive(infoNode, !showingList);
    SetActive(listObj, showingList);
    if (levelText) levelText->text = std::to_string(curLevel);
    const ChapterConfig* row = ShownChapter();
    if (!row) return;
    if (showingList)
        FillGrid(*row);
    else
        FillCard(*row);
    UpdateStarLabel(*row);
}

void LevelsLayerManager::FillGrid(const ChapterConfig& chapter) {
    engine::Transform* parent = listParent.get();
    if (!parent) return;
    // The old cells go at the end of the frame; hidden now, so this frame's layout and drawing
    // see only the new ones.
    for (engine::Transform* child : std::vector<engine::Transform*>(parent->children())) child->gameObject()->SetActive(false);
    CommonUtil::removeAllChildren(parent->gameObject());
    for (const auto& level : chapter.Levels()) {
        GameObject* cell = engine::Instantiate(levelCellTemplate, parent);
        auto* item = cell ? cell->GetComponent<LevelGridItem>() : nullptr;
        if (!item) continue;
        // Both halves use the same level configuration; a night cell differs by its code, the
        // level number plus REMAIDER, which goes into its name and to initGrid.
        const int32_t code = dayMode == StageDayMode::DAY ? level->level : level->level + LevelConfig::REMAIDER;
        cell->SetName("Level_" + std::to_string(code));  // a path per cell
        item->initGrid(level, code);
        cell->transform()->SetLocalScale(engine::Vector3::one());
    }
}

void LevelsLayerManager::FillCard(const ChapterConfig& chapter) {
    // The mode icon follows curLevel, while the card's other details follow the chapter passed in.
    const LevelConfig* level = Config() ? Config()->GetLevelConfig(curLevel) : nullptr;
    SetActive(buttonPlayModeIcon, level && level->playMode == LevelPlayMode::DUNK);
    if (auto* card = infoNode ? infoNode->GetComponent<CityInfo>() : nullptr) card->SetInfo(chapter);
}

// The day records count in both halves, as the design has it.
void LevelsLayerManager::UpdateStarLabel(const ChapterConfig& chapter) {
    int32_t got = 0;
    // Looked up by the plain level number, without the night offset. A level with no record adds
    // nothing to the sum but still 3 to the maximum: ten levels with records of 3 and 2 read
    // "5/30".
    for (const auto& level : chapter.Levels())
        if (const DataLevel* record = Levels().getItem(level->level)) got += record->num;
    const int32_t max = 3 * static_cast<int32_t>(chapter.Levels().size());
    if (numStars) numStars->text = std::to_string(got) + "/" + std::to_string(max);
}

// Looked up on each call and null without a globe object or its Earth component, so callers test
// the result.
Earth* LevelsLayerManager::globe() const { return earth ? earth->GetComponent<Earth>() : nullptr; }

const ChapterConfig* LevelsLayerManager::ShownChapter() const {
    return Config() ? Config()->GetChapterConfig(curChapter) : nullptr;
}

// ---- registration ----

void LevelsLayerManager::Reflect(engine::ClassBuilder<LevelsLayerManager>& c) {
    using L = LevelsLayerManager;
    c.base<engine::Component>()
        .staticField("s_instance", &L::s_instance)
        .field("earth", &L::earth)
        .field("earthLights", &L::earthLights)
        .field("listObj", &L::listObj)
        .field("listParent", &L::listParent)
        .field("levelCellTemplate", &L::levelCellTemplate)
        .field("buttonList", &L::buttonList)
        .field("infoNode", &L::infoNode)
        .field("buttonPlayModeIcon", &L::buttonPlayModeIcon)
        .field("indicator", &L::indicator)
        .field("nightButton", &L::nightButton)
        .field("dayButton", &L::dayButton)
        .field("nightLock", &L::nightLock)
        .field("numStars", &L::numStars)
        .field("cityNames", &L::cityNames)
        .field("levelText", &L::levelText)
        .field("showingList", &L::showingList)
        .field("dayMode", &L::dayMode)
        .field("curChapter", &L::curChapter)
        .field("curLevel", &L::curLevel)
        .method("DayMode", &L::DayMode)
        .staticMethod("GetCurChapter", &L::GetCurChapter)
        .method("ChooseChapter", &L::ChooseChapter)
        .method("NextChapter", &L::NextChapter)
        .method("PrevChapter", &L::PrevChapter)
        .method("SetDayMode", &L::SetDayMode)
        .method("switchDayNight", &L::switchDayNight)
        .method("ClickStart", &L::ClickStart)
        .method("SwitchList", &L::SwitchList)
        .method("EnterLevel", &L::EnterLevel)
        .method("UpdateInfo", &L::UpdateInfo)
        .method("OnEarthFinishMove", &L::OnEarthFinishMove)
        .method("Close", &L::Close);
}

}  // namespace swish
