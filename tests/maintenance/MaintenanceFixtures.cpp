/*
 * Provides the shared data of the maintenance tests: a text snapshot for comparing whole
 * databases, a small library written in one transaction, and a holder for the process-wide
 * settings and company. Snapshot turns every row of the schema's tables and the version table into
 * one text line, so two snapshots compare with ==. SmallLibrary inserts fixed Ids, so it expects
 * tables with none of those rows. HeldValues points gKeyValue2 and gCompany at its own members and
 * sets both to null when destroyed, so it must outlive their use in its test.
 */
#include "tests/maintenance/MaintenanceFixtures.h"

#include <QByteArray>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSchema.h"
#include "core/TSearchKeys.h"

namespace maintfix {

QStringList Snapshot(TDatabase& db) {
    QStringList out;
    QStringList tables = TSchema::TableNames();
    // The version table is added to the schema's table list, so a restore that changes the version
    // also shows in the snapshot.
    tables << QStringLiteral("schemaversion");
    for (const QString& table : tables) {
        TDataSet ds;
        db.Fetch(QStringLiteral("select * from %1").arg(db.Engine()->QuoteName(table)), {}, ds, false);
        QStringList rows;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList cells;
            for (int i = 0; i < ds.FieldCount(); ++i) {
                const QVariant v = ds.Field(i)->Value();
                // Null becomes a fixed marker, byte arrays become hex so photos compare by
                // content, and every other value uses toString.
                cells << (v.isNull()                            ? QStringLiteral("<null>")
                          : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                : v.toString());
            }
            rows << cells.join(u'|');
        }
        // Rows are sorted so the order the engine returns them in does not matter. Each table
        // gives a header line with its row count (for example "readers: 2") followed by its rows.
        rows.sort();
        out << table + QStringLiteral(": ") + QString::number(rows.size());
        out << rows;
    }
    return out;
}

void SmallLibrary(TDatabase& db) {
    // All inserts, the photo update and the search-key rebuild are committed together at the end.
    TTransaction tx(db);
    const QStringList sql = {
        "insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, JourRelet) "
        "values (1, '学生', 5, 30, 15, 2, 10, 5)",
        "insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values (1, '1', 'A', '马列主义', 1, 0)",
        "insert into publishers(Id, Name, ISBN, Addr) values (1, '人民出版社', '7-01', '北京')",
        "insert into books(Id, Code, Name, CataId, Price, QtyLib, QtyLoan, QtyOff, TimesLoan) values "
        "(1, 'B001', '资本论', 1, 35.5, 2, 1, 0, 3), (2, 'B002', '共产党宣言', 1, 12, 0, 0, 1, 1)",
        "insert into journals(Id, Code, Name, CataId, Price, QtyLib, QtyLoan, QtyOff, TimesLoan) values "
        "(1, 'J001', '读书', 1, 8, 1, 1, 0, 1)",
        "insert into readers(Id, Code, Name, KindId, Dept, StateId, Loaning, Loanall, Loanover, Deposit) "
        "values "
        "(1, 'R001', '张三', 1, '一班', 1, 2, 4, 1, 48), (2, 'R002', '李四', 1, '二班', 1, 0, 1, 0, 22)",
        "insert into readersphoto(ReaderId, Ext) values (1, 'jpg')",
        "insert into loans(Id, LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, ReturnDate, "
        "OverDays, "
        "Overfund) values "
        "(1, '2024-01-02 00:00:00', 1, 1, 0, 'sa', '2024-02-01 00:00:00', '2024-02-05 00:00:00', 4, 2), "
        "(2, '2024-03-02 00:00:00', 1, 1, 0, 'sa', '2024-04-01 00:00:00', null, 0, 0), "
        "(3, '2024-03-02 00:00:00', 1, 0, 1, 'sa', '2024-03-12 00:00:00', null, 0, 0), "
        "(4, '2024-01-05 00:00:00', 2, 2, 0, 'sa', '2024-02-04 00:00:00', '2024-02-01 00:00:00', 0, 0), "
        "(5, '2024-05-05 00:00:00', 1, 1, 0, 'sa', '2024-06-04 00:00:00', '2024-06-01 00:00:00', 0, 0)",
        "insert into writeoffs(Id, Offdate, Offman, BookId, JourId, LoanId, Reason) values "
        "(1, '2024-06-01 00:00:00', 'sa', 2, 0, 0, '丢失')",
        "insert into fines(Id, OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId) values "
        "(1, 0, 1, '2024-02-05 00:00:00', 'sa', 2, '超期', 2), (2, 1, 0, '2024-06-01 00:00:00', 'sa', 12, "
        "'丢失', 3)",
        "insert into charges(Id, Chardate, Charfund, ReaderId, Charman) values "
        "(1, '2024-01-01 00:00:00', 50, 1, 'sa'), (2, '2024-01-01 00:00:00', 22, 2, 'sa')",
        "insert into link(GroupId, Title, lpFile, lpParameters, Note) values (0, '百科', 'IEXPLORE.EXE', "
        "'http://baike.example/', '网页')",
        "insert into report(Id, GrpId, Title) values (1, 1, '借书单')",
    };
    for (const QString& s : sql)
        db.ExecuteSql(s);
    // The photo goes in as a bound blob. Its length is given explicitly because the bytes include
    // a NUL, where a plain char pointer would end.
    db.ExecuteSql(QStringLiteral("update readersphoto set Photo=:Photo where ReaderId=1"), {},
                  {DBBlob(QStringLiteral("Photo"), QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11))});
    // The titles went in around their saves: their search keys too.
    searchkeys::RebuildAll(db);
    tx.Commit();
}

HeldValues::HeldValues() {
    // The globals point at this object's members for the test's lifetime.
    gKeyValue2 = &settings;
    gCompany = &company;
}

HeldValues::~HeldValues() {
    // The globals are set back to null, so nothing uses the members after they are destroyed.
    gKeyValue2 = nullptr;
    gCompany = nullptr;
}

void HeldValues::Store(const QString& companyName, double bookRate) {
    gCompany->CompanyName = companyName;
    // The company is saved and then loaded back, so the name held afterwards is the one read from
    // the database.
    gCompany->SaveCompany(*gDatabase);
    gCompany->LoadCompany(*gDatabase);
    gKeyValue2->SetFloat(TKeyValue2::kBookFineRate, bookRate);
}

}  // namespace maintfix
