#pragma once
// Le composeur d'un fil : les pièces en attente (chacune avec son « ✕ »),
// l'avertissement d'IA, puis la carte du champ à pastilles et de la rangée
// d'outils (« + », pastille du modèle, arrêt, envoi). Il ne tient aucune
// donnée de la conversation : l'hôte lie le texte du champ à son état, lui
// donne les pièces, le fil et la session qu'il lit, et l'action d'envoi
// (appelée sans argument, par Entrée ou le bouton).

#include "Core/Composeur/FeuilleDuComposeur.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BarreDOutils;
class BarreDeCitation;
class BoutonDictee;
class DicteeDuComposeur;
struct Citation;
struct RecetteVue;
class ChampCitations;
class FilDeDiscussion;
class PiecesDuComposeur;
class PremierQuiTient;
class QAbstractButton;
class QHBoxLayout;
class Session;
struct EtatDeLaBarre;

class ComposeurDeDiscussion final : public QWidget {
    Q_OBJECT
public:
    ComposeurDeDiscussion(PiecesDuComposeur& pieces, QWidget* parent = nullptr);
    ~ComposeurDeDiscussion() override;

    ChampCitations* champ() const { return champ_; }
    QAbstractButton* boutonEnvoyer() const;
    QWidget* rangeeDesPieces() const { return rangee_; }
    QWidget* avertissement() const { return avertissement_; }
    BarreDOutils* barre() const { return barre_; }
    PremierQuiTient* barreOutils() const { return outils_; }
    // Appelée quand l'envoi est permis ; Entrée est prise dans tous les cas.
    void definirEnvoyer(std::function<bool()> envoyer);

    // Ce que le composeur lit : la session (modèle, niveaux, avertissement)
    // et le fil (réglages, modèle et niveau du fil, réponse en cours, envoi).
    void brancher(Session* session, FilDeDiscussion* fil);
    // Cet hôte veut l'avertissement d'IA (la session dit s'il est masqué).
    void definirMentionIA(bool voulue);
    // Le « + » ouvre ce menu ; l'hôte le dessine et le ferme.
    Liaison<bool>& menuPlus() { return menuPlus_; }
    // La feuille du composeur que l'hôte ouvre (la pastille du modèle).
    void definirOuvrir(std::function<void(FeuilleDuComposeur)> ouvrir);
    void definirRouetPendantLEnvoi(bool rouet);
    void definirHauteurMaxCarte(std::optional<double> hauteur);

    // La feuille « Lancer une recette », posée par le module des notes ;
    // sans elle, la barre de citation n'offre pas de recette.
    using ChoixDeRecetteDuComposeur =
        std::function<void(QWidget* vue, Session& session, std::optional<QString> noteId, QString recherche,
                           std::function<void(const RecetteVue&)> choisir)>;
    static void definirChoixDeRecette(ChoixDeRecetteDuComposeur choix);
    // La note de la discussion, où la liste des recettes s'ancre.
    void definirNoteDeLaDiscussion(std::optional<QString> noteId) { noteDeLaDiscussion_ = std::move(noteId); }
    // L'hôte apprend la recette citée dans le texte.
    void definirConnaitreRecette(std::function<void(const RecetteEnAttente&)> connaitre) {
        connaitreRecette_ = std::move(connaitre);
    }

    // La mention « @ » en cours ; la barre de citation se montre tant qu'elle l'est.
    const std::optional<QString>& mentionEnCours() const { return mentionEnCours_; }
    BarreDeCitation* barreDeCitation() const { return citation_; }
    // Ce qu'une citation choisie fait : son titre, sa pastille à la mention.
    void citer(const Citation& citation);
    void choisirRecette(const RecetteVue& recette);
    void ouvrirLaCitation();
    void ouvrirLesRecettes();

    DicteeDuComposeur& dictee() const { return *dictee_; }
    // Posé tant que le service de dictée permet d'écouter.
    BoutonDictee* boutonDictee() const { return boutonDictee_; }
    void dicter();
    // Toutes les fenêtres cachées ou réduites : l'écoute se termine.
    void passerALArrierePlan();

    bool aEnvoyer() const;
    bool peutEnvoyer() const;
    EtatDeLaBarre etatDeLaBarre() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void refairePieces();
    void revoir();
    void revoirAvertissement();
    void revoirCitation();
    void revoirDictee();
    void definirMention(std::optional<QString> mention);
    PiecesDuComposeur& pieces_;
    QPointer<Session> session_;
    QPointer<FilDeDiscussion> fil_;
    ChampCitations* champ_;
    QWidget* rangee_;
    QHBoxLayout* lignePieces_;
    QWidget* avertissement_;
    QWidget* carte_;
    BarreDOutils* barre_;
    PremierQuiTient* outils_;
    Liaison<bool> menuPlus_{false};
    std::function<bool()> action_;
    std::function<void(FeuilleDuComposeur)> ouvrir_;
    std::optional<double> hauteurMaxCarte_;
    bool mentionIA_ = false;
    bool avertissementMontre_ = false;
    BarreDeCitation* citation_;
    std::optional<QString> mentionEnCours_;
    std::optional<QString> noteDeLaDiscussion_;
    std::function<void(const RecetteEnAttente&)> connaitreRecette_;
    DicteeDuComposeur* dictee_ = nullptr;
    BoutonDictee* boutonDictee_ = nullptr;
    bool rouet_ = false;
};
