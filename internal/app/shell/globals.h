#pragma once

#include <QPointer>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "app/core/workFlags.h"
#include "app/shell/popup.h"

namespace app {

// Server address -> the login-request pop-up open for that server. Read and
// written only under modelsMapMutex. Workers read it, and the pop-up can be
// closed and deleted by the user at any moment: a QPointer turns null then
// instead of dangling. Only the GUI thread dereferences it.
inline std::map<std::string, QPointer<PopUp>> modelsMap;
inline std::mutex modelsMapMutex;

// Server address -> the flag of its survey worker (see WorkFlags).
inline WorkFlags workClientMap;

// True while the push-answer error window is shown.
inline std::atomic<bool> errorWindowIsOpen{false};

// True from the user's answer to a login request until its result window
// closes or its error page is left. The survey leaves the ticket's state
// and popupIsActive alone meanwhile: the answer's own windows are still on
// screen, and the outcome sets the state when it is known.
inline std::atomic<bool> pushAnswerUnderWay{false};

}  // namespace app
