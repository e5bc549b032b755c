#pragma once
// La page « Recettes » de la fenêtre principale : toutes les recettes, sans
// note. Lancer une recette ouvre une nouvelle discussion qui la porte ;
// « Modifier » ouvre la note de la recette ; « Créer une recette » en crée une
// et l'ouvre. Dans la colonne de détail, la commande est dans la barre de la
// fenêtre ; ailleurs, elle flotte au bas de la page.

#include "Core/Modeles/Recettes/VueRecettes.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class BoutonFlottant;
class CommandeSeule;
class EnteteEcran;
class Session;

namespace BarreBasseNote {
class ListeDeRecettes;
}

class RecettesView final : public QWidget {
    Q_OBJECT
public:
    explicit RecettesView(Session& session, QWidget* parent = nullptr);

    BarreBasseNote::ListeDeRecettes* liste() const { return liste_; }
    EnteteEcran* entete() const { return entete_; }
    bool enDetail() const { return enDetail_; }
    bool creationEnCours() const { return creation_; }
    // La commande « Créer une recette » montrée : dans la barre, ou flottante.
    BoutonFlottant* commandeMontree() const;
    // La discussion poussée sur la page, s'il y en a une.
    QWidget* discussionPoussee() const { return poussee_; }

    // La recette attend la prochaine discussion, qui s'ouvre.
    void lancer(const RecetteVue& recette);
    QCoro::Task<bool> modifier(RecetteVue recette);
    QCoro::Task<> creer();

    static inline const QString kAide = QStringLiteral(
        "Des consignes prêtes à l'emploi : lancées depuis une note, elles s'appuient sur son contenu, sa synthèse et "
        "sa transcription.");
    static constexpr int kReserveBasse = 76;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void presenter(bool enDetail);
    void placerLaCommande();
    void ouvrirNote(const QString& id, bool sansAction);
    QPointer<Session> session_;
    EnteteEcran* entete_;
    BarreBasseNote::ListeDeRecettes* liste_;
    BoutonFlottant* dansLaBarre_;
    BoutonFlottant* flottant_;
    CommandeSeule* commande_;
    QWidget* reserve_;
    QWidget* corps_;
    QPointer<QWidget> poussee_;
    bool enDetail_ = false;
    bool creation_ = false;
};
