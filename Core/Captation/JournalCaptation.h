#pragma once
// Le journal de la captation (catégorie « captation ») : une ligne par
// décision, en français, en minuscules, écrite seulement quand quelque chose
// change. Seuls les uids d'appareils sont privés.

#include <QtCore/QString>

#include <cstdint>

namespace Captation {

struct JournalCaptation {
    // « message : statut 'code' » au niveau erreur.
    void erreur(const QString& message, std::int32_t statut) const;
    void decision(const QString& ligne) const;
    // La ligne, puis l'uid entre crochets, masqué hors journal détaillé.
    void appareil(const QString& ligne, const QString& uid) const;

    // Le statut en code à quatre caractères entre apostrophes quand ses
    // quatre octets sont imprimables ; vide sinon.
    static QString quatreCar(std::int32_t statut);

    // Les textes exacts des lignes, pour les tests.
    static QString ligneErreur(const QString& message, std::int32_t statut);
    static QString ligneAppareil(const QString& ligne, const QString& uid);
};

}  // namespace Captation
