/*
 * Keeps full copies of the layout document from before and after one edit and swaps them into the
 * designer with setDocument on undo and redo. Only the first redo, which QUndoStack runs when the
 * command is pushed, also saves the designer's selection and restores it after setDocument.
 */
#include "reports/designer/TDesignerCommand.h"

#include "reports/TReportDesignerFrm.h"

TLayoutEditCommand::TLayoutEditCommand(TReportDesignerFrm* designer, rpt::TReportDocument before,
                                       rpt::TReportDocument after, const QString& text)
    : QUndoCommand(text), designer_(designer), before_(std::move(before)), after_(std::move(after)) {}

void TLayoutEditCommand::undo() {
    designer_->setDocument(before_);
}

void TLayoutEditCommand::redo() {
    // The first redo is the edit itself: the designer already chose the selection for it.
    if (first_) {
        first_ = false;
        const int band = designer_->band_;
        const QList<int> objects = designer_->objects_;
        designer_->setDocument(after_);
        designer_->SelectObjects(band, objects);
        return;
    }
    designer_->setDocument(after_);
}
