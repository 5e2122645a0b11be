#pragma once

#include "core/TRecordSet.h"
#include "holdings/catalog/RPublisher.h"

class TDatabase;
class TField;

// The publishers, in Id order. Books and journals keep the publisher's name as text, so changing
// this list never touches them.
class TPublisherSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TPublisherSet(QObject* owner = nullptr);
    ~TPublisherSet() override;

    void OpenAll();
    RPublisher ReadCurrent() const;
    void WriteCurrent(const RPublisher& p);

    static bool Save(RPublisher& p, TDatabase& db = defaultDb());
    static bool Remove(int id, TDatabase& db = defaultDb());

protected:
    static TDatabase& defaultDb();

private:
    TField* id_;
    TField* name_;
    TField* isbn_;
    TField* addr_;
};
