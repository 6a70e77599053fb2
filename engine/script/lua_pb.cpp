// The "pb" script module: pb.encode(fullName, table) -> bytes, pb.decode(fullName, bytes) ->
// table, pb.load(descriptorSetBytes), over the state's ProtoPool.
#include "engine/script/lua_internal.h"
#include "engine/script/proto_pool.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace engine {
namespace pbuf = google::protobuf;

// Lookups that miss in pool_ fall through to the generated pool, so messages compiled into the
// program are found without any pb.load, and a loaded file may import them.
ProtoPool::ProtoPool() : pool_(pbuf::DescriptorPool::generated_pool()), factory_(&pool_) {
    // For a descriptor that comes from the generated pool, the factory then hands out the compiled
    // message class instead of building a dynamic one.
    factory_.SetDelegateToGeneratedFactory(true);
}

bool ProtoPool::AddFile(const pbuf::FileDescriptorProto& file, std::string* error) {
    // The pool calls AddError once per problem; joining them with "; " lets the script see the
    // whole list in one message.
    struct Collector : pbuf::DescriptorPool::ErrorCollector {
        std::string text;
        void AddError(const std::string& filename, const std::string& element, const pbuf::Message*,
                      ErrorLocation, const std::string& message) override {
            text += (text.empty() ? "" : "; ") + filename + " " + element + ": " + message;
        }
    } collector;
    // Kept as bytes so that a second load of the same file can be told from a different file under
    // the same name.
    std::string bytes = file.SerializeAsString();
    // Checked before building, because a name can be defined just once in a pool. Loading
    // identical bytes again succeeds without change. A compiled-in file is found here too but is
    // not in added_, so it is refused even when its content is the same.
    if (pool_.FindFileByName(file.name())) {
        auto known = added_.find(file.name());
        if (known != added_.end() && known->second == bytes) return true;
        if (error) *error = "file " + file.name() + " is already known";
        return false;
    }
    // Imports are resolved during the build, so the files this one depends on must already be in
    // pool_ or in the generated pool.
    if (!pool_.BuildFileCollectingErrors(file, &collector)) {
        if (error) *error = collector.text.empty() ? "cannot build " + file.name() : collector.text;
        return false;
    }
    added_.emplace(file.name(), std::move(bytes));
    return true;
}

bool ProtoPool::AddFileSet(std::string_view serialized, std::string* error) {
    pbuf::FileDescriptorSet set;
    if (!set.ParseFromArray(serialized.data(), static_cast<int>(serialized.size()))) {
        if (error) *error = "not a FileDescriptorSet";
        return false;
    }
    // Files are added in set order, so each must come after its imports. The loop stops at the
    // first failure and the files before it stay added; loading a corrected set passes over those
    // as long as their bytes are unchanged.
    for (const auto& file : set.file())
        if (!AddFile(file, error)) return false;
    return true;
}

const pbuf::Descriptor* ProtoPool::FindMessage(std::string_view fullName) const {
    return pool_.FindMessageTypeByName(std::string(fullName));
}

// The prototype stays with the factory and the caller owns the new message. That message relies on
// descriptors and layout held by this ProtoPool, so it must be destroyed first. A null type gives
// null.
std::unique_ptr<pbuf::Message> ProtoPool::New(const pbuf::Descriptor* type) {
    if (!type) return nullptr;
    const pbuf::Message* prototype = factory_.GetPrototype(type);
    return prototype ? std::unique_ptr<pbuf::Message>(prototype->New()) : nullptr;
}

namespace script {
namespace {

using FD = pbuf::FieldDescriptor;
// Bounds the recursion of both encoding and decoding. A Lua table that contains itself would
// otherwise recurse without end when its message type is recursive. The top message is depth 0 and
// depth 100 still passes; a message held as a map value costs two levels, one for the entry and
// one for itself.
constexpr int kMaxDepth = 100;

// The path grows on the way down, so an error names the exact spot, as in "pb.encode Bag.items[2]:
// expected integer, got string".
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw ScriptError(path + ": " + what); }

std::string Expected(lua_State* L, int i, const char* want) {
    return std::string("expected ") + want + ", got " + luaL_typename(L, i);
}

int64_t IntegerAt(lua_State* L, int i, const std::string& path) {
    // The type is tested first because lua_tointegerx would also convert a numeric string such as
    // "12". A float with an integral value passes: 3.0 gives 3, while 3.5 fails below.
    if (lua_type(L, i) != LUA_TNUMBER) Fail(path, Expected(L, i, "integer"));
    int isInt = 0;
    lua_Integer v = lua_tointegerx(L, i, &isInt);
    if (!isInt) Fail(path, "expected integer, got " + std::to_string(lua_tonumber(L, i)));
    return v;
}

// T must have limits that fit in int64_t. For uint32_t, 4294967295 passes while -1 and 4294967296
// fail. With uint64_t the cast maximum would become -1 and reject every value from 0 up.
template <class T>
T CheckedRange(int64_t v, const std::string& path) {
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        Fail(path, fmt::format("{} is out of range", v));
    return static_cast<T>(v);
}

double NumberAt(lua_State* L, int i, const std::string& path) {
    if (lua_type(L, i) != LUA_TNUMBER) Fail(path, Expected(L, i, "number"));
    return lua_tonumber(L, i);
}

std::string StringAt(lua_State* L, int i, const std::string& path) {
    // Numbers are refused, not converted: lua_tolstring would change a number in place, and doing
    // that to a map key would confuse the lua_next loop in FillMessage.
    if (lua_type(L, i) != LUA_TSTRING) Fail(path, Expected(L, i, "string"));
    size_t len = 0;
    const char* s = lua_tolstring(L, i, &len);
    // Built from the length, so zero bytes inside a bytes field survive.
    return std::string(s, len);
}

// Accepts a value's name or its number. A number is checked against the int32 range but not
// against the declared values. Decoding pushes the number, so a name does not come back as a name.
int EnumAt(lua_State* L, int i, const FD* f, const std::string& path) {
    if (lua_type(L, i) == LUA_TSTRING) {
        std::string name = StringAt(L, i, path);
        const pbuf::EnumValueDescriptor* v = f->enum_type()->FindValueByName(name);
        if (!v) Fail(path, "'" + name + "' is not a " + f->enum_type()->full_name());
        return v->number();
    }
    return CheckedRange<int32_t>(IntegerAt(L, i, path), path);
}

void FillMessage(lua_State* L, int index, pbuf::Message* msg, const std::string& path, int depth);

// Sets (or, for a repeated field, adds) the Lua value at `i` to field `f`.
void Store(lua_State* L, int i, pbuf::Message* msg, const FD* f, const std::string& path, int depth) {
    // `i` may be relative to the top (FillMessage passes -1 and -2), so nothing may be pushed here
    // before the value is read.
    const pbuf::Reflection* r = msg->GetReflection();
    bool add = f->is_repeated();
    switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32: {
        auto v = CheckedRange<int32_t>(IntegerAt(L, i, path), path);
        add ? r->AddInt32(msg, f, v) : r->SetInt32(msg, f, v);
        break;
    }
    case FD::CPPTYPE_UINT32: {
        auto v = CheckedRange<uint32_t>(IntegerAt(L, i, path), path);
        add ? r->AddUInt32(msg, f, v) : r->SetUInt32(msg, f, v);
        break;
    }
    case FD::CPPTYPE_INT64: {
        int64_t v = IntegerAt(L, i, path);
        add ? r->AddInt64(msg, f, v) : r->SetInt64(msg, f, v);
        break;
    }
    case FD::CPPTYPE_UINT64: {  // Lua integers are signed: values past 2^63 read negative
        // No range check, since every bit pattern is valid: -1 is stored as 18446744073709551615,
        // and PushField's cast turns it back into -1.
        auto v = static_cast<uint64_t>(IntegerAt(L, i, path));
        add ? r->AddUInt64(msg, f, v) : r->SetUInt64(msg, f, v);
        break;
    }
    case FD::CPPTYPE_DOUBLE: {
        double v = NumberAt(L, i, path);
        add ? r->AddDouble(msg, f, v) : r->SetDouble(msg, f, v);
        break;
    }
    case FD::CPPTYPE_FLOAT: {
        auto v = static_cast<float>(NumberAt(L, i, path));
        add ? r->AddFloat(msg, f, v) : r->SetFloat(msg, f, v);
        break;
    }
    case FD::CPPTYPE_BOOL: {
        // Lua truthiness is not applied, so 0 or "false" is an error instead of being stored as
        // true.
        if (lua_type(L, i) != LUA_TBOOLEAN) Fail(path, Expected(L, i, "boolean"));
        bool v = lua_toboolean(L, i) != 0;
        add ? r->AddBool(msg, f, v) : r->SetBool(msg, f, v);
        break;
    }
    case FD::CPPTYPE_ENUM: {
        int v = EnumAt(L, i, f, path);
        add ? r->AddEnumValue(msg, f, v) : r->SetEnumValue(msg, f, v);
        break;
    }
    case FD::CPPTYPE_STRING: {
        std::string v = StringAt(L, i, path);
        add ? r->AddString(msg, f, std::move(v)) : r->SetString(msg, f, std::move(v));
        break;
    }
    case FD::CPPTYPE_MESSAGE: {
        if (lua_type(L, i) != LUA_TTABLE) Fail(path, Expected(L, i, "table"));
        // MutableMessage marks the field as set even if nothing is filled in, so an empty table
        // encodes as a present, empty message.
        pbuf::Message* sub = add ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
        FillMessage(L, i, sub, path, depth + 1);
        break;
    }
    }
}

void FillMessage(lua_State* L, int index, pbuf::Message* msg, const std::string& path, int depth) {
    if (depth > kMaxDepth) Fail(path, "nested too deeply");
    // Each level leaves its field value, and within a map also a key and a value, on the stack
    // while it recurses, so room must be reserved per level. lua_checkstack reports failure by its
    // result, which lets Fail throw and unwind the C++ frames.
    if (!lua_checkstack(L, 6)) Fail(path, "stack overflow");
    // Must come before the first push, which would make a relative index point at another slot.
    index = lua_absindex(L, index);
    const pbuf::Descriptor* d = msg->GetDescriptor();
    // The descriptor drives the loop, not the table, so table keys that match no field are ignored
    // without an error. If the table sets two members of a oneof, the one declared later wins,
    // because setting it clears the other.
    for (int n = 0; n < d->field_count(); ++n) {
        const FD* f = d->field(n);
        lua_pushstring(L, f->name().c_str());
        // The raw read bypasses __index: values inherited through a metatable are not encoded, and
        // no script code runs in the middle of the fill.
        int t = lua_rawget(L, index);
        std::string fieldPath = path + "." + f->name();
        if (t == LUA_TNIL) {
            lua_pop(L, 1);
            continue;
        }
        int value = lua_gettop(L);
        // Tested before is_repeated because a map field is also a repeated field, one of key/value
        // entry messages.
        if (f->is_map()) {
            if (t != LUA_TTABLE) Fail(fieldPath, Expected(L, value, "table"));
            const FD* keyField = f->message_type()->map_key();
            const FD* valueField = f->message_type()->map_value();
            lua_pushnil(L);
            while (lua_next(L, value)) {
                pbuf::Message* entry = msg->GetReflection()->AddMessage(msg, f);
                Store(L, -2, entry, keyField, fieldPath + " key", depth + 1);
                Store(L, -1, entry, valueField, fieldPath + " value", depth + 1);
                // Drops the value only; lua_next needs the key left on top to find the next pair.
                lua_pop(L, 1);
            }
        } else if (f->is_repeated()) {
            if (t != LUA_TTABLE) Fail(fieldPath, Expected(L, value, "array"));
            // The raw length ignores __len, and a table without array items, such as {x = 1}, has
            // length 0 and adds nothing. A hole inside the length is read as nil and fails in
            // Store with its index, for example "[2]: expected integer, got nil".
            lua_Integer len = static_cast<lua_Integer>(lua_rawlen(L, value));
            for (lua_Integer k = 1; k <= len; ++k) {
                lua_rawgeti(L, value, k);
                Store(L, -1, msg, f, fieldPath + "[" + std::to_string(k) + "]", depth);
                lua_pop(L, 1);
            }
        } else {
            Store(L, value, msg, f, fieldPath, depth);
        }
        lua_settop(L, value - 1);
    }
}

void PushMessage(lua_State* L, const pbuf::Message& msg, int depth);

void PushField(lua_State* L, const pbuf::Message& msg, const FD* f, int k, int depth) {
    const pbuf::Reflection* r = msg.GetReflection();
    // `k` is the zero-based element of a repeated field; -1 reads a singular one. Each case leaves
    // exactly one value on the stack, which the callers' table stores rely on.
    bool rep = k >= 0;
    switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32: lua_pushinteger(L, rep ? r->GetRepeatedInt32(msg, f, k) : r->GetInt32(msg, f)); break;
    case FD::CPPTYPE_UINT32: lua_pushinteger(L, rep ? r->GetRepeatedUInt32(msg, f, k) : r->GetUInt32(msg, f)); break;
    case FD::CPPTYPE_INT64: lua_pushinteger(L, rep ? r->GetRepeatedInt64(msg, f, k) : r->GetInt64(msg, f)); break;
    case FD::CPPTYPE_UINT64:
        lua_pushinteger(L, static_cast<lua_Integer>(rep ? r->GetRepeatedUInt64(msg, f, k) : r->GetUInt64(msg, f)));
        break;
    case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, k) : r->GetDouble(msg, f)); break;
    case FD::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, k) : r->GetFloat(msg, f)); break;
    case FD::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, k) : r->GetBool(msg, f)); break;
    case FD::CPPTYPE_ENUM:
        lua_pushinteger(L, rep ? r->GetRepeatedEnumValue(msg, f, k) : r->GetEnumValue(msg, f));
        break;
    case FD::CPPTYPE_STRING: {
        // The reflection call may return the message's own string or fill scratch and return that,
        // so scratch has to live until the push has copied the bytes.
        std::string scratch;
        const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, k, &scratch)
                                   : r->GetStringReference(msg, f, &scratch);
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case FD::CPPTYPE_MESSAGE:
        PushMessage(L, rep ? r->GetRepeatedMessage(msg, f, k) : r->GetMessage(msg, f), depth + 1);
        break;
    }
}

// Every field: scalars with their values (defaults included), repeated fields as arrays, maps
// as tables; messages, optional fields and oneof members only when set.
void PushMessage(lua_State* L, const pbuf::Message& msg, int depth) {
    // One limit covers both risks of deep input, the C++ recursion and the Lua stack, where each
    // level keeps its unfinished table.
    if (depth > kMaxDepth || !lua_checkstack(L, 6)) throw ScriptError("message nested too deeply");
    const pbuf::Descriptor* d = msg.GetDescriptor();
    const pbuf::Reflection* r = msg.GetReflection();
    lua_createtable(L, 0, d->field_count());
    for (int n = 0; n < d->field_count(); ++n) {
        const FD* f = d->field(n);
        if (f->is_map()) {
            const FD* keyField = f->message_type()->map_key();
            const FD* valueField = f->message_type()->map_value();
            int size = r->FieldSize(msg, f);
            lua_createtable(L, 0, size);
            for (int k = 0; k < size; ++k) {
                const pbuf::Message& entry = r->GetRepeatedMessage(msg, f, k);
                // Key first, then value: lua_rawset expects that order above the map table at -3.
                // Both are singular fields of the entry message, hence the -1.
                PushField(L, entry, keyField, -1, depth + 1);
                PushField(L, entry, valueField, -1, depth + 1);
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            int size = r->FieldSize(msg, f);
            lua_createtable(L, size, 0);
            for (int k = 0; k < size; ++k) {
                PushField(L, msg, f, k, depth);
                lua_rawseti(L, -2, k + 1);
            }
        } else {
            // Skipped before anything is pushed, so the result table is still on top for the next
            // field. The script reads nil for such a field, whereas an unset scalar without
            // presence yields its default, such as 0.
            if (f->has_presence() && !r->HasField(msg, f)) continue;
            PushField(L, msg, f, -1, depth);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

// The pool belongs to the state's core, so types loaded by one state are not visible in another,
// while coroutines of one state share them.
ProtoPool& PoolOf(lua_State* L) {
    StateCore* core = CoreOf(L);
    if (!core) throw ScriptError("pb: no host state");
    return core->protos;
}

const pbuf::Descriptor* TypeArg(lua_State* L, const char* fn) {
    if (lua_type(L, 1) != LUA_TSTRING) throw ScriptError(std::string(fn) + ": expected a message name");
    std::string name = lua_tostring(L, 1);
    const pbuf::Descriptor* d = PoolOf(L).FindMessage(name);
    if (!d) throw ScriptError(std::string(fn) + ": unknown message '" + name + "'");
    return d;
}

int EncodeBody(lua_State* L) {
    const pbuf::Descriptor* d = TypeArg(L, "pb.encode");
    if (lua_type(L, 2) != LUA_TTABLE) throw ScriptError("pb.encode " + d->full_name() + ": " + Expected(L, 2, "table"));
    auto msg = PoolOf(L).New(d);
    if (!msg) throw ScriptError("pb.encode: cannot make " + d->full_name());
    // An error thrown while filling discards the half-filled message, so a script gets complete
    // bytes or an error.
    FillMessage(L, 2, msg.get(), "pb.encode " + d->full_name(), 0);
    std::string bytes;
    if (!msg->SerializeToString(&bytes)) throw ScriptError("pb.encode " + d->full_name() + ": cannot serialize");
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int DecodeBody(lua_State* L) {
    const pbuf::Descriptor* d = TypeArg(L, "pb.decode");
    if (lua_type(L, 2) != LUA_TSTRING) throw ScriptError("pb.decode " + d->full_name() + ": " + Expected(L, 2, "string"));
    size_t len = 0;
    const char* data = lua_tolstring(L, 2, &len);
    auto msg = PoolOf(L).New(d);
    if (!msg) throw ScriptError("pb.decode: cannot make " + d->full_name());
    // Bad bytes give nil and a reason, which a script can test; a wrong argument type or an
    // unknown message name raises an error instead. Parsing also fails when a proto2 required
    // field is absent.
    if (!msg->ParseFromArray(data, static_cast<int>(len))) {
        std::string err = "pb.decode " + d->full_name() + ": malformed message";
        lua_pushnil(L);
        lua_pushlstring(L, err.data(), err.size());
        return 2;
    }
    PushMessage(L, *msg, 0);
    return 1;
}

int LoadBody(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) throw ScriptError("pb.load: expected descriptor set bytes");
    size_t len = 0;
    // Points into the Lua string, which stays valid because the argument remains at index 1
    // throughout the call.
    const char* data = lua_tolstring(L, 1, &len);
    std::string err;
    // A failure is returned as nil and the reason, but files of the set added before the failing
    // one remain usable.
    if (!PoolOf(L).AddFileSet(std::string_view(data, len), &err)) {
        lua_pushnil(L);
        lua_pushlstring(L, err.data(), err.size());
        return 2;
    }
    lua_pushboolean(L, 1);
    return 1;
}

}  // namespace

int OpenPb(lua_State* L) {
    // Each body goes through Entry, because the ScriptErrors thrown above must not cross Lua's C
    // frames. This has to stay a real array: luaL_newlib takes the table size from it.
    static const luaL_Reg functions[] = {
        {"encode", Entry<EncodeBody>},
        {"decode", Entry<DecodeBody>},
        {"load", Entry<LoadBody>},
        {nullptr, nullptr},
    };
    luaL_newlib(L, functions);
    return 1;
}

}  // namespace script
}  // namespace engine
