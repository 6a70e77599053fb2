#pragma once
// ControllerDunk: the dunk contest (9913) and the dunk mini-game (9805), one scene ("gameDunk").
// Instead of throwing, the player performs up to five dunks a day, each of a type picked in the
// pre-dunk panel (the chooser, dunk_chooser.h) and not used earlier that day; the dunk thrower
// (Dunker) plays it, this controller scores it, shows the score, replays it under three cameras
// and goes on with the next one. A missed dunk may be revived twice. How many of the five are
// open grows with the campaign (NumUnlockedDunk). The day's run is one row of the mini-game
// journal, resumed when the scene is entered again on the same server day.
//
// The day's record (types, scores, revives, the note, the score rule) is DunkDay; this class is
// the scene side: panels, the thrower's events, the replays, the music and the journal row.
//
// Calling order per dunk: NextDunk(1) -> the pre-dunk panel (automatic choice posted as
// "dunk_choose") -> StartDunk -> the thrower's events -> OnDunkFinish -> Goal / Fail ->
// FinishDunk -> ShowScore (3 s) -> three replays, 1 s apart -> EndDunkRecap -> NextDunk(1).
// Main thread only; the thrower's events and the bus are heard while the component is enabled.
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"
#include "src/modes/dunk_day.h"
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class BasketballPlayer;
class Dunker;
class GameController;
class GenericDictionary;
class OrvoGameConfig;

class ControllerDunk : public engine::Component {
public:
    static constexpr int32_t MAX_DUNK = DunkDay::MAX_DUNK;
    static constexpr int32_t MAX_REVIVE = DunkDay::MAX_REVIVE;
    static constexpr int32_t MINI_GAME_CODE = 9805;  // the dunk mini-game: its play time in the wallet
    static constexpr float MUSIC_DUCK = 0.3f;          // music volume factor during the aim window
    static constexpr float SCORE_SECONDS = 3;          // game time the score panel shows
    static constexpr float RECAP_GAP_SECONDS = 1;      // game time between replays
    static constexpr float SKIP_SECONDS = 1;           // real time from a skip to the next dunk
    static constexpr const char* HELP_TAG = "dunk";    // "dunkHideHelp"

    // The controller of the dunk scene; none once it is destroyed. The chooser reads it.
    static inline engine::Ref<ControllerDunk> instance;

    // ---- scene references (each optional) ----
    engine::Ref<engine::GameObject> startPanel, prePanel, scorePanel, unlockPanel, skipRecapPanel;
    engine::Ref<engine::GameObject> revivePanel, completePanel, opNode;
    engine::Ref<engine::Text> dunkScoreText, totalScoreTxt, bestScoreTxt, idxTxt, textWinGem;

    // ---- run state ----
    DunkDay day;               // the dunks of the day: index, types, scores, revives
    int32_t _dunkId = 0;       // type chosen for the coming dunk
    float _dunkAngle = 0;      // degrees: its approach angle, drawn at each choice
    int32_t numUnlockedDunk = 1;
    int64_t _id = 0;           // the day's journal row
    int32_t _numGem = 0;       // the run's prize; no rule sets it, the booking stays
    ScoreRecord record;        // lastRecord: the best of levelCode when the scene started
    std::vector<ShootData> shootDatas;  // one per dunk-finish event: the run's replay
    std::vector<AdaptiveCamera::CamType> recapCamTypes{AdaptiveCamera::CamType::DUNK_SIDE,
                                                       AdaptiveCamera::CamType::DUNK_BEHIND,
                                                       AdaptiveCamera::CamType::DUNK_UNDER_BOARD};
    std::vector<AdaptiveCamera::CamType> recapTypes;  // replay cameras used for the current dunk
    float bgVolume = 0;        // music volume remembered while the aim window lowers it
    engine::Ref<Dunker> dunker;
    engine::Ref<BasketballPlayer> player;
    ReviveOffer revive{{.className = "ControllerDunk", .adTag = "dunk", .totalRevive = 0,
                        .gemReason = BookingEventType::MINI_DUNK, .shopAd = true}};

    ControllerDunk();

    // Dunks open today: the leading dunkStages below the highest open day level, at most 5.
    static int32_t NumUnlockedDunk();
    bool usedDunk(int32_t dId) const { return day.usedDunk(dId); }
    int32_t getDunkScore(int32_t dId) const { return day.getDunkScore(dId); }
    int32_t CurrentDunkId() const { return _dunkId; }
    int32_t DunkIdx() const { return day.dunkIdx; }

    // ---- scene messages and controls ----
    void ShowStartPanel();
    void toggleNoShowAgain(bool);
    void ChooseStart();
    // Starts the chosen dunk; refused (logged) unless the type is configured, unlocked and
    // not used today and a dunk of the day is current.
    void StartDunk();
    void SkipRecap();
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();
    void DoRevive();
    void HitNewRecord();
    void ResetData();

    // ---- bus and thrower events ----
    void OnChooseDunk(const GenericDictionary& param);
    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnPrepareAim(float cd);
    void OnStartAim(engine::Vector3 dire);
    void OnFailAim() {}
    void OnDunkFinish();

    // ---- the day's steps ----
    // 1: the next dunk of the day (pre-dunk panel, unlock panel or the end); 0: the same again.
    void NextDunk(int32_t addIdx);
    void FinishDunk(bool goal);
    void EndDunkRecap(float waitTime);
    void GameEnd();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerDunk>& c);

private:
    void Subscribe(bool on);
    void Resume();
    void Goal();
    void Fail();
    void ChooseFirst();
    void SetTotal(int32_t total);
    // The music back at bgVolume when the aim window lowered it; the stored setting is never touched.
    void RestoreMusic();
    const OrvoGameConfig* Config() const;
    engine::Routine ShowScore();
    engine::Routine EndDunkRecapAfter(float waitTime);

    engine::Ref<GameController> gc_;
    engine::RoutineHandle showScore_{};
    bool musicDucked_ = false;
    bool endingRecap_ = false;  // the replays are being ended: a late finish starts no replay
    bool ended_ = false;
};

}  // namespace swish
