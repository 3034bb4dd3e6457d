/*
 * Serves canned HTTP answers on a loopback port that the OS picks. Bytes from each accepted socket
 * are buffered until a whole request head has arrived. `answer` then records the head's path and
 * User-Agent and chooses the path's route or the default. It replies in one of four ways: not at
 * all, a byte every interval, a body streamed as the socket drains, or a fixed response. Sockets
 * belong to the fixture and are deleted after they disconnect.
 */
#include "HttpFixture.h"

#include <algorithm>
#include <memory>

#include <QTcpSocket>
#include <QTimer>

namespace tarvelin::app::test {

HttpFixture::HttpFixture() {
    connect(&server_, &QTcpServer::newConnection, this, &HttpFixture::accept);
    // Port 0 lets the OS choose a free port, which `baseUrl` reads back from the server.
    server_.listen(QHostAddress::LocalHost, 0);
}

QUrl HttpFixture::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void HttpFixture::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Requests are GETs without a body: the head ends at the first blank line. A kept-alive connection
        // may carry several.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Bytes after the last complete head wait in the socket's "pending" property until the
            // next readyRead, since a head can arrive in pieces.
            QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
            qsizetype end = 0;
            while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
                answer(socket, pending.left(end));
                // The +4 drops the blank line, so "GET /a HTTP/1.1\r\n\r\nGET /b" answers /a and
                // keeps "GET /b" pending.
                pending.remove(0, end + 4);
            }
            socket->setProperty("pending", pending);
        });
    }
}

void HttpFixture::answer(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // A request line with no second word gives an empty path, which has no route and gets
    // `others_`.
    const QString path = QString::fromUtf8(requestLine.value(1));
    paths_.append(path);
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("user-agent:")) {
            // 11 is the length of "user-agent:", which is matched in lower case so any
            // capitalisation counts.
            userAgents_.append(QString::fromUtf8(line.mid(11).trimmed()));
        }
    }
    const auto found = routes_.find(path);
    const Route route = found != routes_.end() ? found->second : others_;
    if (route.stall) {
        return;
    }
    if (route.trickleMs > 0) {
        socket->write("HTTP/1.1 " + QByteArray::number(route.status) +
                      " Fixture\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n");
        // The socket owns the timer, so the drip ends when the socket is deleted.
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        drip->start(route.trickleMs);
        return;
    }
    if (route.streamedBytes > 0) {
        socket->write("HTTP/1.1 " + QByteArray::number(route.status) +
                      " Fixture\r\nConnection: close\r\n\r\n");
        stream(socket, route.body, route.streamedBytes);
        return;
    }
    // 304 carries no body by definition.
    const QByteArray body = route.status == 304 ? QByteArray() : route.body;
    const qint64 announced = route.announcedLength >= 0 ? route.announcedLength : body.size();
    QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " Fixture\r\n";
    response += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    socket->write(response);
    if (!route.keepOpen) {
        socket->disconnectFromHost();
    }
}

void HttpFixture::stream(QTcpSocket* socket, const QByteArray& piece, qint64 bytes) {
    // Topped up whenever less than a block waits to go out, so that the whole body never sits in memory.
    constexpr qint64 BLOCK = 64 * 1024;
    QByteArray block;
    // The piece repeats until the block holds at least 64 KiB, and an empty piece is replaced by
    // "x" so that this loop ends.
    while (block.size() < BLOCK) {
        block += piece.isEmpty() ? QByteArray("x") : piece;
    }
    // Shared so that every run of `topUp`, from the first call and from each bytesWritten, counts
    // down the same total.
    auto remaining = std::make_shared<qint64>(bytes);
    const auto topUp = [socket, block, remaining] {
        while (*remaining > 0 && socket->bytesToWrite() < BLOCK) {
            // The last write is cut to what remains: for 100000 bytes and a 65536-byte block,
            // 65536 then 34464.
            const qint64 size = std::min<qint64>(*remaining, block.size());
            socket->write(block.left(size));
            *remaining -= size;
        }
        if (*remaining == 0) {
            *remaining = -1;  // closed once, after what waits has gone out
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

}  // namespace tarvelin::app::test
