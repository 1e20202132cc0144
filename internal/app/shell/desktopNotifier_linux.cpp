// Desktop notifications through the freedesktop notification service on the
// session bus. Every call is asynchronous: the service may be missing, slow
// or hung, and the GUI thread must never wait for it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <optional>

#include "app/shell/desktopNotifier.h"
#include "global/log.h"

namespace app {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// The desktop entry, so the desktop shows our icon and name and can group
// our notifications.
const QString kDesktopEntry = QStringLiteral("net.vestrel.twofactordesktop");
// A service that has not answered by then is as good as missing.
constexpr int kCallTimeoutMs = 5000;

// Whether a session bus is named at all. Without one, libdbus would try to
// start a bus of its own (autolaunch), which a program must not do behind
// the user's back.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.startsWith('/')) {
        return false;
    }
    // QFileInfo has no "is a socket"; a bus path that exists and is neither
    // a folder nor a plain file is taken as the socket.
    const QFileInfo bus(runtime + "/bus");
    return bus.exists() && !bus.isDir() && !bus.isFile();
}

// Services that read markup in the body would take "<" or "&" of an
// organisation's name for markup.
QString bodyFor(const QString& text, bool markup) { return markup ? text.toHtmlEscaped() : text; }

class NotificationService : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    NotificationService(QWidget* window, std::function<void()> activated)
        : appName_(window->windowTitle()), activated_(std::move(activated))
    {
    }

    ~NotificationService() override { Withdraw(); }

    void Post(const QString& title, const QString& body) override
    {
        ++generation_;
        if (!connect()) {
            return;
        }
        const std::uint64_t generation = generation_;
        if (markup_) {
            notify(title, body, generation);
            return;
        }
        // The first notification asks what the service can do.
        auto call = bus_.asyncCall(method("GetCapabilities"), kCallTimeoutMs);
        whenDone(call, [this, title, body, generation](QDBusPendingCallWatcher& done) {
            const QDBusPendingReply<QStringList> reply = done;
            if (reply.isError()) {
                unavailable(reply.error().message());
                return;
            }
            markup_ = reply.value().contains(QStringLiteral("body-markup"));
            if (generation == generation_) {
                notify(title, body, generation);
            }
        });
    }

    void Withdraw() override
    {
        ++generation_;
        if (id_ != 0) {
            close(id_);
            id_ = 0;
        }
    }

private slots:
    void actionInvoked(uint id, const QString& key)
    {
        if (id != 0 && id == id_ && key == kDefaultAction && activated_) {
            activated_();
        }
    }

    void notificationClosed(uint id, uint /*reason*/)
    {
        if (id == id_) {
            id_ = 0;
        }
    }

private:
    // Connects to the bus and its signals once; false when there is no bus.
    bool connect()
    {
        if (connected_) {
            return true;
        }
        if (!sessionBusNamed()) {
            unavailable(QStringLiteral("no session bus"));
            return false;
        }
        bus_ = QDBusConnection::sessionBus();
        if (!bus_.isConnected()) {
            unavailable(bus_.lastError().message());
            return false;
        }
        bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                     SLOT(actionInvoked(uint, QString)));
        bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                     SLOT(notificationClosed(uint, uint)));
        connected_ = true;
        return true;
    }

    void notify(const QString& title, const QString& body, std::uint64_t generation)
    {
        QDBusMessage call = method("Notify");
        // Replacing the notification on screen keeps one per login window.
        const uint replaces = id_;
        id_ = 0;
        const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
        call << appName_ << replaces << kDesktopEntry << title << bodyFor(body, markup_.value_or(false))
             << QStringList{kDefaultAction, title} << hints << -1;
        whenDone(bus_.asyncCall(call, kCallTimeoutMs), [this, generation](QDBusPendingCallWatcher& done) {
            const QDBusPendingReply<uint> reply = done;
            if (reply.isError()) {
                unavailable(reply.error().message());
                return;
            }
            reported_ = false;
            if (generation == generation_) {
                id_ = reply.value();
            } else {
                // Withdrawn or replaced while the service was answering.
                close(reply.value());
            }
        });
    }

    void close(uint id)
    {
        QDBusMessage call = method("CloseNotification");
        call << id;
        whenDone(bus_.asyncCall(call, kCallTimeoutMs), [](QDBusPendingCallWatcher&) {});
    }

    static QDBusMessage method(const char* name)
    {
        return QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(name));
    }

    void whenDone(const QDBusPendingCall& call, std::function<void(QDBusPendingCallWatcher&)> then)
    {
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [then = std::move(then)](QDBusPendingCallWatcher* done) {
                             then(*done);
                             done->deleteLater();
                         });
    }

    // One log line per run of failures, not one per login request.
    void unavailable(const QString& why)
    {
        if (!reported_) {
            reported_ = true;
            global::Log("desktop notifications unavailable: " + why.toStdString());
        }
    }

    QDBusConnection bus_{QString()};
    const QString appName_;
    std::function<void()> activated_;
    uint id_ = 0;  // the notification on screen, 0 for none
    // Counts posts and withdrawals; an answer to an older call finds it moved on.
    std::uint64_t generation_ = 0;
    bool connected_ = false;
    std::optional<bool> markup_;  // unknown until the service said
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<DesktopNotifier> NewDesktopNotifier(QWidget* window, std::function<void()> activated)
{
    return std::make_unique<NotificationService>(window, std::move(activated));
}

}  // namespace app

#include "desktopNotifier_linux.moc"
