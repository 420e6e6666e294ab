/*
 * Opens libnats with dlopen and fills a NatsLibrary with its functions, handing it out only when
 * all were found. System keeps one for the whole process.
 */
#include "room/nats_library.hpp"

#include <dlfcn.h>

#include "room/nats_link.hpp"

namespace room {

std::unique_ptr<const NatsLibrary> NatsLibrary::Load(const std::string& name) {
  // RTLD_NOW resolves every symbol here, so a broken library fails at loading and not in a later
  // call.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto nats = std::make_unique<NatsLibrary>();
  const auto find = [library](const char* symbol, auto& function) {
    function =
        reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, symbol));
    return function != nullptr;
  };
  bool complete = true;
#define LETTERVLOED_NATS_FIND(name) complete = complete && find(#name, nats->name);
  LETTERVLOED_NATS_FUNCTIONS(LETTERVLOED_NATS_FIND)
#undef LETTERVLOED_NATS_FIND
  if (!complete) {
    dlclose(library);
    return nullptr;
  }
  return nats;
}

const NatsLibrary& NatsLibrary::System() {
  // Initialised once, even with several threads calling. A failed load leaves null here for good:
  // later calls throw again without another try.
  static const std::unique_ptr<const NatsLibrary> system = Load(LETTERVLOED_NATS_LIBRARY);
  if (system == nullptr) {
    throw NatsError(std::string("NATS: ") + LETTERVLOED_NATS_LIBRARY + " cannot be loaded");
  }
  return *system;
}

}  // namespace room
