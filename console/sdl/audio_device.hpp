// Chooses where the tones go: the audio device when there is one, silence
// otherwise.
#pragma once

#include <memory>

#include "console/devices.hpp"

namespace console {

// The sound device's sink, or a SilentSink when `silent` is asked for or the
// build has no sound. Returns at once: the device's sink loads SDL and opens
// the device in the background, turning silent by itself when either is
// missing. Prints nothing either way.
std::unique_ptr<AudioSink> OpenAudioSink(bool silent);

}  // namespace console
