#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class TDataSet;

// PrintData (TPrintData.h) with pictures the layouts can print by name: a window's chart as
// "Chart". A generated layout prints each picture under its table; a designed one where an image
// object's text names it ("[Chart]").
void PrintDataWithPictures(const QList<TDataSet*>& dataSets, int group, const QString& title,
                           const QList<QPair<QString, QByteArray>>& pictures);
