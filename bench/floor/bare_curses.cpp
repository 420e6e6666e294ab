// The floor of the game's memory: a bare full-screen ncursesw program. It
// opens the terminal as the game does (the locale, newterm, colours, keys),
// fills the 80 x 25 screen with a shade glyph in colour, and redraws a cell
// at every key until "9". Nothing else: what it costs is what any ncursesw
// program costs.
#include <curses.h>

#include <clocale>
#include <cstdio>

int main() {
  std::setlocale(LC_ALL, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return 1;
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  const wchar_t shade[] = {L'\u2591', L'\0'};
  cchar_t cell;
  setcchar(&cell, shade, A_NORMAL, 1, nullptr);
  for (int row = 0; row < LINES; ++row) {
    for (int col = 0; col < COLS; ++col) mvadd_wch(row, col, &cell);
  }
  refresh();
  for (int key = getch(), n = 0; key != '9' && key != ERR; key = getch(), ++n) {
    mvaddch(n / COLS % LINES, n % COLS, static_cast<chtype>('#') | COLOR_PAIR(1));
    refresh();
  }
  endwin();
  delscreen(screen);
  return 0;
}
