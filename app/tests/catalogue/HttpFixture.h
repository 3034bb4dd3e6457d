#pragma once

#include <map>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace tarvelin::app::test {

// A tiny HTTP/1.1 server on 127.0.0.1 for the catalogue's tests: each path answers with a fixed status and
// body, or stalls (accepts the request and never answers), or misbehaves as a broken server or network would
// (see Route); other paths answer 404 or a chosen default. It records every request's path and User-Agent.
// Runs on the test's event loop.
class HttpFixture : public QObject {
    Q_OBJECT

public:
    struct Route {
        int status = 200;
        QByteArray body;
        bool stall = false;  // accept the request and never answer
        // The Content-Length sent, when not the body's own size (-1). A larger one leaves the body short:
        // with the connection then closed, an answer dropped mid-body.
        qint64 announcedLength = -1;
        // Leave the connection open after the answer instead of closing it: with a short body, a server
        // that stalls mid-body.
        bool keepOpen = false;
        // When above 0: no Content-Length, and `body` repeated until this many bytes have gone out, a piece
        // at a time as the client takes them, then the connection closed.
        qint64 streamedBytes = 0;
        // When above 0: the head with a large Content-Length, then one byte of the body every this many ms,
        // for as long as the client stays (a server that never trips an idle timeout).
        int trickleMs = 0;
    };

    HttpFixture();

    QUrl baseUrl() const;
    void route(const QString& path, Route answer) { routes_[path] = std::move(answer); }
    // The answer to every path without a route of its own (404 unless set).
    void answerOthers(Route answer) { others_ = std::move(answer); }

    int requests(const QString& path) const { return static_cast<int>(paths_.count(path)); }
    int totalRequests() const { return static_cast<int>(paths_.size()); }
    const QStringList& userAgents() const { return userAgents_; }

private:
    void accept();
    void answer(QTcpSocket* socket, const QByteArray& head);
    static void stream(QTcpSocket* socket, const QByteArray& piece, qint64 bytes);

    QTcpServer server_;
    std::map<QString, Route> routes_;
    Route others_{404, "not found", false};
    QStringList paths_;
    QStringList userAgents_;
};

}  // namespace tarvelin::app::test
