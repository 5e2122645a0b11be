#pragma once

#include <QVariant>
#include <optional>

#include "holdings/catalog/RCatalog.h"
#include "holdings/readers/RReader.h"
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
    // Holds the node and shows its name; true.
    bool ShowCatalog(const RCatalog& r);
    // Holds the node built from the three values (a null Id counts as 0) and shows its name.
    void SetCatalog(const QVariant& id, const QString& mark, const QString& name);
    // The held node, or an empty one (Id 0) when none is held.
    RCatalog GetCatalog() const;
    QString CatalogMark() const { return catalog_ ? catalog_->Mark : QString(); }
    // The catalogue window in picking mode (right 1001 applies); true when a node was picked.
    bool PickCatalog();
    // Looks the typed text up as a classification mark: exactly one node is taken at once,
    // otherwise the picker opens. True when the box then holds the node.
    bool LookupCatalog();
    // Makes Enter in the box run LookupCatalog when the text is not the held node's name, then
    // move the focus on once the box holds a node.
    void EnableCatalogLookup();

private:
    std::optional<RReader> reader_;
    std::optional<RCatalog> catalog_;
};
