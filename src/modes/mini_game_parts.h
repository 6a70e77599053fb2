#pragma once
// What the daily shot mini-games (lucky shot, long shot, pyramid, stair) share, written once:
// the journal row that opens a run, the goal sounds, the correction hint after an aim too weak
// to throw, the rate popup and texts shown in several places. Main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GameController;
struct BallResultData;
struct ShootData;

struct MiniGameRun {
    static constexpr float CORRECTION_SECONDS = 4;  // game time the correction hint stays

    // A new journal row for the run (the mini-game's open rows closed), its upload tried at
    // once and the mini-game challenge posted; the row's id (0 when it failed).
    static int64_t Open(int32_t levelCode, int32_t balls);
    // A clean goal: the special clip when special or floored, then the clean-goal clip; any
    // other goal the same with the goal clip.
    static void PlayGoalSounds(const BallResultData& result);
    // The hint shows for CORRECTION_SECONDS of game time on owner's clock; the analytics event
    // "<tag>_correction" is sent.
    static void ShowCorrection(engine::Component* owner, engine::GameObject* hint, const std::string& tag);
    // The rate-the-game popup with the analytics service's answer handler.
    static void OfferRate();
    static void SetTexts(const std::vector<engine::Ref<engine::Text>>& texts, const std::string& value);
    static void SetText(engine::Text* text, const std::string& value);
    static void SetActive(engine::GameObject* obj, bool on);
    // The journal's replay text: a JSON array of the shot records in order.
    static std::string ReplayText(const std::vector<ShootData>& shots);
    // The wallet's play time of the mini-game := the server's date and time now.
    static void StampPlayTime(int32_t levelCode);
    // The end of a run: the journal row closed (upload 1) with its stage, score and replay
    // (nullopt keeps it), the scene controller's score and its completion.
    static void Close(GameController& gc, int64_t id, int32_t stage, int32_t rowScore, int32_t sceneScore,
                      const std::optional<std::string>& replay = std::nullopt);
};

}  // namespace swish
