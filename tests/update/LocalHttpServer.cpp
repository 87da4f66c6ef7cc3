/*
 * Runs a minimal HTTP server on a loopback port for the tests. Each accepted socket collects bytes
 * until the blank line that ends the headers, then parses the request line and headers into a
 * Request, which is appended to requests_. Unless silent_ is set, the handler then writes one
 * response built from status_ and body_ and disconnects. Every socket deletes itself once it is
 * disconnected.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { onConnection(); });
    // Port 0 lets the system pick a free port. Nothing is retried here, so a failed listen shows
    // up only through listening().
    server_.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LocalHttpServer::onConnection() {
    // One newConnection signal can stand for several queued sockets, so the loop drains them all.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Each socket gets its own buffer, held by the lambda's copy of the shared pointer.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // Headers split over several reads wait here. A request body, or anything after the
            // blank line, is dropped by the clear below.
            if (end < 0) return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->clear();
            Request request;
            // A missing method or path becomes an empty array through value().
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Lines without a colon, or starting with one, are skipped. A repeated header
                // keeps its last value, because QMap::insert replaces.
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            requests_.append(request);
            // A silent server records the request but leaves the socket open, so the client can
            // only time out.
            if (silent_) return;
            // The reason phrase is "Status" whatever the code.
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(status_) + " Status\r\n";
            answer += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body_.size()) +
                      "\r\nConnection: close\r\n\r\n" + body_;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}
