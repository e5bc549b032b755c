#pragma once
// La feuille du partage d'une note, au plus simple : son cadre (poignée,
// en-tête « Partager » et sa croix, corps), dans la classe moyenne, pour une
// note et le jeton de son bail. Les personnes, les rôles, l'accès général et
// le lien viendront s'y poser.

#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <functional>
#include <optional>

class FeuilleLiee;

class FeuilleDePartage final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Partager");
    static inline const QString sousTitre = QStringLiteral(
        "Choisissez qui peut ouvrir cette note et ce que ces personnes peuvent en faire. "
        "Tout s'enregistre à mesure.");

    FeuilleDePartage(QString noteId, std::optional<QString> jeton, QWidget* parent = nullptr);
    const QString& noteId() const { return noteId_; }
    const std::optional<QString>& jeton() const { return jeton_; }

private:
    QString noteId_;
    std::optional<QString> jeton_;
};

// Présente la feuille du partage sur `vue` tant que `ouverte` est vraie ; la
// fermer remet la liaison à faux. La note et le jeton sont lus à l'ouverture.
FeuilleLiee* feuilleDePartage(QWidget* vue, Liaison<bool>& ouverte, std::function<QString()> noteId,
                              std::function<std::optional<QString>()> jeton);
