/*
 * Implements the helpers shared by game code and scripts, and registers them for the scripts in
 * Reflect. Calls into the scripts go through GameLinks::CallLua: a level entry checks its data
 * first, records the level, then asks the scripts to load the scene. Forced ball positions and
 * shot offsets travel the other way, through two static queues that are drained in order of
 * arrival. Helpers that take a GameObject or an Image return early when it is null.
 */
#include "src/common/common_util.h"

#include "src/common/random_util.h"

#include "src/common/game_links.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/rate_app.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"
#include "engine/view/material.h"
#include "engine/view/sprite.h"

#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

// ---- scene and level entry ----

void CommonUtil::EnterScene(const std::string& sceneName) {
    engine::Log::Info("CommonUtil.EnterScene {0}", sceneName);
    GameLinks::CallLua("SceneManager", "LoadScene", {engine::Value(sceneName)});
}

// Everything that can refuse the entry is tested before anything is recorded, so a refused call
// leaves the last played level and the preference as they were. Without a UIController the error
// shows only in the log.
void CommonUtil::EnterLevel(int32_t level) {
    // Day and night versions share one layout: levels 7 and 1007 both load Config/levels/7.
    const std::string layout = "Config/levels/" + std::to_string(level % 1000);
    if (!engine::Resources::Load<engine::TextAsset>(layout)) {
        engine::Log::Error("CommonUtil.EnterLevel {0}: no layout {1}", level, layout);
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog("Data Error", 0);
        return;
    }
    // The campaign scene needs the level's row and its chapter as well (once the tables are read).
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // The lookup uses the full number, so 1007 is not reduced to 7 as it is for the layout. Until
    // the tables are loaded `row` stays null and the check below is skipped rather than failed.
    const LevelConfig* row = cfg && cfg->finishedLoad ? cfg->GetLevelConfig(level) : nullptr;
    if (cfg && cfg->finishedLoad && (!row || !cfg->GetChapterConfig(row->chapter))) {
        engine::Log::Error("CommonUtil.EnterLevel {0}: no level row or chapter", level);
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog("Data Error", 0);
        return;
    }
    GameLinks::SetLastPlayedLevel(level);
    // Only the highest open day level resets the preference; replaying an earlier day level or
    // playing a night level leaves it alone.
    if (LevelConfig::dayMode(level) == StageDayMode::DAY && level == GameLinks::MaxOpenDayLevel())
        engine::PlayerPrefs::SetInt(Const::PREF_SHOW_CHAPTER, -1);
    EnterScene(Const::SCENE_LEVEL);
}

// ---- tutorial bridge ----

std::optional<std::vector<engine::Value>> CommonUtil::TutorialTryOnce(const std::string& func,
                                                                      const engine::Value& args) {
    if (!GameLinks::LuaReady()) return std::nullopt;
    return GameLinks::CallLua("Tutorial", func, {args});
}

void CommonUtil::TutorialLoop(std::string func, engine::Value args) {
    StartRoutine(TutorialLoopRoutine(std::move(func), std::move(args)));
}

// Takes both arguments by value because the coroutine resumes after its caller has returned, when
// references could dangle.
engine::Routine CommonUtil::TutorialLoopRoutine(std::string func, engine::Value args) {
    const std::string scene = engine::SceneManager::activeSceneName();
    while (true) {
        // Tested before readiness on every pass, so a host that becomes ready after a scene change
        // does not get a tutorial call meant for the old scene.
        if (engine::SceneManager::activeSceneName() != scene) co_return;
        if (GameLinks::LuaReady()) {
            GameLinks::CallLua("Tutorial", func, {args});
            co_return;
        }
        engine::Log::Info("_TutorialLoop wait for LuaManager to init");
        co_await engine::WaitRealSeconds(0.2);
    }
}

// No answer, an empty answer and nil all count as not running. The number 0 counts as running,
// since in Lua only nil and false are false.
bool CommonUtil::isTutorialRunning() {
    auto r = GameLinks::CallLua("Tutorial", "isRunning");
    if (!r || r->empty()) return false;
    const engine::Value& v = r->front();
    if (v.isNil()) return false;
    if (v.kind() == engine::Value::Kind::Bool) return v.asBool();
    return true;  // any other value is true, as a script condition reads it
}

// ---- queues ----

Vector3 CommonUtil::ConsumeNewBallPosition() {
    // Zero is also a possible position, so the return value alone cannot tell an empty queue from
    // a real entry.
    if (newBallPositionList.empty()) {
        engine::Log::Error("CommonUtil.ConsumeNewBallPosition: the queue is empty (test HasNewBallPosition first)");
        return Vector3::zero();
    }
    Vector3 v = newBallPositionList.front();
    newBallPositionList.pop_front();
    return v;
}

float CommonUtil::ConsumeAiShootOffset() {
    if (aiShootOffsetList.empty()) {
        engine::Log::Error("CommonUtil.ConsumeAiShootOffset: the queue is empty (test HasAiShootOffset first)");
        return 0;
    }
    // The value is copied out first because pop_front destroys the element it refers to.
    float v = aiShootOffsetList.front();
    aiShootOffsetList.pop_front();
    return v;
}

// ---- dates ----

DateTime CommonUtil::timestampToDateTime(double timestamp) {
    // The product is cut off, not rounded: 1.2345 s becomes 1234 ms.
    return DateTime::FromMs(static_cast<int64_t>(timestamp * 1000.0));
}

// Both operands are integers, so a started second is dropped: 1999 ms after the epoch gives 1.
int64_t CommonUtil::ConvertToTimestamp(DateTime time) { return (time.ms - Epoch().ms) / 1000; }

bool CommonUtil::isSameDay(DateTime time1, DateTime time2) {
    // Compares the count of whole 86400-second days since the epoch. Seconds 0 and 86399 both fall
    // in day 0, while 86400 starts day 1, so two times one second apart can still be on different
    // days.
    return ConvertToTimestamp(time1) / 86400 == ConvertToTimestamp(time2) / 86400;
}

// ---- objects ----

void CommonUtil::removeAllChildren(GameObject* obj) {
    if (!obj) return;
    // Loops over a copy of the child list, so the iteration stays valid even if destroying a child
    // changes the list itself.
    for (engine::Transform* child : std::vector<engine::Transform*>(obj->transform()->children()))
        engine::Destroy(child->gameObject());
}

void CommonUtil::removeChildrenWithTab(GameObject* obj, const std::string& tag) {
    if (!obj) return;
    for (engine::Transform* child : std::vector<engine::Transform*>(obj->transform()->children()))
        if (child->gameObject()->CompareTag(tag)) engine::Destroy(child->gameObject());
}

namespace {
// Shared search behind getChildByName and getChildByTag, which supply the test as `match`. The
// starting object itself is not tested. With children A (holding A1) and B, a recursive search
// visits A, A1, B, so a match deep under A wins over B.
template <class Match>
GameObject* FindChild(GameObject* obj, bool recursive, const Match& match) {
    if (!obj) return nullptr;
    for (engine::Transform* child : obj->transform()->children()) {
        GameObject* go = child->gameObject();
        if (match(go)) return go;
        if (recursive)
            if (GameObject* deep = FindChild(go, true, match)) return deep;
    }
    return nullptr;
}
}  // namespace

GameObject* CommonUtil::getChildByName(GameObject* obj, std::string_view name, bool recursive) {
    return FindChild(obj, recursive, [&](GameObject* go) { return go->name() == name; });
}

GameObject* CommonUtil::getChildByTag(GameObject* obj, std::string_view tag, bool recursive) {
    return FindChild(obj, recursive, [&](GameObject* go) { return go->CompareTag(tag); });
}

void CommonUtil::SetLayerRecursively(GameObject* go, int layerNumber) {
    if (!go) return;
    go->SetLayer(layerNumber);
    for (engine::Transform* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layerNumber);
}

void CommonUtil::SetActiveIfNeccessary(GameObject* go, bool active) {
    // The test reads the state in the hierarchy, not just the object's own flag; when it already
    // equals `active`, SetActive is not called.
    if (go && go->activeInHierarchy() != active) go->SetActive(active);
}

Vector3 CommonUtil::WorldToScreenPoint(const Vector3& worldPos) {
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera the answer is the zero vector rather than an error.
    return cam ? cam->WorldToScreenPoint(worldPos) : Vector3::zero();
}

// ---- sprites ----

std::shared_ptr<engine::Sprite> CommonUtil::ballSprite(int32_t ballId) {
    return engine::Resources::Load<engine::Sprite>("ball/" + std::to_string(ballId));
}

void CommonUtil::ChangeImageSprite(engine::Image* img, const std::string& pathInRes, const std::string& fallback) {
    engine::Log::Info("CommonUtil.ChangeImageSprite {0}", pathInRes);
    if (!img) return;
    // Assigned even when the load yields nothing, so a missing sprite without a fallback clears
    // the image instead of keeping the old picture. The fallback is loaded only when the first
    // path gave no sprite.
    img->sprite = engine::Resources::Load<engine::Sprite>(pathInRes);
    if (!fallback.empty() && !img->sprite) img->sprite = engine::Resources::Load<engine::Sprite>(fallback);
}

void CommonUtil::ChangeAvatarSprite(engine::Image* img, int32_t avatarId) {
    // Avatar 1 doubles as the fallback, so an id without a picture still shows an avatar as long
    // as that one exists.
    ChangeImageSprite(img, "Sprites/avatars/" + std::to_string(avatarId), "Sprites/avatars/1");
}

void CommonUtil::ShowRatePopup(std::function<void(int32_t act, int32_t star)> cb) {
    // On refusal `cb` is not called at all, so a caller must not wait for an answer.
    if (!GameLinks::PromptRate()) return;
    // The lambda owns the callback by move and stays usable after this function returns. An empty
    // callback is allowed and simply skipped.
    engine::RateApp::Show([cb = std::move(cb)](bool rated, int star) {
        if (cb) cb(rated ? 0 : 1, star);
    });
}

// ---- vectors ----

Vector3 CommonUtil::rotateByEuler(const Vector3& v, float xDeg, float yDeg, float zDeg) {
    return engine::Quaternion::Euler(xDeg, yDeg, zDeg) * v;
}

Vector3 CommonUtil::perpendicular(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    // The order of the points sets the sign: (0,0,0), (1,0,0), (0,1,0) give (-1,0,0) x (0,-1,0) =
    // (0,0,1), and swapping p2 and p3 gives (0,0,-1).
    Vector3 n = Vector3::Cross(p1 - p2, p1 - p3);
    const float len = n.magnitude();
    // Points that coincide or lie on one line give a product near zero; without this exit the
    // division below would produce huge or infinite components.
    if (len <= 1e-5f) return Vector3::zero();
    return n * (1.0f / len);
}

engine::Quaternion CommonUtil::vecToQuaternion(const Vector3& v) {
    return engine::Quaternion::LookRotation(v, Vector3::up());
}

Vector3 CommonUtil::Dire2Vec(MoveDirection dire) {
    switch (dire) {
        case MoveDirection::Backward: return Vector3(-1, 0, 0);
        case MoveDirection::Up: return Vector3(0, 1, 0);
        case MoveDirection::Down: return Vector3(0, -1, 0);
        // Takes every value without a case of its own, so any input yields a unit vector.
        default: return Vector3(1, 0, 0);
    }
}

// ---- lines ----

GameObject* CommonUtil::DrawLine(const std::vector<Vector3>& points, const std::vector<engine::Color>& colors,
                                 float widthMul, float duration) {
    GameObject* go = GameObject::Create("Line");
    go->AddComponent<engine::LineRenderer>();
    // The renderer has to be added before this call, because the other overload looks it up on the
    // object and gives up without one.
    DrawLine(go, points, colors, widthMul);
    // With a duration of 0 or less nothing is scheduled, and ending the line is left to the holder
    // of the returned pointer.
    if (duration > 0) engine::Destroy(go, duration);
    return go;
}

void CommonUtil::DrawLine(GameObject* line, const std::vector<Vector3>& points,
                          const std::vector<engine::Color>& colors, float widthMul) {
    if (!line) return;
    auto* lr = line->GetComponent<engine::LineRenderer>();
    if (!lr) {
        engine::Log::Error("CommonUtil.DrawLine {0}: no LineRenderer", line->name());
        return;
    }
    // Lines are redrawn every frame while the player swipes: one material per line, not per call.
    auto mat = lr->sharedMaterial();
    // A line that arrives with another shader gets a new material rather than a changed one, since
    // a shared material may be in use by other renderers too.
    if (!mat || mat->shader != LINE_SHADER) {
        mat = engine::Material::Create("Line");
        mat->shader = LINE_SHADER;
        lr->SetSharedMaterial(mat);
    }
    std::vector<engine::GradientColorKey> ck;
    std::vector<engine::GradientAlphaKey> ak;
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Spreads the colours evenly over 0..1: three colours land at 0, 0.5 and 1. A single
        // colour sits at 0, which also avoids dividing by n - 1 = 0.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
        engine::GradientColorKey c;
        // Opacity travels in its own list of keys, so the colour key carries a fixed alpha of 1.
        c.color = engine::Color(colors[i].r, colors[i].g, colors[i].b, 1);
        c.time = t;
        engine::GradientAlphaKey a;
        a.alpha = colors[i].a;
        a.time = t;
        ck.push_back(c);
        ak.push_back(a);
    }
    lr->colorGradient.SetKeys(std::move(ck), std::move(ak));
    lr->widthMultiplier = widthMul;
    lr->SetPositions(points);
    // Wider lines get rounder ends; the cast drops the fraction, so a width of 0.25 gives 7.5 and
    // thus 7 vertices.
    lr->numCapVertices = static_cast<int>(widthMul * 30);
    // The points are world coordinates, so the object's own transform must not shift them.
    lr->useWorldSpace = true;
    lr->sortingOrder = 999;
}

// Freshly seeded from the game's one generator, so a seeded run shuffles the same way.
uint32_t CommonUtil::ShuffleSeed() { return RandomUtil::Generator()(); }

void CommonUtil::Reflect(engine::ClassBuilder<CommonUtil>& c) {
    using C = CommonUtil;
    // Many entries are wrapped in lambdas that take strings and vectors by value, where the C++
    // methods take references or views; the leading + turns each lambda into a plain function
    // pointer. Names given here are what scripts call, so renaming one breaks them. Of the two
    // DrawLine overloads only the one that creates an object is registered.
    c.base<engine::Component>()
        .staticMethod("EnterScene", +[](std::string name) { C::EnterScene(name); })
        .staticMethod("EnterLevel", &C::EnterLevel)
        .staticMethod("TutorialTryOnce", +[](std::string func, engine::Value args) {
            // A host that is not ready reaches the script as an empty Value, whereas a call
            // without results gives an empty array, so the two can be told apart.
            auto r = C::TutorialTryOnce(func, args);
            return r ? engine::Value(engine::Array(r->begin(), r->end())) : engine::Value();
        })
        .method("TutorialLoop", +[](C* self, std::string func, engine::Value args) { self->TutorialLoop(func, args); })
        .staticMethod("isTutorialRunning", &C::isTutorialRunning)
        .staticMethod("AddNewBallPosition", +[](Vector3 p) { C::AddNewBallPosition(p); })
        .staticMethod("HasNewBallPosition", &C::HasNewBallPosition)
        .staticMethod("ConsumeNewBallPosition", &C::ConsumeNewBallPosition)
        .staticMethod("ClearNewBallPositionList", &C::ClearNewBallPositionList)
        .staticMethod("NewBallPositionList", +[]() {
            // Scripts receive a copy of the queue; changing that copy does not alter what the game
            // will consume.
            return std::vector<Vector3>(C::NewBallPositionList().begin(), C::NewBallPositionList().end());
        })
        .staticMethod("AddAiShootOffset", &C::AddAiShootOffset)
        .staticMethod("HasAiShootOffset", &C::HasAiShootOffset)
        .staticMethod("ConsumeAiShootOffset", &C::ConsumeAiShootOffset)
        .staticMethod("ClearAiShootOffsetList", &C::ClearAiShootOffsetList)
        .staticMethod("AiShootOffsetList", +[]() {
            return std::vector<float>(C::AiShootOffsetList().begin(), C::AiShootOffsetList().end());
        })
        // Date-times reach the scripts as "yyyy-MM-dd HH:mm:ss" text.
        .staticMethod("timestampToDateTime", +[](double ts) { return C::timestampToDateTime(ts).ToString(); })
        .staticMethod("ConvertToTimestamp", +[](std::string t) {
            // Text that does not parse gives 0, the same number as the epoch itself.
            auto d = DateTime::Parse(t);
            return d ? C::ConvertToTimestamp(*d) : int64_t{0};
        })
        .staticMethod("isSameDay", +[](std::string a, std::string b) {
            // If either text fails to parse the answer is false, even when both texts are
            // identical.
            auto da = DateTime::Parse(a), db = DateTime::Parse(b);
            return da && db && C::isSameDay(*da, *db);
        })
        .staticMethod("removeAllChildren", +[](GameObject* o) { C::removeAllChildren(o); })
        .staticMethod("removeChildrenWithTab", +[](GameObject* o, std::string tag) { C::removeChildrenWithTab(o, tag); })
        .staticMethod("getChildByName", +[](GameObject* o, std::string n, bool r) { return C::getChildByName(o, n, r); })
        .staticMethod("getChildByTag", +[](GameObject* o, std::string t, bool r) { return C::getChildByTag(o, t, r); })
        .staticMethod("SetLayerRecursively", +[](GameObject* o, int32_t l) { C::SetLayerRecursively(o, l); })
        .staticMethod("SetActiveIfNeccessary", +[](GameObject* o, bool a) { C::SetActiveIfNeccessary(o, a); })
        .staticMethod("WorldToScreenPoint", +[](Vector3 p) { return C::WorldToScreenPoint(p); })
        .staticMethod("ChangeImageSprite", +[](engine::Image* img, std::string path, std::string fallback) {
            C::ChangeImageSprite(img, path, fallback);
        })
        .staticMethod("ChangeAvatarSprite", +[](engine::Image* img, int32_t id) { C::ChangeAvatarSprite(img, id); })
        .staticMethod("ItemSpritePath", &C::ItemSpritePath)
        .staticMethod("ShowRatePopup", +[](std::function<void(int32_t, int32_t)> cb) { C::ShowRatePopup(std::move(cb)); })
        .staticMethod("rotateByEuler", +[](Vector3 v, float x, float y, float z) { return C::rotateByEuler(v, x, y, z); })
        .staticMethod("rotateByQuaternion", +[](Vector3 v, engine::Quaternion q) { return C::rotateByQuaternion(v, q); })
        .staticMethod("perpendicular", +[](Vector3 a, Vector3 b, Vector3 d) { return C::perpendicular(a, b, d); })
        .staticMethod("vecToQuaternion", +[](Vector3 v) { return C::vecToQuaternion(v); })
        .staticMethod("Dire2Vec", &C::Dire2Vec)
        .staticMethod("DrawLine", +[](std::vector<Vector3> pts, std::vector<engine::Color> cols, float w, float d) {
            return C::DrawLine(pts, cols, w, d);
        });
}

}  // namespace swish
