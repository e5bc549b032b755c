#pragma once
// Une page web montrée par l'application : un profil privé (aucune donnée
// gardée sur le disque) où l'appelant copie ses cookies, un récepteur
// "quorel" que la page appelle (`window.webkit.messageHandlers.quorel`),
// posé à la création du document du cadre principal seulement, l'évaluation
// d'un script avec son résultat, et la fin de chaque chargement. Chaque
// message arrive avec l'origine et le cadre de son envoyeur tels que le
// moteur les connaît, jamais tels que la page les dit.
// Les navigations, les nouvelles fenêtres et le choix de fichiers que la page
// demande passent par la politique que l'appelant pose : c'est lui qui décide.
// L'implémentation Linux est sur Qt WebEngine (VueWebMoteur.h) ; la doublure
// garde tout en mémoire.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtNetwork/QNetworkCookie>

#include <functional>
#include <optional>

class QWidget;

namespace Plateforme {

// Un message posté par la page au récepteur "quorel".
struct MessageDePage {
    QByteArray corps;  // le JSON de l'objet posté
    QString origine;   // origine de l'envoyeur selon le moteur ("null" : opaque)
    bool cadrePrincipal = false;
    bool operator==(const MessageDePage&) const = default;
};

struct FinDeChargement {
    enum class Raison { reussi, echec, statutHttp, delai, arret };
    Raison raison = Raison::reussi;
    int statut = 0;  // le statut HTTP reçu quand il est connu
    QString texte;   // ce que dit le moteur d'un échec
    bool reussi() const { return raison == Raison::reussi; }
    bool operator==(const FinDeChargement&) const = default;
};

// Une navigation que la page ou l'utilisateur lance, telle que le moteur la
// décrit : un lien activé ou autre chose (saisie, formulaire, redirection,
// rechargement), dans le cadre principal ou un cadre secondaire.
// `adresse` est celle que la page vise, lue contre la base donnée à
// `chargerPage` quand la vue sert elle-même une grande page.
struct DemandeDeNavigation {
    QUrl adresse;
    bool lien = false;
    bool cadrePrincipal = true;
    // Le chargement que la vue vient de lancer elle-même (charger, recharger,
    // chargerPage), et lui seul : pas un rafraîchissement ni un cadre.
    bool chargementDeLaVue = false;
    bool operator==(const DemandeDeNavigation&) const = default;
};

// Un champ de fichiers de la page : un ou plusieurs, et les types qu'il accepte.
struct DemandeDeFichiers {
    bool plusieurs = false;
    QStringList types;
    bool operator==(const DemandeDeFichiers&) const = default;
};

// Sans politique posée : toute navigation est suivie, aucune fenêtre n'est
// ouverte, aucun fichier n'est choisi ; les scripts tournent, le réseau est ouvert.
// Les scripts et le réseau se lisent à chaque chargement.
struct PolitiqueDePage {
    // Vrai : la navigation est suivie ; faux : elle est annulée.
    std::function<bool(const DemandeDeNavigation&)> naviguer;
    // Une nouvelle fenêtre demandée ; la vue n'en crée jamais.
    std::function<void(const QUrl& adresse)> nouvelleFenetre;
    // Les fichiers choisis (chemins locaux) ; vide : rien de choisi.
    std::function<QStringList(const DemandeDeFichiers&)> choisirDesFichiers;
    // Vrai : un clic droit sur une sélection offre « Copier », et rien
    // d'autre ; sans sélection, aucun menu. Faux : jamais de menu.
    bool menuDeCopie = false;
    // Faux : aucun script de la page ne tourne.
    bool scripts = true;
    // Faux : rien ne part sur le réseau ni ne se lit ailleurs ; seule une
    // adresse "data:" se charge (la page donnée ainsi, et ce qu'elle porte en elle).
    bool reseau = true;
};

// L'adresse "data:" que le moteur bâtit pour une page donnée (son HTML en
// UTF-8 encodé en pourcentage) a au plus cette longueur ; au-delà, il ne
// montre rien.
inline constexpr qsizetype limiteDesAdressesDeDonnees = 2 * 1024 * 1024;
// La longueur exacte de cette adresse pour `html`.
qsizetype tailleEnAdresseDeDonnees(const QString& html);
inline bool tientEnAdresseDeDonnees(const QString& html) {
    return tailleEnAdresseDeDonnees(html) <= limiteDesAdressesDeDonnees;
}

class VueWeb : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VueWeb() override = default;

    static inline const QString nomDuRecepteur = QStringLiteral("quorel");

    // Copie un cookie dans le profil de la vue, pour les adresses de `origine`.
    virtual void poserCookie(const QNetworkCookie& cookie, const QUrl& origine) = 0;
    // Charge une adresse ; au-delà de `delaiMs` (sur l'horloge du programme,
    // 0 : sans limite), le chargement est arrêté et dit échoué.
    virtual void charger(const QUrl& adresse, qint64 delaiMs) = 0;
    // Recharge la dernière adresse avec le même délai.
    virtual void recharger() = 0;
    // Charge une page donnée en entier, ses adresses relatives lues contre
    // `base` ; le moteur ne lance aucun script de cette page. Une page trop
    // longue pour une adresse "data:" est servie par la vue elle-même.
    virtual void chargerPage(const QString& html, const QUrl& base) = 0;
    virtual bool enChargement() const = 0;
    virtual QUrl adresse() const = 0;
    // Évalue un script dans la page ; `fin` (facultative) reçoit son résultat,
    // invalide quand il échoue ou ne se traduit pas.
    virtual void evaluer(const QString& script, std::function<void(const QVariant&)> fin = {}) = 0;
    // Le widget qui montre la page ; nul pour une vue sans écran.
    virtual QWidget* widget() = 0;
    // Le fond peint là où la page n'a pas le sien (transparent d'abord : celui
    // de l'hôte transparaît).
    virtual void poserFond(const QColor& couleur) = 0;

    void poserPolitique(PolitiqueDePage politique) { politique_ = std::move(politique); }
    const PolitiqueDePage& politique() const { return politique_; }

protected:
    // Ce que la vue fait d'une demande de la page, selon la politique posée.
    bool deciderLaNavigation(const DemandeDeNavigation& demande) const;
    void demanderUneFenetre(const QUrl& adresse) const;
    QStringList demanderDesFichiers(const DemandeDeFichiers& demande) const;

signals:
    void chargementCommence();
    void chargementFini(const Plateforme::FinDeChargement& fin);
    void message(const Plateforme::MessageDePage& message);
    // Le processus qui rendait la page s'est arrêté : la page est perdue.
    void rendeurArrete();

private:
    PolitiqueDePage politique_;
};

// La doublure : note ce qu'on lui demande, répond aux scripts ce qu'on lui
// dit et joue des messages et des fins de chargement.
class VueWebEnMemoire final : public VueWeb {
    Q_OBJECT
public:
    using VueWeb::VueWeb;

    struct Chargement {
        QUrl adresse;
        qint64 delaiMs = 0;
    };

    void poserCookie(const QNetworkCookie& cookie, const QUrl& origine) override;
    void charger(const QUrl& adresse, qint64 delaiMs) override;
    void recharger() override;
    void chargerPage(const QString& html, const QUrl& base) override;
    bool enChargement() const override { return enChargement_; }
    QUrl adresse() const override { return adresse_; }
    void evaluer(const QString& script, std::function<void(const QVariant&)> fin = {}) override;
    QWidget* widget() override { return nullptr; }
    void poserFond(const QColor& couleur) override { fond = couleur; }

    // Finit le chargement en cours.
    void finir(const FinDeChargement& fin = {});
    // Un message comme la page le posterait depuis ce cadre.
    void jouer(const MessageDePage& message);
    // L'arrêt du processus de rendu.
    void arreterLeRendu();
    // Une navigation, une fenêtre ou un champ de fichiers comme le moteur les
    // demanderait ; rend la décision de la politique.
    bool naviguer(const DemandeDeNavigation& demande) { return deciderLaNavigation(demande); }
    void ouvrirUneFenetre(const QUrl& adresse) { demanderUneFenetre(adresse); }
    QStringList choisirDesFichiers(const DemandeDeFichiers& demande) { return demanderDesFichiers(demande); }

    QList<QPair<QNetworkCookie, QUrl>> cookies;
    QList<Chargement> chargements;
    struct Page {
        QString html;
        QUrl base;
    };
    QList<Page> pages;
    QStringList scripts;
    std::optional<QColor> fond;
    // Le résultat d'un script ; absente : un résultat invalide.
    std::function<QVariant(const QString&)> repondre;

private:
    QUrl adresse_;
    qint64 delai_ = 0;
    bool enChargement_ = false;
};

}  // namespace Plateforme
