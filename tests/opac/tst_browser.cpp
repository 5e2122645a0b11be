// A reader's visit in a real browser: headless Chromium, driven by browser_check.py, against the
// server on this test's database (both engines), at phone and desktop size.
#include <QDir>
#include <QProcess>
#include <QTest>

#include "core/TDatabase.h"
#include "tests/opac/OpacFixture.h"

class BrowserTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void readerVisit();
};

// Seeds one reader with a PIN, a searchable title with two copies, and two current loans. It then
// runs the check script against the live port, passing the screenshot folder, the search text, the
// reader's code and the PIN.
void BrowserTests::readerVisit() {
    OpacFixture f;
    f.AllowRenewal(true);
    const int reader = f.AddReader(QStringLiteral("R100"), f.AddKind(30, 30), 20);
    f.SetPin(reader, QStringLiteral("2468"));
    f.AddTitle(QStringLiteral("城南旧事"), QStringLiteral("林海音"), QStringLiteral("9787530212004"), 2);
    const QDate today = QDate::currentDate();
    // Both loans start today and fall due in 30 days; the checks below read these rows back after
    // the script has run.
    const int first =
        f.AddLoan(reader, f.AddTitle(QStringLiteral("边城"), QStringLiteral("沈从文"), QString()),
                  std::nullopt, today, today.addDays(30));
    const int second =
        f.AddLoan(reader, f.AddTitle(QStringLiteral("骆驼祥子"), QStringLiteral("老舍"), QString()),
                  std::nullopt, today, today.addDays(30));
    // Screenshots go into a separate folder for each engine, so runs on the two engines keep
    // apart.
    const QString shots = QStringLiteral(OPAC_SCREENSHOTS "/") + testsupport::Engine();
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(OPAC_BROWSER_CHECK), QString::number(f.Port()), shots, QStringLiteral("城南"),
                 QStringLiteral("R100"), QStringLiteral("2468")});
    // The script may take up to five minutes. Because the channels are merged, the failure message
    // holds its standard output and error together.
    QVERIFY2(check.waitForFinished(300000), "the browser did not finish");
    const QString output = QString::fromUtf8(check.readAll());
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, qPrintable(output));
    // Each visit renewed one loan, through the desk's save.
    for (int loan : {first, second})
        QCOMPARE(gDatabase
                     ->Value(QStringLiteral("select ShldretDate from loans where Id=:Id"),
                             {DBParam(QStringLiteral("Id"), loan)})
                     .toDateTime()
                     .date(),
                 today.addDays(30));
    QCOMPARE(
        gDatabase->Value(QStringLiteral("select count(*) from loans where RenewDate is not null")).toInt(),
        2);
    // The script must leave exactly this many PNG files in the engine's folder.
    QCOMPARE(QDir(shots).entryList({QStringLiteral("*.png")}).size(), 14);
}

QObject* makeBrowserTests() {
    return new BrowserTests;
}

#include "tst_browser.moc"
