#pragma once
// L'état du chargement d'un écran : en cours, prêt avec sa valeur, ou échoué
// avec un message en français. Les modèles le tiennent ; les vues de
// UI/Cadres/Chargement.h le montrent.

#include <QtCore/QString>

#include <utility>
#include <variant>

template <typename Valeur>
class Chargement {
public:
    enum class Cas { enCours, pret, echec };
    static Chargement enCours() { return Chargement(); }
    static Chargement pret(Valeur v) { return Chargement(Etat(std::in_place_index<1>, std::move(v))); }
    static Chargement echec(QString message) { return Chargement(Etat(std::in_place_index<2>, std::move(message))); }

    Cas cas() const { return Cas(etat_.index()); }
    bool estEnCours() const { return cas() == Cas::enCours; }
    const Valeur* valeur() const { return std::get_if<1>(&etat_); }
    // La valeur, à changer sur place.
    Valeur* aModifier() { return std::get_if<1>(&etat_); }
    const QString* message() const { return std::get_if<2>(&etat_); }

    // Un rechargement (rafraîchir, réessayer, retour d'une feuille ou d'un
    // écran poussé) ne revient jamais au squelette : le contenu montré reste.
    Chargement recharge() const { return *this; }
    // Un échec avant tout contenu devient l'écran d'échec ; sur un contenu
    // montré, le contenu reste et l'échec passe par un message passager
    // (`toast` vrai).
    Chargement apresEchec(QString message, bool* toast) const {
        const bool garde = cas() == Cas::pret;
        if (toast)
            *toast = garde;
        return garde ? *this : echec(std::move(message));
    }

private:
    using Etat = std::variant<std::monostate, Valeur, QString>;
    Chargement() = default;
    explicit Chargement(Etat e) : etat_(std::move(e)) {}
    Etat etat_;
};
