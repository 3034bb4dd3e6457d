/*
 * Builds accent- and case-insensitive search keys and filters the champion list with them.
 * filterChampions computes the query's key once per call and each name's key afresh, so nothing is
 * cached between calls.
 */
#include "ui/ChampionFilter.h"

#include <QVariantMap>

namespace tarvelin::app {

QString championSearchKey(const QString& text) {
    // NFD splits a letter such as "ñ" into "n" plus a combining tilde, which the loop below then
    // drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
            case QChar::Mark_NonSpacing:
            case QChar::Mark_SpacingCombining:
            case QChar::Mark_Enclosing:
                break;
            default:
                key.append(c);
        }
    }
    return key.toCaseFolded();
}

QVariantList filterChampions(const QVariantList& champions, const QString& query) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        // A blank or whitespace-only query returns the input list unchanged, order included.
        return champions;
    }
    const QString needle = championSearchKey(trimmed);
    QVariantList matches;
    for (const QVariant& champion : champions) {
        // A map without "name" gives an empty key, which cannot contain a non-empty needle.
        if (championSearchKey(champion.toMap().value(QStringLiteral("name")).toString()).contains(needle)) {
            matches.append(champion);
        }
    }
    return matches;
}

}  // namespace tarvelin::app
