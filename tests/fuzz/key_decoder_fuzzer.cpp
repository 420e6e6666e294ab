// Feeds the key decoder what a terminal might send: any bytes, in reads of
// any size, with the Esc wait ending at any moment, and the terminal's own
// key sequences chosen by the input too. It stops the run (libFuzzer then
// keeps the input) when the decoder
//  - makes a key text the console does not allow: one character other than
//    CharOf(0), or CharOf(0) followed by one scan code other than 0;
//  - gives other keys for the same bytes read one at a time, or lets a wait
//    that ended before the held bytes' time change anything;
//  - still holds bytes whose time is up once the wait is over, or, holding
//    nothing, does not take a plain letter as that letter;
//  - takes more memory while it reads than one held sequence and a few
//    keys need.
//
// The input:
//   byte 0      bit 0: the terminal sends UTF-8; bits 1..3: the Esc delay
//               (kEscDelays); bits 4..5: how many sequences of the terminal's
//               own follow (0..3)
//   own key     a byte: bits 0..2 the length of the sequence less one,
//               bits 3..7 its key (kKeys); then the sequence's bytes
//   reads       a byte: bits 0..4 how many bytes the read brings (0: none, the
//               wait ends by time alone), bits 5..7 how long after the last
//               read it comes (one of eight gaps around the Esc delay, `gaps`
//               below); then those bytes. After each read the wait is over at
//               that moment, as in the console.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"
#include "tests/fuzz/fault.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

constexpr std::array<Nanos, 8> kEscDelays = {0ns, 1ns, 1ms, 10ms, 25ms, 100ms, 1s, 10s};

// Every key text a terminal's own sequence can stand for, and none (which
// the decoder must leave out).
const std::array<Text, 25> kKeys = {
    key::kUp,   key::kDown, key::kLeft, key::kRight, key::kHome, key::kEnd, key::kPgUp,
    key::kPgDn, key::kIns,  key::kDel,  key::kEnter, key::kEsc,  key::kTab, key::kBackspace,
    key::F(1),  key::F(2),  key::F(3),  key::F(4),   key::F(5),  key::F(6), key::F(7),
    key::F(8),  key::F(9),  key::F(10), Text{},
};

// Heap the decoder and the key buffer may hold beyond what they held at the
// start: a sequence of at most KeyDecoder::kMaxHeld bytes and a few keys.
constexpr std::ptrdiff_t kHeapSlack = 256;

// The heap this thread takes while a watch is on: what it allocates less
// what it frees. Counted by the allocator's hooks on this thread alone, so
// that nothing another thread of the process does (libFuzzer's, a
// sanitizer's) can move it: the same input always counts the same.
thread_local bool heap_watched = false;
thread_local std::ptrdiff_t heap_taken = 0;

void CountMalloc(const volatile void* /*block*/, std::size_t size) {
  if (heap_watched) heap_taken += static_cast<std::ptrdiff_t>(size);
}
void CountFree(const volatile void* block) {
  if (heap_watched)
    heap_taken -= static_cast<std::ptrdiff_t>(__sanitizer_get_allocated_size(block));
}

// Watches this thread's heap while it lives.
class HeapWatch {
 public:
  HeapWatch() {
    heap_taken = 0;
    heap_watched = true;
  }
  ~HeapWatch() { heap_watched = false; }
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;
  std::ptrdiff_t Taken() const { return heap_taken; }
};

using fuzz::Fail;

// The fuzzer's input, read from the front.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  bool Empty() const { return rest_.empty(); }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  std::string_view Bytes(std::size_t count) {
    const std::string_view bytes = rest_.substr(0, count);
    rest_.remove_prefix(bytes.size());
    return bytes;
  }

 private:
  std::string_view rest_;
};

// Takes the keys out of `buffer`, each one a key text the console allows.
std::vector<Text> Drain(KeyBuffer& buffer) {
  std::vector<Text> keys;
  while (!buffer.Empty()) {
    Text key = buffer.Pop();
    const bool character = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
    if (!character && !extended) Fail("a key text the console does not allow");
    keys.push_back(std::move(key));
  }
  return keys;
}

// The wait is over at `now`; afterwards nothing whose time is up is held.
void EndWait(KeyDecoder& decoder, Nanos now, KeyBuffer& keys) {
  decoder.WaitOver(now, keys);
  if (const auto until = decoder.HeldUntil(); until && *until <= now) {
    Fail("bytes whose time is up are still held after the wait");
  }
}

// Holding nothing, the decoder starts afresh: a letter is that letter.
void CheckFreshStart(const KeyDecoder& decoder, Nanos now) {
  if (decoder.HeldUntil()) return;
  KeyDecoder probe = decoder;
  KeyBuffer keys;
  probe.Push("q", now, keys);
  if (Drain(keys) != std::vector<Text>{"q"})
    Fail("holding nothing, a letter is not taken as itself");
}

}  // namespace
}  // namespace console

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Before libFuzzer starts a thread of its own, as the hooks ask.
  if (__sanitizer_install_malloc_and_free_hooks(console::CountMalloc, console::CountFree) == 0) {
    console::Fail("the allocator's hooks cannot be installed");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console;
  Input input(data, size);
  const std::uint8_t setup = input.Byte();
  const bool utf8 = (setup & 1) != 0;
  const Nanos esc_delay = kEscDelays[(setup >> 1) & 7];
  std::vector<KeySequence> terminal_keys;
  for (int n = (setup >> 4) & 3; n > 0; --n) {
    const std::uint8_t head = input.Byte();
    std::string bytes(input.Bytes((head & 7) + 1));
    terminal_keys.push_back({bytes, kKeys[(head >> 3) % kKeys.size()]});
  }

  // The decoder under test reads as the input says. Its twin reads the same
  // bytes one at a time and is told a wait is over only when its held
  // bytes' time is up: both must give the same keys at every step.
  KeyDecoder decoder(utf8, esc_delay, terminal_keys);
  KeyDecoder twin(utf8, esc_delay, terminal_keys);
  KeyBuffer keys, twin_keys;
  const HeapWatch heap;
  // The gaps between reads, around the Esc delay where it matters.
  const std::array<Nanos, 8> gaps = {
      0ns, 1ms, esc_delay / 2, esc_delay - 1ns, esc_delay, esc_delay + 1ns, 1s, 1h};
  Nanos now{0};
  while (!input.Empty()) {
    const std::uint8_t head = input.Byte();
    now += std::max(Nanos(0), gaps[head >> 5]);
    const std::string_view bytes = input.Bytes(head & 31);
    if (!bytes.empty()) decoder.Push(bytes, now, keys);
    EndWait(decoder, now, keys);
    for (const char byte : bytes) twin.Push(std::string_view(&byte, 1), now, twin_keys);
    if (const auto until = twin.HeldUntil(); until && *until <= now) EndWait(twin, now, twin_keys);

    if (Drain(twin_keys) != Drain(keys)) Fail("other keys for the same bytes read one at a time");
    if (decoder.HeldUntil() != twin.HeldUntil()) Fail("held otherwise for the same bytes");
    CheckFreshStart(decoder, now);
    if (heap.Taken() > kHeapSlack) Fail("memory grows while reading");
  }
  // Long after the last byte, nothing is held any more.
  EndWait(decoder, now + esc_delay, keys);
  if (decoder.HeldUntil()) Fail("bytes still held long after the last one");
  Drain(keys);
  return 0;
}
