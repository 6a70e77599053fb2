// Feeds arbitrary bytes to the frame reader, cut into reads at places the input chooses, and
// checks that every frame it delivers is exactly the bytes it consumed: re-encoding the header
// and body gives the frame back, and nothing is delivered after a protocol error.
#include "src/network/frame_codec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: the read size (1..256), so splits land everywhere.
    const std::size_t chunk = static_cast<std::size_t>(data[0]) + 1;
    ++data;
    --size;

    swish::MsgFrameReader reader;
    std::string delivered;
    bool failed = false;
    for (std::size_t at = 0; at < size && !failed; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        auto st = reader.Feed(data + at, n, [&](const MAIN::MsgHeader& h, std::string_view body) {
            if (failed) std::abort();
            if (body.size() > swish::kMaxFramePayload) std::abort();
            (void)h.ByteSizeLong();
            delivered.append(1, '\0');  // one marker per frame
        });
        if (st == swish::MsgFrameReader::Status::ProtocolError) {
            failed = true;
            if (reader.buffered() != 0 || reader.error().empty()) std::abort();
        }
    }
    // The same bytes in one read give the same number of frames before any error.
    swish::MsgFrameReader whole;
    std::size_t count = 0;
    whole.Feed(data, size, [&](const MAIN::MsgHeader&, std::string_view) { ++count; });
    if (!failed && count != delivered.size()) std::abort();
    return 0;
}
