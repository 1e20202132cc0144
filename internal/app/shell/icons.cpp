#include "app/shell/icons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// Resources of a static library are registered by hand; this must be called
// outside any namespace.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace app {

namespace {

std::string_view fileName(std::string_view name)
{
    if (name == "back") return "arrow_back";
    if (name == "confirm") return "check";
    if (name == "cancel") return "close";
    return name;
}

// Draws one icon file in one colour, at each size only when that size is
// first drawn, and keeps the pixmaps it drew. The icons are single-colour
// shapes: the shape is painted, then filled with the colour, keeping its
// alpha.
class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(std::shared_ptr<QSvgRenderer> svg, QColor colour) : svg_(std::move(svg)), colour_(colour) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const auto key = std::pair(mode == QIcon::Disabled, std::pair(size.width(), size.height()));
        if (auto it = drawn_.find(key); it != drawn_.end()) {
            return it->second;
        }
        QPixmap pixmap = render(size);
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
        }
        drawn_.emplace(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine* clone() const override { return new TintedIconEngine(svg_, colour_); }

private:
    QPixmap render(const QSize& size) const
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg_->render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour_);
        return pixmap;
    }

    std::shared_ptr<QSvgRenderer> svg_;
    QColor colour_;
    std::map<std::pair<bool, std::pair<int, int>>, QPixmap> drawn_;
};

}  // namespace

QIcon ThemeIcon(std::string_view name, const QColor& colour)
{
    static std::once_flag once;
    std::call_once(once, initIconResources);

    // Icons are made on the GUI thread only. One icon per file and colour
    // for the whole program: every card's copy button shares the same
    // pixmaps instead of drawing its own.
    static QHash<QString, QIcon> made;
    const QString path = QString(":/icons/%1.svg").arg(QString::fromUtf8(fileName(name)));
    const QString key = path + QLatin1Char(' ') + colour.name(QColor::HexArgb);
    if (auto it = made.constFind(key); it != made.constEnd()) {
        return *it;
    }
    auto svg = std::make_shared<QSvgRenderer>(path);
    if (!svg->isValid()) {
        return QIcon();
    }
    QIcon icon(new TintedIconEngine(std::move(svg), colour));
    made.insert(key, icon);
    return icon;
}

}  // namespace app
