#include "reports/TDefaultReports.h"

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "reports/TRep.h"

namespace TDefaultReports {

QList<int> Groups() {
    QList<int> groups;
    for (int g = 1000; g <= 1013; ++g)
        groups << g;
    for (int g = 1015; g <= 1040; ++g)
        groups << g;
    return groups;
}

void EnsureDefaultReports(TDatabase& db) {
    TTransaction transaction(db);
    for (int group : Groups()) {
        if (!db.Exists(QStringLiteral("select Id from report where GrpId=:GroupId and Title=:Title"),
                       {DBParam("GroupId", group), DBParam("Title", QString::fromUtf8(kDefaultTitle))}))
            TRep::NewReport(group, QString::fromUtf8(kDefaultTitle), db);
    }
    transaction.Commit();
}

}  // namespace TDefaultReports
