#pragma once
// La feuille du transfert de contenu : le choix de l'organisation (quand il y
// en a plusieurs), l'adresse de la personne qui reprend le contenu, ce qui
// passe, ce qui reste, ce qui empêche le transfert, la preuve, le message
// d'erreur (annoncé). Elle dessine un `TransfertContenuModele`.

#include "Core/Profil/TransfertContenuModele.h"

#include <QtWidgets/QWidget>

#include <functional>

class FeuilleFormulaire;
class Session;
class VoletDeMenu;

// Le menu des organisations : le nom de la choisie (ou « Choisir une organisation »), un chevron.
class ChoixDOrganisation final : public QWidget {
    Q_OBJECT
public:
    ChoixDOrganisation(QList<OrganisationDuTransfert> organisations, std::optional<QString> choisie,
                       std::function<void(const QString&)> choisir, QWidget* parent = nullptr);
    // Le nom de la première organisation de cet id ; rien sans choix ou sans correspondance.
    static std::optional<QString> nom(const QList<OrganisationDuTransfert>& organisations,
                                      const std::optional<QString>& choisie);
    VoletDeMenu* menu() const { return menu_; }

private:
    VoletDeMenu* menu_;
};

namespace TransfertContenuSheet {
// La première lecture part aussitôt ; la fermeture annule la lecture en cours.
FeuilleFormulaire* creer(Session& session, QWidget* parent = nullptr);
TransfertContenuModele* modeleDe(const QWidget* feuille);
}  // namespace TransfertContenuSheet
