#include "opac/TOpacServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <iostream>
#include <thread>
#include <vector>

#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "opac/TOpacHtml.h"
#include "opac/TOpacPage.h"

namespace {

using opac::TOpacContext;
using opac::TOpacReply;
using opac::TOpacRequest;

thread_local QElapsedTimer tStarted;

// The database workers: each owns one connection for its whole life (a connection is used only on
// the thread that opened it, which also closes it). The threads that hold the browsers' connections
// hand each page to them and wait: a browser keeping its connection open between pages holds one
// of those cheap threads, never a database connection, and no more pages run at once than there
// are workers.
class TDbWorkers {
public:
    TDbWorkers(int count, QString connection) : connection_(std::move(connection)) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~TDbWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    // Runs the job on the next free worker and waits for it; what it throws is thrown here.
    void Run(const std::function<void(TDatabase&)>& job) {
        TJob queued{&job, {}};
        std::future<void> done = queued.Done.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(queued));
        }
        ready_.notify_one();
        done.get();
    }

private:
    struct TJob {
        const std::function<void(TDatabase&)>* Work;
        std::promise<void> Done;
    };

    void work() {
        std::unique_ptr<TDatabase> db;
        for (;;) {
            TJob job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                // Opened on the first page (a server that cannot reach the database still starts
                // and answers 503), and again after a failed opening.
                if (!db) {
                    auto opened = std::make_unique<TDatabase>();
                    opened->Open(connection_);
                    db = std::move(opened);
                }
                (*job.Work)(*db);
                job.Done.set_value();
            } catch (...) {
                job.Done.set_exception(std::current_exception());
            }
        }
    }
    const QString connection_;
    std::vector<std::thread> threads_;
    std::deque<TJob> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
};

QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QMap<QString, QString> cookiesOf(const httplib::Request& req) {
    QMap<QString, QString> cookies;
    for (const QString& part : text(req.get_header_value("Cookie")).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0) continue;
        const QString name = part.left(eq).trimmed();
        if (!cookies.contains(name)) cookies.insert(name, part.mid(eq + 1).trimmed());
    }
    return cookies;
}

TOpacRequest requestOf(const httplib::Request& req) {
    TOpacRequest r;
    r.Method = text(req.method);
    r.Path = text(req.path);
    r.Address = text(req.remote_addr);
    // Query parameters and url-encoded form fields, as the library decoded them.
    for (const auto& [name, value] : req.params) {
        const QString key = text(name);
        if (!r.Params.contains(key)) r.Params.insert(key, text(value));
    }
    r.Cookies = cookiesOf(req);
    return r;
}

void send(const TOpacReply& reply, httplib::Response& res) {
    res.status = reply.Status;
    for (const auto& [name, value] : reply.Headers)
        res.headers.emplace(name.toStdString(), value.toStdString());
    res.set_content(reply.Body.toStdString(), reply.ContentType.toStdString());
}

QString errorPage(const QString& library, int status, const QString& message) {
    return opachtml::Page(
        library, QStringLiteral("出错了"),
        QStringLiteral("<h1>出错了 (%1)</h1><p class=\"error\">%2</p><p><a href=\"/\">返回检索</a></p>")
            .arg(status)
            .arg(opachtml::Esc(message)),
        QString());
}

QString statusMessage(int status) {
    switch (status) {
        case 400:
            return QStringLiteral("请求无效.");
        case 404:
            return QStringLiteral("没有这个页面.");
        case 405:
            return QStringLiteral("不支持这种请求方式.");
        case 413:
            return QStringLiteral("提交的内容过长.");
        case 414:
            return QStringLiteral("网址过长.");
        case 503:
            return QStringLiteral("数据库暂时无法连接, 请稍后再试.");
        default:
            return status >= 500 ? QStringLiteral("服务器出错, 请稍后再试.")
                                 : QStringLiteral("请求没有完成.");
    }
}

}  // namespace

struct TOpacServer::TImpl {
    TOptions options;
    httplib::Server server;
    TOpacSessions sessions;
    std::thread thread;
    std::atomic<bool> ended{false};
    int port = 0;
    int listenSocket = -1;

    TDbWorkers workers;

    explicit TImpl(TOptions o)
        : options(std::move(o)),
          sessions(options.Limits),
          workers(std::max(1, options.Threads), options.Connection) {}

    void log(const QString& line) {
        if (options.Log)
            options.Log(line);
        else
            std::cerr << line.toStdString() << std::endl;
    }

    void serve(const httplib::Request& req, httplib::Response& res, TOpacReply (*page)(TOpacContext&)) {
        const TOpacRequest request = requestOf(req);
        TOpacReply reply;
        workers.Run([&](TDatabase& db) {
            TOpacContext c{request, db, sessions, {}, std::nullopt, options.LibraryName};
            c.SessionId = request.Cookies.value(QString::fromLatin1(opac::kSessionCookie));
            if (!c.SessionId.isEmpty()) c.Session = sessions.Find(c.SessionId);
            try {
                reply = page(c);
            } catch (const opac::TBadRequest& bad) {
                reply = TOpacReply::Html(400, errorPage(options.LibraryName, 400, bad.Message));
            }
        });
        send(reply, res);
    }

    void route(const char* path, TOpacReply (*page)(TOpacContext&), bool post = false) {
        auto handler = [this, page](const httplib::Request& req, httplib::Response& res) {
            serve(req, res, page);
        };
        if (post)
            server.Post(path, handler);
        else
            server.Get(path, handler);
    }

    void configure() {
        // The listening socket: the address may be taken again at once after a restart (connections
        // of the last run still closing), but not while another server listens on it; the socket is
        // kept to widen its queue of waiting connections once it listens (see Bind).
        server.set_socket_options([this](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket = sock;
        });
        // The threads that read requests and write answers, one per open connection (see TDbWorkers).
        server.new_task_queue = [] { return new httplib::ThreadPool(kConnectionThreads); };
        server.set_payload_max_length(options.MaxBody);
        server.set_read_timeout(options.TimeoutSeconds, 0);
        server.set_write_timeout(options.TimeoutSeconds, 0);
        server.set_keep_alive_timeout(2);
        server.set_keep_alive_max_count(100);
        server.set_tcp_nodelay(true);
        // On every answer, the error pages included: no script, no framing, no guessing of types.
        server.set_default_headers({
            {"Content-Security-Policy",
             "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; frame-ancestors "
             "'none'; "
             "base-uri 'none'"},
            {"X-Frame-Options", "DENY"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
        });
        server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            tStarted.start();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.set_exception_handler(
            [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
                QString what = QStringLiteral("unknown error");
                int status = 500;
                try {
                    std::rethrow_exception(ep);
                } catch (const TDbError& e) {
                    what = e.message();
                    if (e.kind() == TDbError::Kind::Connection) status = 503;
                } catch (const std::exception& e) {
                    what = QString::fromLocal8Bit(e.what());
                } catch (...) {
                }
                log(QStringLiteral("error %1: %2").arg(text(req.path), what.simplified()));
                res.status = status;
                res.set_content(
                    errorPage(options.LibraryName, status, statusMessage(status)).toUtf8().toStdString(),
                    "text/html; charset=utf-8");
            });
        server.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return;
            res.set_content(
                errorPage(options.LibraryName, res.status, statusMessage(res.status)).toUtf8().toStdString(),
                "text/html; charset=utf-8");
        });
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            const double ms = tStarted.isValid() ? tStarted.nsecsElapsed() / 1e6 : 0.0;
            tStarted.invalidate();
            log(QStringLiteral("%1 %2 %3 %4 %5 %6ms")
                    .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), text(req.remote_addr),
                         req.method.empty() ? QStringLiteral("-") : text(req.method),
                         req.path.empty() ? QStringLiteral("-") : text(req.path).left(200),
                         QString::number(res.status), QString::number(ms, 'f', 1)));
        });

        server.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
            workers.Run([](TDatabase& db) { db.Value(QStringLiteral("select count(*) from readerstate")); });
            res.set_header("Cache-Control", "no-store");
            res.set_content("ok\n", "text/plain; charset=utf-8");
        });
        server.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(opachtml::StyleSheet().toStdString(), "text/css; charset=utf-8");
        });
        route("/", &opac::HomePage);
        route("/search", &opac::SearchPage);
        route("/browse", &opac::BrowsePage);
        route("/new", &opac::NewArrivalsPage);
        route("/title", &opac::TitlePage);
        route("/login", &opac::SignInPage);
        route("/login", &opac::SignIn, true);
        route("/my", &opac::MyLoansPage);
        route("/renew", &opac::Renew, true);
        route("/logout", &opac::SignOut, true);
    }
};

TOpacServer::TOpacServer(TOptions options) : d(std::make_unique<TImpl>(std::move(options))) {
    d->configure();
}

TOpacServer::~TOpacServer() {
    Stop();
}

bool TOpacServer::Bind(QString* error) {
    const std::string host = d->options.Host.toStdString();
    bool bound = false;
    if (d->options.Port == 0) {
        d->port = d->server.bind_to_any_port(host);
        bound = d->port > 0;
    } else if (d->server.bind_to_port(host, d->options.Port)) {
        d->port = d->options.Port;
        bound = true;
    }
    if (bound) {
        // The library listens with a queue of 5 connections (fixed when it was compiled). Browsers
        // open several connections at once and each waits its turn while the workers are busy; a
        // connection that finds the queue full is dropped and its client tries again only a second
        // later. Listening again on the same socket sets the longer queue.
        ::listen(d->listenSocket, kListenQueue);
        return true;
    }
    *error = QStringLiteral("无法在 %1:%2 上监听 (地址无效或端口已被占用).")
                 .arg(d->options.Host)
                 .arg(d->options.Port);
    return false;
}

int TOpacServer::Port() const {
    return d->port;
}

void TOpacServer::Serve() {
    d->server.listen_after_bind();
}

void TOpacServer::Start() {
    d->thread = std::thread([this] {
        d->server.listen_after_bind();
        d->ended = true;
    });
    // Stop only ends a server that is running: wait until it is (or has given up).
    while (!d->server.is_running() && !d->ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TOpacServer::Stop() {
    d->server.stop();
    if (d->thread.joinable()) d->thread.join();
}
