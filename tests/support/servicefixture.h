#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "app/core/clock.h"
#include "app/core/service.h"
#include "tests/support/datahome.h"
#include "tests/support/tempfolder.h"

namespace testsupport {

// An app::Service on the data folder "data" inside a fresh temporary folder,
// its device key in a temporary data home, with a PIN in use so that saves
// work without a PIN page. Given a ManualClock, the service runs on it.
// A test holds one as a member and reaches the service through `->`.
//
// The service goes first, joining its workers while both folders are still
// there; then the folders and the data home go.
class ServiceOnTempFolder {
public:
    static constexpr const char* kPin = "2468";

    explicit ServiceOnTempFolder(std::shared_ptr<app::ManualClock> clock = nullptr) : clock_(std::move(clock))
    {
        reopen(root_ / "data");
    }
    ~ServiceOnTempFolder() { service_.reset(); }
    ServiceOnTempFolder(const ServiceOnTempFolder&) = delete;
    ServiceOnTempFolder& operator=(const ServiceOnTempFolder&) = delete;

    // A new service in place of the old one on `dataFolder` (a test points it
    // where a save must fail, say), with the same clock and PIN.
    app::Service& reopen(const std::filesystem::path& dataFolder)
    {
        service_.reset();
        service_ = std::make_unique<app::Service>(dataFolder);
        if (clock_) {
            service_->SetClock(clock_);
        }
        service_->vault().UsePin(kPin);
        return *service_;
    }

    // The temporary folder; the data folder is root() / "data".
    const std::filesystem::path& root() const { return root_.path(); }
    app::Service& operator*() { return *service_; }
    app::Service* operator->() { return service_.get(); }

private:
    ScopedDataHome home_;
    TempFolder root_{"service"};
    std::shared_ptr<app::ManualClock> clock_;
    std::unique_ptr<app::Service> service_;
};

}  // namespace testsupport
