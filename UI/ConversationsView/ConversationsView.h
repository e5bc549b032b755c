#pragma once
// L'écran « Discussions » : la liste de `ListeDesConversations` en sections
// de dates, la rangée du fil que la session crée, sa recherche, « Charger la
// suite », « Nouvelle discussion », et pour chaque rangée ouvrir, renommer,
// déplacer, supprimer. Une conversation s'ouvre par l'action de la fenêtre
// quand elle en donne une, sinon l'écran de discussion que donne `ecranDeFil`
// est poussé sur sa pile ; une demande de la session (un partage, une
// discussion à rouvrir, une nouvelle) retire d'abord l'écran poussé.

#include "Core/Apparence/PieceJointe.h"
#include "Core/Conversations/ListeDesConversations.h"
#include "UI/Composants/Liaison.h"
#include "UI/Racine/RangeeConversation.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class EcranRacineFlottant;
class PileDeNavigation;
class PileFlottante;
class PileRacine;
class QVBoxLayout;
class Session;

// Le fil que la session crée : un rouet, son titre ; il ne se clique pas.
class LigneEnCreation final : public QWidget {
    Q_OBJECT
public:
    explicit LigneEnCreation(const QString& titre, QWidget* parent = nullptr);
    void definirTitre(const QString& titre);
    QString titre() const;

private:
    class Texte* titre_;
};

class ConversationsView final : public QWidget {
    Q_OBJECT
public:
    // L'écran de discussion d'une conversation (aucune : une nouvelle), avec ses pièces de départ.
    using EcranDeFil = std::function<QWidget*(const std::optional<QString>& id, const QList<PieceJointe>& pieces)>;
    ConversationsView(Session& session, EcranDeFil ecranDeFil, QWidget* parent = nullptr);

    ListeDesConversations& modele() const { return *modele_; }
    Liaison<QString>& recherche() { return recherche_; }
    QList<RangeeConversation*> rangees() const;
    LigneEnCreation* ligneEnCreation() const;
    PileFlottante* flottant() const { return flottant_; }
    void ouvrirNouvelle();
    // L'écran de discussion que la liste a poussé sur sa pile ; aucun sinon.
    QWidget* filPousse() const { return pousse_; }

    // Les pièces partagées qui attendent l'écran qu'on ouvre pour elles.
    const QList<PieceJointe>& piecesPartagees() const { return piecesPartagees_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void refaire();
    // Les sections et les rangées dans l'ordre, la suite ; vide quand la liste
    // montre autre chose que des rangées (chargement, erreur, état vide).
    QString formeDeLaListe(const QList<ListeDesConversations::Section>& sections) const;
    void ouvrirFil(const std::optional<QString>& id);
    void pousser(const std::optional<QString>& id, const QList<PieceJointe>& pieces);
    void suivreLaPile(PileDeNavigation* pile);
    void signalerLeFil();
    // En disposition compacte seulement (la vue racine les sert dans l'autre) :
    // un partage repris, une discussion à rouvrir, une nouvelle demandée.
    bool compacte() const;
    void reprendreLePartage();
    void ouvrirLaReprise();
    // Retire l'écran poussé, puis ouvre au tour suivant celui qu'on demande.
    void remplacerAuTourSuivant(std::optional<QString> id);

    Session& session_;
    EcranDeFil ecranDeFil_;
    ListeDesConversations* modele_;
    Liaison<QString> recherche_;
    Liaison<std::optional<ConversationSummary>> renommage_;
    Liaison<std::optional<ConversationSummary>> rangement_;
    PileFlottante* flottant_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    QWidget* contenu_;
    QVBoxLayout* colonne_;
    QList<PieceJointe> piecesPartagees_;
    // Ce que la colonne montre : une relecture de même forme suit sur place.
    QString formePosee_;
    QList<QPointer<RangeeConversation>> rangeesPosees_;
    QPointer<LigneEnCreation> enCreation_;
    int nouvellesServies_ = 0;
    // L'écran de discussion poussé d'ici, et la profondeur de la pile sous lui.
    QPointer<QWidget> pousse_;
    QPointer<PileDeNavigation> pileSuivie_;
    int base_ = 0;
};
