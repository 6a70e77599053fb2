/*
 * Turns a level's layout text into a LevelData tree. LoadLevel fetches and parses the text,
 * LoadFrom reads the level-wide switches, then the ball sets, then the positions and collectables,
 * and each nested struct reads its own node. Positions may copy balls out of the sets, which is
 * why the sets come first. The nested readers report bad data by throwing, and LoadLevel turns
 * that into a log entry and a false return.
 */
#include "src/config/level_data.h"

#include "engine/log/log.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <cctype>

namespace swish {

using namespace json_read;

void LevelDataBallCollect::LoadFromJson(const Json& node) {
    id = Int(node, "id");
    y = Float(node, "y");
    dist = Float(node, "dist");
}

void LevelDataObstacle::LoadFromJson(const Json& node) {
    name = TextOrEmpty(node, "name");
    const Json& off = Array(node, "offset", "obstacle");
    offset = engine::Vector3(ToFloat(At(off, 0)), ToFloat(At(off, 1)), 0);
    speed = Float(node, "spd");
}

// The lists are emptied first, so loading into a used ball replaces its collects and obstacles
// instead of adding to them.
void LevelDataBall::loadFromJson(const Json& node) {
    collects.clear();
    obstacles.clear();
    ballId = Int(node, "id");
    motionId = IntOr(node, "motion", 0);
    numDots = IntOr(node, "dots", 5);
    score = IntOr(node, "score", 1);
    // An absent key means true here, but Flag alone would read it as false, so presence is tested
    // first.
    hasHint = Has(node, "has_hint") ? Flag(node, "has_hint") : true;
    for (const Json& c : Array(node, "collects", "ball")) {
        LevelDataBallCollect bc;
        bc.LoadFromJson(c);
        collects.push_back(bc);
    }
    for (const Json& o : Array(node, "obstacles", "ball")) {
        LevelDataObstacle ob;
        ob.LoadFromJson(o);
        obstacles.push_back(std::move(ob));
    }
}

void LevelDataPos::loadFromJson(const Json& node, const LevelData& levelData) {
    const Json& p = Array(node, "pos", "position");
    // The two numbers are x and z, with the height fixed at 3: [2, -5] becomes (2, 3, -5).
    pos = engine::Vector3(ToFloat(At(p, 0)), 3, ToFloat(At(p, 1)));
    const Json& balls = Get(node, "balls");
    // An array holds the balls themselves, and an empty one gives a position without balls; it
    // does not fall back to set 0.
    if (balls.is_array()) {
        for (const Json& b : balls) {
            LevelDataBall ball;
            ball.loadFromJson(b);
            this->balls.push_back(std::move(ball));
        }
        return;
    }
    // A number (or nothing: set 0) names a set; the position gets its own copy of its balls.
    int32_t setId = ToInt(balls);
    // The lookup works only once levelData.ballsSets is filled, which LoadFrom sees to before it
    // reads a position.
    const auto* set = levelData.getBallsSet(setId);
    if (!set) throw ConfigError("position names ball set " + std::to_string(setId) + ", which does not exist");
    this->balls.insert(this->balls.end(), set->begin(), set->end());
}

void LevelDataCollect::loadFromJson(const Json& node) {
    prefabId = Int(node, "id");
    pos = engine::Vector3(Float(node, "x"), Float(node, "y"), Float(node, "z"));
    score = IntOr(node, "score", 1);
}

// Letter case is ignored, so "Left" and "LEFT" both give LEFT. Unknown text gives MIDDLE, as an
// absent key does. The characters go through unsigned char because tolower is undefined for
// negative values other than EOF.
static ShootCamPosType CamOf(const Json& root) {
    auto text = Text(root, "cam");
    if (!text) return ShootCamPosType::MIDDLE;
    std::string s = *text;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s == "left") return ShootCamPosType::LEFT;
    if (s == "right") return ShootCamPosType::RIGHT;
    if (s == "high") return ShootCamPosType::MIDDLE_HIGH;
    return ShootCamPosType::MIDDLE;
}

void LevelData::LoadFrom(const Json& root) {
    isSwing = Flag(root, "swing");
    // Presence alone decides; "reverse" wins over "dunk".
    if (Has(root, "reverse")) playMode = LevelPlayMode::REVERSE;
    else if (Has(root, "dunk")) playMode = LevelPlayMode::DUNK;
    else playMode = LevelPlayMode::SHOOT;
    hasHint = Has(root, "has_hint") ? Flag(root, "has_hint") : true;
    shootCamType = ShootCamPosType::MIDDLE;
    shootCamType = CamOf(root);
    mobile = IntOr(root, "mobile", 0);
    // Three outcomes are kept apart: no value when the key is absent, false for 0 or less, true
    // above 0. A plain Flag would merge the first two.
    goalToProceed = Has(root, "goal_to_proceed") ? std::optional<bool>(Flag(root, "goal_to_proceed")) : std::nullopt;
    collectToProceed =
        Has(root, "collect_to_proceed") ? std::optional<bool>(Flag(root, "collect_to_proceed")) : std::nullopt;

    // Every set is read before any position, whatever the key order in the file.
    ballsSets.clear();
    for (const auto& [name, members] : Object(root, "balls_sets", "layout").items()) {
        int32_t id = ParseDecimal(name, "layout \"balls_sets\"");
        std::vector<LevelDataBall> list;
        for (const Json& b : AsArray(members, "layout \"balls_sets\" \"" + name + "\"")) {
            LevelDataBall ball;
            ball.loadFromJson(b);
            list.push_back(std::move(ball));
        }
        ballsSets[id] = std::move(list);
    }

    positions.clear();
    for (const Json& p : Array(root, "positions", "layout")) {
        LevelDataPos pos;
        pos.loadFromJson(p, *this);
        positions.push_back(std::move(pos));
    }
    collects.clear();
    for (const Json& c : Array(root, "collects", "layout")) {
        LevelDataCollect col;
        col.loadFromJson(c);
        collects.push_back(col);
    }
}

// The pointer leads into ballsSets, so it must not be kept past the next LoadFrom, which clears
// the map.
const std::vector<LevelDataBall>* LevelData::getBallsSet(int32_t id) const {
    auto it = ballsSets.find(id);
    return it == ballsSets.end() ? nullptr : &it->second;
}

bool LevelData::LoadLevel(int32_t number, LevelData& out) {
    const std::string path = ResourcePath(number);
    auto text = engine::Resources::Load<engine::TextAsset>(path);
    if (!text) {
        engine::Log::Error("LevelData.LoadLevel: layout '{0}' not found", path);
        return false;
    }
    // Parse errors and ConfigError both derive from std::exception and end up here. LoadFrom
    // writes straight into out, so after a false return out may be partly filled and should not be
    // used.
    try {
        out.LoadFrom(Json::parse(text->text));
    } catch (const std::exception& e) {
        engine::Log::Error("LevelData.LoadLevel: layout '{0}': {1}", path, e.what());
        return false;
    }
    return true;
}

}  // namespace swish
