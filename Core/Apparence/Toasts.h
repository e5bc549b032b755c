#pragma once
// Les messages passagers : un seul modèle partagé, un message à la fois,
// retiré de lui-même après un délai qui dépend de sa nature (3 s pour un
// succès ou un avertissement, 6 s pour une erreur, 10 s avec une action),
// veilles de la machine comprises.

#include "Plateforme/Horloge.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>

class Toasts final : public QObject {
    Q_OBJECT
public:
    enum class Nature { succes, avertissement, erreur };

    struct Action {
        QString libelle;
        std::function<void()> faire;
    };

    struct Message {
        QUuid id = QUuid::createUuid();
        QString texte;
        Nature nature = Nature::erreur;
        std::optional<Action> action;
        std::optional<QString> cle;
        bool operator==(const Message& autre) const { return id == autre.id; }
    };

    static Toasts& partage();

    const std::optional<Message>& courant() const { return courant_; }
    void poser(Message message);
    // Un message d'erreur quand il y a un texte (une annulation n'en a pas).
    void poserErreur(const std::optional<QString>& texte);
    void fermer();
    // Ferme, puis lance l'action du message montré (une seule fois).
    void agir();

    // Le délai de retrait d'un message, en millisecondes.
    static qint64 delai(const Message& message);

signals:
    void courantChange();

private:
    Toasts() = default;
    std::optional<Message> courant_;
    std::unique_ptr<Plateforme::Echeance> effacement_;
};
