#pragma once
// L'en-tête d'une page de note et tout le haut de la page, des vues sur
// `EnteteNoteModele` et `SuiviCollab` : l'icône, le champ du titre (avec la
// pastille de qui le tient ailleurs) et la ligne des métadonnées ; au-dessus
// les bandeaux et la mention des présences, dessous la carte de la réunion,
// les propriétés et la bascule des onglets. La page les place.

#include "Core/NoteBarre/DatesDeNote.h"
#include "Core/PageNote/OngletsDeNote.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BanniereDeCommunication;
class BoutonIconeNote;
class ChampTitre;
class EnteteNoteModele;
class PastilleDeBarre;
class PastilleDeCollaborateur;
class QLabel;
class QVBoxLayout;
class Session;
class SuiviCollab;

namespace MetaDeNote {
// Les morceaux bout à bout (le premier porte déjà son point médian) ; « en cours » dans le ton du succès.
QString html(const QList<NoteBarre::MorceauDeMeta>& morceaux, const QWidget* vue);
QString texte(const QList<NoteBarre::MorceauDeMeta>& morceaux);
}  // namespace MetaDeNote

class EnteteNote final : public QWidget {
    Q_OBJECT
public:
    EnteteNote(EnteteNoteModele* entete, QWidget* parent = nullptr);
    ChampTitre* champ() const { return champ_; }
    BoutonIconeNote* icone() const { return icone_; }
    QLabel* meta() const { return meta_; }
    PastilleDeCollaborateur* pastille() const { return pastille_; }
    // Refait l'icône, la méta et la pastille depuis le modèle.
    void suivre();
    // La pièce posée dessous remonte de `points` dans la marge du bas (10 points).
    void cederDuBas(int points);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void placerLaPastille();

    QPointer<EnteteNoteModele> entete_;
    QVBoxLayout* colonne_;
    BoutonIconeNote* icone_ = nullptr;
    ChampTitre* champ_;
    QLabel* meta_;
    PastilleDeCollaborateur* pastille_ = nullptr;
    std::optional<QString> iconeMontree_;
    bool iconeEcrite_ = false;
    bool iconePosee_ = false;
};

// Le haut de la page : bandeaux, mention, en-tête, carte, propriétés, onglets.
class TeteNote final : public QWidget {
    Q_OBJECT
public:
    TeteNote(EnteteNoteModele* entete, SuiviCollab* suivi, QWidget* parent = nullptr);

    EnteteNote* entete() const { return entete_; }
    QLabel* mention() const { return mention_; }
    QWidget* pieceNommee(const QString& nom) const;

    // Ce que la page donne : la session (sa bannière de la place "note"), l'onglet, le panneau de l'assistant ouvert.
    void poserSession(Session* session);
    void poserOnglet(OngletNote onglet);
    void poserAssistantOuvert(bool ouvert);
    // Le bandeau du projet de l'hôte, gardé d'un `suivre` à l'autre ; absent : le bandeau simple.
    void poserBandeauDeProjet(QWidget* bandeau);
    std::function<void(OngletNote)> choisirOnglet;
    std::function<void(const QString&)> ouvrirFenetre;
    // Refait les pièces qui suivent la note, le bail et les présences.
    void suivre();

private:
    QWidget* ajouter(QWidget* piece, const QString& nom, int haut, int bas, int cote = 56);

    QPointer<EnteteNoteModele> modele_;
    QPointer<SuiviCollab> suivi_;
    QVBoxLayout* pieces_;
    QVBoxLayout* dessus_;
    QVBoxLayout* dessous_;
    EnteteNote* entete_;
    QWidget* cadreMention_;
    QLabel* mention_;
    QPointer<BanniereDeCommunication> banniere_;
    QPointer<QWidget> projet_;
    // Le cadre des propriétés reste d'une reconstruction à l'autre : un éditeur ouvert y garde son texte et son focus.
    QPointer<QWidget> cadreProprietes_;
    // Celui de la carte de la réunion aussi, tant que la réunion est la même.
    QPointer<QWidget> cadreCarte_;
    OngletNote onglet_ = OngletNote::notes;
    bool assistant_ = false;
};

// La pastille du dossier de la note, avec son menu ; la barre du haut la place.
PastilleDeBarre* creerPastilleDossier(EnteteNoteModele* entete, QWidget* parent = nullptr);
