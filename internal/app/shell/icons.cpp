#include "app/shell/icons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <mutex>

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

// The icons are single-colour shapes: paint the shape, then fill it with the
// colour, keeping its alpha.
QPixmap render(QSvgRenderer& svg, int side, const QColor& colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

}  // namespace

QIcon ThemeIcon(std::string_view name, const QColor& colour)
{
    static std::once_flag once;
    std::call_once(once, initIconResources);

    const QString path = QString(":/icons/%1.svg").arg(QString::fromUtf8(fileName(name)));
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        return QIcon();
    }
    QIcon icon;
    // Sharp at the inline size and on screens scaled up to three times.
    for (int side : {20, 24, 40, 48, 60}) {
        icon.addPixmap(render(svg, side, colour));
    }
    return icon;
}

}  // namespace app
