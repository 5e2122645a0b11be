/*
 * Builds the write-off query criteria as one in-memory row: the constructor declares every
 * criterion field with its kind and text width and then creates the table, after which Set writes
 * one criterion by field name.
 */
#include "circulation/writeoff/TWriteoffWhere.h"

#include "core/TDataSet.h"

TWriteoffWhere::TWriteoffWhere(QObject* owner) : TCustomWhere(owner) {
    // Wraps AddFieldDef so each criterion takes one line: the width defaults to 0, which the
    // non-text kinds use, and the last argument is always false.
    auto add = [this](TFieldKind kind, const char* name, int width = 0) {
        AddFieldDef(kind, QString::fromLatin1(name), width, false);
    };
    using K = TFieldKind;
    add(K::DateTime, "Offdate1");
    add(K::DateTime, "Offdate2");
    add(K::Text, "Offman", 50);
    add(K::Integer, "ReaderId");
    for (const char* name : {"BookCode", "BookISBN", "BookName"})
        add(K::Text, name, 50);
    for (const char* name : {"BookPrice1", "BookPrice2", "Finefund1", "Finefund2"})
        add(K::Float, name);
    add(K::Text, "ReaderCode", 50);
    add(K::Text, "ReaderName", 50);
    add(K::Integer, "ReaderKindId");
    add(K::Text, "ReaderDept", 50);
    add(K::Integer, "FinetypeId");
    add(K::Text, "Offreason", 50);
    for (const char* name : {"JourCode", "JourName", "JourISSN"})
        add(K::Text, name, 50);
    add(K::Float, "JourPrice1");
    add(K::Float, "JourPrice2");
    CreateTable();
}

TWriteoffWhere::~TWriteoffWhere() = default;

void TWriteoffWhere::Set(const QString& name, const QVariant& value) {
    FieldByName(name)->SetValue(value);
}
