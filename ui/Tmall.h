#pragma once

#include <QObject>

// Carries the start-up and shut-down hooks of a run and the steps of start-up that load the
// shared values. Created by the program entry right after the identity texts.
class Tmall : public QObject {
    Q_OBJECT
public:
    explicit Tmall(QObject* owner = nullptr);
    ~Tmall() override;

    // The run after the splash window is shown: connect, load the shared values, build the main
    // window, log in, show it and run the event loop until it closes. Each step runs guarded: a
    // failure (a database error, a file locked by another program, a database that is not ours)
    // is shown in a message box and the run ends normally instead of being aborted. Returns the
    // exit code: 0 after a run or a cancelled start, 1 when a step failed.
    int Run(const QStringList& arguments);

    // After the connection opened: the overdue rates, the company details and the missing
    // default report layouts.
    virtual void LoadSharedValues();
    // After the main window is shown: the company window on first use, the tip of the day.
    virtual void StartupHook();
    // While the main window closes: the feedback form when forced or when the setting asks.
    virtual void ShutdownHook(bool force);

protected:
    // Call points of the steps other windows supply; each does nothing until it is filled.
    virtual bool CompanyNeedsFilling();
    virtual void OpenCompanyWindow();
    virtual bool DailyTipPrompt();
    virtual void ShowDailyTip();
    virtual bool FeedbackPrompt();
    virtual void ShowFeedback();
};

extern Tmall* gMall;
