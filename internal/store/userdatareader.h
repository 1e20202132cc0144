#pragma once

#include <span>

#include "global/error.h"
#include "store/service.h"

namespace store {

// Reads the first JSON value of a ticket file's plaintext straight into the
// store's data, without a JSON tree in between: {"Period":…,"Tickets":[…]},
// each ticket in the form parseurl::to_json writes. Keys that are missing or
// null keep their zero value; unknown keys are skipped; of a key given twice
// the last one counts; bytes after the first value are ignored.
//
// Errors, in this order: text that is not JSON or nests too deeply (the
// reader's text), then content of the wrong form: the content, "Period",
// "Tickets", then the tickets in list order, each in field order. On an
// error the tickets read so far are dropped with their texts wiped.
global::Result<UserData> ReadUserData(std::span<const unsigned char> plain);

}  // namespace store
