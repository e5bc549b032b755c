#pragma once
// L'état de l'écran des comptes connectés : la vue servie des comptes, le
// compte dont une connexion ou une déconnexion court, et les trois gestes
// (charger, connecter par le navigateur, déconnecter). Ce que montre l'écran
// (titre, aide, notes de pied, boutons de chaque compte) se lit ici.
//
// La dernière requête partie l'emporte : une réponse arrivée après celle
// d'une requête plus récente ne remplace plus l'état (un rechargement lancé
// avant une déconnexion ne remontre pas le compte).

#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Chargement.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/Issue.h"
#include "Core/Modeles/VuesServies/VueComptes.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

// Le message d'une connexion de compte qui n'a pas abouti (tout état autre que "connecte").
QString messageRetourCompte(const QString& etat);

namespace Comptes {
// Vide une fois rogné des blancs et fins de ligne aux deux bouts.
bool blanc(const QString& texte);
bool blanc(const std::optional<QString>& texte);
// L'échec d'une étape de connexion : la phrase du refus HTTP du service
// (son "error"), sinon la description de l'erreur.
std::optional<QString> texteDeRefus(const Issue<void>& issue);
// La séquence « prend un numéro, n'écrit que s'il est le plus récent ».
class Tickets {
public:
    int prendre() { return ++pris_; }
    // Vrai quand ce numéro peut écrire (aucun plus récent n'a écrit) ; il devient alors le dernier écrit.
    bool ecrire(int numero);
    // Vrai quand aucun plus récent n'a écrit (sans rien retenir).
    bool peutEcrire(int numero) const { return numero > ecrit_; }

private:
    int pris_ = 0;
    int ecrit_ = 0;
};
// Un message passager des écrans des comptes et des connecteurs.
void poser(const QString& texte, Toasts::Nature nature);
// L'issue d'une lecture numérotée, posée sur `etat` : la plus récente l'emporte ;
// l'échec d'une relecture sous une vue déjà montrée se dit en message passager.
// Vrai quand `etat` a changé.
template <typename V>
bool poserLecture(Tickets& tickets, int numero, Chargement<V>& etat, Issue<V>& lu) {
    if (lu) {
        if (!tickets.ecrire(numero))
            return false;
        etat = Chargement<V>::pret(std::move(*lu));
        return true;
    }
    const QString texte = lu.texte().value_or(QString());
    if (etat.valeur()) {
        poser(texte, Toasts::Nature::erreur);
        return false;
    }
    if (!tickets.peutEcrire(numero))
        return false;
    etat = Chargement<V>::echec(texte);
    return true;
}
}  // namespace Comptes

class ComptesModele final : public QObject {
    Q_OBJECT
public:
    // `seul` : le seul compte montré ; `titre` : nul donne « Connecteurs » ;
    // `information` : remplace l'avertissement servi avec `seul`, quand elle n'est pas blanche.
    ComptesModele(Session& session, std::optional<QString> seul = std::nullopt,
                  std::optional<QString> titre = std::nullopt, std::optional<QString> information = std::nullopt,
                  QObject* parent = nullptr);
    // L'écran parti : la session relit son amorçage.
    ~ComptesModele() override;

    Session& session() const { return session_; }
    const std::optional<QString>& seul() const { return seul_; }
    QString titre() const;
    QString aide() const;
    const Chargement<VueComptes>& etat() const { return etat_; }
    // L'`appId` du compte dont une opération court.
    const std::optional<QString>& enCours() const { return enCours_; }

    // Les comptes que l'écran montre, dans l'ordre servi.
    QList<VueCompte> comptesMontres(const VueComptes& vue) const;
    // Le texte de la carte seule quand il n'y a aucun compte à montrer.
    QString texteSansCompte() const;
    QString noteDuHaut(const VueComptes& vue) const;
    // La note qui suit les cartes ; rien avec `seul`, ni dans une feuille sous une présentation servie.
    std::optional<QString> noteDuBas(const VueComptes& vue, bool enFeuille) const;

    struct Boutons {
        QString statut;
        std::optional<QString> principal;
        bool deconnecter = false;
        bool operator==(const Boutons&) const = default;
    };
    static Boutons boutons(const VueCompte& compte);
    // « Connecté · adresse » ; le libellé seul sans adresse.
    static QString ligneDEtat(const VueCompte& compte);

    // Recharge sans revenir au squelette.
    QCoro::Task<> charger();
    // Les deux opérations : rien quand une autre court. Elles vont à leur terme
    // même si l'écran s'en va (leurs requêtes appartiennent à la session).
    QCoro::Task<> connecter(VueCompte compte);
    QCoro::Task<> deconnecter(VueCompte compte);

signals:
    void etatChange();
    void enCoursChange();

private:
    void adopter(int numero, VueComptes vue);
    void definirEnCours(std::optional<QString> id);

    Session& session_;
    std::optional<QString> seul_;
    std::optional<QString> titre_;
    std::optional<QString> information_;
    Chargement<VueComptes> etat_ = Chargement<VueComptes>::enCours();
    std::optional<QString> enCours_;
    AuthentificationWeb web_;
    Comptes::Tickets tickets_;
    Annulation::Remplacable chargements_{this};
};
