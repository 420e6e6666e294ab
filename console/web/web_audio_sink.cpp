/*
 * Hands scheduled tones to the page in seconds of console time, along with the current time,
 * against which the page can place the start.
 */
#include "console/web/web_audio_sink.hpp"

#include "console/web/page_calls.hpp"

namespace console {
namespace {

double Seconds(Nanos t) {
  return static_cast<double>(t.count()) / 1e9;
}

}  // namespace

void WebAudioSink::Play(const ScheduledTone& tone) {
  const Nanos start = ToneUnitStart(tone.start_units);
  // The length comes from two converted starts, so a tone beginning where this one ends starts at
  // exactly this end.
  const Nanos end = ToneUnitStart(tone.start_units + tone.length_units);
  lettervloed_page_play_tone(tone.frequency_hz, Seconds(start), Seconds(end - start),
                             Seconds(clock_.Now()), static_cast<double>(tone.start_units),
                             static_cast<double>(tone.length_units));
}

void WebAudioSink::Stop() {
  lettervloed_page_stop_tones();
}

}  // namespace console
