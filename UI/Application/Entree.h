#pragma once
// La ligne de commande du programme quorel, avant toute fenêtre :
//   quorel                       lance l'application (ou rouvre celle qui tourne) ;
//   quorel ADRESSE               remet une adresse "quorel:" ou "quorel-partage:" ;
//   quorel --partager FICHIER…   dépose un partage dans la boîte, puis prévient
//                                l'application (ou la lance) ;
//   quorel --help | --version    répond sans écran et s'arrête.
// Les options de Qt (-platform, -display, -style…) passent à Qt ; toute autre
// option est refusée.

#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace Entree {

struct Demande {
    enum class Genre { lancer, relayer, partager, aide, version, refus };
    Genre genre = Genre::lancer;
    QUrl adresse;          // relayer
    QStringList fichiers;  // partager
    QString option;        // refus : l'option inconnue
};

Demande lire(const QStringList& arguments);

// Ce que --help, --version et une option inconnue écrivent ; le code de sortie.
QString aide();
QString version();
QString refus(const QString& option);
inline constexpr int codeDeRefus = 2;

// Une adresse "quorel:" que personne n'a reçue : dit pourquoi rien ne se passe.
QString adresseSansInstance(const QUrl& adresse);

// Une adresse que personne n'a reçue lance l'application quand elle est un
// partage à relever ("quorel-partage:") ; un retour "quorel:" n'attend personne.
bool lancerSansRelais(const QUrl& adresse);

// Le partage : rend le code de sortie, ou rien quand l'application doit se
// lancer elle-même (aucune instance ne tourne pour le recevoir). Sans écran
// pour se lancer, le partage déposé attend le prochain lancement : 0.
std::optional<int> partager(const QStringList& fichiers);

// Un partage que personne n'a reçu : vrai quand l'application peut se lancer
// pour le relever ; sinon, dit à l'utilisateur qu'il attend le prochain lancement.
bool sePeutLancer();

}  // namespace Entree
