#pragma once
// Les saisies en place d'une propriété, sans écran : le choix parmi les
// valeurs permises (un clic bascule un choix, la saisie reste ouverte) et le
// jour d'une date ("yyyy-MM-dd", sans heure ni fuseau : OK, Effacer, Annuler).

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <QtCore/QDate>
#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

using EnvoyerPropriete = std::function<QCoro::Task<bool>(API::IntentionPropriete)>;

class SaisieDeChoixModele final : public QObject {
    Q_OBJECT
public:
    SaisieDeChoixModele(ProprieteDeNote propriete, std::function<void()> finir, EnvoyerPropriete envoyer,
                        QObject* parent = nullptr);
    const ProprieteDeNote& propriete() const { return propriete_; }
    bool enCours() const { return enCours_; }
    // Un choix est coché quand une valeur de la propriété le porte.
    bool coche(const ChoixDePropriete& choix) const;
    // Le libellé, les choix (non fermants, inactifs pendant un envoi), puis « Terminé ».
    ElementsMenu elements();
    // L'intention qui bascule ce choix.
    API::IntentionPropriete intention(const ChoixDePropriete& choix, bool retenue) const;
    QCoro::Task<> basculer(ChoixDePropriete choix, bool retenue);
    void finir();

signals:
    void change();

private:
    ProprieteDeNote propriete_;
    std::function<void()> finir_;
    EnvoyerPropriete envoyer_;
    bool enCours_ = false;
};

class SaisieDateModele final : public QObject {
    Q_OBJECT
public:
    SaisieDateModele(ProprieteDeNote propriete, std::function<void()> finir, EnvoyerPropriete envoyer,
                     QObject* parent = nullptr);
    // Les dix premiers caractères d'une valeur en "yyyy-MM-dd", ou rien.
    static std::optional<QDate> jourDe(const QString& valeur);
    static QString ecrire(const QDate& jour) { return jour.toString(QStringLiteral("yyyy-MM-dd")); }

    QDate date;  // aujourd'hui, ou le jour de la première valeur
    bool enCours() const { return enCours_; }
    bool avecEffacer() const { return !propriete_.valeurs.isEmpty(); }
    QCoro::Task<> valider();
    QCoro::Task<> effacer();
    void annuler();

signals:
    void change();

private:
    QCoro::Task<> envoyer(API::IntentionPropriete intention);
    ProprieteDeNote propriete_;
    std::function<void()> finir_;
    EnvoyerPropriete envoyer_;
    bool enCours_ = false;
};
