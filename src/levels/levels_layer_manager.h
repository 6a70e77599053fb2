#pragma once
// LevelsLayerManager: the level select of the home scene. It shows the chapter globe (Earth)
// turned to one chapter's city and, beside it, either the city card (infoNode: the start button
// enters `curLevel`, the highest open level of the shown half) or the grid of the chapter's
// level cells (listObj). The player switches between the day and night halves, steps from
// chapter to chapter (wrapping round), opens and closes the grid and enters a level; entering
// goes through CommonUtil::EnterLevel.
//
// Levels are named by code: day level n is n, night level n is 1000 + n (same row and layout).
// Preferences: "stage_mode" (the half shown when enabled; only switchDayNight writes it, after
// its unlock test), "show_chapter" (the day chapter to show; 0 or less: none).
//
// Lifecycle: wakes once per home-scene visit (s_instance, grid hidden, the night lock); each
// enabling sets the half from "stage_mode" (sky, lights, globe) and plays the level-select music;
// the first frame after the first enabling chooses the chapter (later enablings keep the card or
// grid as it was); disabling turns the globe's lights back to white and the sky to the day sky.
// The home controller only activates and deactivates the screen's object. Main thread only.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Light;
class Text;
class Transform;
}  // namespace engine

namespace swish {

class ChapterConfig;
class Earth;

class LevelsLayerManager : public engine::Component {
public:
    static constexpr float LIGHT_SECONDS = 1;      // the globe's lights change over this
    static constexpr float NIGHT_LIGHT_GREY = 0.2f;  // their grey at night (white by day)
    static constexpr const char* NIGHT_LOCKED_MESSAGE = "Pass mission {0} to unlock";

    static inline engine::Ref<LevelsLayerManager> s_instance;  // the last one woken

    // ---- set in the scene ----
    engine::Ref<engine::GameObject> earth;                  // carries Earth
    std::vector<engine::Ref<engine::Light>> earthLights;    // dimmed at night
    engine::Ref<engine::GameObject> listObj;                // the level grid
    engine::Ref<engine::Transform> listParent;              // parent of the level cells
    std::shared_ptr<engine::Template> levelCellTemplate;    // root: LevelGridItem
    engine::Ref<engine::GameObject> buttonList;             // read by nothing
    engine::Ref<engine::GameObject> infoNode;               // the city card; carries CityInfo
    engine::Ref<engine::GameObject> buttonPlayModeIcon;     // dunk mark on the start button
    engine::Ref<engine::GameObject> indicator;              // shown once the globe stops
    engine::Ref<engine::GameObject> nightButton;            // shown by day
    engine::Ref<engine::GameObject> dayButton;              // shown at night
    engine::Ref<engine::GameObject> nightLock;              // lock mark on the night button
    engine::Ref<engine::Text> numStars;                     // the chapter's "got/max" stars
    std::vector<engine::Ref<engine::Text>> cityNames;       // the city in capitals (empty skipped)
    engine::Ref<engine::Text> levelText;                    // curLevel, on the start button

    // ---- state ----
    bool showingList = false;                 // the grid (true) or the card
    StageDayMode dayMode = StageDayMode::DAY;  // the shown half
    int32_t curChapter = 0;                   // the shown chapter, 1-based
    int32_t curLevel = 0;                     // what the start button enters

    StageDayMode DayMode() const { return dayMode; }

    // The chapter to show for a half: by day the stored "show_chapter" while it names an open
    // chapter, else the highest open chapter (stored by day).
    static int32_t GetCurChapter(StageDayMode mode);
    // Shows a chapter (wrapping round the chapter count) and turns the globe to its city; with
    // autoShowList a finished or locked chapter opens on the grid, the one in progress on the card.
    void ChooseChapter(int32_t chapter, bool autoShowList);
    void NextChapter() { ChooseChapter(curChapter + 1, true); }
    void PrevChapter() { ChooseChapter(curChapter - 1, true); }
    // The half and its look: buttons, sky, the globe's lights, curLevel and curChapter.
    void SetDayMode(StageDayMode mode);
    // The day/night button: by day it needs the unlock level passed, else a message and nothing.
    void switchDayNight();
    // The start button: the card enters curLevel; the grid returns to the highest open chapter.
    void ClickStart();
    // Opens or closes the grid; closing always returns to the highest open chapter.
    void SwitchList();
    void EnterLevel();
    // The card or the grid, and the chapter's star label.
    void UpdateInfo();
    void OnEarthFinishMove();
    void Close();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<LevelsLayerManager>& c);

private:
    Earth* globe() const;
    const ChapterConfig* ShownChapter() const;
    bool IsChapterLocked(int32_t chapter) const;
    void FillGrid(const ChapterConfig& chapter);
    void FillCard(const ChapterConfig& chapter);
    void UpdateStarLabel(const ChapterConfig& chapter);
    void TweenLights(float grey);
};

}  // namespace swish
