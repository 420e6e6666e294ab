// libnats loaded at run time, its functions typed from its own declarations:
// linked, it and the TLS libraries under it (libssl, libcrypto) were mapped
// and relocated at every start of the game, some 1.9 MB of it, for the few
// who join a room.
#pragma once

#include <nats/nats.h>

#include <memory>
#include <string>

namespace room {

struct NatsLibrary {
  decltype(&::natsStatus_GetText) natsStatus_GetText = nullptr;
  decltype(&::natsOptions_Create) natsOptions_Create = nullptr;
  decltype(&::natsOptions_Destroy) natsOptions_Destroy = nullptr;
  decltype(&::natsOptions_SetServers) natsOptions_SetServers = nullptr;
  decltype(&::natsOptions_UseGlobalMessageDelivery) natsOptions_UseGlobalMessageDelivery = nullptr;
  decltype(&::natsOptions_SetTimeout) natsOptions_SetTimeout = nullptr;
  decltype(&::natsOptions_SetSendAsap) natsOptions_SetSendAsap = nullptr;
  decltype(&::natsOptions_SetReconnectWait) natsOptions_SetReconnectWait = nullptr;
  decltype(&::natsOptions_SetMaxReconnect) natsOptions_SetMaxReconnect = nullptr;
  decltype(&::natsOptions_SetClosedCB) natsOptions_SetClosedCB = nullptr;
  decltype(&::natsConnection_Connect) natsConnection_Connect = nullptr;
  decltype(&::natsConnection_Close) natsConnection_Close = nullptr;
  decltype(&::natsConnection_Destroy) natsConnection_Destroy = nullptr;
  decltype(&::natsConnection_Subscribe) natsConnection_Subscribe = nullptr;
  decltype(&::natsConnection_QueueSubscribe) natsConnection_QueueSubscribe = nullptr;
  decltype(&::natsConnection_Publish) natsConnection_Publish = nullptr;
  decltype(&::natsConnection_Request) natsConnection_Request = nullptr;
  decltype(&::natsConnection_FlushTimeout) natsConnection_FlushTimeout = nullptr;
  decltype(&::natsConnection_JetStream) natsConnection_JetStream = nullptr;
  decltype(&::natsSubscription_Unsubscribe) natsSubscription_Unsubscribe = nullptr;
  decltype(&::natsSubscription_Destroy) natsSubscription_Destroy = nullptr;
  decltype(&::natsMsg_GetSubject) natsMsg_GetSubject = nullptr;
  decltype(&::natsMsg_GetReply) natsMsg_GetReply = nullptr;
  decltype(&::natsMsg_GetData) natsMsg_GetData = nullptr;
  decltype(&::natsMsg_GetDataLength) natsMsg_GetDataLength = nullptr;
  decltype(&::natsMsg_Destroy) natsMsg_Destroy = nullptr;
  decltype(&::jsCtx_Destroy) jsCtx_Destroy = nullptr;
  decltype(&::js_KeyValue) js_KeyValue = nullptr;
  decltype(&::js_CreateKeyValue) js_CreateKeyValue = nullptr;
  decltype(&::kvConfig_Init) kvConfig_Init = nullptr;
  decltype(&::kvStore_Get) kvStore_Get = nullptr;
  decltype(&::kvStore_Purge) kvStore_Purge = nullptr;
  decltype(&::kvStore_Destroy) kvStore_Destroy = nullptr;
  decltype(&::kvEntry_Value) kvEntry_Value = nullptr;
  decltype(&::kvEntry_ValueLen) kvEntry_ValueLen = nullptr;
  decltype(&::kvEntry_Destroy) kvEntry_Destroy = nullptr;

  // Loads `name`: null when the library is missing or lacks a function.
  // Once loaded it stays: its threads outlive any one link.
  static std::unique_ptr<const NatsLibrary> Load(const std::string& name);

  // The system's libnats, loaded at the first call; throws NatsError
  // (room/nats_link.hpp) when it cannot be.
  static const NatsLibrary& System();
};

}  // namespace room
