#pragma once

#include <QString>
#include <functional>

class QFormLayout;
class QHBoxLayout;
class QWidget;
class TaFrm;
class TzxEdit;

// Small pieces the holdings dialogs are built from: a labelled row whose label is the buddy of
// its box, and the "确定"/"取消" button row.
namespace dialogrows {

// Adds the row "caption" -> box to the form; the box gets the object name.
void AddRow(QFormLayout* form, const QString& caption, QWidget* box);
TzxEdit* AddEdit(QFormLayout* form, QWidget* parent, const QString& caption, const QString& objectName);
// "确定" (default, running confirm guarded) and "取消" (reject), right-aligned.
QHBoxLayout* OkCancel(TaFrm* dialog, const std::function<void()>& confirm);

}  // namespace dialogrows
