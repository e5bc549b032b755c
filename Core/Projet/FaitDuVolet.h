#pragma once
// La page d'un fait de la mémoire dans le volet, sans widget : ses trois
// textes lus puis modifiés, l'enregistrement (un seul à la fois), le retrait.
// Sans le droit de modifier, rien ne s'enregistre ni ne se retire, et la vue
// montre les champs en lecture seule.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>

class Session;

class FaitDuVolet final : public QObject {
    Q_OBJECT
public:
    FaitDuVolet(Session& session, QString projetId, ProjetVue::FaitResume fait, bool modifiable,
                std::function<void()> aChange, std::function<void()> parti, QObject* parent = nullptr);

    const Chargement<bool>& etat() const { return etat_; }
    const ProjetVue::FaitResume& fait() const { return fait_; }
    bool modifiable() const { return modifiable_; }
    const QString& nom() const { return nom_; }
    const QString& resume() const { return resume_; }
    const QString& texte() const { return texte_; }
    bool envoi() const { return envoi_; }
    // Un titre non vide (des espaces en sont un), rien en cours, et le droit de modifier.
    bool peutEnregistrer() const { return modifiable_ && !nom_.isEmpty() && !envoi_; }

    void definirNom(const QString& t);
    void definirResume(const QString& t);
    void definirTexte(const QString& t);

    QCoro::Task<> charger();
    QCoro::Task<> enregistrer();
    QCoro::Task<> supprimer();

signals:
    void change();
    // Les textes lus remplacent ceux des champs.
    void textesLus();

private:
    Session& session_;
    QString projetId_;
    ProjetVue::FaitResume fait_;
    bool modifiable_;
    std::function<void()> aChange_;
    std::function<void()> parti_;
    Chargement<bool> etat_ = Chargement<bool>::enCours();
    QString nom_;
    QString resume_;
    QString texte_;
    bool envoi_ = false;
};
