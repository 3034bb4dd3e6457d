#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace tarvelin::app {

// A text as the champion search compares it: decomposed (NFD), its combining marks dropped and case-folded,
// so "Nunu y Willump", "NUNU Y WILLUMP" and "nuñu y willump" compare alike. Spaces and punctuation stay.
QString championSearchKey(const QString& text);

// The champions (maps with "id" and "name", in the store's order) whose name contains the query as one
// contiguous piece, ignoring case and accents. The query is trimmed first; a blank query keeps every
// champion. Only names are searched, never ids.
QVariantList filterChampions(const QVariantList& champions, const QString& query);

// The search for the champion picker.
class ChampionFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantList filter(const QVariantList& champions, const QString& query) const {
        return filterChampions(champions, query);
    }
};

}  // namespace tarvelin::app
