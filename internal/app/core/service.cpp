#include "app/core/service.h"

namespace app {
namespace fs = std::filesystem;

Service::Service() : Service(fs::path{}) {}

Service::Service(fs::path dataFolder) : vault_(std::move(dataFolder)) {}

Service::~Service()
{
    // Workers first: a timer that fires meanwhile can start none. Then the
    // timers, while the clock is still there to stop them. Both may still
    // use the vault and the pages, which both outlive them here.
    workers_.Shutdown();
    clock_->Shutdown();
    gui_.reset();
    // After the window, whose pop-ups it points to; no worker is left to
    // read its flags.
    pushSurvey_.reset();
    clock_.reset();
}

void Service::SaveTicketsLater()
{
    workers().Start([this](std::stop_token) { (void)vault_.SaveTickets(); });
}

}  // namespace app
