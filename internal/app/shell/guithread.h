#pragma once

#include <functional>

class QObject;

namespace app {

// Runs `fn` on the GUI thread, from any thread, once the event loop gets to
// it; it never runs at once, not even when called on the GUI thread. Every
// widget change made by a worker goes through here. A worker holds the
// widgets it changes as QPointer and checks them inside `fn`, on the GUI
// thread, since the page may have been replaced meanwhile.
void RunOnGui(std::function<void()> fn);

// The same, dropping `fn` when `context` (an object of the GUI thread that is
// alive at the time of this call) is destroyed before `fn` runs.
void RunOnGui(QObject* context, std::function<void()> fn);

}  // namespace app
