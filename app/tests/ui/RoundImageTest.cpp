/*
 * Checks when RoundImage reports ready for provider and network sources. ColourProvider answers
 * "red/1" with a red square and any other id with an empty image. PortraitServer is a tiny HTTP
 * server on the loopback address. It serves a blue PNG for /portrait.png and a 404 for any other
 * path, and counts every request. Provider pictures must be ready as soon as setSource returns.
 * Network pictures must arrive later through the event loop and then be reused for a second item.
 * A 404 must never become ready.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTcpServer>
#include <QTcpSocket>

#include "EventLoop.h"
#include "ui/RoundImage.h"

namespace tarvelin::app {
namespace {

using test::waitUntil;

QImage square(QColor colour) {
    // An 8×8 square of one colour, small enough to encode quickly as PNG.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Encodes into memory through a QBuffer so the server can send the bytes as a response body.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ColourProvider : public QQuickImageProvider {
public:
    ColourProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // The size is reported through the out parameter. An unknown id gives a null image, which must
    // leave the item not ready.
    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        const QImage image = id == QStringLiteral("red/1") ? square(Qt::red) : QImage();
        *size = image.size();
        return image;
    }
};

// Serves /portrait.png on 127.0.0.1 and 404 for anything else, counting requests.
class PortraitServer {
public:
    PortraitServer() {
        // Listens on a free port chosen by the system; url() reads it back through serverPort().
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Everything read so far is treated as one whole request. Each readyRead counts
                // once, answers and closes the connection.
                const QByteArray request = socket->readAll();
                ++requests;
                // The trailing space makes only the exact path match, so any other path gets the
                // 404.
                const bool found = request.startsWith("GET /portrait.png ");
                const QByteArray body = found ? png(square(Qt::blue)) : QByteArray("no");
                socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                              QByteArray("Content-Type: image/png\r\nConnection: close\r\nContent-Length: ") +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url(const char* path) const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(QString::fromUtf8(path)));
    }
    int requests = 0;

private:
    QTcpServer server_;
};

class RoundImageTest : public ::testing::Test {
protected:
    void SetUp() override { engine.addImageProvider(QStringLiteral("colours"), new ColourProvider); }

    RoundImage* make(const QUrl& source) {
        QQmlComponent component(&engine);
        // The item is built from inline QML so it goes through the same Tarvelin module import a
        // screen would use.
        component.setData("import QtQuick\nimport Tarvelin\nRoundImage { width: 36; height: 36 }", QUrl());
        auto* item = qobject_cast<RoundImage*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        // Parented to the engine so every item made here is deleted with the fixture.
        item->setParent(&engine);
        // The source is set after creation, so each test can also change it again on the same
        // item.
        item->setSource(source);
        return item;
    }

    QQmlEngine engine;
};

TEST_F(RoundImageTest, ProviderPicturesAreThereAtOnce) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    RoundImage* item = make(QUrl(QStringLiteral("image://colours/red/1")));
    // A provider picture is loaded inside setSource. Switching to an id the provider cannot serve,
    // or to an empty URL, clears ready again.
    EXPECT_TRUE(item->ready());
    item->setSource(QUrl(QStringLiteral("image://colours/none/2")));
    EXPECT_FALSE(item->ready());
    item->setSource(QUrl());
    EXPECT_FALSE(item->ready());
}

TEST_F(RoundImageTest, NetworkPicturesArriveInTheBackgroundOnceEach) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The server lives on this test's stack, so its port is valid only within the test.
    PortraitServer server;
    RoundImage* first = make(server.url("portrait.png"));
    EXPECT_FALSE(first->ready());  // never loaded inside the call
    ASSERT_TRUE(waitUntil([&] { return first->ready(); }));
    // A second row with the same portrait (scrolling back) shows it without asking again.
    RoundImage* second = make(server.url("portrait.png"));
    EXPECT_TRUE(second->ready());
    // The second item found the portrait already loaded, and the server saw one request in all.
    EXPECT_EQ(server.requests, 1);

    RoundImage* missing = make(server.url("missing.png"));
    ASSERT_TRUE(waitUntil([&] { return server.requests == 2; }));
    // After the 404 has been answered, the loop keeps spinning for 100 ms, so a late switch to
    // ready would be caught.
    test::spinFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(missing->ready());
}

}  // namespace
}  // namespace tarvelin::app
