#include "client/pushauth/localtime.h"

namespace pushauth {

LocalTime localTime(std::time_t t)
{
    LocalTime local;
    localtime_s(&local.fields, &t);
    // The local fields read back as if they were UTC differ from the moment
    // itself by the zone's offset at that moment, daylight saving included.
    std::tm copy = local.fields;
    local.offsetSeconds = static_cast<long>(_mkgmtime(&copy) - t);
    return local;
}

}  // namespace pushauth
