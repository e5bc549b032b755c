#pragma once
// La feuille qui signale une note ou une réponse : les motifs servis, des
// précisions facultatives, « Envoyer le signalement » tant qu'un motif est choisi.

#include "Core/Editeur/SignalementDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"

class ChampFeuille;
class MessageErreur;
class QVBoxLayout;
class Rouet;
class SaisieDeFeuille;
class Texte;

class SignalementSheet final : public FeuilleQuorel {
    Q_OBJECT
public:
    // `signalement` appartient à la feuille.
    explicit SignalementSheet(SignalementDeNote* signalement, QWidget* parent = nullptr);

    SignalementDeNote* signalement() const { return signalement_; }
    SaisieDeFeuille* commentaire() const { return commentaire_; }
    ChampFeuille* champ() const { return champ_; }
    Texte* erreur() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    void actualiser();
    void envoyer();
    SignalementDeNote* signalement_;
    QVBoxLayout* motifs_;
    Rouet* rouet_;
    SaisieDeFeuille* commentaire_;
    ChampFeuille* champ_;
    Texte* avertissement_;
    MessageErreur* erreur_;
    bool charge_ = false;
};
