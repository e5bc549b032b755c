#pragma once
// Le masque d'un relevé : l'arbre lu d'une fenêtre d'appel devient un arbre de
// même forme où ne passent en clair que les mots d'interface, les identifiants
// et classes listés, les hôtes connus et les petits nombres à côté d'un
// libellé ; tout le reste devient une marque numérotée (« ⟨texte 1⟩ »). Et les
// empreintes des arbres, expurgés ou bruts.

#include "LecteurCommun/MotsDInterface.h"
#include "LecteurCommun/Observation.h"
#include "LecteurCommun/ReglesDeLecture.h"
#include "LecteurCommun/Releves.h"

#include <map>

namespace Lecteur::MasqueDeReleve {

struct Jetons {
    std::map<Scalaires, int> textes;
    std::map<Scalaires, int> identifiants;
    std::map<Scalaires, int> classes;
};

struct Morceau {
    std::size_t debut = 0;
    std::size_t fin = 0;
    std::optional<char32_t> separateur;
    // Le cœur : le morceau sans ses espaces de bord.
    std::size_t debutCoeur = 0;
    std::size_t finCoeur = 0;
};

std::vector<NoeudExpurge> masquerLesFenetres(const std::vector<NoeudAX>& fenetres, const Lexique& lexique);
NoeudExpurge masquerLeNoeud(const NoeudAX& noeud, int niveau, Atelier& atelier, Jetons& jetons);
QString masquerLeRole(const QString& role);
QString masquerUnTexte(const QString& texte, Atelier& atelier, Jetons& jetons);
Scalaires reduire(Tranche s);
Scalaires marquerLesAdresses(Tranche s, const std::vector<Scalaires>& hotes);
std::optional<Scalaires> hoteConnu(Tranche mot, std::size_t p, const std::vector<Scalaires>& hotes);
std::vector<Morceau> decouper(Tranche s);
bool estUneMarque(Tranche coeur, const std::vector<Scalaires>& hotes);
int numero(std::map<Scalaires, int>& jetons, const Scalaires& s);
Scalaires repere(const char* nom, int n);

std::vector<NoeudAX> elaguer(const ArbreApplication& arbre, const ReglesApplication* regles);
std::int64_t compter(const std::vector<NoeudAX>& fenetres);

// Les empreintes (FNV-1a sur 64 bits).
QString hexadecimal(std::uint64_t v);
bool estUnRepere(Tranche coeur, Tranche debut);
QString formeDUnTexte(const std::optional<QString>& texte);
QString empreinte(const NoeudExpurge& noeud);
QString signature(const std::vector<NoeudExpurge>& fenetres);
std::uint64_t empreinteBrute(const ArbreApplication& arbre);
std::uint64_t formeBruteDUnNoeud(const NoeudAX& noeud, int niveau);
QString formeBrute(const ArbreApplication& arbre);
QString formeDesTextes(const ArbreApplication& arbre);

}  // namespace Lecteur::MasqueDeReleve
