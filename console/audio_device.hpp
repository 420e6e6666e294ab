// Chooses where the tones go: the audio device when there is one, silence
// otherwise.
#pragma once

#include <memory>

#include "audio_sink.hpp"

namespace console {

// The sound device's sink, or a SilentSink when `silent` is asked for, the
// build has no sound, or no device opens. Prints nothing either way.
std::unique_ptr<AudioSink> OpenAudioSink(bool silent);

}  // namespace console
