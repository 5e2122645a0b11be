#pragma once

#include "admin/ROperator.h"
#include "core/TRecordSet.h"

class TField;

// The operators other than "sa", as the operators window lists them. Opens itself when created,
// from the given database (the global one when none is given).
class TOperatorSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TOperatorSet(QObject* owner = nullptr, TDatabase* database = nullptr);

    TField* UserIdField() const { return userId_; }
    TField* PasswdField() const { return passwd_; }
    TField* NameField() const { return name_; }
    TField* ContactField() const { return contact_; }
    TField* NoteField() const { return note_; }
    TField* RightsField() const { return rights_; }

    // The statements raise TDbError (a duplicate login name is refused by the table's key). The
    // local rows follow a statement that ran. The record's password is given in clear and stored
    // hashed; UpdateOperator stores it only when setPassword is true (else the stored one stays).
    void InsertOperator(const ROperator& op);
    void UpdateOperator(const ROperator& op, bool setPassword);
    void DeleteOperator(const QString& loginId);

private:
    bool locate(const QString& loginId);
    TField* userId_;
    TField* passwd_;
    TField* name_;
    TField* contact_;
    TField* note_;
    TField* rights_;
};
