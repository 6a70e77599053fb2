#pragma once
// ByteBuffer: the byte buffer in which the scripts build request bodies and read received
// frames. Integers are little-endian, floats and doubles big-endian; strings carry a 16-bit
// byte count, byte arrays a 32-bit one. A read past the end throws (a script error); a string
// longer than 32767 bytes is refused with an error log instead of wrapping its length.
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace swish {

class ByteBuffer final : public engine::Object {
public:
    static constexpr std::size_t kMaxString = 32767;

    ByteBuffer() = default;
    explicit ByteBuffer(std::string bytes) : data_(std::move(bytes)) {}

    // A buffer made by a script: it lives until the end of the frame (long enough to fill and
    // send it, or to read a received one).
    static ByteBuffer* New(const engine::Value& bytes = {});

    void WriteByte(int32_t v);
    void WriteShort(int32_t v);
    void WriteInt(int32_t v);
    void WriteLong(int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    bool WriteString(std::string_view v);
    void WriteBytes(std::string_view v);
    void WriteBuffer(std::string_view v) { WriteBytes(v); }

    int32_t ReadByte();
    int32_t ReadShort();
    int32_t ReadInt();
    int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    std::string ReadBytes();
    std::string ReadBuffer() { return ReadBytes(); }

    // Everything written (or given), as a copy.
    std::string ToBytes() const { return data_; }
    void Flush() {}
    void Close();
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }

    static void Reflect(engine::ClassBuilder<ByteBuffer>& c);

private:
    void Put(const void* p, std::size_t n, bool reverse);
    void Take(void* p, std::size_t n, bool reverse);
    std::string data_;
    std::size_t pos_ = 0;
};

// Drops the buffers scripts made this frame (the FrameEnd hook of the startup module).
void ClearScriptBuffers();

}  // namespace swish
