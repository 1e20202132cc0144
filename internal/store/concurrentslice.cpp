#include <mutex>
#include <shared_mutex>

#include "store/service.h"

namespace store {

// Copying the references is cheap (one shared_ptr per ticket), and handing
// out the copy lets a walk stop anywhere without holding the lock.
std::vector<ConcurrentSliceItem> Service::Iter() const
{
    std::shared_lock lock(mu_);
    std::vector<ConcurrentSliceItem> items;
    items.reserve(Data.Tickets.size());
    for (std::size_t i = 0; i < Data.Tickets.size(); ++i) {
        items.push_back({static_cast<std::int64_t>(i), Data.Tickets[i]});
    }
    return items;
}

}  // namespace store
