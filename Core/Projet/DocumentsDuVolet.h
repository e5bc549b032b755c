#pragma once
// La page « Documents » du volet d'un projet, sans widget : les documents
// lus page par page dans l'ordre servi, le total compté par le serveur, la
// suite (une seule à la fois : le lien est inactif pendant qu'elle se lit),
// et le retrait d'un document, qui prévient le volet d'un changement.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class DocumentsDuVolet final : public QObject {
    Q_OBJECT
public:
    DocumentsDuVolet(Session& session, QString projetId, std::function<void()> aChange, QObject* parent = nullptr);

    const Chargement<bool>& etat() const { return etat_; }
    const QList<DocumentProjet>& items() const { return items_; }
    qint64 total() const { return total_; }
    bool suiteEnCours() const { return suiteEnCours_; }

    std::optional<QString> aide() const;
    // « Charger la suite (N) » quand il en reste.
    std::optional<QString> lienDeSuite() const;
    static QString sousTitre(const DocumentProjet& document);
    static QString descriptionDeRetrait(const DocumentProjet& document);

    // La première page ; ses requêtes partent avec la page.
    QCoro::Task<> charger();
    // La page suivante ; rien quand une suite se lit déjà.
    QCoro::Task<> suite();
    QCoro::Task<> supprimer(DocumentProjet document);

signals:
    void change();

private:
    Session& session_;
    QString projetId_;
    std::function<void()> aChange_;
    Chargement<bool> etat_ = Chargement<bool>::enCours();
    QList<DocumentProjet> items_;
    qint64 total_ = 0;
    bool suiteEnCours_ = false;
    QObject liees_;
};
