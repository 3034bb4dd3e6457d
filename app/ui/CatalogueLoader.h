#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace tarvelin::app {

// Lets a screen wait for the champion store's list: `start()` asks the store to load and `loaded` follows
// once that load has finished (whether it brought a list or only a status text). A store that is not a
// ChampionStore (a screen's stand-in) is asked through its invokable load() and `loaded` follows on the next
// turn of the event loop.
class CatalogueLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ store WRITE setStore NOTIFY storeChanged)

public:
    using QObject::QObject;

    QObject* store() const { return store_; }
    void setStore(QObject* store);

    Q_INVOKABLE void start();

Q_SIGNALS:
    void storeChanged();
    void loaded();

private:
    QPointer<QObject> store_;
};

}  // namespace tarvelin::app
