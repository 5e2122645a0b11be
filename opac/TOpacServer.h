#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "opac/TOpacSessions.h"

// The web catalogue's HTTP server (lbsys-opac). Pages are served by a fixed number of worker
// threads (Threads), each with its own connection to the database (opened on its first request),
// so that no connection is shared between threads; the browsers' connections are held by threads
// of their own (kConnectionThreads), so that a browser keeping its connection open between pages
// holds up no page of another. It only reads,
// except for the reader's own renewal. Every response carries the security headers; requests are
// bounded in size and time; one line per request goes to the log.
class TOpacServer {
public:
    struct TOptions {
        QString Host = QStringLiteral("127.0.0.1");
        int Port = 8080;     // 0: any free port (tests)
        QString Connection;  // the "key=value;" connection string of the database
        QString LibraryName;
        int Threads = 8;
        size_t MaxBody = 8192;    // bytes of a form
        int TimeoutSeconds = 10;  // reading a request, writing an answer
        TOpacSessions::TLimits Limits;
        // Where the request lines go (standard error when empty).
        std::function<void(const QString&)> Log;
    };

    explicit TOpacServer(TOptions options);
    ~TOpacServer();

    // Binds the address; false with the reason when it cannot.
    bool Bind(QString* error);
    int Port() const;
    // Serves until Stop (blocks).
    void Serve();
    // Serves on a thread of its own until Stop or destruction.
    void Start();
    void Stop();

    // Connections waiting to be accepted (the system's somaxconn caps it).
    static constexpr int kListenQueue = 1024;
    // Connections open at once; more wait to be accepted until one closes (a browser keeps an idle
    // connection open for 2 seconds at most).
    static constexpr int kConnectionThreads = 128;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};
