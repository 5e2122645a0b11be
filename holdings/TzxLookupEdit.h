#pragma once

#include <QVariant>
#include <optional>

#include "holdings/RReader.h"
#include "widgets/TzxEdit.h"

// The edit box that carries a chosen record: a reader (the reader box) or a catalogue node (the
// catalogue box). It holds a copy; clearing the box drops it and empties the text.
class TzxLookupEdit : public TzxEdit {
    Q_OBJECT
public:
    explicit TzxLookupEdit(QWidget* parent = nullptr);

    // The held record's Id, or null when none is held.
    QVariant SelectedId() const;
    void ClearRecord();

    // --- reader box ---
    // The held reader, or a new reader when none is held.
    RReader GetReader() const;
    void SetReader(const RReader& r);
    // Holds the reader and shows its name; true.
    bool TakeReader(const RReader& r);
    // The reader picker over all readers; true when one was picked.
    bool PickReader();

    // --- catalogue box (a node given by its Id, class mark and name) ---
    // Holds the node (a null Id counts as 0) and shows its name.
    void SetCatalog(const QVariant& id, const QString& mark, const QString& name);
    QString CatalogMark() const { return catalogMark_; }

private:
    std::optional<RReader> reader_;
    std::optional<int> catalogId_;
    QString catalogMark_;
};
