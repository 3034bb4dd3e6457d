#pragma once

#include <QString>

namespace tarvelin::app {

// Why a catalogue request failed.
enum class StoreError {
    BadUrl,                  // the address could not be formed, or the id is not plain letters and digits
    BadServerResponse,       // an answer other than status 200, or a body over its size cap
    CannotParseResponse,     // a body that is not what the request asks for
    NotConnectedToInternet,  // offline store, or nothing cached and no version known
    Transport,               // the connection failed or timed out (the reply's own error is logged)
};

// "badURL", "badServerResponse", "cannotParseResponse", "notConnectedToInternet", "transport".
QString name(StoreError error);

}  // namespace tarvelin::app
