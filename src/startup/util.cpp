/*
 * Static helpers shared by native code and scripts: data and content paths, MD5, number
 * conversion, random numbers, scene-tree lookups, network state and calls into script functions.
 * Nearly all the work is passed on to the engine or the standard library, and these functions add
 * the rules for missing objects, rounding and ranges. CallMethod is the way into the scripts: it
 * finds the LuaManager through the facade and falls back to a controller dispatcher. Reflect
 * exposes the helpers to scripts, with small adapters where argument or result types differ.
 */
#include "src/startup/util.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/lua_manager.h"
#include "src/common/random_util.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/platform/digest.h"
#include "engine/scene/data_paths.h"
#include "engine/time/wall_clock.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace swish {
std::filesystem::path Util::DataFolder() { return engine::DataPaths::PersistentDataPath() / "game"; }
// Ends with a slash, so callers can append a file name directly; DataFolder gives the same place
// as a path.
std::string Util::DataPath() { return DataFolder().string() + "/"; }
std::string Util::AppContentPath() {
    namespace fs = std::filesystem;
    const fs::path& content = engine::DataPaths::ContentPath();
#if defined(SWISH_BUILD_PACKED_DIR) && defined(SWISH_REPO_CONTENT_DIR)
    // The repository's content folder is packed by the build into a folder of its own.
    std::error_code ec;
    // With the error-code overload a failed comparison counts as false and falls through to the
    // normal folder instead of throwing.
    if (fs::equivalent(content, SWISH_REPO_CONTENT_DIR, ec)) return fs::path(SWISH_BUILD_PACKED_DIR).string() + "/";
#endif
    return (content / "packed").string() + "/";
}
std::string Util::GetRelativePath() { return "file://" + AppContentPath(); }

std::string Util::md5(std::string_view text) { return engine::Md5Hex(text); }

std::optional<std::string> Util::md5file(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is an ordinary answer, an empty optional; a file that exists but cannot be
    // hashed throws.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::string error;
    auto hex = engine::Md5FileHex(file, engine::HexCase::Lower, &error);
    if (!hex) throw std::runtime_error("md5file() fail, error:" + error);
    return hex;
}

std::string Util::GetFileText(const std::filesystem::path& file) {
    // Binary mode keeps line endings and byte counts as they are on disk. A file that cannot be
    // opened gives an empty string, just like an empty file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the low 32 bits of a larger value; Long keeps all 64.
int32_t Util::Int(const engine::Value& o) { return static_cast<int32_t>(o.asInt()); }
int64_t Util::Long(const engine::Value& o) { return o.asInt(); }

float Util::Float(const engine::Value& o) {
    float f = static_cast<float>(o.asDouble());
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(f) * 100.0) / 100.0);
}

int32_t Util::Random(int32_t min, int32_t max) {
    if (max <= min) return min;
    // The distribution includes both ends, so max - 1 leaves max out: 1 and 4 give 1, 2 or 3. The
    // test above ensures max > min, so the subtraction cannot overflow.
    return std::uniform_int_distribution<int32_t>(min, max - 1)(RandomUtil::Generator());
}

float Util::Random(float min, float max) {
    if (max <= min) return min;
    // This distribution leaves its upper end out; moving it up to the next float lets max itself
    // be drawn.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.f))(RandomUtil::Generator());
}

std::string Util::Uid(std::string_view text) {
    // Takes what follows the last underscore: "a_b_42" gives "42". Text without one is returned
    // whole, and a trailing underscore gives an empty string.
    auto at = text.rfind('_');
    return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

int64_t Util::GetTime() { return engine::WallClock::NowUtcMs(); }

engine::Component* Util::AddComponent(engine::GameObject* go, std::string_view typeName) {
    return go ? go->AddComponent(typeName) : nullptr;
}

engine::GameObject* Util::Child(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::GameObject* go, std::string_view path) {
    // The path is searched from the parent, so a root object has no peers and gives null.
    if (!go || !go->transform()->parent()) return nullptr;
    engine::Transform* t = go->transform()->parent()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void Util::ClearChild(engine::Transform* t) {
    if (!t) return;
    // Counting down keeps the remaining indices valid whether or not Destroy detaches a child at
    // once.
    for (int i = t->childCount() - 1; i >= 0; --i) engine::Destroy(t->GetChild(i)->gameObject());
}

void Util::ClearMemory() {
    // Without a current runtime the facade is not touched at all.
    if (engine::Runtime::Current() == nullptr) return;
    if (auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua)) lua->LuaGC();
}

bool Util::NetAvailable() { return engine::Device::Reachability() != engine::NetworkReachability::NotReachable; }
bool Util::IsWifi() { return engine::Device::Reachability() == engine::NetworkReachability::ViaLocalAreaNetwork; }

std::optional<std::vector<engine::Value>> Util::CallMethod(std::string_view module, std::string_view func,
                                                           std::span<const engine::Value> args) {
    auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (!lua) {
        engine::Log::Error("Util.CallMethod LuaManager not exist");
        return std::nullopt;
    }
    std::string name = std::string(module) + "." + std::string(func);
    if (lua->HasFuction(name)) return lua->CallFunction(name, args);
    // Fallback for controllers whose function is not found by its full name: module "LoginCtrl"
    // with func "Open" becomes CtrlManager.CallMethod("Login", "Open", args...). The two extra
    // leading arguments are why the reserve adds 2.
    if (module.ends_with("Ctrl")) {
        std::vector<engine::Value> forwarded;
        forwarded.reserve(args.size() + 2);
        forwarded.emplace_back(std::string(module.substr(0, module.size() - 4)));
        forwarded.emplace_back(std::string(func));
        forwarded.insert(forwarded.end(), args.begin(), args.end());
        return lua->CallFunction("CtrlManager.CallMethod", forwarded);
    }
    engine::Log::Error("Zentro.Util.CallMethod {0} null", name);
    return std::nullopt;
}

void Util::Reflect(engine::ClassBuilder<Util>& c) {
    c.staticMethod("DataPath", &Util::DataPath)
        .staticMethod("DataPathRead", &Util::DataPathRead)
        .staticMethod("AppContentPath", &Util::AppContentPath)
        .staticMethod("GetRelativePath", &Util::GetRelativePath)
        .staticMethod("md5", +[](std::string text) { return Util::md5(text); })
        .staticMethod("md5file", +[](std::string path) {
            // A missing file reaches scripts as nil.
            auto hex = Util::md5file(path);
            return hex ? engine::Value(*hex) : engine::Value();
        })
        .staticMethod("GetFileText", +[](std::string path) { return Util::GetFileText(path); })
        .staticMethod("Int", &Util::Int)
        .staticMethod("Long", &Util::Long)
        .staticMethod("Float", &Util::Float)
        .staticMethod("Random", +[](engine::Value min, engine::Value max) {
            // Only two integers choose the whole-number version, which leaves max out; a mix such
            // as 1 and 2.5 is drawn as floats.
            if (min.kind() == engine::Value::Kind::Int && max.kind() == engine::Value::Kind::Int)
                return engine::Value(Util::Random(static_cast<int32_t>(min.asInt()), static_cast<int32_t>(max.asInt())));
            return engine::Value(Util::Random(static_cast<float>(min.asDouble()), static_cast<float>(max.asDouble())));
        })
        .staticMethod("Uid", +[](std::string text) { return Util::Uid(text); })
        .staticMethod("GetTime", &Util::GetTime)
        .staticMethod("AddComponent", +[](engine::GameObject* go, std::string type) { return Util::AddComponent(go, type); })
        .staticMethod("Child", +[](engine::GameObject* go, std::string path) { return Util::Child(go, path); })
        .staticMethod("Peer", +[](engine::GameObject* go, std::string path) { return Util::Peer(go, path); })
        .staticMethod("ObjectId", +[](engine::Object* o) { return Util::ObjectId(o); })
        .staticMethod("ClearChild", +[](engine::Transform* t) { Util::ClearChild(t); })
        .staticMethod("ClearMemory", &Util::ClearMemory)
        .staticMethod("NetAvailable", &Util::NetAvailable)
        .staticMethod("IsWifi", &Util::IsWifi)
        .staticMethod("Log", +[](std::string s) { engine::Log::Info("{0}", s); })
        .staticMethod("LogWarning", +[](std::string s) { engine::Log::Warn("{0}", s); })
        .staticMethod("LogError", +[](std::string s) { engine::Log::Error("{0}", s); })
        .staticMethod("CheckEnvironment", &Util::CheckEnvironment)
        .staticMethod("CheckRuntimeFile", &Util::CheckRuntimeFile)
        .staticMethod("CallMethod", +[](std::string module, std::string func, engine::Value args) {
            std::vector<engine::Value> list;
            // An array is spread into separate arguments, nil means none and any other value is
            // passed as the single argument. To pass an array as one argument, a script must wrap
            // it in another array.
            if (args.isArray()) list = args.array();
            else if (!args.isNil()) list.push_back(args);
            auto r = Util::CallMethod(module, func, list);
            // An empty optional becomes nil, while a call that returned no values becomes an empty
            // array.
            return r ? engine::Value(engine::Array(r->begin(), r->end())) : engine::Value();
        });
}

}  // namespace swish
