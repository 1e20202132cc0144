#include "app/core/service.h"

#include <system_error>

#include "app/core/datafile.h"
#include "app/core/shared.h"
#include "global/configdir.h"
#include "global/pathtext.h"
#include "global/wipe.h"

namespace app {
namespace fs = std::filesystem;

Service::Service() : Service(fs::path{}) {}

Service::Service(fs::path dataFolder) : dataFolder_(std::move(dataFolder))
{
    // The device time sent with an approval is the program's time, the same
    // that made the code it carries.
    PAC.Now = [this] { return clock().Now(); };
}

Service::~Service()
{
    // Workers first: a timer that fires meanwhile can start none. Then the
    // timers, while the clock is still there to stop them. Both may still
    // use the store, the PIN and the pages, which all outlive them here.
    workers_.Shutdown();
    clock_->Shutdown();
    gui_.reset();
    // After the window, whose pop-ups it points to; no worker is left to
    // read its flags.
    pushSurvey_.reset();
    clock_.reset();
    global::Wipe(pin);
}

Result<fs::path> Service::openFolder() const
{
    fs::path folder = dataFolder_;
    if (folder.empty()) {
        auto config = global::UserConfigDir();
        if (!config) {
            return std::unexpected(config.error());
        }
        folder = *config / kDataFolderName;
    }
    // Only a folder that is known to be missing is created; any other status
    // error shows up when the file inside is opened.
    std::error_code ec;
    if (fs::status(folder, ec).type() == fs::file_type::not_found) {
        fs::create_directories(folder, ec);
        if (ec) {
            return global::Fail("mkdir " + global::PathText(folder) + ": " + ec.message());
        }
    }
    return folder;
}

Result<std::fstream> Service::openFile(bool truncate) const
{
    auto folder = openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    // The ticket file is readable by its owner only, even though its content
    // is encrypted.
    return openReadWrite(*folder / "data.cfg", truncate, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace app
