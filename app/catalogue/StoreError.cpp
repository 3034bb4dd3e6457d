/*
 * Gives each StoreError a fixed camelCase name; a value outside the listed enumerators also comes
 * out as "transport".
 */
#include "catalogue/StoreError.h"

namespace tarvelin::app {

QString name(StoreError error) {
    switch (error) {
        case StoreError::BadUrl:
            return QStringLiteral("badURL");
        case StoreError::BadServerResponse:
            return QStringLiteral("badServerResponse");
        case StoreError::CannotParseResponse:
            return QStringLiteral("cannotParseResponse");
        case StoreError::NotConnectedToInternet:
            return QStringLiteral("notConnectedToInternet");
        case StoreError::Transport:
            return QStringLiteral("transport");
    }
    // Reached only by a value cast in from outside the enumerators, so it takes the generic
    // connection failure's name.
    return QStringLiteral("transport");
}

}  // namespace tarvelin::app
