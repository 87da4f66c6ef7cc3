#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP/1.1 server on 127.0.0.1 for the tests: answers every request
// with the configured status and body and records what it was asked.
class LocalHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
    };

    LocalHttpServer();
    bool listening() const { return server_.isListening(); }
    // The address of `path` on this server.
    QUrl url(const QString& path = QStringLiteral("/Sealbrook_Update.txt")) const;

    void setResponse(int status, const QByteArray& body) {
        status_ = status;
        body_ = body;
        silent_ = false;
    }
    // Accepts connections and reads requests but never answers.
    void setSilent() { silent_ = true; }

    const QList<Request>& requests() const { return requests_; }

private:
    void onConnection();

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
    QList<Request> requests_;
};
