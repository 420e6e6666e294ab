// libnats loaded at run time, its functions typed from its own declarations:
// linked, it and the TLS libraries under it (libssl, libcrypto) were mapped
// and relocated at every start of the game, some 1.9 MB of it, for the few
// who join a room.
#pragma once

#include <nats/nats.h>

#include <memory>
#include <string>

namespace room {

// The functions of libnats the rooms call: one list for the members and
// for their look-up.
#define LETTERVLOED_NATS_FUNCTIONS(X)     \
  X(natsStatus_GetText)                   \
  X(natsOptions_Create)                   \
  X(natsOptions_Destroy)                  \
  X(natsOptions_SetServers)               \
  X(natsOptions_UseGlobalMessageDelivery) \
  X(natsOptions_SetTimeout)               \
  X(natsOptions_SetSendAsap)              \
  X(natsOptions_SetReconnectWait)         \
  X(natsOptions_SetMaxReconnect)          \
  X(natsOptions_SetClosedCB)              \
  X(natsConnection_Connect)               \
  X(natsConnection_Close)                 \
  X(natsConnection_Destroy)               \
  X(natsConnection_Subscribe)             \
  X(natsConnection_QueueSubscribe)        \
  X(natsConnection_Publish)               \
  X(natsConnection_Request)               \
  X(natsConnection_FlushTimeout)          \
  X(natsConnection_JetStream)             \
  X(natsSubscription_Unsubscribe)         \
  X(natsSubscription_Destroy)             \
  X(natsMsg_GetSubject)                   \
  X(natsMsg_GetReply)                     \
  X(natsMsg_GetData)                      \
  X(natsMsg_GetDataLength)                \
  X(natsMsg_Destroy)                      \
  X(jsCtx_Destroy)                        \
  X(js_KeyValue)                          \
  X(js_CreateKeyValue)                    \
  X(kvConfig_Init)                        \
  X(kvStore_Get)                          \
  X(kvStore_Purge)                        \
  X(kvStore_Destroy)                      \
  X(kvEntry_Value)                        \
  X(kvEntry_ValueLen)                     \
  X(kvEntry_Destroy)                      \
  X(kvStore_Create)                       \
  X(kvStore_Update)                       \
  X(kvStore_WatchAll)                     \
  X(kvWatcher_Next)                       \
  X(kvWatcher_Stop)                       \
  X(kvWatcher_Destroy)                    \
  X(kvEntry_Key)                          \
  X(kvEntry_Revision)                     \
  X(kvEntry_Operation)

struct NatsLibrary {
#define LETTERVLOED_NATS_MEMBER(name) decltype(&::name) name = nullptr;
  LETTERVLOED_NATS_FUNCTIONS(LETTERVLOED_NATS_MEMBER)
#undef LETTERVLOED_NATS_MEMBER

  // Loads `name`: null when the library is missing or lacks a function.
  // Once loaded it stays: its threads outlive any one link.
  static std::unique_ptr<const NatsLibrary> Load(const std::string& name);

  // The system's libnats, loaded at the first call; throws NatsError
  // (room/nats_link.hpp) when it cannot be.
  static const NatsLibrary& System();
};

}  // namespace room
