#pragma once
// Le contenu de la fenêtre principale avant et après la connexion : un écran
// par état de la session, donné par une fabrique (la vue principale s'y
// branchera ; d'ici là, un cadre provisoire au nom de l'état).

#include "Core/Session/Session.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class QStackedLayout;

class FabriqueDEcrans {
public:
    virtual ~FabriqueDEcrans() = default;
    // L'écran d'un état de la session ; la racine le possède.
    virtual QWidget* ecran(const Session::Etat& etat, Session& session, QWidget* parent) = 0;
    // Le contenu d'une fenêtre de note pour sa clé.
    virtual QWidget* fenetreDeNote(const QString& cle, Session& session, QWidget* parent) = 0;
    // Le nom d'un état ("demarrage", "deconnecte"…).
    static QString nom(const Session::Etat& etat);
};

// Le rouet au démarrage, les écrans de connexion, et un cadre au nom de l'état
// pour ceux qui ne sont pas encore là.
class EcransProvisoires final : public FabriqueDEcrans {
public:
    QWidget* ecran(const Session::Etat& etat, Session& session, QWidget* parent) override;
    QWidget* fenetreDeNote(const QString& cle, Session& session, QWidget* parent) override;
};

class RacineView final : public QWidget {
    Q_OBJECT
public:
    RacineView(Session& session, FabriqueDEcrans& fabrique, QWidget* parent = nullptr);
    // L'écran montré, et l'état pour lequel il a été fait.
    QWidget* ecran() const { return ecran_; }
    const Session::Etat& etatMontre() const { return montre_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivre();
    QPointer<Session> session_;
    FabriqueDEcrans& fabrique_;
    QStackedLayout* pile_;
    QPointer<QWidget> ecran_;
    QPointer<QWidget> gardee_;  // la vue principale, derrière l'accord redemandé
    Session::Etat montre_;
    bool premier_ = true;
};
