/*
 * Opens the report window for the given data sets. Once the print right is checked, a TProjRep
 * carrying the data sets, the pictures and the list title is shown modally under the report group.
 */
#include "reports/TPrintData.h"

#include <QApplication>
#include <memory>

#include "admin/TOperator.h"
#include "reports/TPrintPictures.h"
#include "reports/TProjRep.h"
#include "reports/TReporterFrm.h"

void PrintData(const QList<TDataSet*>& dataSets, int group, const QString& title) {
    PrintDataWithPictures(dataSets, group, title, {});
}

void PrintDataWithPictures(const QList<TDataSet*>& dataSets, int group, const QString& title,
                           const QList<QPair<QString, QByteArray>>& pictures) {
    // Without an operator nobody is logged in: nothing may be printed.
    if (!gOperator) return;
    CheckRight(rtPrint);
    // rep is freed when the function returns, after frm: frm is declared later, so it is destroyed
    // first.
    auto rep = std::make_unique<TProjRep>();
    TReporterFrm frm(QApplication::activeWindow());
    frm.SetCanDesign(HasRight(rtPrintDesign));
    rep->AddDataSets(dataSets);
    for (const auto& picture : pictures)
        rep->AddPicture(picture.first, picture.second);
    rep->ListTitle = title;
    frm.SetReper(rep.get());
    frm.SetGroupId(group);
    frm.exec();
}
