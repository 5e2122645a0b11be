#pragma once

#include <QElapsedTimer>
#include <QString>

#include "core/TRecordSet.h"

// The numbered system settings of table keyvalue: one row per number, each row able to hold a
// text, an integer, a float and a boolean. The table is kept in the local rows and read again
// when they are older than MaxAgeMs, so that a setting saved at another workstation applies here
// within that time; writes go to the database and are mirrored locally. Read every setting when
// it is used, never into a copy of one's own. Code working on another database than the global one
// (a backup, a restore) reads and writes its settings through an object of its own with
// SetDatabase.
class TKeyValue2 : public TRecordSet {
    Q_OBJECT
    Q_PROPERTY(bool FeedbackPrompt READ FeedbackPrompt WRITE SetFeedbackPrompt)
    Q_PROPERTY(bool DailyTipPrompt READ DailyTipPrompt WRITE SetDailyTipPrompt)
public:
    // Setting numbers in use.
    enum : int {
        kBookFineRate = 0,
        kJourFineRate = 1,
        kFeedbackPrompt = 0,
        kDailyTipPrompt = 1,
        kLendChecks = 2,
        kOpacRenew = 3,
        kBackupKeep = 20,   // how many automatic backups are kept (Vint)
        kFeedbackUrl = 21,  // the feedback address (Vstr)
        kHeldTools = 23     // the tools awaiting confirmation after a restore, as ",1,,2," (Vstr)
    };

    explicit TKeyValue2(QObject* owner = nullptr);
    ~TKeyValue2() override;

    // How long the local rows are trusted before the table is read again.
    int MaxAgeMs = 30000;

    // Makes the local row of the setting current, creating the stored row when it is missing
    // (another workstation may create it at the same moment: the one that comes second keeps it).
    void Seek(int number);
    // The setting's value; one never stored gives 0, false or an empty text and is not created.
    double GetFloat(int number);
    bool GetBool(int number);
    int GetInt(int number);
    QString GetText(int number);
    // Store one value column; the setting's other columns keep what they hold. True when stored.
    bool SetFloat(int number, double value);
    bool SetBool(int number, bool value);
    bool SetInt(int number, int value);
    bool SetText(int number, const QString& value);
    // Deletes the setting's row (reading it again gives its defaults).
    void Remove(int number);
    // Stores all four value columns of one setting (update, or insert when no row was updated).
    bool WriteSetting(int number, const QString& text, int integer, double value, bool flag);

    bool FeedbackPrompt() { return GetBool(kFeedbackPrompt); }
    void SetFeedbackPrompt(bool on) { SetBool(kFeedbackPrompt, on); }
    bool DailyTipPrompt() { return GetBool(kDailyTipPrompt); }
    void SetDailyTipPrompt(bool on) { SetBool(kDailyTipPrompt, on); }
    // The loan desk warns before lending to a lost or suspended reader, one at the kind's limit or
    // one holding overdue items (off until switched on in the settings window).
    bool LendChecks() { return GetBool(kLendChecks); }
    // Readers may renew their own loans in the web catalogue (off until switched on in the
    // settings window).
    bool OpacRenew() { return GetBool(kOpacRenew); }

private:
    bool locate(int number);
    bool find(int number);
    QElapsedTimer read_;
};

extern TKeyValue2* gKeyValue2;
