/*
 * Writes outgoing frames: EncodeRequestFrame fills a request header and hands it to EncodeFrame,
 * which checks the size and appends the bytes.
 */
#include "src/network/frame_codec.h"

#include <cstring>

namespace swish {

bool EncodeFrame(const MAIN::MsgHeader& header, std::string_view body, std::string& out, std::string* error) {
    // This call also caches the sizes that SerializeWithCachedSizesToArray relies on, so the
    // header must not change in between.
    const std::size_t h = header.ByteSizeLong();
    const std::size_t b = body.size();
    if (h + b > kMaxFramePayload) {
        if (error) *error = "frame too large: header " + std::to_string(h) + " + body " + std::to_string(b) +
                            " > " + std::to_string(kMaxFramePayload);
        return false;
    }
    // N leaves out its own 2 bytes: h = 10 and b = 20 give N = 34 and 36 bytes appended.
    const std::size_t n = 4 + h + b;
    // Earlier frames in out stay in front.
    const std::size_t at = out.size();
    out.resize(at + n + 2);
    auto* p = reinterpret_cast<uint8_t*>(out.data() + at);
    p[0] = static_cast<uint8_t>(n >> 8);
    p[1] = static_cast<uint8_t>(n & 0xFF);
    p[2] = static_cast<uint8_t>(h >> 8);
    p[3] = static_cast<uint8_t>(h & 0xFF);
    header.SerializeWithCachedSizesToArray(p + 4);
    p[4 + h] = static_cast<uint8_t>(b >> 8);
    p[5 + h] = static_cast<uint8_t>(b & 0xFF);
    if (b) std::memcpy(p + 6 + h, body.data(), b);
    return true;
}

bool EncodeRequestFrame(uint64_t id, std::string_view route, std::string_view body, std::string& out,
                        std::string* error) {
    MAIN::MsgHeader header;
    header.set_session(id);
    header.set_type(kMsgTypeRequest);
    header.set_name(std::string(route));
    return EncodeFrame(header, body, out, error);
}

}  // namespace swish
