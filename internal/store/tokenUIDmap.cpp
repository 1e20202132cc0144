#include <algorithm>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "store/service.h"

namespace store {

namespace {

using Items = std::vector<ConcurrentSliceItem>;
using Addresses = std::vector<std::string>;

// Addresses of the push tickets, once per ticket, in list order.
Addresses sliceMobileauthAddress(const Items& items)
{
    Addresses out;
    for (const auto& item : items) {
        if (item.Value->AT.Kind() == parseurl::AccountKind::Push && !item.Value->AT.Address.empty()) {
            out.push_back(item.Value->AT.Address);
        }
    }
    return out;
}

// Addresses of the tickets that have a token UID, once per ticket.
Addresses sliceTokenUIDsAddress(const Items& items)
{
    Addresses out;
    for (const auto& item : items) {
        if (!item.Value->AT.TokenUID.empty() && !item.Value->AT.Address.empty()) {
            out.push_back(item.Value->AT.Address);
        }
    }
    return out;
}

// The addresses seen before in the walk, once per repeat.
Addresses foundDublicate(const Addresses& all)
{
    std::set<std::string> seen;
    Addresses repeats;
    for (const auto& address : all) {
        if (!seen.insert(address).second) {
            repeats.push_back(address);
        }
    }
    return repeats;
}

// The addresses that never repeat, in ascending byte order.
Addresses uniqueAddresses(const Addresses& all, const Addresses& repeats)
{
    const std::set<std::string> repeated(repeats.begin(), repeats.end());
    Addresses out;
    for (const auto& address : all) {
        if (!repeated.contains(address)) {
            out.push_back(address);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Token UIDs of every ticket at `address`, empty ones and all types included.
std::vector<std::string> sliceTokenUID(const Items& items, const std::string& address)
{
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (item.Value->AT.Address == address) {
            out.push_back(item.Value->AT.TokenUID);
        }
    }
    return out;
}

TokenUIDMap mapTokenUID(const Items& items, const Addresses& addresses)
{
    const Addresses repeats = foundDublicate(addresses);
    TokenUIDMap out;
    for (const auto& address : repeats) {
        // An address repeats once per extra ticket; its list is built once.
        if (!out.contains(address)) {
            out[address] = sliceTokenUID(items, address);
        }
    }
    for (const auto& address : uniqueAddresses(addresses, repeats)) {
        out[address] = sliceTokenUID(items, address);
    }
    return out;
}

}  // namespace

// Ticket fields may change under the exclusive lock while the snapshot is
// read, so the fields are read under the shared lock.
TokenUIDMap Service::MapMobileAuthAccount() const
{
    const Items items = Iter();
    std::shared_lock lock(mu_);
    return mapTokenUID(items, sliceMobileauthAddress(items));
}

TokenUIDMap Service::MapTokenUIDsAccount() const
{
    const Items items = Iter();
    std::shared_lock lock(mu_);
    return mapTokenUID(items, sliceTokenUIDsAddress(items));
}

}  // namespace store
