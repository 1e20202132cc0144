// Placeholder until the add-account flow lands.

#include "app/core/service.h"

namespace app {

void Service::openUrlPopUp(Window*) {}

}  // namespace app
