#pragma once
// Les petites vues de la feuille du partage : l'avatar d'une personne, la
// pilule d'un rôle, les rangées (propriétaire, personne, projet, proposition,
// mode de l'accès général, action du lien, phrase), la pastille d'un invité
// choisi. Elles montrent ce qu'on leur donne et rendent chaque geste par le
// rappel de l'appelant ; aucune n'appelle le service.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Picto.h"
#include "Core/Modeles/NotesCollab/PartageVue.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class Rouet;
class Texte;
class VoletDeMenu;

// Un rond aux initiales sur la teinte du rang (rangs 1 à 8, sinon les couleurs
// neutres) ; sans initiales, le pictogramme donné sur le fond des champs.
class AvatarDePersonne final : public QWidget {
    Q_OBJECT
public:
    AvatarDePersonne(QString nom, QString initiales, Picto iconeSansInitiales, double taille, qint64 couleur,
                     QWidget* parent = nullptr);
    bool teinte() const;
    const QString& initiales() const { return initiales_; }
    Picto icone() const { return icone_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString initiales_;
    Picto icone_;
    double taille_;
    qint64 couleur_;
};

namespace PilouleDeRole {
// La taille voulue d'une pilule qui porte `libelle`.
QSize taille(const QString& libelle);
// La capsule (fond `champ` quand `actif`, sinon `carte`), le libellé et le chevron.
void dessiner(QPainter& p, const QRectF& r, const QString& libelle, bool actif, const QWidget* vue);
// Le menu que la pilule ouvre ; `libelleAccessible` nomme son bouton.
VoletDeMenu* menu(const QString& libelle, const QString& libelleAccessible, std::function<ElementsMenu()> elements,
                  QWidget* parent = nullptr);
}  // namespace PilouleDeRole

namespace LignesDePartage {
// Le menu des rôles d'une rangée : un rôle par entrée (coché quand il est
// `actuel`), un séparateur, puis l'entrée destructive de retrait.
ElementsMenu menuDesRoles(const QList<RoleOffert>& roles, const QString& actuel, const QString& retrait,
                          std::function<void(QString)> changer, std::function<void()> retirer);
}  // namespace LignesDePartage

class LigneDuProprietaire final : public QWidget {
    Q_OBJECT
public:
    explicit LigneDuProprietaire(const ProprietaireDePartage& proprietaire, QWidget* parent = nullptr);
};

class LignePersonne final : public QWidget {
    Q_OBJECT
public:
    LignePersonne(const PersonneDePartage& personne, const QList<RoleOffert>& roles, bool enCours,
                  std::function<void(QString)> changer, std::function<void()> retirer, std::function<void()> relancer,
                  QWidget* parent = nullptr);
    // L'adresse (si elle n'est pas le nom) puis l'état, joints par " · ".
    static std::optional<QString> secondeLigne(const PersonneDePartage& personne);
    AvatarDePersonne* avatar() const { return avatar_; }
    Texte* seconde() const { return seconde_; }
    VoletDeMenu* menu() const { return menu_; }
    QAbstractButton* boutonRenvoyer() const { return renvoyer_; }
    Rouet* rouet() const { return rouet_; }
    const ElementsMenu& elements() const { return elements_; }

private:
    AvatarDePersonne* avatar_;
    Texte* seconde_ = nullptr;
    VoletDeMenu* menu_ = nullptr;
    QAbstractButton* renvoyer_ = nullptr;
    Rouet* rouet_ = nullptr;
    ElementsMenu elements_;
};

class LigneDeProjet final : public QWidget {
    Q_OBJECT
public:
    LigneDeProjet(const ProjetDePartage& projet, const QList<RoleOffert>& roles, bool enCours,
                  std::function<void(QString)> changer, std::function<void()> retirer, QWidget* parent = nullptr);
    static QString secondeLigne(const ProjetDePartage& projet);
    Texte* seconde() const { return seconde_; }
    Texte* phrase() const { return phrase_; }
    VoletDeMenu* menu() const { return menu_; }
    Rouet* rouet() const { return rouet_; }
    const ElementsMenu& elements() const { return elements_; }

private:
    Texte* seconde_ = nullptr;
    Texte* phrase_ = nullptr;
    VoletDeMenu* menu_ = nullptr;
    Rouet* rouet_ = nullptr;
    ElementsMenu elements_;
};

// Une proposition d'invité ; le bouton qui la porte est celui de la liste.
class LigneDeProposition final : public QWidget {
    Q_OBJECT
public:
    LigneDeProposition(QString nom, std::optional<QString> adresse, QString initiales, qint64 couleur,
                       QWidget* parent = nullptr);
    Texte* seconde() const { return seconde_; }

private:
    Texte* seconde_ = nullptr;
};

// Un bouton fait d'une vue : la rangée entière est la zone d'appui, survolée sur `champ`.
class BoutonDeLignePartage final : public BoutonBase {
    Q_OBJECT
public:
    BoutonDeLignePartage(QWidget* rangee, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* rangee_;
};

class PastilleDeCible final : public QWidget {
    Q_OBJECT
public:
    PastilleDeCible(const CibleDePartage& cible, std::function<void()> ecarter, QWidget* parent = nullptr);
    static QString libelle(const CibleDePartage& cible);
    QAbstractButton* croix() const { return croix_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QAbstractButton* croix_;
};

class LigneDeMode final : public QWidget {
    Q_OBJECT
public:
    LigneDeMode(const AccesGeneral& acces, bool chevron, bool enCours, bool actif, QWidget* parent = nullptr);
    void definirActif(bool actif);
    Rouet* rouet() const { return rouet_; }
    bool chevron() const { return chevron_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool chevron_ = false;
    bool actif_;
    Rouet* rouet_ = nullptr;
};

class LigneDAction final : public BoutonBase {
    Q_OBJECT
public:
    LigneDAction(Picto icone, QString libelle, bool destructif, bool enCours, std::function<void()> action,
                 QWidget* parent = nullptr);
    bool destructif() const { return destructif_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto icone_;
    bool destructif_;
};

namespace PhraseDeLien {
Texte* creer(const QString& texte, QWidget* parent = nullptr);
}
