/*
 * Renders a built-in SVG icon at size by size pixels, or returns an empty pixmap when that
 * resource is absent.
 */
#include "maintenance/TPicture.h"

#include <QFile>
#include <QIcon>

QPixmap MaintenancePicture(const QString& icon, int size) {
    const QString path = QStringLiteral(":/icons/%1.svg").arg(icon);
    return QFile::exists(path) ? QIcon(path).pixmap(size, size) : QPixmap();
}
