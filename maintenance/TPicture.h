#pragma once

#include <QPixmap>

// One of the program's icons as a window's picture; an empty picture where the icons are not
// built in (the tests).
QPixmap MaintenancePicture(const QString& icon, int size);
