/*
 * Holds one printable report. Variables, data sets and pictures are collected in data_, and the
 * layout Document is loaded from or saved to the report table's Fr3File column under reportId_.
 * EffectiveDocument picks the document to print, generating a default table when the layout is
 * empty, and Prepare lays it out with the data. Preview and Design load a layout by key before
 * opening their window. The static methods add, delete and rename rows of the report table
 * directly.
 */
#include "reports/TRep.h"

#include <algorithm>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "reports/TReportDesignerFrm.h"
#include "reports/TReportPreviewFrm.h"
#include "reports/engine/TDefaultLayout.h"
#include "reports/engine/TReportLayouter.h"

namespace {

// Makes the visible stay-on-top windows normal while a modal window is open, and makes them stay
// on top again when it closes (also when an error leaves early).
class StayOnTopPause {
public:
    // show() follows each flag change because changing a widget's window flags hides it in Qt.
    StayOnTopPause() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
                paused_ << w;
                w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
                w->show();
            }
        }
    }
    ~StayOnTopPause() {
        // QPointer lets windows deleted while the modal window was open be skipped.
        for (const QPointer<QWidget>& w : paused_) {
            if (!w) continue;
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
    }

private:
    QList<QPointer<QWidget>> paused_;
};

}  // namespace

TRep::TRep() = default;
TRep::~TRep() = default;

void TRep::AddVariable(const QString& name, const QString& value) {
    if (name.isEmpty()) return;
    data_.variables.append({name, value.isEmpty() ? QStringLiteral(" ") : value});
}

void TRep::AddDataSets(const QList<TDataSet*>& dataSets) {
    // Null entries are skipped, so the position-based names of the later data sets shift down by
    // one.
    for (TDataSet* ds : dataSets)
        if (ds) data_.dataSets.append(ds);
}

void TRep::LoadReport(int id, TDatabase& db) {
    Document.Clear();
    reportId_ = id;
    const QByteArray bytes =
        db.Value(QStringLiteral("select Fr3File from report where Id=:Id"), {DBParam("Id", id)})
            .toByteArray();
    // Nothing stored leaves Document empty, so EffectiveDocument generates the default table.
    if (bytes.isEmpty()) return;
    QString error;
    if (!Document.FromJson(bytes, &error)) ShowInfo(QStringLiteral("报表样式无法读取: %1").arg(error));
}

void TRep::SaveReport(TDatabase& db) {
    db.UpdateOrInsert(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"),
                      QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"),
                      {DBParam("Id", reportId_)}, {DBBlob("Fr3File", Document.ToJson())});
}

void TRep::AddPicture(const QString& name, const QByteArray& encoded) {
    if (!name.isEmpty() && !encoded.isEmpty()) data_.pictures.append({name, encoded});
}

rpt::TReportDocument TRep::EffectiveDocument() const {
    rpt::TReportDocument doc = Document;
    // Without data sets an empty document is returned unchanged.
    if (doc.IsEmpty() && !data_.dataSets.isEmpty()) {
        doc = rpt::TDefaultLayout::Generate(*data_.dataSets.first(), ListTitle);
        // Each picture on its own band after the summary, as wide as the page allows.
        for (const auto& picture : data_.pictures) {
            rpt::TReportBand band;
            band.kind = rpt::BandKind::Summary;
            const double width = doc.page.PrintableWidth();
            // A page with a printable area of 180 by 267 mm gives min(108, 213.6) = 108 mm of band
            // height, and an image rect of (0, 2, 180, 106).
            band.height = std::min(width * 0.6, doc.page.PrintableHeight() * 0.8);
            rpt::TReportObject image;
            image.kind = rpt::ObjectKind::Image;
            image.rect = QRectF(0, 2, width, band.height - 2);
            image.text = QStringLiteral("[%1]").arg(picture.first);
            band.objects << image;
            doc.bands << band;
        }
        // Sorting puts the appended summary bands into their place among the band kinds.
        doc.SortBands();
    }
    for (rpt::TReportBand& band : doc.bands)
        for (rpt::TReportObject& o : band.objects)
            if (o.kind == rpt::ObjectKind::Image) {
                // The lookup uses the object's whole text; an image naming no picture keeps the
                // bytes it has.
                const QByteArray picture = data_.Picture(o.text);
                if (!picture.isEmpty()) o.image = picture;
            }
    return doc;
}

rpt::TPreparedReport TRep::Prepare() const {
    return rpt::TReportLayouter::Prepare(EffectiveDocument(), data_);
}

void TRep::Preview(int id) {
    LoadReport(id, *gDatabase);
    // value(0) gives a null pointer when no data set was added.
    TReportPreviewFrm::ShowModal(Prepare(), data_.dataSets.value(0), QApplication::activeWindow());
}

void TRep::Design(int id) {
    LoadReport(id, *gDatabase);
    // The pause lives until Design returns, so the flags are restored after exec, also when it
    // throws.
    StayOnTopPause pause;
    TReportDesignerFrm frm(this, QApplication::activeWindow());
    frm.exec();
}

int TRep::NewReport(int group, const QString& title, TDatabase& db) {
    const int id = db.NewKey(QStringLiteral("report"));
    db.ExecuteSqlCommand(QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
                         {DBParam("Id", id), DBParam("GroupId", group), DBParam("Title", title)});
    return id;
}

void TRep::DeleteReport(int id, TDatabase& db) {
    db.ExecuteSqlCommand(QStringLiteral("delete from report where Id=:Id"), {DBParam("Id", id)});
}

void TRep::RenameReport(int id, const QString& title, TDatabase& db) {
    db.ExecuteSqlCommand(QStringLiteral("update report set Title=:Title where Id=:Id"),
                         {DBParam("Title", title), DBParam("Id", id)});
}
