#pragma once
// L'erreur du client du service : une réponse hors 2xx (statut et corps), pas
// de réponse utilisable (transport), une réponse 2xx illisible (décodage), ou
// un corps de requête impossible à écrire (encodage, la requête n'est pas partie).

#include <QtCore/QString>

#include <exception>
#include <optional>
#include <string>

class APIError final : public std::exception {
public:
    enum class Genre { http, transport, decoding, encodage };

    static APIError http(int statut, QString corps);
    // Un refus HTTP dont le texte est le nôtre (« Session expirée. »…) : il est
    // à la fois le corps et le texte montré, tel quel.
    static APIError httpAvecTexte(int statut, QString texte);
    static APIError transport();
    static APIError decoding();
    static APIError encodage();

    Genre genre() const { return genre_; }
    int statut() const { return statut_; }           // 0 hors `http`
    const QString& corps() const { return corps_; }  // vide hors `http`

    // Le texte montré à l'utilisateur.
    QString errorDescription() const;
    const char* what() const noexcept override;

    // Le message du serveur dans un corps d'erreur : le "message", sinon
    // l'"error", d'un objet JSON. Vide pour tout autre corps (texte brut, page
    // HTML, JSON sans message), qui n'est jamais montré.
    static QString phrase(const QString& corps);

private:
    APIError(Genre g, int statut, QString corps, bool texteDuClient = false);
    Genre genre_;
    int statut_;
    QString corps_;
    bool texteDuClient_;
    std::string what_;
};

// Le refus « modifiée ailleurs » : un 409 dont le code JSON est "modifiee_ailleurs".
bool estModifieeAilleurs(const std::exception& erreur);

// Le texte d'une erreur quelconque tel qu'on le montre.
QString descriptionDe(const std::exception& erreur);

// Le littéral JSON d'un texte optionnel, pour les corps écrits à la main.
QString jsonValeur(const std::optional<QString>& valeur);
