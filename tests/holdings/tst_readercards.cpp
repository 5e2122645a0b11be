// Reader cards: the card rows of a reader list, a real card sheet PDF whose barcodes scan back to
// the readers' codes, and the card command of the reader list.
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "grid/TDBGridcx.h"
#include "holdings/readers/TReaderCards.h"
#include "holdings/readers/TReaderList.h"
#include "holdings/readers/TReaderListFrm.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderWhere.h"
#include "holdings/readers/TReadersPhotoSet.h"
#include "holdings/readers/TReaderskindSet.h"
#include "reports/TDefaultReports.h"
#include "reports/TProjRep.h"
#include "reports/TReporterFrm.h"
#include "reports/engine/TCardLayout.h"
#include "reports/engine/TReportPainter.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/support/ModalScript.h"

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Readers R001..Rn, every third a 教师 of 图书馆 and the first with a red photo.
QList<RReader> addReaders(int n) {
    RReaderskind kind;
    kind.Name = QStringLiteral("教师");
    TReaderskindSet::Save(kind, *gDatabase);
    QList<RReader> out;
    for (int i = 1; i <= n; ++i) {
        RReader r = RReader::New();
        r.Code = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
        r.Name = QStringLiteral("读者%1").arg(i);
        r.Dept = QStringLiteral("图书馆");
        r.Adddate = QDateTime(QDate(2025, 9, 1), QTime(0, 0));
        if (i % 3 == 0) r.KindId = kind.Id;
        TReaderSet::Save(r, *gDatabase);
        out << r;
    }
    QImage red(300, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    TReadersPhotoSet::SavePhoto(*gDatabase, out[0].Id, TReadersPhotoSet::FromImage(red));
    return out;
}

}  // namespace

class ReaderCardTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // 25 cards of the default layout print on three A4 sheets; every barcode on them scans back
    // to its reader's code; the photo fills its frame, a reader without one gets an empty frame.
    void cardSheetScans() {
        HoldingsFixture f;
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        const QList<RReader> readers = addReaders(25);
        TReaderList list;
        list.Search();
        const QList<RReader> listed = readercards::FromRows(list.DataSet());
        QCOMPARE(listed.size(), 25);
        const auto cards = readercards::CardRows(*gDatabase, listed);
        QCOMPARE(cards->RecordCount(), 25);

        const int id = gDatabase
                           ->Value(QStringLiteral("select Id from report where GrpId=:G"),
                                   {DBParam("G", TDefaultReports::kReaderCardGroup)})
                           .toInt();
        TProjRep rep;
        rep.LoadReport(id, *gDatabase);
        QVERIFY(!rep.Document.IsEmpty());
        rep.AddDataSets({cards.get()});
        const rpt::TPreparedReport prepared = rep.Prepare();
        QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
        QVERIFY2(prepared.problems.isEmpty(), qPrintable(prepared.problems.join("\n")));
        QCOMPARE(prepared.PageCount(), 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("cards.pdf");
        QVERIFY(rpt::TReportPainter::ExportPdf(prepared, pdf));
        QVERIFY(QProcess::execute("pdftoppm", {"-r", "200", "-png", pdf, dir.filePath("page")}) == 0);
        const QStringList pages = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(pages.size(), 3);
        QStringList scanned;
        for (const QString& page : pages) {
            const QString out = run("zbarimg", {"--quiet", "--raw", dir.filePath(page)});
            scanned << out.split('\n', Qt::SkipEmptyParts);
        }
        QStringList codes;
        for (const RReader& r : readers)
            codes << r.Code;
        scanned.sort();
        QCOMPARE(scanned, codes);

        // The first card's photo frame is red inside; the second card's frame is empty (white).
        const QImage first(dir.filePath(pages[0]));
        const double px = 200 / 25.4;
        const double left = (210 - 2 * rpt::TCardLayout::kCardWidth) / 2, top = (297 - 5 * 54) / 2.0;
        auto at = [&](int column, double x, double y) {
            return first.pixelColor(qRound((left + column * rpt::TCardLayout::kCardWidth + x) * px),
                                    qRound((top + y) * px));
        };
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        // Reader 1 and 2 share the first row: which is left follows the list's order.
        const bool firstLeft = listed[0].Code == "R001";
        const QColor photo = at(firstLeft ? 0 : 1, 16, 31), empty = at(firstLeft ? 1 : 0, 16, 31);
        QVERIFY2(photo.red() > 200 && photo.green() < 60 && photo.blue() < 60, qPrintable(photo.name()));
        QCOMPARE(empty, QColor(Qt::white));
        QVERIFY2(text.contains("读者25"), qPrintable(text));
        QVERIFY(text.contains("2025-09-01"));
        QVERIFY(text.contains("教师"));
    }

    // "打印读者证" prints the selected readers, or all listed; the print window shows the card group.
    void printCommand() {
        HoldingsFixture f;
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        addReaders(3);
        TReaderListFrm frm;
        int group = 0, rows = 0;
        auto look = [&](QDialog* d) {
            auto* reporter = qobject_cast<TReporterFrm*>(d);
            group = reporter->GroupId();
            rows = reporter->Reper()->Data().dataSets.value(0)->RecordCount();
            QCOMPARE(reporter->List()->count(), 1);
            d->reject();
        };
        testsupport::ModalScript script({look, look});
        frm.PrintCards(true);
        QCOMPARE(group, TDefaultReports::kReaderCardGroup);
        QCOMPARE(rows, 3);
        frm.Grid()->selectRow(1);
        frm.PrintCards(false);
        QCOMPARE(rows, 1);

        frm.List()->Where()->Set(QStringLiteral("Code"), QStringLiteral("nobody"));
        frm.List()->Search();
        frm.PrintCards(true);
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n没有要打印读者证的读者\t"});
    }
};

QObject* makeReaderCardTests() {
    return new ReaderCardTests;
}

#include "tst_readercards.moc"
