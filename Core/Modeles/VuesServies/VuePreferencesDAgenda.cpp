/*
 * Cleans the agenda preferences once read, writes the body of a change request and picks the form
 * in which the agendas are shown. The two apresLecture functions drop blank texts and incomplete
 * elements, and formeDesAgendas then relies on that cleaned block to choose between a list, a
 * reconnection and an unavailable state.
 */
#include "Core/Modeles/VuesServies/VuePreferencesDAgenda.h"

namespace {

void garderSiNonBlanc(std::optional<QString>& t) {
    if (t && t->trimmed().isEmpty())
        t.reset();
}

}  // namespace

void apresLecture(BlocDAgendas& b) {
    garderSiNonBlanc(b.texte);
    garderSiNonBlanc(b.bouton);
    garderSiNonBlanc(b.compte);
    garderSiNonBlanc(b.reinitialiser);
    // Both id and nom are needed: {"id": "a", "nom": ""} is removed.
    b.liste.removeIf([](const AgendaAffichable& a) { return a.id.isEmpty() || a.nom.isEmpty(); });
}

void apresLecture(VuePreferencesDAgenda& v) {
    v.reglages.removeIf([](const ReglageDAgenda& r) { return r.cle.isEmpty() || r.titre.isEmpty(); });
}

void Json::Codec<DemandeDeReglageDAgenda>::encoder(Valeur& v, const DemandeDeReglageDAgenda& x) {
    v = Valeur::object();
    switch (x.cas) {
        case DemandeDeReglageDAgenda::Cas::reglage:
            Json::encoder(v["cle"], x.cle);
            v["actif"] = x.actif;
            break;
        case DemandeDeReglageDAgenda::Cas::agenda:
            // The same field cle travels under another key here, since it holds an agenda's
            // identifier.
            Json::encoder(v["agenda"], x.cle);
            v["actif"] = x.actif;
            break;
        case DemandeDeReglageDAgenda::Cas::retablir:
            // The explicit null is the request itself; leaving the key out would send an empty
            // object.
            v["agendas"] = nullptr;
            break;
    }
}

Accueil::FormeDesAgendas Accueil::formeDesAgendas(const BlocDAgendas& bloc) {
    FormeDesAgendas f;
    // A "liste" state with no agenda left falls to the last branch and becomes indisponible,
    // keeping its texte.
    if (bloc.etat == u"liste" && !bloc.liste.isEmpty()) {
        f.genre = FormeDesAgendas::Genre::liste;
        f.liste = bloc.liste;
    } else if (bloc.etat == u"a_reconnecter") {
        f.genre = FormeDesAgendas::Genre::aReconnecter;
        f.texte = bloc.texte;
        f.bouton = bloc.bouton;
        f.compte = bloc.compte;
    } else {
        f.texte = bloc.texte;
    }
    return f;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ReglageDAgenda)
QUOREL_JSON_CODEC(AgendaAffichable)
QUOREL_JSON_CODEC(BlocDAgendas)
QUOREL_JSON_CODEC(VuePreferencesDAgenda)
QUOREL_JSON_CODEC(AgendaRegle)
