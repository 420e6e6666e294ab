#include "console/sdl/sdl_library.hpp"

#include <dlfcn.h>

namespace console {
namespace {

void IgnoreSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// libasound writes its errors ("ALSA lib pcm.c:...: Unknown PCM default" on a
// machine without a sound card) straight to stderr, over the game's screen,
// and SDL does not stop it. The library is loaded here and kept loaded, so
// the handler stays in place however often SDL loads and unloads it.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void SilenceAlsa() {
  static const bool silenced = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (alsa == nullptr) return false;
    const auto set =
        reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set != nullptr && set(IgnoreAlsaMessage) == 0;
  }();
  static_cast<void>(silenced);
}

template <typename Function>
bool Find(void* library, const char* name, Function*& function) {
  function = reinterpret_cast<Function*>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::unique_ptr<const SdlLibrary> SdlLibrary::Load(const std::string& name) {
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto sdl = std::make_unique<SdlLibrary>();
  const bool complete = Find(library, "SDL_GetVersion", sdl->GetVersion) &&
                        Find(library, "SDL_LogSetOutputFunction", sdl->LogSetOutputFunction) &&
                        Find(library, "SDL_SetHint", sdl->SetHint) &&
                        Find(library, "SDL_InitSubSystem", sdl->InitSubSystem) &&
                        Find(library, "SDL_QuitSubSystem", sdl->QuitSubSystem) &&
                        Find(library, "SDL_OpenAudioDevice", sdl->OpenAudioDevice) &&
                        Find(library, "SDL_PauseAudioDevice", sdl->PauseAudioDevice) &&
                        Find(library, "SDL_GetAudioDeviceStatus", sdl->GetAudioDeviceStatus) &&
                        Find(library, "SDL_CloseAudioDevice", sdl->CloseAudioDevice) &&
                        Find(library, "SDL_sin", sdl->Sin) && Find(library, "SDL_cos", sdl->Cos);
  SDL_version version{};
  if (complete) sdl->GetVersion(&version);
  // Any SDL 2 has all of the above working as the sink expects.
  if (version.major != SDL_MAJOR_VERSION) {
    dlclose(library);
    return nullptr;
  }
  sdl->LogSetOutputFunction(IgnoreSdlMessage, nullptr);
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lettervloed");
  // Starting SDL's audio starts its events, which would take SIGINT and
  // SIGTERM wherever they are still at their defaults: on the keeper's
  // thread, racing the console that hands the terminal back on them.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SilenceAlsa();
  return sdl;
}

}  // namespace console
