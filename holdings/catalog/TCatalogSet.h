#pragma once

#include <QList>
#include <QPair>

#include "core/TQuerySet.h"
#include "holdings/catalog/RCatalog.h"

class TDatabase;
class TField;

// The classification catalogue: every node in SlfId order (the order of creation).
class TCatalogSet : public TQuerySet {
public:
    TCatalogSet();
    ~TCatalogSet() override;

    void OpenAll();
    RCatalog ReadCurrent() const;

    // Adds the node under the parent whose SlfId is r.PrtId (0: top level) with the next Id and
    // SlfId and the code "<parent code><SlfId>."; fills r.Id, r.SlfId and r.Code. False when no row
    // was inserted or when the parent no longer exists (the node would hang nowhere). Runs in its
    // own transaction unless one is open.
    static bool Insert(RCatalog& r, TDatabase& db = defaultDb());
    // Changes mark, name and note only; true when one row changed.
    static bool Update(const RCatalog& r, TDatabase& db = defaultDb());
    // Deletes the node in one transaction; refused (rolled back, false) when it has child nodes or
    // no row had the Id. Items filed under it keep their CataId.
    static bool Remove(int id, int slfId, TDatabase& db = defaultDb());

    // The 22 basic classes of the Chinese library classification, mark and name.
    static const QList<QPair<QString, QString>>& StarterClasses();
    // Adds the basic classes as top-level nodes in one transaction, only while the catalogue is
    // empty; returns the number of nodes added (0 when the catalogue already had nodes).
    static int AddStarterClasses(TDatabase& db = defaultDb());
    static bool IsEmpty(TDatabase& db = defaultDb());

    // The nodes whose mark equals the text (case ignored, surrounding blanks dropped), in SlfId order.
    static QList<RCatalog> FindByMark(const QString& mark, TDatabase& db = defaultDb());

protected:
    static TDatabase& defaultDb();

private:
    TField* id_;
    TField* code_;
    TField* mark_;
    TField* name_;
    TField* note_;
    TField* path_;
    TField* slfId_;
    TField* prtId_;
};
