// One connection to NATS (Debian's libnats): subjects as data, handlers
// called on the library's threads, replies on private inboxes, reconnects
// by the library. The referee and the terminal client share it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct __natsConnection;
struct __natsSubscription;
struct __kvStore;
struct __kvWatcher;

namespace room {

inline constexpr char kDefaultServer[] = "nats://127.0.0.1:4222";
// How long the library goes on reconnecting to a lost server by default.
inline constexpr std::chrono::milliseconds kReconnectFor{10000};

class NatsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NatsMessage {
  std::string_view subject;
  std::string_view data;
  std::string_view reply;  // empty when none is asked
};
using NatsHandler = std::function<void(const NatsMessage&)>;

// What a request came back with.
struct NatsReply {
  enum class Outcome { kAnswered, kNoResponders, kTimedOut, kFailed };
  Outcome outcome = Outcome::kFailed;
  std::string data;
};

class NatsLink {
 public:
  // Told false when the connection is lost for good (closed), after the
  // library gave up reconnecting.
  using Closed = std::function<void()>;

  // Connects to `url` ("nats://host:port", or several, comma-separated);
  // throws NatsError when no server answers. A lost connection is tried
  // again for `reconnect_for` before the link is closed.
  explicit NatsLink(const std::string& url, Closed closed = {},
                    std::chrono::milliseconds reconnect_for = kReconnectFor);
  ~NatsLink();
  NatsLink(const NatsLink&) = delete;
  NatsLink& operator=(const NatsLink&) = delete;

  class Subscription;
  // Kept until the link goes, or until Unsubscribe.
  Subscription& Subscribe(const std::string& subject, NatsHandler handler,
                          const std::string& queue = {});
  void Unsubscribe(Subscription& subscription);

  // Publishing never waits on the server: bytes go to the library's buffer.
  void Publish(const std::string& subject, std::string_view data);
  NatsReply Request(const std::string& subject, std::string_view data, int timeout_ms);
  // Sends what is buffered and waits for the server's answer; false when
  // it did not come in time.
  bool Flush(int timeout_ms);

  // A JetStream key-value bucket holding one value per key, in memory.
  // With `make_max_age_s` it is made when missing, its values going after
  // that long, kept on `replicas` servers of a cluster; without, a missing
  // bucket is a NatsError.
  void OpenBucket(const std::string& bucket, std::optional<int> make_max_age_s = std::nullopt,
                  int replicas = 1);
  std::optional<std::string> Get(const std::string& key);
  void Delete(const std::string& key);
  // A put that does not wait for JetStream's answer (a plain publish on the
  // bucket's subject).
  void PutWithoutAck(const std::string& key, std::string_view value);

 private:
  friend class NatsBucket;
  // Binds `bucket`, made when missing as OpenBucket says.
  __kvStore* BindBucket(const std::string& bucket, std::optional<int> make_max_age_s, int replicas);

  // The library tells of the close on a thread of its own, after the call
  // that closed: the link waits for that before it goes.
  struct CloseWatch {
    Closed closed;
    std::mutex mutex;
    std::condition_variable told;
    bool closing = false;  // by the link itself: nobody else to tell
    bool done = false;
  };
  static void OnClosed(__natsConnection*, void* closure);

  __natsConnection* connection_ = nullptr;
  __kvStore* bucket_ = nullptr;
  std::string bucket_name_;
  CloseWatch close_watch_;
  std::vector<std::unique_ptr<Subscription>> subscriptions_;
};

// A value of a bucket and the revision it was put at.
struct NatsEntry {
  std::string value;
  std::uint64_t revision = 0;
};

// A key-value bucket of JetStream, in memory, one value a key, whose puts
// may be made only over a revision seen: of all who put over the same
// revision, one wins.
class NatsBucket {
 public:
  // Made when missing, its values going after `max_age_s` unless put again,
  // kept on `replicas` servers of a cluster.
  NatsBucket(NatsLink& link, const std::string& bucket, int max_age_s, int replicas);
  ~NatsBucket();
  NatsBucket(const NatsBucket&) = delete;
  NatsBucket& operator=(const NatsBucket&) = delete;

  std::optional<NatsEntry> Get(const std::string& key);
  // Puts `value` at `key` if the key's value still stands at revision
  // `last` (0: if the key has none); the new revision, or none when another
  // put came first or the server did not answer.
  std::optional<std::uint64_t> Update(const std::string& key, std::string_view value,
                                      std::uint64_t last);
  void Delete(const std::string& key);

  // What a watch tells: a value put, or (`deleted`) the key's value gone.
  struct Change {
    std::string_view key;
    std::string_view value;
    std::uint64_t revision = 0;
    bool deleted = false;
  };
  // Tells `changed` of every value standing now, then of every change, on
  // a thread of its own, until the bucket goes.
  void Watch(std::function<void(const Change&)> changed);

 private:
  __kvStore* store_ = nullptr;
  __kvWatcher* watcher_ = nullptr;
  std::thread watching_;
};

}  // namespace room
