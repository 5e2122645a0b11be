/*
 * Keeps sessions and failed sign-in counts in hash tables under one mutex, so any worker thread
 * may call the public methods. Open and Failed prune stale entries, and Find drops an expired
 * session it meets. MayTry only reads the counts, Failed adds one per lowercased code and per
 * address, and Succeeded clears the code's count.
 */
#include "opac/TOpacSessions.h"

#include <QRandomGenerator>

QString TOpacSessions::RandomText() {
    quint32 words[8];
    // Eight 32-bit words make 32 bytes, which unpadded base64url turns into 43 characters.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void TOpacSessions::prune(TClock::time_point now) {
    // A failure entry goes once its window, counted from its first failure, has passed.
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->Expires <= now ? sessions_.erase(it) : std::next(it);
    for (auto* table : {&byReader_, &byAddress_})
        for (auto it = table->begin(); it != table->end();)
            it = now - it->Since >= limits_.FailureWindow ? table->erase(it) : std::next(it);
}

QString TOpacSessions::Open(int readerId) {
    const TClock::time_point now = TClock::now();
    std::lock_guard<std::mutex> guard(lock_);
    prune(now);
    // Memory stays bounded whatever clients do: past the limit the session ending first goes.
    if (sessions_.size() >= limits_.MaxSessions) {
        // Every session gets the same lifetime, so the earliest expiry is the oldest session; the
        // scan is linear.
        auto first = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (it->Expires < first->Expires) first = it;
        sessions_.erase(first);
    }
    const QString id = RandomText();
    sessions_.insert(id, TSession{readerId, RandomText(), now + limits_.Lifetime});
    return id;
}

std::optional<TOpacSessions::TSession> TOpacSessions::Find(const QString& id) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return std::nullopt;
    if (it->Expires <= TClock::now()) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return *it;
}

void TOpacSessions::Close(const QString& id) {
    std::lock_guard<std::mutex> guard(lock_);
    sessions_.remove(id);
}

bool TOpacSessions::within(const QHash<QString, TFailures>& table, const QString& key, int limit,
                           TClock::time_point now) const {
    auto it = table.find(key);
    // With ReaderFailures 5, the fifth failure makes Count 5, which refuses tries until 900 s
    // after the first failure.
    return it == table.end() || now - it->Since >= limits_.FailureWindow || it->Count < limit;
}

void TOpacSessions::count(QHash<QString, TFailures>& table, const QString& key, TClock::time_point now) {
    TFailures& f = table[key];
    // The window is fixed, not sliding: a failure after it has passed restarts the count at 1.
    if (f.Count == 0 || now - f.Since >= limits_.FailureWindow) f = TFailures{0, now};
    ++f.Count;
}

bool TOpacSessions::MayTry(const QString& code, const QString& address) {
    const TClock::time_point now = TClock::now();
    std::lock_guard<std::mutex> guard(lock_);
    return within(byReader_, code.toLower(), limits_.ReaderFailures, now) &&
           within(byAddress_, address, limits_.AddressFailures, now);
}

void TOpacSessions::Failed(const QString& code, const QString& address) {
    const TClock::time_point now = TClock::now();
    std::lock_guard<std::mutex> guard(lock_);
    prune(now);
    count(byReader_, code.toLower(), now);
    count(byAddress_, address, now);
}

void TOpacSessions::Succeeded(const QString& code) {
    std::lock_guard<std::mutex> guard(lock_);
    byReader_.remove(code.toLower());
}
