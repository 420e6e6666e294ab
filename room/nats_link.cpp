/*
 * Wraps the C interface of libnats, reached through the table of functions loaded at run time, in
 * objects that own its handles. A NatsLink holds the connection, its subscriptions and one bucket
 * of its own; a NatsBucket binds another store over the same connection and can run a watch
 * thread. Messages arrive on the library's threads and pass through OnMessage to the handler,
 * while OnClosed and the link's destructor meet over a watch guarded by a mutex. Failures while
 * setting up throw NatsError through Check; reads, puts and requests report theirs in what they
 * return.
 */
#include "room/nats_link.hpp"

#include <algorithm>

#include "room/nats_library.hpp"

namespace room {
namespace {

const NatsLibrary& Nats() {
  return NatsLibrary::System();
}

}  // namespace

// Ties a handler to its libnats subscription. Its address is the closure the library hands back
// with each message, so it must not move: the link keeps it behind a unique_ptr.
class NatsLink::Subscription {
 public:
  explicit Subscription(NatsHandler handler) : handler_(std::move(handler)) {}
  ~Subscription() {
    if (subscription_ != nullptr) Nats().natsSubscription_Destroy(subscription_);
  }
  // The views in `seen` point into the message, which is destroyed once the handler returns; a
  // handler that needs the data longer must copy it.
  static void OnMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    const char* reply = Nats().natsMsg_GetReply(message);
    const NatsMessage seen{Nats().natsMsg_GetSubject(message),
                           {Nats().natsMsg_GetData(message),
                            static_cast<std::size_t>(Nats().natsMsg_GetDataLength(message))},
                           reply == nullptr ? std::string_view() : std::string_view(reply)};
    static_cast<Subscription*>(closure)->handler_(seen);
    Nats().natsMsg_Destroy(message);
  }

  NatsHandler handler_;
  // Stays null when subscribing fails, which the destructor allows for.
  natsSubscription* subscription_ = nullptr;
};

namespace {

void Check(natsStatus status, const std::string& what) {
  if (status != NATS_OK) throw NatsError(what + ": " + Nats().natsStatus_GetText(status));
}

}  // namespace

// Tells the owner only of a close the link did not ask for. The callback runs without the lock, so
// that it does not hold up others who need the mutex. `done` comes after it, and the notice is
// given under the lock, so a waiting destructor cannot go on and free the watch in between.
void NatsLink::OnClosed(natsConnection*, void* closure) {
  auto& watch = *static_cast<CloseWatch*>(closure);
  std::unique_lock lock(watch.mutex);
  if (!watch.closing && watch.closed) {
    lock.unlock();
    watch.closed();
    lock.lock();
  }
  watch.done = true;
  watch.told.notify_all();
}

NatsLink::NatsLink(const std::string& url, Closed closed, std::chrono::milliseconds reconnect_for) {
  close_watch_.closed = std::move(closed);
  natsOptions* options = nullptr;
  Check(Nats().natsOptions_Create(&options), "NATS");
  // Frees the options on every way out, as each Check below may throw.
  struct Release {
    natsOptions* options;
    ~Release() { Nats().natsOptions_Destroy(options); }
  } release{options};
  // Several servers, comma-separated: the library takes them as a list.
  std::vector<std::string> servers;
  // For "a,b" the first round takes "a" and moves to 2; the second finds no comma, takes "b" up to
  // the end at 3 and moves to 4, which ends the loop. With <= there is always at least one entry,
  // and a comma at the end adds an empty one.
  for (std::size_t from = 0; from <= url.size();) {
    const std::size_t comma = std::min(url.find(',', from), url.size());
    servers.push_back(url.substr(from, comma - from));
    from = comma + 1;
  }
  std::vector<const char*> names;
  // These pointers lead into the strings of `servers`, so that list must be complete before and
  // stay unchanged until the call below.
  for (const std::string& server : servers) names.push_back(server.c_str());
  Check(Nats().natsOptions_SetServers(options, names.data(), static_cast<int>(names.size())),
        "NATS server " + url);
  // One pool of threads delivers every subscription's messages, not a
  // thread each.
  Check(Nats().natsOptions_UseGlobalMessageDelivery(options, true), "NATS");
  Check(Nats().natsOptions_SetTimeout(options, 2000), "NATS");
  // Each publish goes to the socket at once, not through the library's
  // flusher thread: a key is on every screen 1.5 ms sooner, and a room has a
  // thread less. Room messages are small; the socket's buffer takes them.
  Check(Nats().natsOptions_SetSendAsap(options, true), "NATS");
  constexpr std::chrono::milliseconds kReconnectWait{250};
  Check(Nats().natsOptions_SetReconnectWait(options, kReconnectWait.count()), "NATS");
  // The library counts attempts, not time: the default 10000 ms at 250 ms each makes 40. The
  // division rounds down, so anything under 250 ms gives 0.
  Check(
      Nats().natsOptions_SetMaxReconnect(options, static_cast<int>(reconnect_for / kReconnectWait)),
      "NATS");
  Check(Nats().natsOptions_SetClosedCB(options, OnClosed, &close_watch_), "NATS");
  Check(Nats().natsConnection_Connect(&connection_, options), "NATS server " + url);
}

// The order matters. `closing` is set before the close so that OnClosed does not report it as a
// loss, and the lock is let go because OnClosed needs it. The wait, 2 seconds at most, keeps the
// watch alive until the library has told of the close; after an earlier loss `done` is already set
// and it ends at once. The subscriptions go after that, as they are the closures of the handlers,
// and the connection last.
NatsLink::~NatsLink() {
  if (bucket_ != nullptr) Nats().kvStore_Destroy(bucket_);
  if (connection_ != nullptr) {
    {
      const std::lock_guard lock(close_watch_.mutex);
      close_watch_.closing = true;
    }
    Nats().natsConnection_Close(connection_);
    std::unique_lock lock(close_watch_.mutex);
    close_watch_.told.wait_for(lock, std::chrono::seconds(2), [&] { return close_watch_.done; });
  }
  subscriptions_.clear();
  if (connection_ != nullptr) Nats().natsConnection_Destroy(connection_);
}

// Without a queue name every subscriber gets each message; with one, a single member of the group
// does. The handler may run before this returns, so what it uses must be ready. On failure Check
// throws and the unique_ptr frees the subscription.
NatsLink::Subscription& NatsLink::Subscribe(const std::string& subject, NatsHandler handler,
                                            const std::string& queue) {
  auto subscription = std::make_unique<Subscription>(std::move(handler));
  const natsStatus status =
      queue.empty() ? Nats().natsConnection_Subscribe(&subscription->subscription_, connection_,
                                                      subject.c_str(), Subscription::OnMessage,
                                                      subscription.get())
                    : Nats().natsConnection_QueueSubscribe(
                          &subscription->subscription_, connection_, subject.c_str(), queue.c_str(),
                          Subscription::OnMessage, subscription.get());
  Check(status, "subscribe " + subject);
  subscriptions_.push_back(std::move(subscription));
  return *subscriptions_.back();
}

// Destroys the subscription, so the caller's reference is dead afterwards.
void NatsLink::Unsubscribe(Subscription& subscription) {
  Nats().natsSubscription_Unsubscribe(subscription.subscription_);
  std::erase_if(subscriptions_, [&](const auto& s) { return s.get() == &subscription; });
}

void NatsLink::Publish(const std::string& subject, std::string_view data) {
  // A lost connection drops what is published meanwhile, as NATS does.
  Nats().natsConnection_Publish(connection_, subject.c_str(), data.data(),
                                static_cast<int>(data.size()));
}

// Any status not named below leaves the outcome at its default, kFailed. The answer is copied out
// before its message is destroyed.
NatsReply NatsLink::Request(const std::string& subject, std::string_view data, int timeout_ms) {
  natsMsg* reply = nullptr;
  const natsStatus status = Nats().natsConnection_Request(
      &reply, connection_, subject.c_str(), data.data(), static_cast<int>(data.size()), timeout_ms);
  NatsReply result;
  if (status == NATS_OK) {
    result.outcome = NatsReply::Outcome::kAnswered;
    result.data.assign(Nats().natsMsg_GetData(reply),
                       static_cast<std::size_t>(Nats().natsMsg_GetDataLength(reply)));
    Nats().natsMsg_Destroy(reply);
  } else if (status == NATS_NO_RESPONDERS) {
    result.outcome = NatsReply::Outcome::kNoResponders;
  } else if (status == NATS_TIMEOUT) {
    result.outcome = NatsReply::Outcome::kTimedOut;
  }
  return result;
}

bool NatsLink::Flush(int timeout_ms) {
  return Nats().natsConnection_FlushTimeout(connection_, timeout_ms) == NATS_OK;
}

// The caller owns the store returned. A bucket that can be bound keeps the settings it was made
// with: age and replicas count only when it is created here.
kvStore* NatsLink::BindBucket(const std::string& bucket, std::optional<int> make_max_age_s,
                              int replicas) {
  jsCtx* js = nullptr;
  Check(Nats().natsConnection_JetStream(&js, connection_, nullptr), "JetStream");
  struct Release {
    jsCtx* js;
    ~Release() { Nats().jsCtx_Destroy(js); }
  } release{js};
  kvStore* store = nullptr;
  const natsStatus bound = Nats().js_KeyValue(&store, js, bucket.c_str());
  if (bound != NATS_OK && !make_max_age_s) Check(bound, "JetStream bucket " + bucket);
  if (bound != NATS_OK) {
    kvConfig config;
    Nats().kvConfig_Init(&config);
    config.Bucket = bucket.c_str();
    config.History = 1;
    config.StorageType = js_MemoryStorage;
    config.Replicas = replicas;
    // TTL is in nanoseconds. The cast comes first so that the product is 64 bits wide; in a 32-bit
    // int it would overflow from 3 seconds on.
    config.TTL = static_cast<int64_t>(*make_max_age_s) * 1000 * 1000 * 1000;
    Check(Nats().js_CreateKeyValue(&store, js, &config), "JetStream bucket " + bucket);
  }
  return store;
}

void NatsLink::OpenBucket(const std::string& bucket, std::optional<int> make_max_age_s,
                          int replicas) {
  // Bound before the old one is let go: if this throws, the link keeps its former bucket and name.
  kvStore* bound = BindBucket(bucket, make_max_age_s, replicas);
  if (bucket_ != nullptr) Nats().kvStore_Destroy(bucket_);  // the one bound before
  bucket_ = bound;
  bucket_name_ = bucket;
}

// No bucket open, no such key and a failed call all give nullopt alike.
std::optional<std::string> NatsLink::Get(const std::string& key) {
  kvEntry* entry = nullptr;
  if (bucket_ == nullptr || Nats().kvStore_Get(&entry, bucket_, key.c_str()) != NATS_OK) {
    return std::nullopt;
  }
  std::string value(static_cast<const char*>(Nats().kvEntry_Value(entry)),
                    static_cast<std::size_t>(Nats().kvEntry_ValueLen(entry)));
  Nats().kvEntry_Destroy(entry);
  return value;
}

void NatsLink::Delete(const std::string& key) {
  if (bucket_ != nullptr) Nats().kvStore_Purge(bucket_, key.c_str(), nullptr);
}

// The store works over the link's connection, so the link must outlive this bucket.
NatsBucket::NatsBucket(NatsLink& link, const std::string& bucket, int max_age_s, int replicas)
    : store_(link.BindBucket(bucket, max_age_s, replicas)) {}

// Stopping the watcher makes the thread's kvWatcher_Next return an error, which ends its loop.
// Only after the join may the watcher be destroyed, as the thread uses it until then.
NatsBucket::~NatsBucket() {
  if (watcher_ != nullptr) Nats().kvWatcher_Stop(watcher_);
  if (watching_.joinable()) watching_.join();
  if (watcher_ != nullptr) Nats().kvWatcher_Destroy(watcher_);
  Nats().kvStore_Destroy(store_);
}

std::optional<NatsEntry> NatsBucket::Get(const std::string& key) {
  kvEntry* entry = nullptr;
  if (Nats().kvStore_Get(&entry, store_, key.c_str()) != NATS_OK) return std::nullopt;
  NatsEntry got{std::string(static_cast<const char*>(Nats().kvEntry_Value(entry)),
                            static_cast<std::size_t>(Nats().kvEntry_ValueLen(entry))),
                Nats().kvEntry_Revision(entry)};
  Nats().kvEntry_Destroy(entry);
  return got;
}

// If two callers both put over revision 7, the first moves the key to a newer revision and the
// second, still holding 7, gets nullopt. A call that failed for another reason looks the same, so
// nullopt does not prove that the value was not stored.
std::optional<std::uint64_t> NatsBucket::Update(const std::string& key, std::string_view value,
                                                std::uint64_t last) {
  std::uint64_t revision = 0;
  const int n = static_cast<int>(value.size());
  const natsStatus status =
      last == 0 ? Nats().kvStore_Create(&revision, store_, key.c_str(), value.data(), n)
                : Nats().kvStore_Update(&revision, store_, key.c_str(), value.data(), n, last);
  if (status != NATS_OK) return std::nullopt;
  return revision;
}

void NatsBucket::Delete(const std::string& key) {
  Nats().kvStore_Purge(store_, key.c_str(), nullptr);
}

// To be called once per bucket: a second call would assign to a thread still joinable, which ends
// the program. `changed` runs on the watch thread, and its views last only for the call.
void NatsBucket::Watch(std::function<void(const Change&)> changed) {
  Check(Nats().kvStore_WatchAll(&watcher_, store_, nullptr), "JetStream watch");
  watching_ = std::thread([this, changed = std::move(changed)] {
    for (;;) {
      kvEntry* entry = nullptr;
      // The wait ends after a second without news, and the loop simply asks again.
      const natsStatus status = Nats().kvWatcher_Next(&entry, watcher_, 1000);
      if (status == NATS_TIMEOUT) continue;
      if (status != NATS_OK) return;   // stopped
      if (entry == nullptr) continue;  // the values standing have all come
      const kvOperation op = Nats().kvEntry_Operation(entry);
      changed(Change{Nats().kvEntry_Key(entry),
                     {static_cast<const char*>(Nats().kvEntry_Value(entry)),
                      static_cast<std::size_t>(Nats().kvEntry_ValueLen(entry))},
                     Nats().kvEntry_Revision(entry),
                     op == kvOp_Delete || op == kvOp_Purge});
      Nats().kvEntry_Destroy(entry);
    }
  });
}

// For bucket "b" and key "k" this publishes on "$KV.b.k", the subject where JetStream stores that
// key. It checks no revision, so it overwrites whatever stands, and a failure goes unreported.
// OpenBucket must have set the name first.
void NatsLink::PutWithoutAck(const std::string& key, std::string_view value) {
  Publish("$KV." + bucket_name_ + "." + key, value);
}

}  // namespace room
