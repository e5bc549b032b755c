#pragma once
// L'écran « Discussions » : la liste de `ListeDesConversations` en sections
// de dates, sa recherche, « Charger la suite », « Nouvelle discussion », et
// pour chaque rangée ouvrir, renommer, déplacer, supprimer. Une conversation
// s'ouvre par l'action de la fenêtre quand elle en donne une, sinon l'écran
// de discussion que donne `ecranDeFil` est poussé sur sa pile.

#include "Core/Apparence/PieceJointe.h"
#include "Core/Conversations/ListeDesConversations.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class EcranRacineFlottant;
class PileRacine;
class QVBoxLayout;
class Session;

// Une rangée : pastille d'état, titre, note d'origine, jour de l'activité.
class RangeeConversation final : public QAbstractButton {
    Q_OBJECT
public:
    RangeeConversation(const ConversationSummary& c, Format::EtatConversation etat, QWidget* parent = nullptr);
    const ConversationSummary& conversation() const { return c_; }
    // Une rangée déjà posée suit sa conversation sans être refaite ; rien ne
    // bouge quand rien n'a changé.
    void mettreAJour(const ConversationSummary& c, Format::EtatConversation etat);
    static QString libelleAccessible(const ConversationSummary& c, Format::EtatConversation etat);

signals:
    void renommer();
    void deplacer();
    void supprimer();

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void poserRepere();
    ConversationSummary c_;
    Format::EtatConversation etat_;
    class QHBoxLayout* rangee_;
    class PastilleConversation* pastille_;
    class Texte* titre_;
    class RepereDOrigine* repere_ = nullptr;
    class Texte* jour_;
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
    void ouvrirNouvelle();

protected:
    void showEvent(QShowEvent*) override;

public:
    // Les pièces partagées qui attendent l'écran qu'on ouvre pour elles.
    const QList<PieceJointe>& piecesPartagees() const { return piecesPartagees_; }

private:
    void refaire();
    // Les sections et les rangées dans l'ordre, la suite ; vide quand la liste
    // montre autre chose que des rangées (chargement, erreur, état vide).
    QString formeDeLaListe(const QList<ListeDesConversations::Section>& sections) const;
    void ouvrirFil(const std::optional<QString>& id);
    // En disposition compacte seulement (la vue racine les sert dans l'autre) :
    // un partage repris, une discussion à rouvrir, une nouvelle demandée.
    bool compacte() const;
    void reprendreLePartage();
    void ouvrirLaReprise();
    void ouvrirAuTourSuivant(std::optional<QString> id);

    Session& session_;
    EcranDeFil ecranDeFil_;
    ListeDesConversations* modele_;
    Liaison<QString> recherche_;
    Liaison<std::optional<ConversationSummary>> renommage_;
    Liaison<std::optional<ConversationSummary>> rangement_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    QWidget* contenu_;
    QVBoxLayout* colonne_;
    QList<PieceJointe> piecesPartagees_;
    // Ce que la colonne montre : une relecture de même forme suit sur place.
    QString formePosee_;
    QList<QPointer<RangeeConversation>> rangeesPosees_;
    int nouvellesServies_ = 0;
};
