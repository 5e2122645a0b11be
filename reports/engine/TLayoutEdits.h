#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "reports/engine/TReportDocument.h"

// Edits the designer makes to a layout, kept apart from its widgets: free space for new objects,
// alignment of several objects, copying objects, and what a new page setup leaves off the page.
namespace rpt {

enum class AlignKind { Left, Right, Top, Bottom, SameWidth, SameHeight };

class TLayoutEdits {
public:
    // The top-left corner nearest the band's top-left where an object of the size overlaps no object
    // of the band and stays within the width; the band grows when the spot lies below its height.
    static QPointF PlaceInFreeSpace(TReportBand* band, const QSizeF& size, double width);
    // Aligns the objects (indexes into the band) to the leftmost left edge, the rightmost right
    // edge, the topmost top or the lowest bottom, or gives them the first one's width or height.
    static void Align(TReportBand* band, const QList<int>& objects, AlignKind kind);
    // Objects as the bytes of the clipboard, and back (false for bytes that are not such objects).
    static QByteArray ObjectsToBytes(const QList<TReportObject>& objects);
    static bool ObjectsFromBytes(const QByteArray& bytes, QList<TReportObject>* objects);
    // How many objects would reach beyond the printable width of the page setup.
    static int ObjectsOffPage(const TReportDocument& document, const TReportPage& page);
};

}  // namespace rpt
