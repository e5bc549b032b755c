#pragma once
// La rangée d'une conversation, partout où les conversations se listent (la
// liste « Discussions », la page d'un projet, le volet d'un projet) : sa
// pastille d'état, le pictogramme de son origine, son titre, la note d'où elle
// est née et le jour de sa dernière activité ; une infobulle et une seule
// phrase pour la lecture d'écran. Ses actions (ouvrir, ouvrir la note,
// renommer, déplacer, supprimer) sont dans le menu « Options de la
// conversation » qui paraît au survol, et dans son menu au clic droit.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Format.h"
#include "Core/Modeles/Models/Conversation.h"

#include <QtCore/QPointer>

#include <QtWidgets/QAbstractButton>
#include <functional>

class ActionsAuSurvol;
class PastilleConversation;
class PictoVue;
class QHBoxLayout;
class Session;
class Texte;

class RangeeConversation final : public QAbstractButton {
    Q_OBJECT
public:
    // `picto` : le pictogramme de l'origine. `pilule` : gardé pour les appelants, sans effet sur le dessin.
    RangeeConversation(Session& session, const ConversationSummary& c, bool picto, bool pilule,
                       QWidget* parent = nullptr);
    const ConversationSummary& conversation() const { return c_; }
    Format::EtatConversation etat() const { return etat_; }
    // Une rangée déjà posée suit sa conversation sans être refaite ; rien ne
    // bouge quand rien n'a changé.
    void mettreAJour(const ConversationSummary& c);

    // Les entrées des deux menus, dans l'ordre.
    ElementsMenu elements() const;
    ActionsAuSurvol* actionsAuSurvol() const { return actions_; }
    PastilleConversation* pastille() const { return pastille_; }
    PictoVue* origine() const { return origine_; }
    Texte* libelleDeNote() const { return note_; }
    QString titreMontre() const;
    QString jourMontre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // « Supprimer » demande d'abord : la suppression ne part qu'une fois confirmée.
    static void demanderLaSuppression(QWidget* depuis, const ConversationSummary& c, std::function<void()> supprimer);
    static QString titreDeLaConfirmation() { return QStringLiteral("Supprimer la discussion ?"); }

    static constexpr int margeGauche = 8;
    static constexpr int margeDroite = 36;
    static constexpr int margeVerticale = 8;

signals:
    // Un clic (ou « Ouvrir la discussion ») : `clicked`. `supprimer` vient après la confirmation.
    void renommer();
    void deplacer();
    void supprimer();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void suivre();
    void placer();
    QPointer<Session> session_;
    bool picto_;
    bool pilule_;
    ConversationSummary c_;
    Format::EtatConversation etat_ = Format::EtatConversation::repos;
    PastilleConversation* pastille_;
    PictoVue* origine_ = nullptr;
    class LigneDeTitre* titre_;
    Texte* note_;
    Texte* jour_;
    ActionsAuSurvol* actions_;
};
