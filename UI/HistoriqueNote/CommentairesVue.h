#pragma once
// L'onglet « Commentaires » du volet d'une note : les fils ouverts, la section
// repliable des résolus, le pied (la cible du prochain fil, que sa croix
// ramène à la note entière, et le composeur). L'en-tête d'un fil mène à son
// bloc par l'aller au bloc de l'hôte.
// Les demandes du modèle sont servies une fois : défiler jusqu'au fil ou au
// bloc, ouvrir la réponse d'un fil, ou donner le focus au composeur du pied en
// gardant son brouillon. Le corps d'un commentaire est posé en morceaux de
// texte (les mentions marquées), jamais en HTML.

#include "Core/Apparence/Apparence.h"
#include "Core/Modeles/NotesCollab/CommentairesVue.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BoutonFeuille;
class PastilleDeCollaborateur;
class QHBoxLayout;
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

// Un texte court : au plus deux lignes (la dernière coupée d'une ellipse),
// barré au besoin d'un trait continu de l'encre tertiaire.
class TexteCourt final : public QWidget {
    Q_OBJECT
public:
    TexteCourt(QString texte, double taille, Role role, QWidget* parent = nullptr);
    const QString& texte() const { return texte_; }
    void definirTexte(const QString& t);
    bool barre() const { return barre_; }
    void definirBarre(bool barre);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Pose les lignes dans la largeur ; rend la hauteur, et dessine si un peintre est donné.
    qreal poser(qreal largeur, QPainter* p) const;
    QString texte_;
    QFont police_;
    Role role_;
    bool barre_ = false;
};

// Un commentaire : la pastille de l'auteur, son nom, la date (la date et
// l'heure en infobulle), la marque d'un commentaire modifié, le corps (les
// mentions marquées) et « Modifier », « Supprimer ». Surligné tant que le
// modèle le compte parmi les nouveaux ; en modification, un composeur
// remplace le corps. Les aides techniques le lisent d'un seul élément, dont
// « Modifier » et « Supprimer » sont les actions.
class CommentaireVue final : public QWidget {
    Q_OBJECT
public:
    CommentaireVue(const MessageDeCommentaire& message, const PhrasesDeCommentaires& phrases, QString noteId,
                   CommentairesDeNoteModele* modele, std::function<API*()> api,
                   std::function<void(const MessageDeCommentaire&)> aSupprimer, QWidget* parent = nullptr);
    const MessageDeCommentaire& message() const { return message_; }
    // Le commentaire servi de nouveau (le fil relu) : refait sauf pendant sa modification.
    void poser(const MessageDeCommentaire& message, const PhrasesDeCommentaires& phrases);
    bool surligne() const { return surligne_; }
    void definirSurligne(bool surligne);
    // Le texte montré du corps (la phrase d'un commentaire supprimé, le texte sinon).
    QString corps() const;
    Texte* texteDuCorps() const { return corps_; }
    Texte* date() const { return date_; }
    Texte* marqueModifie() const { return modifie_; }
    PastilleDeCollaborateur* pastille() const { return pastille_; }
    QAbstractButton* boutonModifier() const { return modifier_; }
    QAbstractButton* boutonSupprimer() const { return supprimer_; }
    ComposeurDeCommentaire* modification() const { return modification_; }
    bool enModification() const { return modification_ != nullptr; }
    void commencerLaModification();
    void finirLaModification();
    // Ce que lisent les aides techniques quand le commentaire est d'un seul élément.
    QString nomAccessible() const;

signals:
    // « Modifier » pressé : le fil ferme toute autre modification.
    void modificationDemandee();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void construire();
    MessageDeCommentaire message_;
    PhrasesDeCommentaires phrases_;
    QString noteId_;
    QPointer<CommentairesDeNoteModele> modele_;
    std::function<API*()> api_;
    std::function<void(const MessageDeCommentaire&)> aSupprimer_;
    bool surligne_ = false;
    QHBoxLayout* rangee_;
    QWidget* colonne_ = nullptr;
    PastilleDeCollaborateur* pastille_ = nullptr;
    Texte* date_ = nullptr;
    Texte* modifie_ = nullptr;
    Texte* corps_ = nullptr;
    QAbstractButton* modifier_ = nullptr;
    QAbstractButton* supprimer_ = nullptr;
    ComposeurDeCommentaire* modification_ = nullptr;
};

// Un fil : son ancre (le bloc disparu, la note entière) et l'extrait de son
// bloc, qui mène au bloc quand il est là ; ses commentaires ; la phrase d'un
// fil résolu ; « Répondre » et « Résoudre » / « Rouvrir » ; le composeur de
// la réponse. Un fil résolu est dessiné à 85 %. Relu, il garde sa réponse
// en cours et la modification d'un commentaire encore servi.
class CarteDeFil final : public QWidget {
    Q_OBJECT
public:
    CarteDeFil(const FilDeCommentaires& fil, const CommentairesVue& vue, QString noteId,
               CommentairesDeNoteModele* modele, std::function<API*()> api,
               std::function<void(const MessageDeCommentaire&)> aSupprimer,
               std::function<void(const QString&)> allerAuBloc, QWidget* parent = nullptr);
    const FilDeCommentaires& fil() const { return fil_; }
    // Le fil servi de nouveau.
    void poser(const FilDeCommentaires& fil, const CommentairesVue& vue);
    // Les surlignés et le filet suivent le modèle.
    void suivre();
    // Les textes des commentaires montrés, dans l'ordre.
    QStringList corps() const;
    QList<CommentaireVue*> cellules() const { return cellules_; }
    CommentaireVue* cellule(const QString& commentaire) const;
    ComposeurDeCommentaire* reponse() const { return reponse_; }
    void ouvrirLaReponse();
    // L'en-tête : un bouton qui mène au bloc quand il est là ; absent sans rien à dire.
    QWidget* entete() const { return entete_; }
    QAbstractButton* boutonDuBloc() const { return qobject_cast<QAbstractButton*>(entete_); }
    Texte* libelleDAncre() const { return ancre_; }
    TexteCourt* extrait() const { return extrait_; }
    Texte* phraseResolue() const { return resolu_; }
    QAbstractButton* boutonRepondre() const { return repondre_; }
    QAbstractButton* boutonResoudre() const { return resoudre_; }
    // Une résolution (ou réouverture) en cours : le bouton attend sa fin.
    bool resolutionEnCours() const { return enCours_; }
    // Les boutons « Modifier » et « Supprimer » d'un commentaire (absents sans le droit).
    QAbstractButton* boutonModifier(const QString& commentaire) const;
    QAbstractButton* boutonSupprimer(const QString& commentaire) const;
    // Le composeur qui remplace le texte du commentaire en cours de modification.
    ComposeurDeCommentaire* modification() const;
    bool misEnAvant() const;
    // L'opacité du fil : 0,85 résolu, 1 sinon.
    double opacite() const { return fil_.resolu ? 0.85 : 1.0; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void disposer();
    void construireLEntete(const PhrasesDeCommentaires& phrases);
    void construireLesActions(const PhrasesDeCommentaires& phrases);
    void resoudre();
    FilDeCommentaires fil_;
    QString noteId_;
    QPointer<CommentairesDeNoteModele> modele_;
    std::function<API*()> api_;
    std::function<void(const MessageDeCommentaire&)> aSupprimer_;
    std::function<void(const QString&)> allerAuBloc_;
    QVBoxLayout* colonne_;
    QWidget* entete_ = nullptr;
    Texte* ancre_ = nullptr;
    TexteCourt* extrait_ = nullptr;
    QList<CommentaireVue*> cellules_;
    Texte* resolu_ = nullptr;
    QWidget* actions_ = nullptr;
    QAbstractButton* repondre_ = nullptr;
    QAbstractButton* resoudre_ = nullptr;
    ComposeurDeCommentaire* reponse_ = nullptr;
    bool enCours_ = false;
};

class Animateur;

class OngletCommentaires final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelleAttente = QStringLiteral("Chargement des commentaires…");
    // Le fil demandé vient en haut de la liste en 0,2 s, en ralentissant à l'arrivée.
    static constexpr int dureeDuDefilement = 200;
    // Les fils résolus se déplient et se replient en 0,15 s, en ralentissant à l'arrivée.
    static constexpr int dureeDuPli = 150;

    OngletCommentaires(CommentairesDeNoteModele* modele, std::function<QString()> noteId, std::function<API*()> api,
                       std::function<void(const QString&)> allerAuBloc = nullptr, QWidget* parent = nullptr);
    // "attente", "echec", "rien" ou "liste".
    QString montre() const;
    QList<CarteDeFil*> cartes() const;
    ComposeurDeCommentaire* composeur() const { return composeur_; }
    QAbstractButton* enteteDesResolus() const { return enteteResolus_; }
    // Le texte de la ligne de la cible : la note entière, ou l'extrait du bloc visé.
    QString ligneDeCible() const;
    // La cible sur un bloc : sa barre, son extrait et la croix qui ramène à la note entière.
    QWidget* cibleDuBloc() const { return cibleBloc_; }
    QAbstractButton* croixDeLaCible() const { return croix_; }
    QScrollArea* defilement() const { return defilement_; }
    // Le commentaire dont la suppression attend confirmation.
    Liaison<std::optional<MessageDeCommentaire>>& aSupprimer() { return aSupprimer_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void suivre();
    void servir();
    void reconstruire(const CommentairesVue& vue);
    // Les cartes résolues à cette part (0 à 1) de leur hauteur.
    void plierLesResolus(double part);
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
    Animateur* defilementAnime_;
    QVBoxLayout* liste_;
    Texte* vide_;
    QAbstractButton* enteteResolus_;
    std::function<void(const QString&)> allerAuBloc_;
    QWidget* pied_;
    Texte* cibleNote_;
    QWidget* cibleBloc_;
    TexteCourt* texteDuBloc_;
    QAbstractButton* croix_;
    Texte* lectureSeule_;
    ComposeurDeCommentaire* composeur_;
    bool resolusDeplies_ = false;
    Animateur* pliResolus_;
    Liaison<std::optional<MessageDeCommentaire>> aSupprimer_;
    std::optional<CommentairesVue> montree_;
    QHash<QString, CarteDeFil*> cartes_;
};
