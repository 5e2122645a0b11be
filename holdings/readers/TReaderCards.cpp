/*
 * Turns rows of a reader list into reader records, and those records into a data set of cards that
 * the report engine prints. FromRows reads the list's columns by name and fills each missing
 * column with an empty value. CardRows builds an in-memory data set whose fields sit at fixed
 * positions, loads each reader's stored photo and shrinks it with printPhoto. PrintReaderCards
 * joins the two steps, and the card data set lives only while PrintData runs.
 */
#include "holdings/readers/TReaderCards.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "holdings/items/TItemLabels.h"
#include "holdings/readers/TReadersPhotoSet.h"
#include "reports/TDefaultReports.h"
#include "reports/TPrintData.h"

namespace readercards {

namespace {

// The photo as a JPEG no larger than needed on a card; empty when there is none or it is no
// picture (the card then shows its empty frame).
QByteArray printPhoto(const QByteArray& stored) {
    // An empty blob yields no photo, and no image reader is made for it.
    if (stored.isEmpty()) return {};
    QBuffer in;
    in.setData(stored);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    // Only the header is read here; when the format gives no size, the image is decoded at full
    // size and never scaled.
    const QSize size = reader.size();
    // JPEG is decoded straight at the smaller size, which is much faster than scaling after.
    if (size.isValid() && qMax(size.width(), size.height()) > kPrintSide)
        reader.setScaledSize(size.scaled(kPrintSide, kPrintSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // Bytes that are no picture give an empty result, so the card's Photo field stays unset.
    if (image.isNull()) return {};
    // A photo that needed no scaling and is at most 64 KB is passed through in its own format; the
    // same photo at 100 KB is written again as JPEG.
    if (!reader.scaledSize().isValid() && stored.size() <= 64 * 1024) return stored;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    // The conversion drops any alpha channel or indexed colour before the JPEG is written.
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return out;
}

}  // namespace

QList<RReader> FromRows(TDataSet* list, const QList<int>& rows) {
    QList<RReader> out;
    // A missing or inactive list gives no readers.
    if (!list || !list->Active()) return out;
    // FieldIndex returns a negative index for a missing column, and such a column reads as empty
    // text, Id 0 or no date.
    const int id = list->FieldIndex(QStringLiteral("Id"));
    const int code = list->FieldIndex(QStringLiteral("Code"));
    const int name = list->FieldIndex(QStringLiteral("Name"));
    const int sex = list->FieldIndex(QStringLiteral("Sex"));
    const int kind = list->FieldIndex(QStringLiteral("KindName"));
    const int dept = list->FieldIndex(QStringLiteral("Dept"));
    const int adddate = list->FieldIndex(QStringLiteral("Adddate"));
    auto text = [list](int row, int column) { return column < 0 ? QString() : list->CellText(row, column); };
    for (int r : itemlabels::ChosenRows(list, rows)) {
        RReader reader;
        // Without an Id column every reader has Id 0, so CardRows loads no photo for any of them.
        reader.Id = id < 0 ? 0 : list->CellValue(r, id).toInt();
        // Only the code is trimmed; the other texts are kept exactly as the list shows them.
        reader.Code = text(r, code).trimmed();
        reader.Name = text(r, name);
        reader.Sex = text(r, sex);
        reader.KindName = text(r, kind);
        reader.Dept = text(r, dept);
        if (adddate >= 0) reader.Adddate = list->CellValue(r, adddate).toDateTime();
        out << reader;
    }
    return out;
}

std::unique_ptr<TDataSet> CardRows(TDatabase& db, const QList<RReader>& readers) {
    auto ds = std::make_unique<TDataSet>();
    // The fields are added in the order that the Field(0) to Field(6) calls below rely on: Code,
    // Name, Sex, KindName, Dept, Adddate, Photo.
    for (const char* name : {"Code", "Name", "Sex", "KindName", "Dept"})
        ds->AddField(TFieldKind::Text, QString::fromLatin1(name));
    ds->AddField(TFieldKind::DateTime, QStringLiteral("Adddate"));
    ds->AddField(TFieldKind::Blob, QStringLiteral("Photo"));
    ds->CreateDataSet();
    for (const RReader& r : readers) {
        RReaderPhoto photo;
        // Only a stored reader (Id > 0) has its photo loaded; any other reader keeps the
        // default-constructed photo.
        if (r.Id > 0) TReadersPhotoSet::LoadPhoto(db, r.Id, &photo);
        ds->Append();
        ds->Field(0)->SetValue(r.Code);
        ds->Field(1)->SetValue(r.Name);
        ds->Field(2)->SetValue(r.Sex);
        ds->Field(3)->SetValue(r.KindName);
        ds->Field(4)->SetValue(r.Dept);
        // An invalid date is stored as a null value, not as an invalid date.
        ds->Field(5)->SetValue(r.Adddate.isValid() ? QVariant(r.Adddate) : QVariant());
        const QByteArray picture = printPhoto(photo.Photo);
        if (!picture.isEmpty()) ds->Field(6)->SetValue(picture);
        ds->Post();
    }
    // The returned data set is positioned on its first card.
    ds->First();
    return ds;
}

}  // namespace readercards

void PrintReaderCards(TDatabase& db, const QList<RReader>& readers) {
    // With no readers the user gets a message and nothing is built or printed.
    if (readers.isEmpty()) {
        ShowInfo(QStringLiteral("没有要打印读者证的读者"));
        return;
    }
    const std::unique_ptr<TDataSet> cards = readercards::CardRows(db, readers);
    PrintData({cards.get()}, TDefaultReports::kReaderCardGroup, QStringLiteral("读者证"));
}
