#pragma once

#include <QString>

class IViewList;
class QToolBar;
class QWidget;
class TGridView;

// The tool bar of the list windows: "添加", "修改", "删除", "刷新", "导入", "导出" (a menu of the two
// exports, with the window's captions), "打印", "排序", "设置" (the grid's whole menu under the
// button) and "退出". Commands go to the list object and the grid; every one runs guarded.
QToolBar* CreateListToolBar(QWidget* window, IViewList* list, TGridView* grid, const QString& excelCaption,
                            const QString& htmlCaption);
