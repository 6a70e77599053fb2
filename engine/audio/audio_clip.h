#pragma once
// AudioClip: a sound resource. Headless runs need only its length; the samples stay on disk
// for the output backend. Loaded from .wav (header only) or a .clip JSON stub.
#include "engine/core/value.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "clip";
    const char* kind() const override { return kKind; }

    std::string name;            // file name without folder or extension
    float length = 0;            // seconds
    int frequency = 44100;       // samples per second
    int channels = 1;
    int samples = 0;             // sample frames
    std::filesystem::path file;  // the .wav (empty for a stub)

    // Reads the RIFF header of a PCM .wav; throws engine::LoadError naming the file.
    static std::shared_ptr<AudioClip> FromWav(const std::filesystem::path& file);
    // {"length": seconds, "frequency"?: hz, "channels"?: n}; throws engine::LoadError.
    static std::shared_ptr<AudioClip> FromStub(const std::filesystem::path& file);
    // A clip made in code (tests, generated sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);
};

}  // namespace engine
