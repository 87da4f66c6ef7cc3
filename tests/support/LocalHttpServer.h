#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: answers every GET with the
// body set for its path (404 for others), or never answers when told to
// hang. Only loopback: nothing leaves the machine.
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LocalHttpServer : public QObject {
public:
    LocalHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    void setBody(const QString& path, const QByteArray& body) { bodies_[path] = body; }
    void setHang(bool hang) { hang_ = hang; }
    int requestCount() const { return requests_; }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    // "http://127.0.0.1:PORT", for addresses that must stay unencoded.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void close() { server_.close(); }

private:
    void Serve(QTcpSocket* s) {
        buffer_[s] += s->readAll();
        const QByteArray& req = buffer_[s];
        if (!req.contains("\r\n\r\n")) return;
        ++requests_;
        if (hang_) return;
        const QList<QByteArray> first = req.left(req.indexOf("\r\n")).split(' ');
        const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
        QByteArray response;
        if (bodies_.contains(path)) {
            const QByteArray body = bodies_.value(path);
            response =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
        } else {
            response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        s->write(response);
        s->disconnectFromHost();
        buffer_.remove(s);
    }

    QTcpServer server_;
    QHash<QString, QByteArray> bodies_;
    QHash<QTcpSocket*, QByteArray> buffer_;
    bool hang_ = false;
    int requests_ = 0;
};
