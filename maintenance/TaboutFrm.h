#pragma once

#include "widgets/TaFrm.h"

class QLabel;

// "关于...": the product's name, version and code, where it is installed and where its data are.
class TaboutFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TaboutFrm(QWidget* parent = nullptr);
    // The help menu's "关于...".
    static void Open();
    QString Value(const QString& caption) const;

private:
    QList<QPair<QString, QLabel*>> values_;
};
