/*
 * Turns pictures embedded in the program into widgets or raw bytes. NewImage and NewResource both
 * read through readImage, which logs a file that cannot be opened; NewImage then hands the bytes
 * to DecodePNG and falls back to a widget that holds only the error icon. LoadImages has to run
 * first, or the paths under ":/images/" are not registered.
 */
#include "global/setImage.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <mutex>

#include "global/log.h"
#include "i18n/i18n.h"

// Resources of a static library are registered by hand; this must be called
// outside any namespace.
static void initImageResources() { Q_INIT_RESOURCE(images); }

namespace global {

namespace {

// The file's bytes, expanded anew from the program on each call.
std::optional<QByteArray> readImage(std::string_view fileName)
{
    QFile file(QString(":/images/%1").arg(QString::fromUtf8(fileName.data(), fileName.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        Log(i18n::T("image.not_found"));
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

void LoadImages()
{
    static std::once_flag once;
    std::call_once(once, initImageResources);
}

ImageView::ImageView(QImage image, const QString& name) : image_(std::move(image)) { setObjectName(name); }

ImageView::ImageView(const QString& name)
    : errorIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical))
{
    setObjectName(name);
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image_.isNull()) {
        errorIcon_.paint(&painter, rect());
        return;
    }
    // Example: a 200x100 picture in a 300x300 widget is fitted to 300x150 and drawn at x 0, y 75,
    // with equal bands above and below.
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}

QImage DecodePNG(const QByteArray& bytes)
{
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the data goes in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

ImageView* NewImage(std::string_view fileName, std::string_view name)
{
    const QString objectName = QString::fromUtf8(name.data(), name.size());
    auto bytes = readImage(fileName);
    if (!bytes) {
        return new ImageView(objectName);
    }
    QImage image = DecodePNG(*bytes);
    // An unopened file was logged in readImage; this covers one that opens but does not decode, so
    // each failure logs once.
    if (image.isNull()) {
        Log(i18n::T("image.not_found"));
        return new ImageView(objectName);
    }
    return new ImageView(std::move(image), objectName);
}

std::optional<Resource> NewResource(std::string_view fileName, std::string_view name)
{
    auto bytes = readImage(fileName);
    if (!bytes) {
        return std::nullopt;
    }
    return Resource{std::string(name), std::move(*bytes)};
}

}  // namespace global
