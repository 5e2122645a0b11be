#pragma once

#include "core/TRecordSet.h"
#include "holdings/readers/RReader.h"

class TDatabase;
class TField;
class TReaderWhere;

// The readers with their kind's name and limits and their state's name. Callers reset Where, set
// criteria and call Search. Saves, deletes, state changes, deposits and the loan counters are
// class operations on a database.
class TReaderSet : public TRecordSet {
    Q_OBJECT
public:
    // The operations of ChangeState, in the order the state dialog offers them.
    enum StateOp : int { opReportLoss = 0, opCancelLoss = 1, opSuspend = 2, opEnable = 3 };

    explicit TReaderSet(QObject* owner = nullptr);
    ~TReaderSet() override;

    TReaderWhere* Where() const { return where_; }
    // The statement of the criteria now set (no ORDER BY).
    QString SearchSql() const;
    void Search();

    RReader ReadCurrent() const;
    // What a typed or scanned reader code finds: the reader whose code is the text, else the one
    // whose pinyin initials are; true when exactly one reader matched.
    static bool FindByCodeOrPing(const QString& text, RReader* reader, TDatabase& db = defaultDb());
    // Writes every field from Id to Deposit into the current local row (in the edit or insert
    // state); the three counters are left as they are.
    void WriteCurrent(const RReader& r);

    // Update (Id > 0) or insert in state 1 with zero counters; true when one row was written,
    // r.Id then set. Nothing is validated.
    static bool Save(RReader& r, TDatabase& db = defaultDb());
    // Deletes the reader and its photo in one transaction; true when the reader row was deleted.
    static bool Remove(int id, TDatabase& db = defaultDb());
    // One of the four state operations; message is the text to show when the result is false.
    static bool ChangeState(int id, int op, QString* message, TDatabase& db = defaultDb());
    // Adds the amount (negative lowers it) to the deposit; balance is the new value, set even when
    // no row was updated. A null amount adds nothing. Runs inside the caller's transaction.
    static bool AddDeposit(int id, const std::optional<double>& amount, double* balance,
                           TDatabase& db = defaultDb());
    // A top-up: the charges row (day, amount, operator) and the amount added to the deposit, in the
    // caller's transaction (or one of its own). True when both were written; balance as AddDeposit,
    // chargeId (when given) the new charges row's key.
    static bool TopUp(int id, double amount, const QDate& day, const QString& man, double* balance,
                      TDatabase& db = defaultDb(), int* chargeId = nullptr);
    static bool NoteLoan(int id, TDatabase& db = defaultDb());
    static bool NoteReturn(int id, bool late, TDatabase& db = defaultDb());
    static bool NoteWriteoff(int id, bool apply, TDatabase& db = defaultDb());
    // The PIN with which the reader signs in to the web catalogue, stored salted and hashed as the
    // operators' passwords are; an empty PIN removes it, and the reader can no longer sign in.
    // True when the reader's row changed.
    static bool SetPin(int id, const QString& pin, TDatabase& db = defaultDb());
    static bool HasPin(int id, TDatabase& db = defaultDb());
    // The Id of the reader whose code is the text (letter case ignored) when the PIN is theirs;
    // 0 for a wrong PIN, an unknown code and a reader without a PIN.
    static int CheckPin(const QString& code, const QString& pin, TDatabase& db = defaultDb());
    // The reader's books and journals on loan: not returned and not written off.
    static void CountOpenLoans(int id, int* books, int* journals, TDatabase& db = defaultDb());

protected:
    static TDatabase& defaultDb();

private:
    TReaderWhere* where_;
    TField* id_;
    TField* code_;
    TField* name_;
    TField* ping_;
    TField* sex_;
    TField* kindId_;
    TField* kindName_;
    TField* tel_;
    TField* dept_;
    TField* adddate_;
    TField* address_;
    TField* idCode_;
    TField* notes_;
    TField* bookTop_;
    TField* bookDays_;
    TField* bookRelet_;
    TField* jourTop_;
    TField* jourDays_;
    TField* jourRelet_;
    TField* stateName_;
    TField* deposit_;
    TField* loaning_;
    TField* loanall_;
    TField* loanover_;
};
