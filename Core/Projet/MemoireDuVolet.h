#pragma once
// La page « Mémoire d'équipe » du volet d'un projet, sans widget : les faits
// de la page du projet, dans l'ordre servi, relus à chaque apparition.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class MemoireDuVolet final : public QObject {
    Q_OBJECT
public:
    MemoireDuVolet(Session& session, QString projetId, QObject* parent = nullptr);

    const Chargement<bool>& etat() const { return etat_; }
    const QList<ProjetVue::FaitResume>& faits() const { return faits_; }
    std::optional<QString> aide() const;
    // Le résumé quand il dit quelque chose.
    static std::optional<QString> sousTitre(const ProjetVue::FaitResume& fait);

    QCoro::Task<> charger();

signals:
    void change();

private:
    Session& session_;
    QString projetId_;
    Chargement<bool> etat_ = Chargement<bool>::enCours();
    QList<ProjetVue::FaitResume> faits_;
};
