#pragma once
// La page d'un document dans le volet, sans widget : son texte lu, modifié
// puis enregistré (le serveur le ré-indexe), ou le document retiré. Sans le
// droit de modifier, le texte se lit seulement.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>

class Session;

class DocumentDuVolet final : public QObject {
    Q_OBJECT
public:
    DocumentDuVolet(Session& session, QString projetId, DocumentProjet document, bool modifiable,
                    std::function<void()> aChange, std::function<void()> parti, QObject* parent = nullptr);

    const Chargement<bool>& etat() const { return etat_; }
    const DocumentProjet& document() const { return document_; }
    bool modifiable() const { return modifiable_; }
    const QString& texte() const { return texte_; }
    bool envoi() const { return envoi_; }
    // Le texte diffère de celui du serveur (blancs compris), et rien ne part.
    bool peutEnregistrer() const { return modifiable_ && texte_ != initial_ && !envoi_; }
    std::optional<QString> aide() const;

    void definirTexte(const QString& t);
    QCoro::Task<> charger();
    QCoro::Task<> enregistrer();
    QCoro::Task<> supprimer();

signals:
    void change();
    void texteLu();

private:
    Session& session_;
    QString projetId_;
    DocumentProjet document_;
    bool modifiable_;
    std::function<void()> aChange_;
    std::function<void()> parti_;
    Chargement<bool> etat_ = Chargement<bool>::enCours();
    QString texte_;
    QString initial_;
    bool envoi_ = false;
};
