#pragma once
// Les petites pièces des cartes d'action : le lien texte d'une carte, le
// disque à chevron du pli, les lignes d'un passage (avant, après) dessinées
// selon leur bloc, la pastille d'une personne, et les cartes des tâches créées.

#include "Core/ActionsDAgent/LectureDeCarte.h"
#include "Core/Apparence/ThemeServi.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Modeles/VuesServies/CarteDAction.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QUrl>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

// Un lien en texte : son libellé dans un rôle, au survol de tout son cadre.
class LienDeCarte final : public BoutonBase {
    Q_OBJECT
public:
    LienDeCarte(QString libelle, double taille, QFont::Weight poids, Role role, bool souligne,
                std::function<void()> action, QWidget* parent = nullptr);
    // Inactif : en `encreTertiaire`, et sans effet.
    void definirActif(bool actif);
    Role roleCourant() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont police_;
    Role role_;
};

// La face ronde du bouton de pli : `champ`, `bordure` au survol (0,12 s),
// le chevron retourné quand la carte est dépliée.
class DisqueDeChevron final : public BoutonBase {
    Q_OBJECT
public:
    DisqueDeChevron(bool depliee, double cote, std::function<void()> basculer, QWidget* parent = nullptr);
    void definirDepliee(bool depliee);
    bool depliee() const { return depliee_; }
    QColor fond() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void majAccessibilite();
    bool depliee_;
    double cote_;
};

// Le texte d'une ligne : les ajouts sur le lavis `succes`, les retraits
// barrés sur le lavis `destructif`, dans la couleur d'un rôle.
class TexteDeDiff final : public QLabel {
    Q_OBJECT
public:
    TexteDeDiff(DessinDeDiff::TexteMarque marque, const QFont& police, Role role, QWidget* parent = nullptr);
    const DessinDeDiff::TexteMarque& marque() const { return marque_; }
    Role role() const { return role_; }

private:
    void poser();
    DessinDeDiff::TexteMarque marque_;
    Role role_;
};

// Une ligne d'un passage, sans signe, dans la forme de son bloc.
class BlocDeDiff final : public QWidget {
    Q_OBJECT
public:
    explicit BlocDeDiff(const LigneDePassage& ligne, QWidget* parent = nullptr);
    TexteDeDiff* texte() const { return texte_; }
    DessinDeDiff::Genre genre() const { return genre_; }
    double decalage() const { return decalage_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TexteDeDiff* texte_ = nullptr;
    double decalage_ = 0;
    DessinDeDiff::Genre genre_;
};

// Une ligne avec son signe : « − » avant le changement, « + » après.
class LigneDeDiff final : public QWidget {
    Q_OBJECT
public:
    LigneDeDiff(bool retrait, const LigneDePassage& ligne, QWidget* parent = nullptr);
    BlocDeDiff* bloc() const { return bloc_; }
    QWidget* signe() const { return signe_; }

private:
    BlocDeDiff* bloc_;
    QWidget* signe_;
};

// Une personne d'un message : ses initiales dans un disque, son nom, son adresse.
class PastilleDePersonne final : public QWidget {
    Q_OBJECT
public:
    explicit PastilleDePersonne(const PersonneDeMessage& personne, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// La carte verte d'une tâche créée : la phrase, « Voir la tâche », « Fermer ».
class CarteResultatTache final : public QWidget {
    Q_OBJECT
public:
    CarteResultatTache(const PendingResultView& resultat, std::function<void()> fermer, QWidget* parent = nullptr);
    // L'adresse que « Voir la tâche » demande d'ouvrir.
    QUrl adresse() const { return adresse_; }

signals:
    void lienActive(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QUrl adresse_;
};

// Les cartes des tâches créées, 8 points entre elles ; rien quand il n'y en a pas.
class PileResultatsTaches final : public QWidget {
    Q_OBJECT
public:
    using Fermer = std::function<void(const QString& id)>;
    explicit PileResultatsTaches(Fermer fermer, QWidget* parent = nullptr);
    void definirResultats(const QList<FilDeDiscussion::ResultatDeTache>& resultats);
    QList<CarteResultatTache*> cartes() const;

signals:
    void lienActive(const QUrl& url);

private:
    Fermer fermer_;
    QList<FilDeDiscussion::ResultatDeTache> resultats_;
    QVBoxLayout* pile_;
};
