/*
 * Translates a room's messages between structs and bytes, and works out which screen cells a frame
 * has to carry. Encoding goes through a Writer that puts the version and kind first; decoding goes
 * through a Reader that remembers a failed read, so a decoder can read on and leave the verdict to
 * Finish. A message comes out only if the bytes were used up exactly and the fields passed the
 * decoder's checks; otherwise a reason does. The field order is written out in both directions, so
 * an encoder and its decoder must change together. Nothing is kept between calls.
 */
#include "console/room/room_messages.hpp"

#include <algorithm>

namespace console::room {
namespace {

// Appends big-endian fields.
class Writer {
 public:
  explicit Writer(char kind) {
    U8(kVersion);
    U8(static_cast<std::uint8_t>(kind));
  }
  // Keeps the low 8 bits only, so the wider writers need no masks: U16 of 0x1234 gives 0x12, then
  // 0x34. A value too large for its field loses its high bits without notice, so counts must be
  // bounded before they get here.
  void U8(std::uint32_t v) { out_.push_back(static_cast<char>(v & 0xff)); }
  void U16(std::uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  void U32(std::uint32_t v) {
    U16(v >> 16);
    U16(v);
  }
  void Raw(std::string_view bytes) { out_.append(bytes); }
  void TokenOf(const Token& token) {
    for (const std::uint8_t byte : token) U8(byte);
  }
  // Moves the buffer out, so this is the last call on a Writer.
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

// Reads big-endian fields; a read past the end fails the whole message.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  bool Failed() const { return failed_; }
  bool AtEnd() const { return rest_.empty(); }
  std::size_t Left() const { return rest_.size(); }
  std::uint32_t U8() {
    if (rest_.empty()) {
      // The failure is never cleared. The 0 returned is only a filler, and may look like a valid
      // field until Failed is asked.
      failed_ = true;
      return 0;
    }
    const auto v = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return v;
  }
  std::uint32_t U16() {
    // The high part is read in a statement of its own, because C++ does not fix which operand of |
    // is evaluated first.
    const std::uint32_t high = U8();
    return (high << 8) | U8();
  }
  std::uint32_t U32() {
    const std::uint32_t high = U16();
    return (high << 16) | U16();
  }
  std::string_view Raw(std::size_t n) {
    if (rest_.size() < n) {
      failed_ = true;
      // Dropping the rest makes every later read of a byte or more fail too, instead of picking up
      // bytes from the middle of a field.
      rest_ = {};
      return {};
    }
    // A view into the caller's bytes, not a copy; what a message keeps of it has to be copied, as
    // ReadText does.
    const std::string_view bytes = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return bytes;
  }
  Token TokenOf() {
    Token token{};
    const std::string_view bytes = Raw(token.size());
    // After a failed read this copies nothing and the token stays all zero; Finish then refuses
    // the message.
    std::copy(bytes.begin(), bytes.end(), token.begin());
    return token;
  }

 private:
  std::string_view rest_;
  bool failed_ = false;
};

// Literals live as long as the program, so a refusal's view stays good after the decoder and its
// input are gone.
constexpr std::string_view kTooShort = "too short";
constexpr std::string_view kTooLong = "too long";
constexpr std::string_view kOtherVersion = "another version";
constexpr std::string_view kUnknownKind = "unknown kind";
constexpr std::string_view kTrailing = "bytes after the message";
constexpr std::string_view kBadField = "a field out of range";

// The kind of a message of our version, or why there is none.
template <typename Message>
std::optional<char> KindOf(Reader& in, Decoded<Message>& result) {
  // Both bytes are read before either is judged, so a single byte is too short whatever version it
  // names.
  const std::uint32_t version = in.U8();
  const std::uint32_t kind = in.U8();
  if (in.Failed()) {
    result.refusal = kTooShort;
  } else if (version != kVersion) {
    result.refusal = kOtherVersion;
  } else {
    return static_cast<char>(kind);
  }
  return std::nullopt;
}

// `message` when `in` was read exactly to its end, else the reason.
template <typename Message, typename Value>
Decoded<Message> Finish(const Reader& in, Value&& value, bool fields_valid = true) {
  Decoded<Message> result;
  if (in.Failed()) {
    result.refusal = kTooShort;
  } else if (!in.AtEnd()) {
    result.refusal = kTrailing;
  } else if (!fields_valid) {
    result.refusal = kBadField;
  } else {
    result.message = std::forward<Value>(value);
  }
  return result;
}

template <typename Message>
Decoded<Message> Refuse(std::string_view why) {
  Decoded<Message> result;
  result.refusal = why;
  return result;
}

void WriteText(Writer& out, std::string_view text, std::size_t limit, bool wide) {
  // The limit counts bytes and must fit the count written: at most 255 when not wide, 65535 when
  // wide.
  const std::string_view kept = text.substr(0, limit);
  if (wide) {
    out.U16(static_cast<std::uint32_t>(kept.size()));
  } else {
    out.U8(static_cast<std::uint32_t>(kept.size()));
  }
  out.Raw(kept);
}

std::string ReadText(Reader& in, bool wide) {
  const std::uint32_t n = wide ? in.U16() : in.U8();
  return std::string(in.Raw(n));
}

// A key is one nonzero byte, or a zero byte followed by a nonzero one. An empty key and any longer
// one are refused.
bool ValidKey(std::string_view key) {
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0' && key[1] != '\0';
}

Decoded<ScreenMessage> DecodeFrame(Reader& in) {
  FrameMessage frame;
  frame.seq = in.U32();
  const std::uint32_t flags = in.U8();
  frame.all = (flags & 1) != 0;
  frame.cursor.row = static_cast<int>(in.U8());
  frame.cursor.col = static_cast<int>(in.U8());
  const std::uint32_t visible = in.U8();
  frame.cursor.visible = visible == 1;
  bool valid = flags <= 1 && visible <= 1 && frame.cursor.row >= 1 && frame.cursor.row <= kRows &&
               frame.cursor.col >= 1 && frame.cursor.col <= kCols;
  std::uint32_t runs = in.U16();
  // Each run takes at least 4 bytes: a count beyond what is left is a lie.
  if (runs > in.Left() / 4) return Refuse<ScreenMessage>(kTooShort);
  int covered = 0;
  for (; runs > 0 && valid && !in.Failed(); --runs) {
    CellRun run;
    run.first = static_cast<int>(in.U16());
    const auto n = static_cast<int>(in.U16());
    // Runs go forward and stay on the screen.
    valid = n >= 1 && run.first >= covered && run.first + n <= kCellCount;
    // Checked before the resize, so the room set aside never exceeds what the bytes can fill. The
    // break skips the loop's decrement, which leaves runs above 0 even on the last run.
    if (!valid || static_cast<std::size_t>(n) * 2 > in.Left()) break;
    run.cells.resize(static_cast<std::size_t>(n));
    for (Cell& cell : run.cells) {
      cell.code = static_cast<std::uint8_t>(in.U8());
      cell.attr = static_cast<std::uint8_t>(in.U8());
    }
    covered = run.first + n;
    frame.runs.push_back(std::move(run));
  }
  // Runs left over with every field valid mean that the bytes ran out. A bad field goes on to
  // Finish instead.
  if (valid && runs > 0) return Refuse<ScreenMessage>(kTooShort);
  return Finish<ScreenMessage>(in, std::move(frame), valid);
}

Decoded<ScreenMessage> DecodeSeating(Reader& in) {
  SeatingMessage m;
  m.seq = in.U32();
  const std::uint32_t n = in.U8();
  bool valid = n >= 1 && n <= kSeats;
  for (std::uint32_t i = 0; valid && i < n; ++i) {
    const std::uint32_t state = in.U8();
    // Past the end U8 gives 0, which passes as a free seat here; Finish still refuses the message,
    // because the reader has failed.
    valid = state <= static_cast<std::uint32_t>(SeatState::kAway);
    m.seats.push_back(static_cast<SeatState>(state));
  }
  m.watchers = static_cast<int>(in.U8());
  return Finish<ScreenMessage>(in, std::move(m), valid);
}

}  // namespace

Bytes Encode(const ScreenMessage& message) {
  // std::visit needs an overload for each alternative, so a new message type without one does not
  // compile. The switch in DecodeScreen gets no such check and has to be extended by hand.
  struct Visitor {
    Bytes operator()(const FrameMessage& m) const {
      Writer out('F');
      out.U32(m.seq);
      out.U8(m.all ? 1 : 0);
      out.U8(static_cast<std::uint32_t>(m.cursor.row));
      out.U8(static_cast<std::uint32_t>(m.cursor.col));
      out.U8(m.cursor.visible ? 1 : 0);
      // ChangedRuns leaves at least 3 cells between runs, so 2000 cells give at most 500 runs. A
      // whole screen is one run: 12 bytes up to here, 4 for its header and 4000 of cells, 4016 in
      // all.
      out.U16(static_cast<std::uint32_t>(m.runs.size()));
      for (const CellRun& run : m.runs) {
        out.U16(static_cast<std::uint32_t>(run.first));
        out.U16(static_cast<std::uint32_t>(run.cells.size()));
        for (const Cell cell : run.cells) {
          out.U8(cell.code);
          out.U8(cell.attr);
        }
      }
      return out.Take();
    }
    Bytes operator()(const ToneMessage& m) const {
      Writer out('T');
      out.U32(m.seq);
      out.U32(m.frequency_hz);
      out.U32(m.delay_units);
      out.U32(m.length_units);
      return out.Take();
    }
    Bytes operator()(const SilenceMessage& m) const {
      Writer out('S');
      out.U32(m.seq);
      return out.Take();
    }
    Bytes operator()(const ShareMessage& m) const {
      Writer out('D');
      out.U32(m.seq);
      WriteText(out, m.line, kMaxShareBytes, true);
      return out.Take();
    }
    Bytes operator()(const EndMessage& m) const {
      Writer out('E');
      out.U32(m.seq);
      WriteText(out, m.why, kMaxTextBytes, false);
      return out.Take();
    }
    Bytes operator()(const PingMessage& m) const {
      Writer out('P');
      out.U32(m.seq);
      return out.Take();
    }
    Bytes operator()(const SeatingMessage& m) const {
      Writer out('W');
      out.U32(m.seq);
      out.U8(static_cast<std::uint32_t>(m.seats.size()));
      for (const SeatState state : m.seats) out.U8(static_cast<std::uint32_t>(state));
      // The field is one byte, so 300 watchers go out as 255.
      out.U8(static_cast<std::uint32_t>(std::clamp(m.watchers, 0, 255)));
      return out.Take();
    }
  };
  return std::visit(Visitor{}, message);
}

Bytes Encode(const SeatMessage& message) {
  Writer out(static_cast<char>(message.kind));
  out.TokenOf(message.token);
  if (message.kind == SeatKind::kKeys) {
    // Keys beyond the sixteenth are left out. With keys of at most 2 bytes the message is no
    // longer than 2 + 16 + 1 + 16 x 3 = 67 bytes, within kMaxClientBytes. An empty list is written
    // as count 0, which DecodeSeat refuses.
    const std::size_t count = std::min<std::size_t>(message.keys.size(), kMaxKeysPerMessage);
    out.U8(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      out.U8(static_cast<std::uint32_t>(message.keys[i].size()));
      out.Raw(message.keys[i]);
    }
  }
  return out.Take();
}

Bytes Encode(const OpenRequest& message) {
  Writer out('O');
  out.TokenOf(message.pad);
  return out.Take();
}

Bytes Encode(const JoinRequest& message) {
  Writer out('J');
  out.TokenOf(message.pad);
  // No flag tells whether a kept token follows; the length does, 18 bytes without it and 34 with
  // it.
  if (message.kept) out.TokenOf(*message.kept);
  return out.Take();
}

Bytes Encode(const Reply& message) {
  struct Visitor {
    Bytes operator()(const Opened& m) const {
      Writer out('C');
      WriteText(out, m.code, kMaxTextBytes, false);
      // Written as given: masking is left to the caller, here and for a seated reply.
      out.TokenOf(m.token);
      return out.Take();
    }
    Bytes operator()(const Seated& m) const {
      Writer out('A');
      out.U8(static_cast<std::uint32_t>(m.seat));
      out.TokenOf(m.token);
      return out.Take();
    }
    Bytes operator()(const Refused& m) const {
      Writer out('R');
      WriteText(out, m.why, kMaxTextBytes, false);
      return out.Take();
    }
  };
  return std::visit(Visitor{}, message);
}

Decoded<ScreenMessage> DecodeScreen(std::string_view bytes) {
  // No size limit here, unlike the decoders of client messages: a whole screen is far larger than
  // kMaxClientBytes.
  Reader in(bytes);
  Decoded<ScreenMessage> result;
  const std::optional<char> kind = KindOf(in, result);
  if (!kind) return result;
  switch (*kind) {
    case 'F':
      return DecodeFrame(in);
    case 'T': {
      ToneMessage m;
      m.seq = in.U32();
      m.frequency_hz = in.U32();
      m.delay_units = in.U32();
      m.length_units = in.U32();
      return Finish<ScreenMessage>(in, m, m.frequency_hz > 0);
    }
    case 'S':
      return Finish<ScreenMessage>(in, SilenceMessage{in.U32()});
    case 'D': {
      ShareMessage m;
      m.seq = in.U32();
      m.line = ReadText(in, true);
      // The wide count can name up to 65535 bytes, hence the check. The move only passes a
      // reference, so m.line is still intact when its size is taken.
      return Finish<ScreenMessage>(in, std::move(m), m.line.size() <= kMaxShareBytes);
    }
    case 'E': {
      EndMessage m;
      m.seq = in.U32();
      m.why = ReadText(in, false);
      // No length check is needed: a one-byte count cannot exceed kMaxTextBytes.
      return Finish<ScreenMessage>(in, std::move(m));
    }
    case 'P':
      return Finish<ScreenMessage>(in, PingMessage{in.U32()});
    case 'W':
      return DecodeSeating(in);
    default:
      return Refuse<ScreenMessage>(kUnknownKind);
  }
}

Decoded<SeatMessage> DecodeSeat(std::string_view bytes) {
  if (bytes.size() > kMaxClientBytes) return Refuse<SeatMessage>(kTooLong);
  Reader in(bytes);
  Decoded<SeatMessage> result;
  const std::optional<char> kind = KindOf(in, result);
  if (!kind) return result;
  SeatMessage m;
  // SeatKind has char as its fixed underlying type, so it can hold any byte; the test below then
  // sorts out the unknown ones.
  m.kind = static_cast<SeatKind>(*kind);
  if (m.kind != SeatKind::kKeys && m.kind != SeatKind::kHeartbeat && m.kind != SeatKind::kLeave) {
    return Refuse<SeatMessage>(kUnknownKind);
  }
  m.token = in.TokenOf();
  bool valid = true;
  if (m.kind == SeatKind::kKeys) {
    const std::uint32_t count = in.U8();
    // A key message must carry at least one key; a count of 0 is refused, not taken as a
    // heartbeat.
    valid = count >= 1 && count <= kMaxKeysPerMessage;
    for (std::uint32_t i = 0; valid && i < count && !in.Failed(); ++i) {
      const std::string_view key = in.Raw(in.U8());
      valid = in.Failed() || ValidKey(key);
      m.keys.emplace_back(key);
    }
  }
  return Finish<SeatMessage>(in, std::move(m), valid);
}

Decoded<OpenRequest> DecodeOpen(std::string_view bytes) {
  if (bytes.size() > kMaxClientBytes) return Refuse<OpenRequest>(kTooLong);
  Reader in(bytes);
  Decoded<OpenRequest> result;
  const std::optional<char> kind = KindOf(in, result);
  if (!kind) return result;
  if (*kind != 'O') return Refuse<OpenRequest>(kUnknownKind);
  return Finish<OpenRequest>(in, OpenRequest{in.TokenOf()});
}

Decoded<JoinRequest> DecodeJoin(std::string_view bytes) {
  if (bytes.size() > kMaxClientBytes) return Refuse<JoinRequest>(kTooLong);
  Reader in(bytes);
  Decoded<JoinRequest> result;
  const std::optional<char> kind = KindOf(in, result);
  if (!kind) return result;
  if (*kind != 'J') return Refuse<JoinRequest>(kUnknownKind);
  JoinRequest m;
  m.pad = in.TokenOf();
  // Any byte after the pad starts a kept token, so 1 to 15 extra bytes are too short and more than
  // 16 are trailing.
  if (!in.AtEnd()) m.kept = in.TokenOf();
  return Finish<JoinRequest>(in, m);
}

Decoded<Reply> DecodeReply(std::string_view bytes) {
  Reader in(bytes);
  Decoded<Reply> result;
  const std::optional<char> kind = KindOf(in, result);
  if (!kind) return result;
  switch (*kind) {
    case 'C': {
      Opened m;
      m.code = ReadText(in, false);
      m.token = in.TokenOf();
      return Finish<Reply>(in, std::move(m));
    }
    case 'A': {
      Seated m;
      m.seat = static_cast<int>(in.U8());
      m.token = in.TokenOf();
      // Seat 0, a watcher, passes; the number comes from an unsigned byte, so it cannot be
      // negative.
      return Finish<Reply>(in, m, m.seat <= kSeats);
    }
    case 'R':
      return Finish<Reply>(in, Refused{ReadText(in, false)});
    default:
      return Refuse<Reply>(kUnknownKind);
  }
}

Token Masked(const Token& token, const Token& pad) {
  Token masked{};
  for (std::size_t i = 0; i < token.size(); ++i) {
    // XOR with the same pad undoes itself: 0x5A with 0x0F gives 0x55, and 0x55 with 0x0F gives
    // 0x5A again.
    masked[i] = static_cast<std::uint8_t>(token[i] ^ pad[i]);
  }
  return masked;
}

std::uint32_t SeqOf(const ScreenMessage& message) {
  // Works for any alternative that has a seq field, so a new message type must have one too.
  return std::visit([](const auto& m) { return m.seq; }, message);
}

void ApplyRuns(const std::vector<CellRun>& runs, ScreenCells& cells) {
  for (const CellRun& run : runs) {
    // Cut at the end of the screen: 20 cells starting at 1990 write only 10. A start past the end
    // makes n zero or less, and the run is skipped.
    const int n = std::min<int>(static_cast<int>(run.cells.size()), kCellCount - run.first);
    if (run.first < 0 || n <= 0) continue;
    std::copy_n(run.cells.begin(), n, cells.begin() + run.first);
  }
}

std::vector<CellRun> ChangedRuns(const ScreenCells* before, const ScreenCells& cells) {
  constexpr int kJoinGap = 3;
  std::vector<CellRun> runs;
  int end = -1;  // one past the last changed cell of the open run
  for (int i = 0; i < kCellCount; ++i) {
    if (before != nullptr && (*before)[i] == cells[i]) continue;
    // i - end is the number of unchanged cells since the run. Carrying 2 of them costs 4 bytes, no
    // more than a new header; 3 would cost 6. With changes at 5, 7 and 12, cell 6 goes along and 5
    // to 7 form one run, while 12, after a gap of 4, opens another. Testing for empty first keeps
    // the starting value of end out of the sum.
    if (runs.empty() || i - end >= kJoinGap) {
      runs.push_back({i, {}});
    } else {
      // The unchanged cells between go along.
      for (int k = end; k < i; ++k) runs.back().cells.push_back(cells[k]);
    }
    runs.back().cells.push_back(cells[i]);
    end = i + 1;
  }
  return runs;
}

}  // namespace console::room
