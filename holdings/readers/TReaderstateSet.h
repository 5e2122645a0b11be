#pragma once

#include "core/TQuerySet.h"
#include "holdings/readers/RReader.h"

class TField;

// The reader states (normal, reported lost, suspended), read only, in Id order.
class TReaderstateSet : public TQuerySet {
public:
    TReaderstateSet();
    ~TReaderstateSet() override;

    void OpenAll();
    RReaderstate ReadCurrent() const;

private:
    TField* id_;
    TField* name_;
};
