#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>

class QNetworkReply;

namespace tarvelin::app {

// A picture drawn stretched into the item's circle, with a smooth edge, on any scene-graph renderer (no
// shader). The picture comes from `source`:
//   image://…      from the QML engine's image provider, at once (the app's pictures are in memory, and the
//                  loupe's change at camera rate, so there is never a gap between two of them);
//   file:, qrc:    read at once;
//   http(s):       fetched in the background with the engine's network access, never blocking a list,
//                  and kept in a small in-process cache so scrolling back does not fetch again.
// Until a picture is there, or when it cannot be had, nothing is drawn and `ready` is false. The item's
// `smooth` chooses between filtered and nearest-neighbour scaling.
class RoundImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit RoundImage(QQuickItem* parent = nullptr);
    ~RoundImage() override;

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    bool ready() const { return !image_.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void readyChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void loadFromProvider();
    void fetch();
    void show(const QImage& image);

    QUrl source_;
    QImage image_;
    QPointer<QNetworkReply> reply_;
};

}  // namespace tarvelin::app
