#pragma once
// Ce que le transport de la collaboration voit de la page de l'éditeur : son
// coordinateur, seul à l'implémenter. Le transport le tient faiblement.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

class PageCollab : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PageCollab() override = default;

    // La fenêtre de la vue est exposée et n'est pas réduite.
    virtual bool visible() const = 0;
    // La page a répondu à la sonde de disponibilité (ou a dit "pret").
    virtual bool prete() const = 0;
    // La clé de la charge de collaboration posée ; absente : sans collaboration.
    virtual std::optional<qint64> cleCollabPosee() const = 0;
    // Une entrée de la page ("distant", "acquitter") pour cette note.
    virtual void appeler(const QString& entree, const QByteArray& json, const QString& note) = 0;
    // L'échec d'un envoi d'opérations, avec son statut HTTP quand il y en a un.
    virtual void acquitterEchec(std::optional<int> statut, const QString& note) = 0;
    // Les blocs à montrer réservés (bloc, libellé) ; vide : retire les libellés.
    virtual void reserves(const QList<QPair<QString, QString>>& blocs) = 0;
    // Demande à la page d'envoyer ses opérations en attente.
    virtual void purgerLaPage() = 0;
};
