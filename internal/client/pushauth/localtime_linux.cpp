/*
 * Fills the local time with localtime_r and takes the offset from tm_gmtoff.
 */
#include "client/pushauth/localtime.h"

namespace pushauth {

LocalTime localTime(std::time_t t)
{
    LocalTime local;
    localtime_r(&t, &local.fields);
    local.offsetSeconds = local.fields.tm_gmtoff;
    return local;
}

}  // namespace pushauth
