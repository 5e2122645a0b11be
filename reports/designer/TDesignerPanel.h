#pragma once

#include <QWidget>
#include <functional>

#include "reports/engine/TReportDocument.h"

class QFormLayout;
class TReportDesignerFrm;

// The property panel of the selected object or band. Each edit replaces the document through the
// designer, so it can be undone.
class TDesignerPanel : public QWidget {
public:
    explicit TDesignerPanel(TReportDesignerFrm* designer);
    // Shows the fields of what is selected now.
    void Rebuild();

private:
    template <typename F>
    void edit(F&& change);
    void addNumber(const QString& caption, double value, double min, double max,
                   std::function<void(rpt::TReportDocument&, double)> set);
    void addText(const QString& caption, const QString& value,
                 std::function<void(rpt::TReportDocument&, const QString&)> set);
    void addCheck(const QString& caption, bool value, std::function<void(rpt::TReportDocument&, bool)> set);
    void addChoice(const QString& caption, const QStringList& items, int value,
                   std::function<void(rpt::TReportDocument&, int)> set);

    TReportDesignerFrm* designer_;
    QFormLayout* form_;
};
