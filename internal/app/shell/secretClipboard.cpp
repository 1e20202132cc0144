/*
 * Copy puts marked text on the clipboard, remembers it and starts a timer; when that runs out, a
 * call posted to the GUI thread reaches Clear, which compares before it empties.
 */
#include "app/shell/secretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/core/clock.h"
#include "app/core/service.h"
#include "app/shell/guithread.h"

namespace app {

namespace {

QMimeData* markedAsSecret(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
#ifdef Q_OS_WIN
    // Qt registers a clipboard format of this name; the system's clipboard
    // history and cloud sync skip data that carries it.
    data->setData(QStringLiteral(R"(application/x-qt-windows-mime;value="ExcludeClipboardContentFromMonitorProcessing")"),
                  QByteArray(4, '\0'));
#else
    // Read by the desktops' clipboard managers, which then keep no history
    // entry of it.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#endif
    return data;
}

}  // namespace

SecretClipboard::SecretClipboard(Clock& clock) : clock_(clock) {}

SecretClipboard::~SecretClipboard()
{
    if (timer_) {
        timer_->Stop();
    }
    forget();
}

void SecretClipboard::Copy(const QString& text)
{
    if (timer_) {
        timer_->Stop();
    }
    forget();
    QGuiApplication::clipboard()->setMimeData(markedAsSecret(text));
    copied_ = text;
    const std::uint64_t generation = ++generation_;
    // Stopping a timer cannot recall a call it has already posted. If copy 1 expires and copy 2 is
    // made before that call runs, generation_ is 2, the captured 1 does not match, and the new
    // text keeps its full time. `alive` is tested first because reading generation_ needs a living
    // object.
    timer_ = clock_.After(kKeepFor, [this, generation, alive = std::weak_ptr<char>(alive_)] {
        RunOnGui([this, generation, alive] {
            if (alive.lock() && generation == generation_) {
                Clear();
            }
        });
    });
}

void SecretClipboard::Clear()
{
    if (timer_) {
        timer_->Stop();
        timer_.reset();
    }
    // Without this return, a clipboard holding only an image, whose text() is empty, would equal
    // the empty copied_ and be wiped.
    if (copied_.isEmpty()) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text() == copied_) {
        clipboard->clear();
    }
    forget();
}

void SecretClipboard::forget()
{
    copied_.fill(QChar(u'\0'));
    copied_.clear();
}

SecretClipboard& Service::secretClipboard()
{
    // Made on the first call and kept for later ones.
    if (!secretClipboard_) {
        secretClipboard_ = {new SecretClipboard(clock()), [](SecretClipboard* c) { delete c; }};
    }
    return *secretClipboard_;
}

}  // namespace app
