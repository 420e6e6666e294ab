/*
 * Chooses a sink by build option first, then by the silent flag.
 */
#include "console/sdl/audio_device.hpp"

#ifdef LETTERVLOED_HAVE_SDL2
#include "console/sdl/sdl_audio_sink.hpp"
#endif

namespace console {

std::unique_ptr<AudioSink> OpenAudioSink(bool silent) {
#ifdef LETTERVLOED_HAVE_SDL2
  if (!silent) return SdlAudioSink::Open();
#else
  // Without SDL the flag is otherwise unused.
  static_cast<void>(silent);
#endif
  return std::make_unique<SilentSink>();
}

}  // namespace console
