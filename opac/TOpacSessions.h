#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

// The signed-in readers of the web catalogue and the limits on signing in. Sessions live in memory
// only (a restart signs everyone out): a random id in the HttpOnly cookie, a random token that every
// writing form carries, and a fixed lifetime from the sign-in. Failed sign-ins are counted per reader
// code and per client address over a window; past the limit, further tries are refused (even a right
// PIN) until the window has passed.
class TOpacSessions {
public:
    using TClock = std::chrono::steady_clock;

    struct TLimits {
        std::chrono::seconds Lifetime{1800};
        int ReaderFailures = 5;
        int AddressFailures = 20;
        std::chrono::seconds FailureWindow{900};
        int MaxSessions = 10000;
    };

    struct TSession {
        int ReaderId = 0;
        QString Token;  // the writing forms' token
        TClock::time_point Expires;
    };

    explicit TOpacSessions(const TLimits& limits) : limits_(limits) {}

    // A new session for the reader; returns its id.
    QString Open(int readerId);
    std::optional<TSession> Find(const QString& id);
    void Close(const QString& id);
    int LifetimeSeconds() const { return int(limits_.Lifetime.count()); }

    // Whether another try may be made for the code from the address now.
    bool MayTry(const QString& code, const QString& address);
    void Failed(const QString& code, const QString& address);
    // A right PIN clears the code's failures (the address keeps its own).
    void Succeeded(const QString& code);

    // A random text for ids and tokens: 32 bytes from the system's generator, URL-safe.
    static QString RandomText();

private:
    struct TFailures {
        int Count = 0;
        TClock::time_point Since;
    };
    bool within(const QHash<QString, TFailures>& table, const QString& key, int limit,
                TClock::time_point now) const;
    void count(QHash<QString, TFailures>& table, const QString& key, TClock::time_point now);
    void prune(TClock::time_point now);

    TLimits limits_;
    std::mutex lock_;
    QHash<QString, TSession> sessions_;
    QHash<QString, TFailures> byReader_;
    QHash<QString, TFailures> byAddress_;
};
