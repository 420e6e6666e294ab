// What the browser's console asks of the page: the canvas, the one sleep,
// the tones, the page's clocks. Declared here, defined with every other call
// between the page and the program in web/bridge.cpp, the one place that
// names the page's side.
#pragma once

extern "C" {

// The screen's size in pixels, before anything is painted.
void lettervloed_page_screen_size(int width, int height);
// Copies the changed cells' pixels to the canvas.
void lettervloed_page_blit(const void* pixels, int x, int y, int width, int height);
// Returns to the browser until a key event, a tap, a change of the page's
// visibility, or `delay_ms` (none when negative): one promise, one timer.
void lettervloed_page_sleep(double delay_ms);
// The answer field is open (the cursor shows): the phone's keyboard may come up.
void lettervloed_page_cursor_shown(bool shown);
// The screen's 25 rows as text, for the page's copy that assistive technology reads.
void lettervloed_page_screen_text(const char* text);
bool lettervloed_page_is_hidden();
double lettervloed_page_performance_now_ms();
// Milliseconds since the local midnight.
double lettervloed_page_time_of_day_ms();
// A square wave of `frequency` from console time `start_s` for `length_s`
// seconds (console time is `now_s`); the units are the queue's, for the test
// build's log.
void lettervloed_page_play_tone(int frequency, double start_s, double length_s, double now_s,
                                double start_units, double length_units);
void lettervloed_page_stop_tones();
}
