/*
 * Issues capped, time-limited GET requests to the service and turns each outcome into a
 * ServiceReply. get builds the URL with urlFor, creates the network manager on first use, and
 * attaches three watchers to the reply. These are a size check, a whole-request deadline timer,
 * and the finished handler. The size check and the deadline abort the reply and record why in
 * shared flags, which the finished handler reads first, so an abort is reported as its cause.
 * Failures found before any request is made are posted through failLater instead.
 */
#include "catalogue/ServiceClient.h"

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "catalogue/CatalogueLog.h"

namespace tarvelin::app {

ServiceClient::ServiceClient(QUrl baseUrl, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), baseUrl_(std::move(baseUrl)), timeout_(timeout) {}

std::optional<QUrl> ServiceClient::urlFor(const QString& path) const {
    if (baseUrl_.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(baseUrl_.toString(QUrl::StripTrailingSlash) + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return std::nullopt;
    }
    return url;
}

void ServiceClient::failLater(StoreError error, std::function<void(ServiceReply)> done) {
    // Posting through a timer with this client as context keeps `done` out of get and drops it if
    // the client is destroyed.
    QTimer::singleShot(0, this, [error, done = std::move(done)] { done(ServiceReply{std::nullopt, error}); });
}

void ServiceClient::get(const QString& path, qint64 maxBytes, std::function<void(ServiceReply)> done) {
    if (baseUrl_.isEmpty()) {
        failLater(StoreError::NotConnectedToInternet, std::move(done));
        return;
    }
    const std::optional<QUrl> url = urlFor(path);
    if (!url) {
        failLater(StoreError::BadUrl, std::move(done));
        return;
    }
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(*url);
    request.setRawHeader("User-Agent", USER_AGENT);
    // Qt's transfer timeout restarts with every byte received, like an idle timeout.
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QNetworkReply* reply = network_->get(request);

    // Stop reading as soon as the body is known to pass its cap: first by the announced length, then by what
    // has arrived (a server may announce nothing, or lie).
    auto oversized = std::make_shared<bool>(false);
    // Example: with a cap of 1 MiB and an announced length of 2 MiB, the reply is aborted as soon
    // as the headers arrive, before any body is read.
    const auto checkSize = [reply, maxBytes, oversized] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((announced.isValid() && announced.toLongLong() > maxBytes) ||
            reply->bytesAvailable() > maxBytes) {
            // The flag prevents a second abort and tells the finished handler why the reply ended.
            if (!*oversized) {
                *oversized = true;
                reply->abort();
            }
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, checkSize);
    connect(reply, &QNetworkReply::readyRead, this, checkSize);

    auto overdue = std::make_shared<bool>(false);
    // Parented to the reply, the timer is deleted with it and cannot fire for a finished request.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, overdue] {
        *overdue = true;
        reply->abort();
    });
    // With the default 15 s idle timeout this deadline is 60 s.
    deadline->start(timeout_ * WHOLE_REQUEST_TIMEOUTS);

    connect(reply, &QNetworkReply::finished, this,
            [reply, maxBytes, oversized, overdue, done = std::move(done)] {
                // deleteLater, not delete, because the reply is still emitting finished.
                reply->deleteLater();
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                // The flags are checked before reply->error(), since an abort leaves only a
                // generic error there. A non-200 status is checked before the error too, so a 404
                // gives BadServerResponse, not Transport.
                if (*overdue) {
                    qCInfo(catalogueLog)
                        << reply->url().toString() << "took longer than the whole-request deadline";
                    done(ServiceReply{std::nullopt, StoreError::Transport});
                    return;
                }
                if (*oversized) {
                    qCInfo(catalogueLog) << reply->url().toString() << "body over" << maxBytes << "bytes";
                    done(ServiceReply{std::nullopt, StoreError::BadServerResponse});
                    return;
                }
                if (status.isValid() && status.toInt() != 200) {
                    qCInfo(catalogueLog) << reply->url().toString() << "status" << status.toInt();
                    done(ServiceReply{std::nullopt, StoreError::BadServerResponse});
                    return;
                }
                if (reply->error() != QNetworkReply::NoError) {
                    qCInfo(catalogueLog) << reply->url().toString() << reply->errorString();
                    done(ServiceReply{std::nullopt, StoreError::Transport});
                    return;
                }
                QByteArray body = reply->readAll();
                // A reply without an HTTP status is refused. The size test also catches a body
                // that passed the cap without the checks above aborting the reply.
                if (!status.isValid() || body.size() > maxBytes) {
                    done(ServiceReply{std::nullopt, StoreError::BadServerResponse});
                    return;
                }
                done(ServiceReply{std::move(body), StoreError::Transport});
            });
}

}  // namespace tarvelin::app
