#pragma once

#include <QList>
#include <QString>

namespace tarvelin::app {

// One champion of the catalogue. `id` is the service's key (portrait file names and URLs use it; portraits
// are only fetched for ids of plain letters and digits), `name` the Spanish display name.
struct Champion {
    QString id;
    QString name;

    friend bool operator==(const Champion& a, const Champion& b) = default;
};

}  // namespace tarvelin::app
