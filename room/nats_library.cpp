#include "room/nats_library.hpp"

#include <dlfcn.h>

#include "room/nats_link.hpp"

namespace room {

std::unique_ptr<const NatsLibrary> NatsLibrary::Load(const std::string& name) {
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto nats = std::make_unique<NatsLibrary>();
  const auto find = [library](const char* symbol, auto& function) {
    function =
        reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, symbol));
    return function != nullptr;
  };
  const bool complete =
      find("natsStatus_GetText", nats->natsStatus_GetText) &&
      find("natsOptions_Create", nats->natsOptions_Create) &&
      find("natsOptions_Destroy", nats->natsOptions_Destroy) &&
      find("natsOptions_SetServers", nats->natsOptions_SetServers) &&
      find("natsOptions_UseGlobalMessageDelivery", nats->natsOptions_UseGlobalMessageDelivery) &&
      find("natsOptions_SetTimeout", nats->natsOptions_SetTimeout) &&
      find("natsOptions_SetSendAsap", nats->natsOptions_SetSendAsap) &&
      find("natsOptions_SetReconnectWait", nats->natsOptions_SetReconnectWait) &&
      find("natsOptions_SetMaxReconnect", nats->natsOptions_SetMaxReconnect) &&
      find("natsOptions_SetClosedCB", nats->natsOptions_SetClosedCB) &&
      find("natsConnection_Connect", nats->natsConnection_Connect) &&
      find("natsConnection_Close", nats->natsConnection_Close) &&
      find("natsConnection_Destroy", nats->natsConnection_Destroy) &&
      find("natsConnection_Subscribe", nats->natsConnection_Subscribe) &&
      find("natsConnection_QueueSubscribe", nats->natsConnection_QueueSubscribe) &&
      find("natsConnection_Publish", nats->natsConnection_Publish) &&
      find("natsConnection_Request", nats->natsConnection_Request) &&
      find("natsConnection_FlushTimeout", nats->natsConnection_FlushTimeout) &&
      find("natsConnection_JetStream", nats->natsConnection_JetStream) &&
      find("natsSubscription_Unsubscribe", nats->natsSubscription_Unsubscribe) &&
      find("natsSubscription_Destroy", nats->natsSubscription_Destroy) &&
      find("natsMsg_GetSubject", nats->natsMsg_GetSubject) &&
      find("natsMsg_GetReply", nats->natsMsg_GetReply) &&
      find("natsMsg_GetData", nats->natsMsg_GetData) &&
      find("natsMsg_GetDataLength", nats->natsMsg_GetDataLength) &&
      find("natsMsg_Destroy", nats->natsMsg_Destroy) &&
      find("jsCtx_Destroy", nats->jsCtx_Destroy) && find("js_KeyValue", nats->js_KeyValue) &&
      find("js_CreateKeyValue", nats->js_CreateKeyValue) &&
      find("kvConfig_Init", nats->kvConfig_Init) && find("kvStore_Get", nats->kvStore_Get) &&
      find("kvStore_Purge", nats->kvStore_Purge) &&
      find("kvStore_Destroy", nats->kvStore_Destroy) &&
      find("kvEntry_Value", nats->kvEntry_Value) &&
      find("kvEntry_ValueLen", nats->kvEntry_ValueLen) &&
      find("kvEntry_Destroy", nats->kvEntry_Destroy);
  if (!complete) {
    dlclose(library);
    return nullptr;
  }
  return nats;
}

const NatsLibrary& NatsLibrary::System() {
  static const std::unique_ptr<const NatsLibrary> system = Load(LETTERVLOED_NATS_LIBRARY);
  if (system == nullptr) {
    throw NatsError(std::string("NATS: ") + LETTERVLOED_NATS_LIBRARY + " cannot be loaded");
  }
  return *system;
}

}  // namespace room
