// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace velloran::test {

// A small HTTP server on the loopback interface that answers GET requests with scripted
// bodies and counts the requests per path.
class CoverServer : public QObject {
public:
    // One scripted reply for a path; a body given without a status is sent with 200.
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    CoverServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &CoverServer::accept);
        // Port 0 lets the system choose a free port, which url() reads back from the listening
        // server.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    // Serving a path again replaces its earlier answer, so a test can make the same URL succeed
    // first and fail later.
    void serve(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // A path that was never requested counts 0.
    int requests(const QString &path) const { return m_requests.value(path); }

private:
    void accept()
    {
        // Drains every queued connection, since one newConnection signal can stand for several.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The socket is the lambda's context, so the connection ends when the socket is
            // deleted after it disconnects.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *socket)
    {
        // A request can arrive in several reads, so bytes pile up per socket until the blank line
        // that ends the headers.
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated word of the first line: "GET /cover HTTP/1.1"
        // gives "/cover"; any request body is ignored.
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        // The socket's buffer is dropped before answering, as each connection carries one request
        // and is then closed.
        m_pending.remove(socket);
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
        ++m_requests[path];
        // An unscripted path is still counted and gets a 404 with a short body.
        const Answer answer = m_answers.value(path, Answer{404, QByteArray("not here")});
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\nContent-Length: "
                      + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace velloran::test
