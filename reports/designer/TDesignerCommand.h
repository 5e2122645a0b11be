#pragma once

#include <QUndoCommand>

#include "reports/engine/TReportDocument.h"

class TReportDesignerFrm;

// One edit of the layout on the undo stack: the document before and after it.
class TLayoutEditCommand : public QUndoCommand {
public:
    TLayoutEditCommand(TReportDesignerFrm* designer, rpt::TReportDocument before, rpt::TReportDocument after,
                       const QString& text);
    void undo() override;
    void redo() override;

private:
    TReportDesignerFrm* designer_;
    rpt::TReportDocument before_, after_;
    bool first_ = true;
};
