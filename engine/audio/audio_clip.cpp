/*
 * Builds clips from a .wav header, from a JSON stub or from values given in code. None of the
 * three reads sample data: they fill in the length and the sample count, which must agree with the
 * frequency. The file loaders report bad input through one helper that throws LoadError, so a
 * caller gets either a complete clip or an exception.
 */
#include "engine/audio/audio_clip.h"

#include "engine/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// Little-endian bytes: 68, 172, 0, 0 give 172 * 256 + 68 = 44100. The top byte is widened to
// unsigned first, because shifting it as an int could run into the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Bad(const std::filesystem::path& file, const std::string& what) {
    throw LoadError(fmt::format("audio clip '{}': {}", file.string(), what));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Bad(file, "cannot be read");
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        Bad(file, "not a RIFF/WAVE file");
    uint16_t channels = 0, blockAlign = 0;
    uint32_t rate = 0, dataBytes = 0;
    bool haveFmt = false, haveData = false;
    // Walk the chunks: fmt gives the layout, data its size; others (LIST, fact) are skipped.
    unsigned char head[8];
    // The walk stops at the data chunk, so fmt must come before it. A file that ends early makes
    // the read fail, which ends the loop and leads to one of the errors below.
    while (!haveData && in.read(reinterpret_cast<char*>(head), 8)) {
        uint32_t size = U32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmtChunk[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmtChunk), 16)) Bad(file, "fmt chunk too short");
            channels = U16(fmtChunk + 2);
            rate = U32(fmtChunk + 4);
            blockAlign = U16(fmtChunk + 12);
            haveFmt = true;
            // Skips what an extended fmt chunk has beyond the 16 bytes read, plus the pad byte
            // that RIFF puts after a chunk of odd size. Without the pad every later chunk header
            // would be read one byte off.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            dataBytes = size;
            haveData = true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    if (!haveFmt) Bad(file, "no fmt chunk");
    if (!haveData) Bad(file, "no data chunk");
    // Checked before the divisions below, which use blockAlign and rate as divisors.
    if (channels == 0 || rate == 0 || blockAlign == 0) Bad(file, "fmt chunk has zero channels, rate or block size");
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    clip->file = file;
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    // A block holds one sample for every channel: 176400 bytes in blocks of 4 are 44100 frames,
    // which at 44100 Hz last 1 s.
    clip->samples = static_cast<int>(dataBytes / blockAlign);
    clip->length = static_cast<float>(static_cast<double>(clip->samples) / rate);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromStub(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Bad(file, "cannot be read");
    // With exceptions turned off, a syntax error gives a discarded value, so it ends in the same
    // LoadError as other bad content.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Bad(file, "not a JSON object");
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<double>() < 0)
        Bad(file, "\"length\" must be a number of seconds >= 0");
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    clip->length = j["length"].get<float>();
    // Optional: if missing or not an integer, the default stays. It must be set before samples is
    // worked out from it; 0.5 s at 44100 Hz gives 22050.
    if (j.contains("frequency") && j["frequency"].is_number_integer()) clip->frequency = j["frequency"].get<int>();
    if (j.contains("channels") && j["channels"].is_number_integer()) clip->channels = j["channels"].get<int>();
    clip->samples = static_cast<int>(clip->length * clip->frequency);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = lengthSeconds;
    // Uses the default frequency, so 1.5 s gives 66150 samples.
    clip->samples = static_cast<int>(lengthSeconds * clip->frequency);
    return clip;
}

}  // namespace engine
