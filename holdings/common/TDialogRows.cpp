#include "holdings/common/TDialogRows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/TMessages.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/readers/RReader.h"
#include "holdings/readers/TReaderSet.h"
#include "widgets/TGuard.h"
#include "widgets/TaFrm.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxFocus.h"

namespace dialogrows {

void AddRow(QFormLayout* form, const QString& caption, QWidget* box) {
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    form->addRow(label, box);
}

TzxEdit* AddEdit(QFormLayout* form, QWidget* parent, const QString& caption, const QString& objectName) {
    auto* edit = new TzxEdit(parent);
    edit->setObjectName(objectName);
    AddRow(form, caption, edit);
    return edit;
}

QHBoxLayout* OkCancel(TaFrm* dialog, const std::function<void()>& confirm) {
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    ok->setObjectName(QStringLiteral("OkBtn1"));
    ok->setDefault(true);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, [confirm] { Guarded(confirm); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

namespace {

// Enter in a reader box: the typed or scanned code (or pinyin initials) looked up.
class TReaderCodeKeys : public QObject {
public:
    TReaderCodeKeys(TzxLookupEdit* reader, const std::function<void(const RReader&)>& show)
        : QObject(reader), reader_(reader), show_(show) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != reader_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        Guarded([this] { lookUp(); });
        return true;
    }

private:
    void lookUp() {
        if (reader_->SelectedId().isNull()) {
            RReader r;
            if (!TReaderSet::FindByCodeOrPing(reader_->text(), &r)) {
                MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                           QStringLiteral("\r\n没有找到编号或首拼为 %1 的读者记录!\t").arg(reader_->text()));
                reader_->selectAll();
                return;
            }
            reader_->TakeReader(r);
            show_(r);
        }
        MoveFocusFrom(reader_, false);
    }

    TzxLookupEdit* reader_;
    std::function<void(const RReader&)> show_;
};

}  // namespace

TzxLookupEdit* AddReaderPick(QGridLayout* grid, TaFrm* dialog, QPushButton** pick,
                             const std::function<void(const RReader&)>& show) {
    auto* label = new QLabel(QStringLiteral("读者编号/首拼"), dialog);
    auto* reader = new TzxLookupEdit(dialog);
    reader->setObjectName(QStringLiteral("edtReader1"));
    // A reader code typed or scanned as at the desk, or the picker.
    reader->TabOnEnter = false;
    label->setBuddy(reader);
    auto* button = new QPushButton(QStringLiteral("..."), dialog);
    button->setObjectName(QStringLiteral("btnPickReader"));
    button->setFixedWidth(28);
    button->setAutoDefault(false);
    // Enter in the box moves on to the next field, past the button (the mouse still reaches it).
    button->setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout;
    row->addWidget(reader, 1);
    row->addWidget(button);
    grid->addWidget(label, 0, 0);
    grid->addLayout(row, 0, 1, 1, 3);
    GuardedConnect(button, &QPushButton::clicked, dialog, [reader, show](bool) {
        if (reader->PickReader()) show(reader->GetReader());
    });
    // Typing over a held reader drops it, so that no top-up goes to the reader shown before.
    GuardedConnect(reader, &QLineEdit::textEdited, dialog, [reader, show](const QString& typed) {
        if (reader->SelectedId().isNull()) return;
        const int cursor = reader->cursorPosition();
        reader->ClearRecord();
        reader->setText(typed);
        reader->setCursorPosition(cursor);
        show(RReader::New());
    });
    // Enter looks the code or the initials up; the focus moves on once a reader is held. The key
    // is taken here, so that it never reaches the dialog's default button.
    reader->installEventFilter(new TReaderCodeKeys(reader, show));
    *pick = button;
    return reader;
}

QLabel* AddShown(QGridLayout* grid, QWidget* dialog, const char* caption, const char* style, int row,
                 int column) {
    auto* shown = new QLabel(dialog);
    shown->setStyleSheet(QString::fromLatin1(style));
    shown->setMinimumWidth(120);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), dialog), row, column);
    grid->addWidget(shown, row, column + 1);
    return shown;
}

}  // namespace dialogrows
