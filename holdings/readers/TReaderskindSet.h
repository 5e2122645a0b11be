#pragma once

#include "core/TRecordSet.h"
#include "holdings/readers/RReader.h"

class TDatabase;
class TField;

// The reader kinds with their loan limits, in Id order.
class TReaderskindSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TReaderskindSet(QObject* owner = nullptr);
    ~TReaderskindSet() override;

    void OpenAll();
    RReaderskind ReadCurrent() const;
    // Writes the record into the current local row (which must be in the edit or insert state).
    void WriteCurrent(const RReaderskind& kind);

    // Update (Id > 0) or insert with a new Id; true when one row was written, r.Id then set.
    static bool Save(RReaderskind& r, TDatabase& db = defaultDb());
    // Deletes the kind; its readers keep their KindId, which then matches no kind.
    static bool Remove(int id, TDatabase& db = defaultDb());

protected:
    static TDatabase& defaultDb();

private:
    TField* id_;
    TField* name_;
    TField* bookTop_;
    TField* bookDays_;
    TField* bookRelet_;
    TField* jourTop_;
    TField* jourDays_;
    TField* jourRelet_;
};
