/*
 * Packs and unpacks numbers, strings and byte arrays in one growing string. Each write goes
 * through Put or append at the end of data_, and each read goes through Take at pos_, so values
 * must be read in the order and with the types they were written. Buffers made by New belong to a
 * per-runtime pool, and ClearScriptBuffers destroys them together.
 */
#include "src/startup/byte_buffer.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace swish {
namespace {
// Holding the buffers by unique_ptr keeps their addresses fixed while the vector grows, so
// pointers already handed to scripts stay valid until the pool is cleared.
struct ScriptBuffers {
    std::vector<std::unique_ptr<ByteBuffer>> buffers;
};
// Put and Take copy bytes as they lie in memory and reverse them only on request, so the wire
// order of each type depends on the host's own order.
static_assert(std::endian::native == std::endian::little, "the buffer's layout assumes a little-endian host");
}  // namespace

// Bytes or a string become the initial content, ready to be read from the start; any other value,
// the default included, gives an empty buffer. The pool keeps ownership: callers must not delete
// the pointer or hold it past the clear.
ByteBuffer* ByteBuffer::New(const engine::Value& bytes) {
    auto& pool = engine::Runtime::Get().Service<ScriptBuffers>();
    std::string data;
    if (auto* b = bytes.get<engine::Bytes>()) data = b->data;
    else if (bytes.isString()) data = bytes.asString();
    pool.buffers.push_back(std::make_unique<ByteBuffer>(std::move(data)));
    return pool.buffers.back().get();
}

void ClearScriptBuffers() {
    // A lookup that may find nothing is enough here: with no pool there are no buffers to drop.
    if (auto* pool = engine::Runtime::Get().FindService<ScriptBuffers>()) pool->buffers.clear();
}

// Appends at the end wherever the read position stands. The float 1.0 lies in memory as 00 00 80
// 3F and with reverse is stored as 3F 80 00 00.
void ByteBuffer::Put(const void* p, std::size_t n, bool reverse) {
    const char* c = static_cast<const char*>(p);
    std::string bytes(c, n);
    if (reverse) std::reverse(bytes.begin(), bytes.end());
    data_ += bytes;
}

void ByteBuffer::Take(void* p, std::size_t n, bool reverse) {
    // Tested before anything is copied, so a failed read leaves pos_ unmoved. pos_ therefore never
    // passes the end, which remaining() relies on for its unsigned subtraction.
    if (remaining() < n)
        throw std::runtime_error("ByteBuffer: read of " + std::to_string(n) + " bytes past the end (" +
                                 std::to_string(remaining()) + " left)");
    std::memcpy(p, data_.data() + pos_, n);
    if (reverse) std::reverse(static_cast<char*>(p), static_cast<char*>(p) + n);
    pos_ += n;
}

// Only the low 8 bits are kept: -1 is stored as FF and ReadByte gives it back as 255.
void ByteBuffer::WriteByte(int32_t v) { uint8_t b = static_cast<uint8_t>(v); Put(&b, 1, false); }
// Only the low 16 bits are kept: 40000 reads back as -25536.
void ByteBuffer::WriteShort(int32_t v) { int16_t s = static_cast<int16_t>(v); Put(&s, 2, false); }
void ByteBuffer::WriteInt(int32_t v) { Put(&v, 4, false); }
void ByteBuffer::WriteLong(int64_t v) { Put(&v, 8, false); }
void ByteBuffer::WriteFloat(float v) { Put(&v, 4, true); }
void ByteBuffer::WriteDouble(double v) { Put(&v, 8, true); }

bool ByteBuffer::WriteString(std::string_view v) {
    // 32767 is the largest count ReadShort returns as positive; 32768 would come back as -32768.
    // The test comes before the count is written, so a refused string leaves the buffer as it was.
    if (v.size() > kMaxString) {
        engine::Log::Error("ByteBuffer.WriteString: {0} bytes do not fit its 16-bit length (at most {1}); not written",
                           v.size(), kMaxString);
        return false;
    }
    // The count is in bytes, not characters, and has no terminator after the text: "ab" is stored
    // as 02 00 61 62.
    WriteShort(static_cast<int32_t>(v.size()));
    data_.append(v);
    return true;
}

void ByteBuffer::WriteBytes(std::string_view v) {
    WriteInt(static_cast<int32_t>(v.size()));
    data_.append(v);
}

int32_t ByteBuffer::ReadByte() { uint8_t b; Take(&b, 1, false); return b; }
// The sign is kept here, unlike in ReadByte: FF FF reads as -1.
int32_t ByteBuffer::ReadShort() { int16_t s; Take(&s, 2, false); return s; }
int32_t ByteBuffer::ReadInt() { int32_t i; Take(&i, 4, false); return i; }
int64_t ByteBuffer::ReadLong() { int64_t i; Take(&i, 8, false); return i; }
float ByteBuffer::ReadFloat() { float f; Take(&f, 4, true); return f; }
double ByteBuffer::ReadDouble() { double d; Take(&d, 8, true); return d; }

std::string ByteBuffer::ReadString() {
    int32_t n = ReadShort();
    // A negative count cast to size_t would turn into an enormous size, so it is refused before
    // the string is made.
    if (n < 0) throw std::runtime_error("ByteBuffer.ReadString: negative length " + std::to_string(n));
    std::string s(static_cast<std::size_t>(n), '\0');
    // Throws when fewer bytes are left than the count promised; the two count bytes have been
    // consumed by then.
    Take(s.data(), s.size(), false);
    return s;
}

std::string ByteBuffer::ReadBytes() {
    int32_t n = ReadInt();
    if (n < 0) throw std::runtime_error("ByteBuffer.ReadBytes: negative length " + std::to_string(n));
    std::string s(static_cast<std::size_t>(n), '\0');
    Take(s.data(), s.size(), false);
    return s;
}

// Leaves an empty buffer that can be written again; the object itself stays in the pool until the
// clear.
void ByteBuffer::Close() {
    data_.clear();
    pos_ = 0;
}

void ByteBuffer::Reflect(engine::ClassBuilder<ByteBuffer>& c) {
    // Registered twice because a function pointer does not carry the default argument of New, so
    // the call without arguments needs its own entry.
    c.staticMethod("New", +[]() { return ByteBuffer::New(); })
        .staticMethod("New", +[](engine::Value bytes) { return ByteBuffer::New(bytes); })
        .method("WriteByte", &ByteBuffer::WriteByte)
        .method("WriteShort", &ByteBuffer::WriteShort)
        .method("WriteInt", &ByteBuffer::WriteInt)
        .method("WriteLong", &ByteBuffer::WriteLong)
        .method("WriteFloat", &ByteBuffer::WriteFloat)
        .method("WriteDouble", &ByteBuffer::WriteDouble)
        .method("WriteString", +[](ByteBuffer* b, std::string s) { return b->WriteString(s); })
        .method("WriteBytes", +[](ByteBuffer* b, engine::Bytes s) { b->WriteBytes(s.data); })
        .method("WriteBuffer", +[](ByteBuffer* b, engine::Bytes s) { b->WriteBuffer(s.data); })
        .method("ReadByte", &ByteBuffer::ReadByte)
        .method("ReadShort", &ByteBuffer::ReadShort)
        .method("ReadInt", &ByteBuffer::ReadInt)
        .method("ReadLong", &ByteBuffer::ReadLong)
        .method("ReadFloat", &ByteBuffer::ReadFloat)
        .method("ReadDouble", &ByteBuffer::ReadDouble)
        .method("ReadString", &ByteBuffer::ReadString)
        .method("ReadBytes", +[](ByteBuffer* b) { return engine::Bytes{b->ReadBytes()}; })
        .method("ReadBuffer", +[](ByteBuffer* b) { return engine::Bytes{b->ReadBuffer()}; })
        .method("ToBytes", +[](ByteBuffer* b) { return engine::Bytes{b->ToBytes()}; })
        .method("Flush", &ByteBuffer::Flush)
        .method("Close", &ByteBuffer::Close);
}

}  // namespace swish
