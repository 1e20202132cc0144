#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "global/error.h"
#include "store/service.h"

// The ticket file from the outside, for tests and fuzz targets that write a
// data.cfg of their own or compare what a store holds.
namespace testsupport {

// The key data.cfg is sealed with under `pin` and `salt`: PBKDF2-HMAC-SHA256,
// 4096 rounds, 32 bytes. Computed with OpenSSL directly, not by the
// program's own code, so a fault there cannot hide itself.
std::vector<unsigned char> FileKey(std::string_view pin, std::string_view salt);

// The text of a data.cfg holding `json`, whatever it is: protected under
// the device key in force and the PIN's key, then Base32.
global::Result<std::string> FileText(std::string_view json, std::string_view pin, std::string_view salt);

// The same under a FileKey computed once, for callers that write many.
global::Result<std::string> FileText(std::string_view json, std::span<const unsigned char> fileKey);

// The store in the form the ticket file holds it: {"Period":…,"Tickets":…}
// with each ticket's JSON form, Tickets null for a store that never held
// one. Two stores with equal forms save the same file.
nlohmann::ordered_json StoreJSON(const store::UserData& data);

// The same of a service's store, read under its shared lock.
nlohmann::ordered_json StoreJSON(store::Service& s);

}  // namespace testsupport
