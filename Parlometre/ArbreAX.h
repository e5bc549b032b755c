#pragma once
// Le lecteur d'arbre : les fenêtres d'une application de réunion, ou la page
// de réunion dans un navigateur, lues en un arbre borné de NoeudAX avant une
// échéance, ou la raison pour laquelle elles ne se lisent pas.

#include "LecteurCommun/ApplicationsLisibles.h"
#include "LecteurCommun/Observation.h"
#include "Parlometre/Processus.h"
#include "Plateforme/Accessibilite/Accessibilite.h"

#include <functional>
#include <set>
#include <variant>

namespace Lecteur {

class ArbreAX {
public:
    struct Cible {
        ProcessusCible processus;
        Plateforme::ElementAX element;
        bool operator==(const Cible&) const = default;
    };

    // L'état d'une lecture, fait par l'appelant.
    struct Parcours {
        std::function<bool()> echu;  // l'échéance est passée
        std::function<bool()> arret;
        std::function<bool(const QString&, const NoeudAX&)> exclu;
        std::function<bool(const QString&, const NoeudAX&)> retenue;
        bool tronque = false;
        std::optional<VisioWeb> visio;
        struct Etage {
            NoeudAX noeud;
            Plateforme::ElementAX source;
        };
        std::vector<Etage> chemin;
        // Les éléments déjà lus dans cette lecture : un élément servi deux fois
        // (un arbre qui se contient) ne se relit pas.
        std::set<std::pair<QString, QString>> lus;
    };

    using Lecture = std::variant<ArbreApplication, RaisonAveugle>;

    enum class EtatClient { arme, nonArme, inconnu };

    static const QStringList& attributsDApplication();

    explicit ArbreAX(Plateforme::Accessibilite& ax) : ax_(ax) {}

    Lecture lire(const Cible& cible, const ApplicationLisible& application, Parcours& p);
    bool demanderLAccord() { return ax_.fiable(); }

private:
    struct Lu {
        NoeudAX noeud;
    };
    struct Saute {};
    using Suite = std::variant<Lu, RaisonAveugle, Saute>;

    struct Trouvee {
        Plateforme::ElementAX element;
        QString cle;
        VisioWeb visio;
    };
    struct Aucune {
        int zones = 0;
        bool tronquee = false;  // plus d'éléments que la recherche n'en examine
    };
    using Zone = std::variant<Trouvee, Aucune, RaisonAveugle>;

    struct Perdu {};
    using Cadre = std::variant<std::optional<QString>, RaisonAveugle, Perdu>;

    struct Fenetres {
        QList<Plateforme::ElementAX> elements;
        int erreur = 0;
        bool coupee = false;
    };

    Fenetres fenetresBornees(const Cible& cible);
    Suite noeud(const Plateforme::ElementAX& e, int niveau, const QString& cle, Parcours& p);
    Zone zoneWeb(const QList<Plateforme::ElementAX>& fenetres, MoteurLisible moteur, Parcours& p);
    Cadre hoteDuCadre(const Plateforme::ElementAX& e, Parcours& p);

    Plateforme::Accessibilite& ax_;
};

}  // namespace Lecteur
