#include "console/web/web_audio_sink.hpp"

#include <emscripten.h>

// Schedules a square wave of `frequency` from console time `start_s` for
// `length_s` seconds (console time is `now_s`); the units are the queue's,
// for the page's test log.
EM_JS(void, web_audio_play,
      (int frequency, double start_s, double length_s, double now_s, double start_units,
       double length_units),
      { ConsoleWeb.playTone(frequency, start_s, length_s, now_s, start_units, length_units); });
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
  web_audio_play(tone.frequency_hz, Seconds(start), Seconds(end - start), Seconds(clock_.Now()),
                 static_cast<double>(tone.start_units), static_cast<double>(tone.length_units));
}

void WebAudioSink::Stop() {
  web_audio_stop();
}

}  // namespace console
