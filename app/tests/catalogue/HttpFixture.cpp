#include "HttpFixture.h"

#include <QTcpSocket>

namespace tarvelin::app::test {

HttpFixture::HttpFixture() {
    connect(&server_, &QTcpServer::newConnection, this, &HttpFixture::accept);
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
            QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
            qsizetype end = 0;
            while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
                answer(socket, pending.left(end));
                pending.remove(0, end + 4);
            }
            socket->setProperty("pending", pending);
        });
    }
}

void HttpFixture::answer(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromUtf8(requestLine.value(1));
    paths_.append(path);
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("user-agent:")) {
            userAgents_.append(QString::fromUtf8(line.mid(11).trimmed()));
        }
    }
    const auto found = routes_.find(path);
    const Route route = found != routes_.end() ? found->second : others_;
    if (route.stall) {
        return;
    }
    // 304 carries no body by definition.
    const QByteArray body = route.status == 304 ? QByteArray() : route.body;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " Fixture\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    socket->write(response);
    socket->disconnectFromHost();
}

}  // namespace tarvelin::app::test
