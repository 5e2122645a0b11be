/*
 * Opens the readerstate table read only, with Id and Name fields, in Id order; ReadCurrent turns
 * the current row into an RReaderstate.
 */
#include "holdings/readers/TReaderstateSet.h"

#include "core/TDataSet.h"

TReaderstateSet::TReaderstateSet() {
    id_ = AddField(TFieldKind::Integer, QStringLiteral("Id"), -1, false);
    name_ = AddField(TFieldKind::Text, QStringLiteral("Name"), 50, true);
}

TReaderstateSet::~TReaderstateSet() = default;

void TReaderstateSet::OpenAll() {
    OpenSql(QStringLiteral("select * from readerstate order by Id"));
}

RReaderstate TReaderstateSet::ReadCurrent() const {
    return RReaderstate{id_->AsInteger(), name_->AsString()};
}
