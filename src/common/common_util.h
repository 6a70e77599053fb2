#pragma once
// CommonUtil: the game's shared helpers — entry into scenes and campaign levels (the scripts load
// scenes), the bridge to the scripts' tutorial module, the two queues through which the scripts
// force the next ball positions and the AI's next shot offsets, date conversions, and helpers
// for child objects, sprites, vectors and drawn lines. Everything is static except the tutorial
// loop, which runs as a routine on an instance the scripts own. Main thread only.
#include "src/common/time_manager.h"
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/value.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace swish {

class CommonUtil : public engine::Component {
public:
    static DateTime Epoch() { return DateTime::Epoch(); }

    // ---- scene and level entry ----
    // Logs and asks the scripts' SceneManager.LoadScene(sceneName) to load the scene.
    static void EnterScene(const std::string& sceneName);
    // Campaign level entry (n day, 1000 + n night): needs the layout "Config/levels/" + n,
    // else shows "Data Error"; records the level as last played, clears "show_chapter" for the
    // highest open day level, and enters "gameLevel".
    static void EnterLevel(int32_t level);

    // ---- tutorial bridge (the scripts' module "Tutorial") ----
    // Tutorial.<func>(args) once the Lua host finished its first load; nullopt before.
    static std::optional<std::vector<engine::Value>> TutorialTryOnce(const std::string& func,
                                                                     const engine::Value& args);
    // Calls Tutorial.<func>(args) once the host is ready, polling every 0.2 s of real time;
    // ends without calling when the active scene changes first.
    void TutorialLoop(std::string func, engine::Value args);
    static bool isTutorialRunning();

    // ---- forced-input queues (the scripts add, the game takes; test Has before Consume) ----
    static void AddNewBallPosition(const engine::Vector3& pos) { newBallPositionList.push_back(pos); }
    static bool HasNewBallPosition() { return !newBallPositionList.empty(); }
    // The oldest position; an empty queue is a caller's error (logged, zero vector).
    static engine::Vector3 ConsumeNewBallPosition();
    static void ClearNewBallPositionList() { newBallPositionList.clear(); }
    static std::deque<engine::Vector3>& NewBallPositionList() { return newBallPositionList; }
    static void AddAiShootOffset(float offset) { aiShootOffsetList.push_back(offset); }
    static bool HasAiShootOffset() { return !aiShootOffsetList.empty(); }
    static float ConsumeAiShootOffset();
    static void ClearAiShootOffsetList() { aiShootOffsetList.clear(); }
    static std::deque<float>& AiShootOffsetList() { return aiShootOffsetList; }

    // ---- dates ----
    // UTC date-time `timestamp` seconds after 1970 (milliseconds truncated).
    static DateTime timestampToDateTime(double timestamp);
    // Whole seconds (toward zero) from 1970-01-01 to `time`, by clock reading.
    static int64_t ConvertToTimestamp(DateTime time);
    static bool isSameDay(DateTime time1, DateTime time2);

    // ---- objects ----
    static void removeAllChildren(engine::GameObject* obj);
    static void removeChildrenWithTab(engine::GameObject* obj, const std::string& tag);
    // First child named `name`, direct children in order; with `recursive` each child's
    // subtree is searched right after the child itself (pre-order). Null for none.
    static engine::GameObject* getChildByName(engine::GameObject* obj, std::string_view name, bool recursive);
    static engine::GameObject* getChildByTag(engine::GameObject* obj, std::string_view tag, bool recursive);
    static void SetLayerRecursively(engine::GameObject* go, int layerNumber);
    static void SetActiveIfNeccessary(engine::GameObject* go, bool active);
    static engine::Vector3 WorldToScreenPoint(const engine::Vector3& worldPos);

    // ---- sprites (packed-resource paths) ----
    static std::shared_ptr<engine::Sprite> ballSprite(int32_t ballId);
    static void ChangeImageSprite(engine::Image* img, const std::string& pathInRes, const std::string& fallback = "");
    static void ChangeAvatarSprite(engine::Image* img, int32_t avatarId);
    static std::string ItemSpritePath(int32_t itemId) { return "Sprites/ui/item_" + std::to_string(itemId); }
    // Opens the rate-this-app prompt with `cb` (act: 0 rate, 1 later; stars) while the player
    // store allows it; otherwise nothing.
    static void ShowRatePopup(std::function<void(int32_t act, int32_t star)> cb);

    // ---- vectors ----
    static engine::Vector3 rotateByEuler(const engine::Vector3& v, float xDeg, float yDeg, float zDeg);
    static engine::Vector3 rotateByQuaternion(const engine::Vector3& v, const engine::Quaternion& q) { return q * v; }
    // Unit vector along (p1 - p2) x (p1 - p3); zero when that product is 1e-5 long or less.
    static engine::Vector3 perpendicular(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& p3);
    static engine::Quaternion vecToQuaternion(const engine::Vector3& v);
    static engine::Vector3 Dire2Vec(MoveDirection dire);

    // ---- lines ----
    // A new object with a line renderer drawn from `points`; destroyed after `duration`
    // seconds when above 0.
    static engine::GameObject* DrawLine(const std::vector<engine::Vector3>& points,
                                        const std::vector<engine::Color>& colors, float widthMul, float duration);
    // (Re)draws on the object's line renderer. Its particle material is made once and reused.
    static void DrawLine(engine::GameObject* line, const std::vector<engine::Vector3>& points,
                         const std::vector<engine::Color>& colors, float widthMul);
    static constexpr const char* LINE_SHADER = "Unlit/AlphaBlendedParticle";  // alpha-blended, no lighting

    // ---- shuffle ----
    // A new list in random order: each element gets a random non-negative 32-bit key from a
    // freshly seeded generator, then a stable sort by key. `list` is unchanged.
    template <class T>
    static std::vector<T> shuffle(const std::vector<T>& list) {
        std::mt19937 fresh(ShuffleSeed());
        std::uniform_int_distribution<int32_t> key(0, INT32_MAX);
        std::vector<std::pair<int32_t, T>> keyed;
        keyed.reserve(list.size());
        for (const auto& x : list) keyed.emplace_back(key(fresh), x);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> out;
        out.reserve(list.size());
        for (auto& [k, x] : keyed) out.push_back(std::move(x));
        return out;
    }

    static void Reflect(engine::ClassBuilder<CommonUtil>& c);

private:
    static uint32_t ShuffleSeed();
    engine::Routine TutorialLoopRoutine(std::string func, engine::Value args);

    static inline std::deque<engine::Vector3> newBallPositionList;
    static inline std::deque<float> aiShootOffsetList;
};

}  // namespace swish
