// Item labels: titles cut to fit, the sheet rows, and a real label sheet PDF from the default
// layout of the label group.
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "holdings/items/TItemLabels.h"
#include "reports/TDefaultReports.h"
#include "reports/TProjRep.h"
#include "reports/TReporterFrm.h"
#include "reports/engine/TReportPainter.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/support/ModalScript.h"

namespace {

// Runs pdftotext with -layout and "-" as the output, so the text arrives on standard output. If
// the tool cannot start or outlasts the 30-second wait, whatever output was read is returned,
// possibly none.
QString pdfText(const QString& fileName) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds n labels numbered from 1, each with a code padded to five digits (TS00001), a numbered
// title and a numbered call mark, so each label's text can be found again in the PDF.
QList<RItemLabel> labels(int n) {
    QList<RItemLabel> out;
    for (int i = 1; i <= n; ++i)
        out << RItemLabel{QStringLiteral("TS%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("书名%1").arg(i), QStringLiteral("I24/%1").arg(i)};
    return out;
}

}  // namespace

class LabelTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void cutTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("cut");
        // Ideographs count two units, Latin characters and the ellipsis one: "红楼梦研究" at 6 keeps 红楼
        // (4 units) plus … (1), because 红楼梦 (6) would leave no room for the ellipsis.
        QTest::newRow("fits") << "红楼梦" << 6 << "红楼梦";
        QTest::newRow("ideographs count two") << "红楼梦研究" << 6 << "红楼…";
        QTest::newRow("latin counts one") << "Qt programming" << 10 << "Qt progra…";
        QTest::newRow("mixed") << "C++程序设计" << 8 << "C++程序…";
        QTest::newRow("blanks folded") << "  数据  结构 " << 20 << "数据 结构";
        // Each supplementary ideograph is a surrogate pair counting two units and is never split:
        // two of them (4) plus the ellipsis fill 5.
        QTest::newRow("no half of a pair") << QString::fromUtf8("𠀀𠀀𠀀") << 5 << QString::fromUtf8("𠀀𠀀…");
        QTest::newRow("empty") << "" << 4 << "";
    }
    void cutTitle() {
        QFETCH(QString, title);
        QFETCH(int, units);
        QFETCH(QString, cut);
        QCOMPARE(itemlabels::CutTitle(title, units), cut);
    }

    // Three labels to a row, the last row filled up; the call mark is the call number as
    // catalogued (never joined with the sequence number it already holds), else the class mark
    // with the sequence number.
    void sheetRowsFromList() {
        TDataSet list;
        for (const char* f : {"Code", "Name", "Zhong", "Shou", "CataMark"})
            list.AddField(TFieldKind::Text, QString::fromLatin1(f));
        list.CreateDataSet();
        // B1 has a Shou value, used as it stands; B2 joins CataMark and Zhong into K/7; B3 has no
        // Zhong and keeps K; B4 has neither and gets an empty mark.
        const QStringList rows[] = {{"B1", "甲", "12", "I24/12", "I24"},
                                    {"B2", "乙", "7", "", "K"},
                                    {"B3", "丙", "", "", "K"},
                                    {"B4", "丁", "", "", ""}};
        for (const QStringList& r : rows) {
            list.Append();
            for (int c = 0; c < 5; ++c)
                list.Field(c)->SetValue(r[c]);
            list.Post();
        }
        // Without indexes every row is taken, in dataset order.
        const QList<RItemLabel> all = itemlabels::FromRows(&list);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all[0].CallMark, QString("I24/12"));
        QCOMPARE(all[1].CallMark, QString("K/7"));
        QCOMPARE(all[2].CallMark, QString("K"));
        QCOMPARE(all[3].CallMark, QString());
        // Indexes are zero-based and their order is kept: 3 then 1 yields B4 before B2.
        const QList<RItemLabel> picked = itemlabels::FromRows(&list, {3, 1});
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked[0].Code, QString("B4"));
        QCOMPARE(picked[1].Title, QString("乙"));

        // Four labels at three to a row make two rows, and the nine fields are three per column.
        // The short last row holds B4 in column 1 and leaves columns 2 and 3 empty.
        const auto sheet = itemlabels::SheetRows(all);
        QCOMPARE(sheet->RecordCount(), 2);
        QCOMPARE(sheet->FieldCount(), 9);
        sheet->Last();
        QCOMPARE(sheet->FieldByName("Code1")->AsString(), QString("B4"));
        QCOMPARE(sheet->FieldByName("Code2")->AsString(), QString());
        QCOMPARE(sheet->FieldByName("Mark3")->AsString(), QString());
    }

    // The label group's default layout prints 24 labels to an A4 page: the PDF holds every code,
    // title and call mark as text, and the 25th label starts a second page.
    void labelSheetPdf() {
        HoldingsFixture f;
        // The default reports must exist before the lookup, or no report would be found in the
        // label group.
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        const int id = gDatabase
                           ->Value(QStringLiteral("select Id from report where GrpId=:G"),
                                   {DBParam("G", TDefaultReports::kItemLabelGroup)})
                           .toInt();
        QVERIFY(id > 0);
        // 25 labels is one more than a page holds, which forces exactly one extra page.
        const auto sheet = itemlabels::SheetRows(labels(25));
        TProjRep rep;
        rep.LoadReport(id, *gDatabase);
        QVERIFY(!rep.Document.IsEmpty());
        // The dataset goes in as a raw pointer; sheet is declared before rep, so it outlives both
        // the report and Prepare.
        rep.AddDataSets({sheet.get()});
        const rpt::TPreparedReport prepared = rep.Prepare();
        QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
        QVERIFY2(prepared.problems.isEmpty(), qPrintable(prepared.problems.join("\n")));
        QCOMPARE(prepared.PageCount(), 2);
        QCOMPARE(prepared.Page().paper, QString("A4"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("labels.pdf");
        QVERIFY(rpt::TReportPainter::ExportPdf(prepared, pdf));
        const QString text = pdfText(pdf);
        // Labels 1 to 3, 24 and 25 cover the start of the first page, its last label and the only
        // one on the second page.
        for (int i : {1, 2, 3, 24, 25}) {
            QVERIFY2(text.contains(QStringLiteral("TS%1").arg(i, 5, 10, QLatin1Char('0'))), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("书名%1").arg(i)));
            QVERIFY(text.contains(QStringLiteral("I24/%1").arg(i)));
        }
        // The second page holds only the 25th label.
        const QStringList pages = text.split(QChar('\f'));
        // Checked before indexing pages[1], which would otherwise be out of range.
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[1].contains("TS00025"));
        QVERIFY(!pages[1].contains("TS00024"));
    }

    // The label command opens the print window on the label group over the selected rows; with no
    // rows it says so and prints nothing.
    void printCommand() {
        HoldingsFixture f;
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        TDataSet list;
        list.AddField(TFieldKind::Text, "Code");
        list.AddField(TFieldKind::Text, "Name");
        list.AddField(TFieldKind::Text, "CataMark");
        list.CreateDataSet();
        for (const char* code : {"J1", "J2"}) {
            list.Append();
            list.Field(0)->SetValue(QString::fromLatin1(code));
            list.Field(1)->SetValue(QStringLiteral("期刊"));
            list.Field(2)->SetValue(QStringLiteral("G2"));
            list.Post();
        }
        int group = 0, rows = 0;
        QStringList titles;
        // The scripted handler runs on the modal print window. It records the group, the list of
        // report titles and the row count of the first dataset, then rejects so nothing is printed
        // and the call returns.
        testsupport::ModalScript script({[&](QDialog* d) {
            auto* frm = qobject_cast<TReporterFrm*>(d);
            group = frm->GroupId();
            for (int i = 0; i < frm->List()->count(); ++i)
                titles << frm->List()->item(i)->text();
            rows = frm->Reper()->Data().dataSets.value(0)->RecordCount();
            d->reject();
        }});
        // Row index 1 selects only J2, so the window's dataset should hold one row.
        PrintItemLabels(&list, {1});
        QCOMPARE(group, TDefaultReports::kItemLabelGroup);
        QCOMPARE(titles, QStringList{TDefaultReports::kDefaultTitle});
        QCOMPARE(rows, 1);

        // With no labels only the notice is shown; the fixture captures its exact text, line break
        // and tab included.
        PrintItemLabels(QList<RItemLabel>());
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n没有要打印标签的记录\t"});
    }
};

// Returns a new parentless instance that the caller owns.
QObject* makeLabelTests() {
    return new LabelTests;
}

#include "tst_labels.moc"
