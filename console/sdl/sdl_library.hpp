// SDL2 loaded at run time, its audio functions typed from its own
// declarations, so that nothing of the sink links SDL: it brings some fifty
// libraries (X11, Wayland, PulseAudio, ...) that would be mapped at every
// start.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace console {

struct SdlLibrary {
  decltype(&SDL_GetVersion) GetVersion = nullptr;
  decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_sin) Sin = nullptr;
  decltype(&SDL_cos) Cos = nullptr;

  // Loads `name` with SDL's and ALSA's messages silenced: null when the
  // library is missing, lacks a function or is not SDL 2. Once loaded it
  // stays: SDL's drivers load libraries and start threads of their own, none
  // of them safe to unload under a running program.
  static std::unique_ptr<const SdlLibrary> Load(const std::string& name);
};

}  // namespace console
