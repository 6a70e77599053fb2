#pragma once
// The Lua host: one Lua 5.4 state at a time, with every class of the meta registry bound, the
// native modules opened, and a script loader confined to one folder. Calls go by global name or
// "Module.func" with engine::Value arguments and results. Main thread only.
#include "engine/core/value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace engine {

class ProtoPool;

namespace script {
struct StateCore;  // the open lua_State and its liveness, shared with function references
}

// The outcome of a call into Lua: every result, or a failure with its message.
struct LuaResult {
    bool ok = false;
    std::vector<Value> values;
    std::string error;  // message and traceback when !ok
    explicit operator bool() const { return ok; }
    // The first result, nil when there is none.
    const Value& first() const { return values.empty() ? Value::Nil() : values.front(); }
};

// A Lua function held by C++ (an event observer, a response handler). It remembers its state:
// once that state is closed or replaced, Valid() is false and Call() does nothing.
class LuaFunctionRef final : public Callable {
public:
    ~LuaFunctionRef() override;
    LuaFunctionRef(const LuaFunctionRef&) = delete;
    LuaFunctionRef& operator=(const LuaFunctionRef&) = delete;

    std::vector<Value> Call(std::span<const Value> args) override;
    // Like Call, with the failure kept apart from the results.
    LuaResult Invoke(std::span<const Value> args);
    // Same Lua function (and same state) as `other`.
    bool Same(const Callable& other) const override;
    bool Valid() const override;
    std::string Name() const override { return name_; }

    // Pushes the function onto `L` (nil when this reference is no longer valid there).
    void Push(lua_State* L) const;
    // Makes a reference to the function at `index` of the state's stack.
    static std::shared_ptr<LuaFunctionRef> FromStack(lua_State* L, int index, std::string name = {});

private:
    LuaFunctionRef(std::shared_ptr<script::StateCore> core, int ref, std::string name);
    std::shared_ptr<script::StateCore> core_;
    int ref_;
    std::string name_;
};

class LuaState {
public:
    LuaState();
    ~LuaState();  // closes
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Makes a new state whose scripts load only from `scriptRoot` (an absolute folder), with the
    // native modules and the registry's classes. An open state is closed first (see Close).
    // False (and a logged error) when the folder is not absolute.
    bool Open(const std::filesystem::path& scriptRoot);
    // Invalidates every function reference into the state, then closes it.
    void Close();
    bool IsOpen() const;
    // Counts the states opened so far (tells a replaced state from the current one).
    uint64_t generation() const { return generation_; }
    const std::filesystem::path& scriptRoot() const { return root_; }

    // Runs a script of the folder ("Main", "Main.lua", "Logic/Load"); returns its results.
    LuaResult DoFile(std::string_view name);
    // Runs text as a chunk (tests and tools).
    LuaResult DoString(std::string_view code, std::string_view chunkName = "chunk");

    // `name` is a global function or "Module.func" (a function field of a global table).
    bool HasFunction(std::string_view name) const;
    // Calls it with the arguments. A missing function logs an error and gives a failure with no
    // results; an error raised in Lua is logged with the function name and gives a failure.
    LuaResult Call(std::string_view name, std::span<const Value> args = {});
    LuaResult Call(std::string_view name, std::initializer_list<Value> args) {
        return Call(name, std::span<const Value>(args.begin(), args.size()));
    }
    // A reference to the named function, or null when there is none.
    std::shared_ptr<LuaFunctionRef> GetFunction(std::string_view name) const;

    // A full garbage collection.
    void FullGC();
    // Memory in use by the state, in bytes.
    std::size_t MemoryBytes() const;
    // Function references into this state still held somewhere.
    std::size_t LiveReferences() const;
    // The messages the state's "pb" module knows (add descriptor files here); null when closed.
    ProtoPool* protos() const;

    lua_State* raw() const;

private:
    std::shared_ptr<script::StateCore> core_;
    std::filesystem::path root_;
    uint64_t generation_ = 0;
};

}  // namespace engine
