// The push survey: one worker per push server asking for pending login
// requests. It comes with the login-request window; until then the main
// page and the add flow call these where the survey starts.

#include "app/core/service.h"

namespace app {

void Service::authSurvey(Window*) {}

void Service::newAuthSurverRequest(const std::string&, const std::string&, const std::string&) {}

}  // namespace app
