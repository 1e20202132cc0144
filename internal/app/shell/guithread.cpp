#include "app/shell/guithread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace app {

void RunOnGui(std::function<void()> fn) { RunOnGui(QCoreApplication::instance(), std::move(fn)); }

void RunOnGui(QObject* context, std::function<void()> fn)
{
    // A queued call is an event posted to `context`, delivered by the event
    // loop of the thread it lives in; Qt discards the events of an object
    // that is destroyed.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

}  // namespace app
