#include <mutex>

#include "app/core/datafile.h"
#include "app/core/replacefile.h"
#include "app/core/service.h"
#include "app/core/shared.h"
#include "global/wipe.h"

namespace app {

Result<std::string> Service::getData() const
{
    auto folder = openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    auto file = openFile(false);
    if (!file) {
        return std::unexpected(file.error());
    }
    return readAll(*file, *folder / "data.cfg");
}

namespace {

// Saves from different threads run one at a time. Each encrypts the store as
// it is when the save begins; without this a slow save of an older store
// could replace data.cfg after a quicker save of a newer one.
std::mutex saveMutex;

}  // namespace

// data.cfg is replaced whole rather than rewritten in place, so a failed
// write can never leave a half-written ticket file behind.
Status Service::SaveTickets()
{
    std::lock_guard saving(saveMutex);
    std::string currentPin;
    {
        auto reader = RLocker();
        std::lock_guard lock(reader);
        currentPin = pin;
    }
    auto text = EncryptData(currentPin, salt);
    global::Wipe(currentPin);
    if (!text) {
        return std::unexpected(text.error());
    }
    auto folder = openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    return replaceFile(*folder / "data.cfg", *text);
}

}  // namespace app
