/*
 * Builds a form of property editors for the designer's current selection. Rebuild discards every
 * row and then shows a hint, the band's fields or the object's fields, depending on band_ and
 * SelectedObject. Each editor carries a setter that writes one value into a document. When the
 * user commits a value, edit copies the designer's document, applies the setter and passes the
 * copy to Change, so the form never writes into the live document.
 */
#include "reports/designer/TDesignerPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "reports/TReportDesignerFrm.h"

using namespace rpt;

TDesignerPanel::TDesignerPanel(TReportDesignerFrm* designer) : designer_(designer) {
    form_ = new QFormLayout(this);
}

template <typename F>
void TDesignerPanel::edit(F&& change) {
    // The copy is taken from designer_->doc_ at commit time, so changes made since the form was
    // built are kept.
    TReportDocument d = designer_->doc_;
    change(d);
    designer_->Change(d);
}
void TDesignerPanel::addNumber(const QString& caption, double value, double min, double max,
                               std::function<void(TReportDocument&, double)> set) {
    auto* spin = new QDoubleSpinBox;
    spin->setRange(min, max);
    spin->setDecimals(1);
    // The value is set before the connection, and editingFinished fires only on Return or loss of
    // focus, so arrow clicks and keystrokes do not each make an edit.
    spin->setValue(value);
    QObject::connect(spin, &QDoubleSpinBox::editingFinished, this,
                     [this, spin, set] { edit([&](TReportDocument& d) { set(d, spin->value()); }); });
    form_->addRow(caption, spin);
}
void TDesignerPanel::addText(const QString& caption, const QString& value,
                             std::function<void(TReportDocument&, const QString&)> set) {
    auto* line = new QLineEdit(value);
    // editingFinished also fires when focus leaves an unchanged field, so the same text can be
    // committed again.
    QObject::connect(line, &QLineEdit::editingFinished, this,
                     [this, line, set] { edit([&](TReportDocument& d) { set(d, line->text()); }); });
    form_->addRow(caption, line);
}
void TDesignerPanel::addCheck(const QString& caption, bool value,
                              std::function<void(TReportDocument&, bool)> set) {
    auto* check = new QCheckBox;
    check->setChecked(value);
    // The initial setChecked runs before the connection, so it makes no edit; later toggles each
    // make one.
    QObject::connect(check, &QCheckBox::toggled, this,
                     [this, set](bool v) { edit([&](TReportDocument& d) { set(d, v); }); });
    form_->addRow(caption, check);
}
void TDesignerPanel::addChoice(const QString& caption, const QStringList& items, int value,
                               std::function<void(TReportDocument&, int)> set) {
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(value);
    // activated is emitted only for the user's choices, not for the setCurrentIndex above. The
    // index is passed straight to the setter, so the item order must match the values the setter
    // expects.
    QObject::connect(box, &QComboBox::activated, this,
                     [this, set](int v) { edit([&](TReportDocument& d) { set(d, v); }); });
    form_->addRow(caption, box);
}

void TDesignerPanel::Rebuild() {
    // QFormLayout::removeRow deletes the row's widgets too, so old editors and their connections
    // go with them.
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    const int b = designer_->band_, i = designer_->SelectedObject();
    const TReportDocument& doc = designer_->doc_;
    // With no usable band (negative, or past the document's last band) the form shows only the
    // hint.
    if (b < 0 || b >= doc.bands.size()) {
        form_->addRow(new QLabel(QStringLiteral("请选择一个栏或对象")));
        return;
    }
    const TReportBand& band = doc.bands[b];
    // An object index outside the band, including -1, means the band itself is being edited.
    if (i < 0 || i >= band.objects.size()) {
        form_->addRow(new QLabel(TReportDocument::BandKindCaption(band.kind)));
        addNumber(QStringLiteral("高度"), band.height, 0, kMaxBandMm,
                  [b](TReportDocument& d, double v) { d.bands[b].height = v; });
        if (band.kind == BandKind::Data) {
            addText(QStringLiteral("数据源"), band.source,
                    [b](TReportDocument& d, const QString& v) { d.bands[b].source = v; });
            // Cards and labels: rows side by side, with cutting marks in the margins.
            addNumber(QStringLiteral("列数"), band.columns, 1, kMaxColumns,
                      [b](TReportDocument& d, double v) { d.bands[b].columns = qRound(v); });
            addNumber(QStringLiteral("列宽 (0 平分)"), band.columnWidth, 0, kMaxBandMm,
                      [b](TReportDocument& d, double v) { d.bands[b].columnWidth = v; });
            addCheck(QStringLiteral("裁切线"), band.cutMarks,
                     [b](TReportDocument& d, bool v) { d.bands[b].cutMarks = v; });
        }
        if (band.kind == BandKind::GroupHeader)
            addText(QStringLiteral("分组条件"), band.condition,
                    [b](TReportDocument& d, const QString& v) { d.bands[b].condition = v; });
        return;
    }
    const TReportObject& o = band.objects[i];
    // The setters capture the band and object indices, not references, and look them up again in
    // each copied document.
    auto obj = [b, i](TReportDocument& d) -> TReportObject& { return d.bands[b].objects[i]; };
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
        addText(QStringLiteral("文本"), o.text,
                [obj](TReportDocument& d, const QString& v) { obj(d).text = v; });
    addNumber(QStringLiteral("左"), o.rect.x(), 0, kMaxObjectMm,
              [obj](TReportDocument& d, double v) { obj(d).rect.moveLeft(v); });
    addNumber(QStringLiteral("上"), o.rect.y(), 0, kMaxObjectMm,
              [obj](TReportDocument& d, double v) { obj(d).rect.moveTop(v); });
    addNumber(QStringLiteral("宽"), o.rect.width(), 0, kMaxObjectMm,
              [obj](TReportDocument& d, double v) { obj(d).rect.setWidth(v); });
    addNumber(QStringLiteral("高"), o.rect.height(), 0, kMaxObjectMm,
              [obj](TReportDocument& d, double v) { obj(d).rect.setHeight(v); });
    if (o.kind == ObjectKind::Barcode) {
        // Barcode(v) casts the list index, so these three entries must stay in the enum's order.
        addChoice(QStringLiteral("条码类型"),
                  {QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("QR")},
                  int(o.barcode), [obj](TReportDocument& d, int v) { obj(d).barcode = Barcode(v); });
    }
    if (o.kind == ObjectKind::Text) {
        auto* font = new QFontComboBox;
        // An object without its own family shows the page font. The connection is made after
        // setCurrentFont, so showing it is not an edit.
        font->setCurrentFont(QFont(o.fontFamily.isEmpty() ? designer_->doc_.page.fontFamily : o.fontFamily));
        QObject::connect(font, &QFontComboBox::currentFontChanged, this, [this, obj](const QFont& f) {
            edit([&](TReportDocument& d) { obj(d).fontFamily = f.family(); });
        });
        form_->addRow(QStringLiteral("字体"), font);
        // A size of 0 or less shows the page's size; committing the spin box writes a size of the
        // object's own, between 4 and kMaxFontPt.
        addNumber(QStringLiteral("字号"), o.fontSize > 0 ? o.fontSize : designer_->doc_.page.fontSize, 4,
                  kMaxFontPt, [obj](TReportDocument& d, double v) { obj(d).fontSize = v; });
        addCheck(QStringLiteral("粗体"), o.bold, [obj](TReportDocument& d, bool v) { obj(d).bold = v; });
        addCheck(QStringLiteral("斜体"), o.italic, [obj](TReportDocument& d, bool v) { obj(d).italic = v; });
        addChoice(QStringLiteral("水平对齐"),
                  {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")}, o.hAlign,
                  [obj](TReportDocument& d, int v) { obj(d).hAlign = v; });
        addChoice(QStringLiteral("垂直对齐"),
                  {QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")}, o.vAlign,
                  [obj](TReportDocument& d, int v) { obj(d).vAlign = v; });
        auto* borders = new QWidget;
        auto* bl = new QHBoxLayout(borders);
        bl->setContentsMargins(0, 0, 0, 0);
        // Each check box sets or clears one bit of the borders mask; with Left and Top set,
        // clearing Top leaves borders & ~BorderTop, which is Left alone.
        const QList<QPair<QString, int>> sides = {{QStringLiteral("左"), BorderLeft},
                                                  {QStringLiteral("上"), BorderTop},
                                                  {QStringLiteral("右"), BorderRight},
                                                  {QStringLiteral("下"), BorderBottom}};
        for (const auto& [caption, bit] : sides) {
            auto* c = new QCheckBox(caption);
            c->setChecked(o.borders & bit);
            // side is a plain int copy for the lambda to capture, instead of the binding into the
            // local sides list.
            const int side = bit;
            QObject::connect(c, &QCheckBox::toggled, this, [this, obj, side](bool on) {
                edit([&](TReportDocument& d) {
                    obj(d).borders = on ? (obj(d).borders | side) : (obj(d).borders & ~side);
                });
            });
            bl->addWidget(c);
        }
        form_->addRow(QStringLiteral("边框"), borders);
        auto* format = new QComboBox;
        format->setEditable(true);
        // The empty first entry means no format; the box is editable, so other patterns can be
        // typed.
        format->addItems({QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0"),
                          QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd hh:mm")});
        format->setCurrentText(o.format);
        // Typed text is committed on editingFinished and a pick from the list on activated; both
        // store currentText.
        QObject::connect(format->lineEdit(), &QLineEdit::editingFinished, this, [this, obj, format] {
            edit([&](TReportDocument& d) { obj(d).format = format->currentText(); });
        });
        QObject::connect(format, &QComboBox::activated, this, [this, obj, format](int) {
            edit([&](TReportDocument& d) { obj(d).format = format->currentText(); });
        });
        form_->addRow(QStringLiteral("格式"), format);
        addCheck(QStringLiteral("自动增高"), o.canGrow,
                 [obj](TReportDocument& d, bool v) { obj(d).canGrow = v; });
        addCheck(QStringLiteral("随栏拉伸"), o.stretch,
                 [obj](TReportDocument& d, bool v) { obj(d).stretch = v; });
    }
    // Barcodes and images get no line-width editor; the width ranges from 0.05 to 5.
    if (o.kind != ObjectKind::Barcode && o.kind != ObjectKind::Image)
        addNumber(QStringLiteral("线宽"), o.borderWidth, 0.05, 5,
                  [obj](TReportDocument& d, double v) { obj(d).borderWidth = v; });
    if (o.kind == ObjectKind::Image) {
        auto* load = new QToolButton;
        load->setText(QStringLiteral("选择图片..."));
        QObject::connect(load, &QToolButton::clicked, this, [this, obj] {
            const QString name =
                QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                             QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
            QFile f(name);
            // A cancelled dialog gives an empty name, and a file that fails to open is ignored.
            // Otherwise the raw bytes are stored; bytes that do not decode leave the canvas
            // showing its picture caption.
            if (name.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
            const QByteArray bytes = f.readAll();
            edit([&](TReportDocument& d) { obj(d).image = bytes; });
        });
        form_->addRow(QStringLiteral("图片"), load);
        // The picture field is stored in text, the same member that holds the content of text and
        // barcode objects.
        addText(QStringLiteral("图片字段"), o.text,
                [obj](TReportDocument& d, const QString& v) { obj(d).text = v; });
    }
}
