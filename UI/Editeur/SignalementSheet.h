#pragma once
// La feuille qui signale une note : les motifs servis, un commentaire
// facultatif, « Envoyer » tant qu'un motif est choisi.

#include "Core/Editeur/SignalementDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"

class ChampTexte;
class QVBoxLayout;
class Texte;

class SignalementSheet final : public FeuilleQuorel {
    Q_OBJECT
public:
    // `signalement` appartient à la feuille.
    explicit SignalementSheet(SignalementDeNote* signalement, QWidget* parent = nullptr);

    SignalementDeNote* signalement() const { return signalement_; }
    ChampTexte* commentaire() const { return commentaire_; }
    Texte* erreur() const { return erreur_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void actualiser();
    void envoyer();
    SignalementDeNote* signalement_;
    QVBoxLayout* motifs_;
    ChampTexte* commentaire_;
    Texte* erreur_;
    bool charge_ = false;
};
