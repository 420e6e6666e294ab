// The floor of key-to-screen: a program that sends every byte it reads on
// its terminal straight back, in raw mode, until the terminal hangs up or
// "9" comes. No program can answer a key through the pseudo-terminal sooner.
#include <termios.h>
#include <unistd.h>

int main() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 1;
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char buffer[256];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0 || buffer[0] == '9') break;
    if (write(STDOUT_FILENO, buffer, static_cast<size_t>(got)) != got) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
