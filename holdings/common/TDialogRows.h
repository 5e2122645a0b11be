#pragma once

#include <QString>
#include <functional>

class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class TaFrm;
class TzxEdit;
class TzxLookupEdit;
struct RReader;

// Small pieces the holdings dialogs are built from: a labelled row whose label is the buddy of
// its box, and the "确定"/"取消" button row.
namespace dialogrows {

// Adds the row "caption" -> box to the form; the box gets the object name.
void AddRow(QFormLayout* form, const QString& caption, QWidget* box);
TzxEdit* AddEdit(QFormLayout* form, QWidget* parent, const QString& caption, const QString& objectName);
// "确定" (default, running confirm guarded) and "取消" (reject), right-aligned.
QHBoxLayout* OkCancel(TaFrm* dialog, const std::function<void()>& confirm);

// The "读者编号/首拼" row at the top of a reader dialog's grid: the reader box (edtReader1), which
// takes a typed or scanned code or pinyin initials with Enter, and its "..." button (put into
// *pick); a reader found or picked is handed to show.
TzxLookupEdit* AddReaderPick(QGridLayout* grid, TaFrm* dialog, QPushButton** pick,
                             const std::function<void(const RReader&)>& show);
// A caption and, beside it, the label that shows the chosen reader's value in the given style.
QLabel* AddShown(QGridLayout* grid, QWidget* dialog, const char* caption, const char* style, int row,
                 int column);

}  // namespace dialogrows
