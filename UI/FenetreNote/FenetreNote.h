#pragma once
// Le contenu d'une fenêtre de note : la page de la note une fois la session
// prête et la note ouverte, sinon le rouet, l'échec avec « Réessayer » ou
// l'attente de la session ; les messages passagers par-dessus. La logique
// est celle de `FenetreNoteModele` ; la page vient d'une fabrique.

#include "Core/PageNote/FenetreNoteModele.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class Session;
class Texte;

class FenetreNote final : public QWidget {
    Q_OBJECT
public:
    // La page d'une note chargée, avec ce que la fenêtre lui demande.
    using FabriqueDePage = std::function<QWidget*(const PageEnFenetre& page, QWidget* parent)>;
    // La fabrique de toutes les fenêtres (la page de note s'y branche) ; sans
    // elle, celle que la fenêtre a reçue.
    static void definirFabriqueDePage(FabriqueDePage fabrique);
    static const FabriqueDePage& fabriqueDePage();
    // Ce qui vide les modifications en attente d'une page de cette fabrique
    // (rien pour une autre vue) ; la fenêtre s'en sert avant de partir.
    using Purge = std::function<QCoro::Task<bool>()>;
    static void definirPurgeDePage(std::function<Purge(QWidget* page)> purge);
    // La purge de la page montrée ; vide sans page, ou sans purge pour elle.
    Purge purgeDeLaPage() const;
    // Les services de l'application : le client de la session, ce que les
    // intentions ont noté pour une clé de réunion, l'agenda, l'enregistreur.
    static FenetreNoteModele::Services servicesDe(Session& session);

    FenetreNote(QString cle, Session& session, FabriqueDePage provisoire = {}, QWidget* parent = nullptr);
    FenetreNote(QString cle, Session& session, FenetreNoteModele::Services services, FabriqueDePage provisoire,
                QWidget* parent);
    ~FenetreNote() override;

    FenetreNoteModele& modele() const { return *modele_; }
    QWidget* page() const { return page_; }
    // La vue montrée ("page", "echec", "rouet", "attente").
    QWidget* vueMontree() const;
    QSize minimumSizeHint() const override { return {500, 520}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivreLaSession();
    void montrer();
    QPointer<Session> session_;
    FenetreNoteModele* modele_;
    FabriqueDePage provisoire_;
    QStackedLayout* pile_;
    QWidget* portePage_;
    QWidget* echec_;
    Texte* texteEchec_;
    Texte* raisonEchec_;
    QWidget* rouet_;
    QWidget* attente_;
    QPointer<QWidget> page_;
};
