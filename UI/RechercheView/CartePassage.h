#pragma once
// La carte d'un passage trouvé par la recherche de documents : le document
// (son nom, sa base, sa date), le passage avec les mots de la question
// marqués, et le lien vers la source web quand il y en a une. Le haut de la
// carte est un seul bouton, qui lance l'action de l'appelant.

#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class Texte;

class CartePassage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString texteDuLien = QStringLiteral("Voir le document original");
    static constexpr double opaciteDesMarques = 0.42;

    CartePassage(DocumentTrouve document, QString requete, std::function<void()> ouvrir, QWidget* parent = nullptr);

    // Le haut de la carte, bouton qui ouvre.
    QAbstractButton* bouton() const { return bouton_; }
    // Le passage montré ; aucun quand le passage est vide.
    Texte* passage() const { return passage_; }
    // Le lien vers la source ; aucun sans adresse web sûre.
    QAbstractButton* lien() const { return lien_; }

private:
    QAbstractButton* bouton_;
    Texte* passage_ = nullptr;
    QAbstractButton* lien_ = nullptr;
};
