#pragma once
// Util: the host's static helpers — data and content paths, digests, conversions, object
// lookups, memory clean-up and the by-name call from the game into Lua (CallMethod).
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

class Util {
public:
    Util() = delete;

    // The data folder: the persistent data folder + "/game/" (with the trailing "/").
    static std::string DataPath();
    static std::string DataPathRead() { return DataPath(); }
    static std::filesystem::path DataFolder();  // the same as a path
    // The packed content that ships with the game (scripts, bundles, "files.txt"): for the
    // repository's content folder, the folder the build packs it into; for any other content
    // folder (--content, test fixtures), its own "packed/".
    static std::string AppContentPath();
    static std::string GetRelativePath();

    // MD5 of the text's bytes, 32 lower-case hex digits.
    static std::string md5(std::string_view text);
    // MD5 of a file, or nullopt when it does not exist; an unreadable file throws
    // std::runtime_error("md5file() fail, error:" + reason).
    static std::optional<std::string> md5file(const std::filesystem::path& file);
    static std::string GetFileText(const std::filesystem::path& file);

    static int32_t Int(const engine::Value& o);
    static int64_t Long(const engine::Value& o);
    // To a 32-bit float rounded to 2 decimals, halves to even.
    static float Float(const engine::Value& o);
    static int32_t Random(int32_t min, int32_t max);  // [min, max)
    static float Random(float min, float max);        // [min, max]
    // The text after its last "_" (unchanged without one).
    static std::string Uid(std::string_view text);
    // Milliseconds since 1970-01-01 UTC.
    static int64_t GetTime();

    static engine::Component* AddComponent(engine::GameObject* go, std::string_view typeName);
    static engine::GameObject* Child(engine::GameObject* go, std::string_view path);
    static engine::GameObject* Peer(engine::GameObject* go, std::string_view path);
    static int32_t ObjectId(engine::Object* o) { return o ? o->GetInstanceID() : 0; }
    // Destroys every child, last first.
    static void ClearChild(engine::Transform* t);
    // Full Lua collection when a Lua state exists (the engine frees unreferenced assets itself).
    static void ClearMemory();
    static bool NetAvailable();
    static bool IsWifi();
    static bool CheckEnvironment() { return true; }
    static int32_t CheckRuntimeFile() { return 0; }

    // Calls the Lua function module.func; its results, or nullopt (logged) when there is no
    // Lua manager, no state or no such function. A module ending in "Ctrl" without the
    // function forwards to CtrlManager.CallMethod(module minus "Ctrl", func, args...).
    static std::optional<std::vector<engine::Value>> CallMethod(std::string_view module, std::string_view func,
                                                                std::span<const engine::Value> args = {});
    static std::optional<std::vector<engine::Value>> CallMethod(std::string_view module, std::string_view func,
                                                                std::initializer_list<engine::Value> args) {
        return CallMethod(module, func, std::span<const engine::Value>(args.begin(), args.size()));
    }

    static void Reflect(engine::ClassBuilder<Util>& c);
};

}  // namespace swish
