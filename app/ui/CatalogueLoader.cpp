#include "ui/CatalogueLoader.h"

#include <QMetaObject>
#include <QTimer>

#include "catalogue/ChampionStore.h"

namespace tarvelin::app {

void CatalogueLoader::setStore(QObject* store) {
    if (store == store_) {
        return;
    }
    store_ = store;
    Q_EMIT storeChanged();
}

void CatalogueLoader::start() {
    if (store_ == nullptr) {
        return;
    }
    if (auto* champions = qobject_cast<ChampionStore*>(store_.data())) {
        // The store calls back on the GUI thread, and never while this object is gone (it is the context).
        champions->load(this, [this] { Q_EMIT loaded(); });
        return;
    }
    QMetaObject::invokeMethod(store_.data(), "load");
    QTimer::singleShot(0, this, &CatalogueLoader::loaded);
}

}  // namespace tarvelin::app
