#pragma once
// Le changement de la langue parlée pendant un enregistrement : basculer tout
// de suite quand le modèle est là, sinon le télécharger en gardant la langue
// en service.

#include <QtCore/QString>

#include <optional>

namespace Captation {

struct ChangementDeLangue {
    struct Suite {
        enum class Genre { basculer, telecharger, abandonner, rien };
        Genre genre = Genre::rien;
        QString langue;

        static Suite basculer(QString l) { return {Genre::basculer, std::move(l)}; }
        static Suite telecharger(QString l) { return {Genre::telecharger, std::move(l)}; }
        static Suite abandonner(QString l) { return {Genre::abandonner, std::move(l)}; }
        static Suite rien() { return {}; }
        bool operator==(const Suite&) const = default;
    };

    std::optional<QString> enPreparation;

    Suite choisir(const QString& voulue, const QString& enService, bool installee);
    Suite telechargee(const QString& langue, bool pose, bool enregistre);
    bool operator==(const ChangementDeLangue&) const = default;
};

}  // namespace Captation
