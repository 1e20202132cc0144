#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

namespace global {

// Registers the embedded pictures (image/images.qrc). Call once at start,
// before any page is built; later calls do nothing.
void LoadImages();

// A picture on a page, drawn as large as fits its size, aspect kept.
class ImageView : public QWidget {
public:
    ImageView(QImage image, const QString& name);
    // The standard error icon, for a picture that is missing.
    explicit ImageView(const QString& name);

    bool ShowsErrorIcon() const { return image_.isNull(); }
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QIcon errorIcon_;
};

// The embedded picture `fileName` as a widget named `name`; when there is no
// such picture, logs "image.not_found" and shows the error icon instead.
ImageView* NewImage(std::string_view fileName, std::string_view name);

// A named resource: the name and the file's bytes.
struct Resource {
    std::string Name;
    QByteArray Content;
};

// PNG bytes decoded by Qt's built-in PNG reader alone; a null image when
// they are not a PNG. Unlike QImage::fromData, it never loads the image
// format plug-ins (SVG, JPEG, GIF, ICO) to ask whether one of them knows
// the format better.
QImage DecodePNG(const QByteArray& bytes);

// The embedded picture `fileName` as a resource named `name`; when there is
// no such picture, logs "image.not_found" and returns nothing.
std::optional<Resource> NewResource(std::string_view fileName, std::string_view name);

}  // namespace global
