/*
 * Merges block edits from several editors into a note held as JSON. fusionner drives the work: it
 * skips a batch whose number is already recorded for that holder, gets the block list from
 * blocsDe, asks tenuPar before each operation whether somebody else holds the block, then rebuilds
 * the text if something changed. tenuPar first purges expired presences, so a hold ends once its
 * editor stops refreshing it. Blocks, the id counter and the last number of each holder live in
 * the note; presences live in donnees.
 */
#include "ServeurLocal/Familles/BlocsCollab.h"

#include <chrono>
#include <cstdio>

namespace serveur {

namespace {

// The counter is stored in the note and only moves forward, so deleting a block does not bring its
// number back: 1 gives b000001 and leaves 2 for the next call.
std::string idDeBloc(Json& note) {
    const std::int64_t n = note.value("prochainBloc", std::int64_t{1});
    note["prochainBloc"] = n + 1;
    char id[16];
    std::snprintf(id, sizeof id, "b%06lld", static_cast<long long>(n));
    return id;
}

void reecrireLeTexte(Json& note) {
    std::string texte;
    for (const auto& b : note["blocs"]) {
        // Tests the text built so far, not the position: leading empty blocks add no separator.
        if (!texte.empty())
            texte += "\n\n";
        texte += b.value("texte", "");
    }
    note["text"] = texte;
}

Json* blocParId(Json& blocs, const std::string& id) {
    for (auto& b : blocs)
        if (b.value("id", "") == id)
            return &b;
    return nullptr;
}

}  // namespace

std::int64_t maintenantMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Json& blocsDe(Json& note) {
    if (note.contains("blocs") && note["blocs"].is_array())
        return note["blocs"];
    Json blocs = Json::array();
    const std::string texte = note.value("text", "");
    std::size_t debut = 0;
    // The bound is inclusive because a text ending in a separator leaves debut equal to the size,
    // where substr still gives an empty piece. For "A\n\nB", fin is 1, debut becomes 3 and the
    // last piece is "B".
    while (debut <= texte.size()) {
        const std::size_t fin = texte.find("\n\n", debut);
        const std::string morceau = texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
        // Empty pieces are dropped except the first, so an empty note still gets one block.
        if (!morceau.empty() || blocs.empty())
            blocs.push_back(Json{{"id", idDeBloc(note)}, {"texte", morceau}});
        if (fin == std::string::npos)
            break;
        debut = fin + 2;
    }
    note["blocs"] = blocs;
    return note["blocs"];
}

void oublierLesPresencesEchues(Json& donnees, const std::string& note) {
    if (!donnees.contains("presences") || !donnees["presences"].contains(note))
        return;
    Json& presences = donnees["presences"][note];
    if (!presences.is_object())
        return;
    std::int64_t delai = delaiPresenceMs;
    if (donnees.contains("collab") && donnees["collab"].is_object() &&
        donnees["collab"].value("delaiPresenceMs", Json()).is_number_integer())
        delai = donnees["collab"]["delaiPresenceMs"].get<std::int64_t>();
    const std::int64_t limite = maintenantMs() - delai;
    for (auto it = presences.begin(); it != presences.end();) {
        const auto vu = it->find("vuMs");
        // With a delay of 30000 at time 100000, a beat at 70000 stays and one at 69999 goes.
        // Entries without an integer vuMs go too, so those left are objects, as value() requires.
        if (vu == it->end() || !vu->is_number_integer() || vu->get<std::int64_t>() < limite)
            it = presences.erase(it);
        else
            ++it;
    }
}

std::string tenuPar(Json& donnees, const std::string& note, const std::string& bloc, const std::string& titulaire) {
    oublierLesPresencesEchues(donnees, note);
    if (!donnees.contains("presences") || !donnees["presences"].contains(note))
        return {};
    for (const auto& [autre, p] : donnees["presences"][note].items())
        if (autre != titulaire)
            for (const auto& sien : p.value("blocs", Json::array()))
                if (sien.value("id", "") == bloc)
                    return p.value("label", "");
    return {};
}

Fusion fusionner(Json& donnees, const std::string& idNote, Json& note, const std::string& titulaire,
                 const Json& corps) {
    Fusion f;
    const std::int64_t seq = corps.value("seq", Json()).is_number_integer() ? corps["seq"].get<std::int64_t>() : 0;
    f.acquittes.push_back(seq);
    Json& seqs = note["seqs"];
    if (seqs.is_object() && seqs.value(titulaire, Json()).is_number_integer() &&
        seqs[titulaire].get<std::int64_t>() >= seq) {
        // Déjà reçues : rien n'est rejoué, le numéro est acquitté de nouveau.
        f.rejeu = true;
        return f;
    }
    Json& blocs = blocsDe(note);
    for (const auto& op : corps["operations"]) {
        if (!op.is_object())
            continue;
        const std::string genre = op.value("op", "");
        const std::string id = op.value("bloc", "");
        if (id.empty())
            continue;
        // Checked before the kind of operation, so a held block refuses insertion and deletion as
        // well; the rest of the batch still runs.
        if (!tenuPar(donnees, idNote, id, titulaire).empty()) {
            f.refuses.push_back(id);
            continue;
        }
        // Looked up again for each operation, since an insertion or deletion in the array
        // invalidates earlier pointers.
        Json* bloc = blocParId(blocs, id);
        if (genre == "texte") {
            if (!bloc) {
                f.conflits.push_back(Json{{"id", id}, {"raison", "absent"}});
                continue;
            }
            (*bloc)["texte"] = op.value("texte", "");
            (*bloc)["par"] = titulaire;
        } else if (genre == "inserer") {
            if (bloc)
                continue;
            const std::string apres = op.value("apres", "");
            // An unknown apres leaves the new block at the end, an empty one puts it first.
            auto position = blocs.end();
            for (auto it = blocs.begin(); it != blocs.end(); ++it)
                if (it->value("id", "") == apres)
                    position = it + 1;
            if (apres.empty())
                position = blocs.begin();
            blocs.insert(position, Json{{"id", id}, {"texte", op.value("texte", "")}, {"par", titulaire}});
        } else if (genre == "supprimer") {
            if (!bloc)
                continue;
            for (auto it = blocs.begin(); it != blocs.end(); ++it)
                if (it->value("id", "") == id) {
                    blocs.erase(it);
                    break;
                }
        } else {
            continue;
        }
        f.change = true;
    }
    // Recorded even when operations were refused or in conflict: another attempt needs a higher
    // number.
    seqs[titulaire] = seq;
    if (f.change)
        reecrireLeTexte(note);
    return f;
}

}  // namespace serveur
