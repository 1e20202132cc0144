/*
 * Converts entry text into the bytes PIN checks use.
 */
#include "app/pin/pinText.h"

#include <QByteArray>

#include "global/wipe.h"

namespace app {

std::string pinBytes(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    std::string bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // Comes after the copy, which reads this buffer.
    global::WipeBytes(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

}  // namespace app
