#include "console/web/web_audio_sink.hpp"

#include <emscripten.h>

// Schedules a square wave of `frequency` from `start_in_s` seconds from now
// for `length_s` seconds, after the tones scheduled before it.
EM_JS(void, web_audio_play,
      (int frequency, double start_in_s, double length_s, double start_units, double length_units),
      { ConsoleWeb.playTone(frequency, start_in_s, length_s, start_units, length_units); });
EM_JS(void, web_audio_stop, (), { ConsoleWeb.stopTones(); });

namespace console {
namespace {

double Seconds(Nanos t) {
  return static_cast<double>(t.count()) / 1e9;
}

}  // namespace

void WebAudioSink::Play(const ScheduledTone& tone) {
  const Nanos start = ToneUnitStart(tone.start_units);
  const Nanos end = ToneUnitStart(tone.start_units + tone.length_units);
  web_audio_play(tone.frequency_hz, Seconds(start - clock_.Now()), Seconds(end - start),
                 static_cast<double>(tone.start_units), static_cast<double>(tone.length_units));
}

void WebAudioSink::Stop() {
  web_audio_stop();
}

}  // namespace console
