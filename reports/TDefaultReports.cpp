#include "reports/TDefaultReports.h"

#include <QSet>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "reports/engine/TCardLayout.h"
#include "reports/engine/TLabelLayout.h"
#include "reports/engine/TNoticeLayout.h"

namespace TDefaultReports {

QList<int> Groups() {
    QList<int> groups;
    // 1013 the reader rows, 1014 the reader kinds.
    for (int g = 1000; g <= 1014; ++g)
        groups << g;
    for (int g = 1015; g <= 1040; ++g)
        groups << g;
    groups << kItemLabelGroup << kOverdueNoticeGroup << kReaderCardGroup << kImportProblemGroup;
    // The loan trend, and the books and the journals not borrowed in a period.
    groups << kLoanTrendGroup << kZeroLoanBookGroup << kZeroLoanJourGroup;
    return groups;
}

QByteArray DefaultDocument(int group) {
    if (group == kItemLabelGroup) return rpt::TLabelLayout::Generate().ToJson();
    if (group == kOverdueNoticeGroup) return rpt::TNoticeLayout::Generate().ToJson();
    if (group == kReaderCardGroup) return rpt::TCardLayout::Generate().ToJson();
    return {};
}

QList<int> MissingGroups(TDatabase& db) {
    TDataSet present;
    db.Fetch(QStringLiteral("select distinct GrpId from report where Title=:Title"),
             {DBParam("Title", QString::fromUtf8(kDefaultTitle))}, present, false);
    QSet<int> have;
    for (int r = 0; r < present.RecordCount(); ++r)
        have.insert(present.CellText(r, 0).toInt());
    QList<int> missing;
    for (int group : Groups())
        if (!have.contains(group)) missing << group;
    return missing;
}

int EnsureDefaultReports(TDatabase& db) {
    QList<int> missing = MissingGroups(db);
    if (missing.isEmpty()) return 0;
    // A workstation that loses a race on the keys sees the winner's rows on the next look: each
    // round either adds the layouts or finds them added.
    int added = 0;
    bool first = true;
    RunTransaction(db, [&] {
        if (!first) missing = MissingGroups(db);
        first = false;
        added = 0;
        for (int group : missing) {
            // Added only when still missing: another workstation may have committed them since.
            const int id = db.NewKey(QStringLiteral("report"));
            const qint64 n = db.ExecuteSql(
                QStringLiteral("insert into report(Id, GrpId, Title) select %1, %2, '%3' where not exists "
                               "(select 1 from report where GrpId=%2 and Title='%3')")
                    .arg(id)
                    .arg(group)
                    .arg(QString::fromUtf8(kDefaultTitle)));
            const QByteArray document = DefaultDocument(group);
            if (n == 1 && !document.isEmpty())
                db.ExecuteSql(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"),
                              {DBParam(QStringLiteral("Id"), id)},
                              {DBBlob(QStringLiteral("Fr3File"), document)});
            added += int(n);
        }
        return true;
    });
    return added;
}

}  // namespace TDefaultReports
