#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "catalogue/StoreError.h"

class QNetworkAccessManager;

namespace tarvelin::app {

// The outcome of one request: the body, or why there is none.
struct ServiceReply {
    std::optional<QByteArray> body;
    StoreError error = StoreError::Transport;  // meaningful only without a body
};

// GET requests to the static-data service: one header ("User-Agent: Tarvelin-iOS/1.0"), an idle timeout
// (15 s unless told otherwise) and a whole-request deadline of WHOLE_REQUEST_TIMEOUTS idle timeouts (a server
// that sends a byte now and then never trips the idle one), status 200 only, and a cap on the body so that a
// hostile or broken server cannot fill the memory. An empty base address is an offline service: every request
// fails with NotConnectedToInternet. Answers always arrive later on this object's thread, never inside `get`;
// none arrives once the client is destroyed.
class ServiceClient : public QObject {
    Q_OBJECT

public:
    static constexpr const char* USER_AGENT = "Tarvelin-iOS/1.0";
    // The longest a whole request may take, in idle timeouts: a full champion list arrives in a few seconds.
    static constexpr int WHOLE_REQUEST_TIMEOUTS = 4;

    ServiceClient(QUrl baseUrl, std::chrono::milliseconds timeout, QObject* parent = nullptr);

    // The service URL of a path ("/api/versions.json"); absent when offline or when no valid URL results.
    std::optional<QUrl> urlFor(const QString& path) const;

    // Fetches `path`; a body longer than `maxBytes` fails with BadServerResponse.
    void get(const QString& path, qint64 maxBytes, std::function<void(ServiceReply)> done);

private:
    void failLater(StoreError error, std::function<void(ServiceReply)> done);

    QUrl baseUrl_;
    std::chrono::milliseconds timeout_;
    QNetworkAccessManager* network_ = nullptr;  // made on first use; a child of this client
};

}  // namespace tarvelin::app
