#pragma once
// L'onglet « Commentaires » du volet d'une note : les fils ouverts, la section
// repliable des résolus, le pied (la cible du prochain fil et le composeur).
// Les demandes du modèle sont servies une fois : défiler jusqu'au fil ou au
// bloc, ouvrir la réponse d'un fil, ou donner le focus au composeur du pied en
// gardant son brouillon. Le corps d'un commentaire est posé en morceaux de
// texte (les mentions marquées), jamais en HTML.

#include "Core/Modeles/NotesCollab/CommentairesVue.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BoutonFeuille;
class CommentairesDeNoteModele;
class EtatDuComposeur;
class QAbstractButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SaisieDeFeuille;
class Texte;

// Le champ d'un commentaire et ses propositions de mentions ; l'envoi est
// celui de l'hôte. `annulable` : « Annuler » et un bouton titré dessous, sinon
// un bouton rond à côté du champ.
class ComposeurDeCommentaire final : public QWidget {
    Q_OBJECT
public:
    ComposeurDeCommentaire(QString noteId, QString invite, bool focusInitial, bool annulable, QString titreDEnvoi,
                           std::function<QCoro::Task<bool>(QString, QStringList)> envoyer,
                           std::function<void()> annuler, std::function<API*()> api, QWidget* parent = nullptr);
    EtatDuComposeur* etat() const { return etat_; }
    SaisieDeFeuille* champ() const { return champ_; }
    QAbstractButton* boutonEnvoi() const { return envoi_; }
    QList<QAbstractButton*> propositions() const;
    void prendreLeFocus();
    // L'invite du champ, servie avec la vue des commentaires.
    void definirInvite(const QString& invite);

private:
    void suivre();
    EtatDuComposeur* etat_;
    SaisieDeFeuille* champ_;
    QWidget* liste_;
    QAbstractButton* envoi_;
    bool annulable_;
};

// Un fil : son ancre, ses commentaires, « Répondre » et « Résoudre » / « Rouvrir ».
class CarteDeFil final : public QWidget {
    Q_OBJECT
public:
    CarteDeFil(const FilDeCommentaires& fil, const CommentairesVue& vue, QString noteId,
               CommentairesDeNoteModele* modele, std::function<API*()> api,
               std::function<void(const MessageDeCommentaire&)> aSupprimer, QWidget* parent = nullptr);
    const FilDeCommentaires& fil() const { return fil_; }
    // Les textes des commentaires montrés, dans l'ordre.
    QStringList corps() const;
    ComposeurDeCommentaire* reponse() const { return reponse_; }
    void ouvrirLaReponse();
    BoutonFeuille* boutonResoudre() const { return resoudre_; }
    // Les boutons « Modifier » et « Supprimer » d'un commentaire (absents sans le droit).
    QAbstractButton* boutonModifier(const QString& commentaire) const;
    QAbstractButton* boutonSupprimer(const QString& commentaire) const;
    // Le composeur qui remplace le texte du commentaire en cours de modification.
    ComposeurDeCommentaire* modification() const { return modification_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FilDeCommentaires fil_;
    QString noteId_;
    QPointer<CommentairesDeNoteModele> modele_;
    std::function<API*()> api_;
    QList<Texte*> corps_;
    QVBoxLayout* colonne_;
    ComposeurDeCommentaire* reponse_ = nullptr;
    BoutonFeuille* resoudre_ = nullptr;
    ComposeurDeCommentaire* modification_ = nullptr;
    void modifier(const MessageDeCommentaire& m, Texte* corps);
};

class OngletCommentaires final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelleAttente = QStringLiteral("Chargement des commentaires…");

    OngletCommentaires(CommentairesDeNoteModele* modele, std::function<QString()> noteId, std::function<API*()> api,
                       QWidget* parent = nullptr);
    // "attente", "echec", "rien" ou "liste".
    QString montre() const;
    QList<CarteDeFil*> cartes() const;
    ComposeurDeCommentaire* composeur() const { return composeur_; }
    QAbstractButton* enteteDesResolus() const { return enteteResolus_; }
    Texte* ligneDeCible() const { return cible_; }
    QScrollArea* defilement() const { return defilement_; }
    // Le commentaire dont la suppression attend confirmation.
    Liaison<std::optional<MessageDeCommentaire>>& aSupprimer() { return aSupprimer_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void suivre();
    void servir();
    void reconstruire(const CommentairesVue& vue);
    QPointer<CommentairesDeNoteModele> modele_;
    std::function<QString()> noteId_;
    std::function<API*()> api_;
    QStackedLayout* pile_;
    QWidget* attente_;
    QWidget* cadreEchec_;
    Texte* echec_;
    QWidget* rien_;
    QWidget* contenu_;
    QScrollArea* defilement_;
    QVBoxLayout* liste_;
    Texte* vide_;
    QAbstractButton* enteteResolus_;
    QWidget* pied_;
    Texte* cible_;
    Texte* lectureSeule_;
    ComposeurDeCommentaire* composeur_;
    bool resolusDeplies_ = false;
    Liaison<std::optional<MessageDeCommentaire>> aSupprimer_;
    std::optional<CommentairesVue> montree_;
    QHash<QString, CarteDeFil*> cartes_;
};
