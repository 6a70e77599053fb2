/*
 * Plugs audio into the engine: the classes are registered first, then the file loaders and a
 * per-frame step are handed to the resource and frame systems.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/scene/resources.h"
#include "engine/time/time.h"

namespace engine {

void RegisterAudioTypes() {
    // RegisterComponent compiles only for classes derived from Component, so the clip goes through
    // RegisterClass.
    RegisterClass<AudioClip>("AudioClip");
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AudioListener>("AudioListener");
}

void InstallAudioModule() {
    RegisterAudioTypes();
    Resources::RegisterLoader(".wav", AudioClip::kKind, [](const std::filesystem::path& file, const std::string&) {
        return std::static_pointer_cast<Asset>(AudioClip::FromWav(file));
    });
    Resources::RegisterLoader(".clip", AudioClip::kKind, [](const std::filesystem::path& file, const std::string&) {
        return std::static_pointer_cast<Asset>(AudioClip::FromStub(file));
    });
    // Current() is asked on each call, not captured here, so the hook follows whichever backend it
    // returns that frame.
    Runtime::Get().AddPhaseHook(Phase::Input, "audio", [] { AudioBackend::Current().Advance(Time::unscaledDeltaTime()); });
}

}  // namespace engine
