#pragma once
// Le composeur d'un fil : les pièces en attente (chacune avec son « ✕ »),
// l'avertissement d'IA, puis la carte du champ à pastilles et de la rangée
// d'outils (« + », pastille du modèle, arrêt, envoi). Il ne tient aucune
// donnée de la conversation : l'hôte lie le texte du champ à son état, lui
// donne les pièces, le fil et la session qu'il lit, et l'action d'envoi
// (appelée sans argument, par Entrée ou le bouton).

#include "Core/Composeur/FeuilleDuComposeur.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BarreDOutils;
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

    bool aEnvoyer() const;
    bool peutEnvoyer() const;
    EtatDeLaBarre etatDeLaBarre() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void refairePieces();
    void revoir();
    void revoirAvertissement();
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
    bool rouet_ = false;
};
