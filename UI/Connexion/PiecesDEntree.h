#pragma once
// Les pièces des écrans d'entrée : le lien de sortie, la rangée d'une
// organisation et son avatar, et la ligne d'identifiant de la carte de connexion.

#include "Core/Apparence/Picto.h"
#include "UI/Composants/AvatarVue.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Session;
class Texte;

// Une organisation ou une candidature : avatar, nom, seconde ligne, chevron.
class RangeeOrganisation final : public QAbstractButton {
    Q_OBJECT
public:
    RangeeOrganisation(QString nom, std::optional<QString> logo, std::optional<QString> detail, bool actif,
                       std::function<void()> action, QWidget* parent = nullptr);
    // La première lettre du nom, en capitale.
    static QString initiales(const QString& nom);
    Texte* detail() const { return detail_; }
    AvatarVue* avatar() const { return avatar_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AvatarVue* avatar_;
    Texte* detail_ = nullptr;
};

// Le lien de sortie : pictogramme et titre en `encreAttenuee`, sur toute la largeur.
class LienDeSortie final : public QAbstractButton {
    Q_OBJECT
public:
    LienDeSortie(QString titre, Picto picto, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
};

// « Se déconnecter » : la déconnexion va à son terme même si l'écran s'en va.
LienDeSortie* lienDeDeconnexion(Session& session, QWidget* parent = nullptr);

// Une ligne de la carte d'identifiants : champ nu de 52 points, texte de 15.
namespace ChampDIdentifiant {
QLineEdit* creer(const QString& libelle, bool securise, QWidget* parent = nullptr);
}
