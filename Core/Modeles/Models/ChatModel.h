#pragma once
// Les modèles de discussion, avec leurs prix, et les libellés du cache.

#include "Core/Json/Json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ChatModel {
    QString id;
    QString name;
    std::optional<bool> cloud;
    std::optional<QString> nonEuLabel;
    std::optional<QString> nonEuNotice;
    std::optional<qint64> contextMax;
    std::optional<double> inputPerMillion;
    std::optional<double> outputPerMillion;
    std::optional<bool> vision;
    QStringList reasoningEfforts;
    std::optional<double> cachePerMillion;
    std::optional<QString> cacheNote;
    std::optional<QString> blurb;

    // Le cache et l'entrée sont servis, finis, l'entrée positive et le cache non négatif.
    bool cacheConnu() const;
    // Le prix du contexte déjà vu en pourcentage du prix d'entrée, arrondi ; rien sans ratio connu.
    std::optional<qint64> pourcentageCache() const;
    QString libelleCacheCourt() const;
    QString libelleCacheLong() const;
    // Identifié par `id` seul.
    bool operator==(const ChatModel& o) const { return id == o.id; }
};
inline size_t qHash(const ChatModel& m, size_t graine = 0) {
    return qHash(m.id, graine);
}
QUOREL_JSON(ChatModel, id, name, cloud, nonEuLabel, nonEuNotice, contextMax, inputPerMillion, outputPerMillion, vision,
            reasoningEfforts, cachePerMillion, cacheNote, blurb)
QUOREL_JSON_EXTERNE(ChatModel)
