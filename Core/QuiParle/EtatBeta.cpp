/*
 * Holds the account's beta view and applies each new one to the rest of the option. charger,
 * basculer and RelevesQuiParle::envoyer each get a view from the API and hand it to recevoir,
 * along with the account generation read before their request. recevoir then withdraws the probe,
 * publishes the view, stores the level, rereads the rules if needed, and lastly resumes or cuts
 * the reading.
 */
#include "Core/QuiParle/EtatBeta.h"

#include "Core/API/API.h"
#include "Core/API/Familles/QuiParle.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Core/Session/Session.h"
#include "LecteurCommun/JournalLecteur.h"

#include <nlohmann/json.hpp>

using Lecteur::NiveauDAcces;
using OptionQuiParle::Geste;

namespace {

bool optionQuiParleActive() {
    return Defauts::standard().booleen(QStringLiteral("quorel.quiParle.actif"), false);
}

NiveauDAcces niveauDe(const QString& texte) {
    if (texte == u"beta")
        return NiveauDAcces::beta;
    if (texte == u"mesure")
        return NiveauDAcces::mesure;
    // Any other text, even empty, counts as aucun, the level at which envoyer sends nothing.
    return NiveauDAcces::aucun;
}

QCoro::Task<> reprendreOuCouper() {
    QList<Geste> gestes;  // nommée avant l'attente (g++ 12)
    gestes.append(Geste{optionQuiParleActive() && ReglageQuiParle::disponible() ? Geste::Cas::reprendreLaLecture
                                                                                : Geste::Cas::couperLaConnexion});
    co_await AccordQuiParle::appliquer(std::move(gestes));
}

}  // namespace

EtatBeta& EtatBeta::partage() {
    static EtatBeta* e = new EtatBeta;
    return *e;
}

void EtatBeta::publier(std::optional<VueBeta> vue) {
    // An identical view raises no signal. Otherwise vue_ is replaced first, so slots calling vue()
    // see the new value.
    if (vue_ == vue)
        return;
    vue_ = std::move(vue);
    emit vueChangee();
}

void EtatBeta::oublier() {
    refusee_ = false;
    publier(std::nullopt);
}

QCoro::Task<> EtatBeta::charger(Session* s) {
    // Sans session, rien ne part avant la connexion suivante.
    if (!s || s->sansSession())
        co_return;
    const QPointer<Session> session = s;
    const int compte = s->generationCompte();
    auto lue = co_await essayer(s->api().vueBeta(this));
    // A failed request keeps the view already published.
    if (!lue || !session)
        co_return;
    co_await recevoir(std::move(*lue), session, compte);
}

QCoro::Task<> EtatBeta::recevoir(VueBeta vue, Session* s, std::optional<int> compte) {
    // Avec une session, la génération de son compte est prise avant toute
    // attente : une vue qui revient sous un autre compte ne touche à rien.
    const QPointer<Session> session = s;
    const bool avecSession = s != nullptr;
    if (avecSession && !compte)
        compte = s->generationCompte();
    // True also when the session has been destroyed. With generation 3 taken before the request
    // and 4 now, the view is dropped; when no session was given, it is always applied. It is asked
    // again after each wait that precedes further changes, since the account may change during any
    // of them.
    const auto autreCompte = [&] { return avecSession && (!session || session->generationCompte() != *compte); };
    if (autreCompte())
        co_return;
    // Read before retenirLeNiveau overwrites it: both the probe's withdrawal and aRelire need the
    // old level next to the new one.
    const NiveauDAcces avant = ReglageQuiParle::niveau();
    const NiveauDAcces apres = niveauDe(vue.niveau);
    if (auto* p = Parlometre::partage())
        co_await p->retirerLaSonde(avant, apres);
    if (autreCompte())
        co_return;
    publier(std::move(vue));
    ReglageQuiParle::retenirLeNiveau(apres);
    if (OptionQuiParle::aRelire(avant, ReglageQuiParle::niveau(), ReglageQuiParle::motsEnCache().has_value()) &&
        session)
        if (auto* p = Parlometre::partage()) {
            co_await p->rafraichirLesRegles(session);
            if (autreCompte())
                co_return;
        }
    // Comes last because the choice is made from the stored settings, which the steps above have
    // just updated.
    co_await reprendreOuCouper();
}

QCoro::Task<bool> EtatBeta::basculer(bool actif, Session* s) {
    refusee_ = false;
    if (!s)
        co_return false;
    const QPointer<Session> session = s;
    const int compte = s->generationCompte();
    auto vue = co_await essayer(s->api().poserBeta(this, actif));
    if (!vue) {
        // Only a 403 counts as a refusal to show; other failures return false with refusee_ left
        // cleared. True means a view came back, even if recevoir then set it aside.
        if (vue.statut() == 403)
            refusee_ = true;
        co_return false;
    }
    co_await recevoir(std::move(*vue), session, compte);
    co_return true;
}

namespace RelevesQuiParle {

const char* codeDeRefus(const QString& motif) {
    static const std::pair<const char*, const char*> codes[] = {
        {"forme", "releve-refuse-forme"},
        {"bornes", "releve-refuse-bornes"},
        {"metadonnees", "releve-refuse-metadonnees"},
        {"niveau", "releve-refuse-niveau"},
        {"perimetre", "releve-refuse-perimetre"},
        {"technique", "releve-refuse-technique"},
        {"texte", "releve-refuse-texte"},
        {"quota", "releve-refuse-quota"},
    };
    for (const auto& [m, code] : codes)
        if (motif == QLatin1String(m))
            return code;
    // An unknown reason gets the generic code, so the text received is never written to the
    // journal.
    return "releve-refuse";
}

namespace {
// Un objet dont "releves" est une liste non vide (de n'importe quoi).
bool desRelevesAEnvoyer(const QByteArray& donnees) {
    const auto d = Json::essayerDeLire(donnees);
    if (!d || !d->is_object())
        return false;
    const auto r = d->find("releves");
    return r != d->end() && r->is_array() && !r->empty();
}
}  // namespace

QCoro::Task<> envoyer(std::optional<QByteArray> donnees, QPointer<Session> session) {
    if (!donnees || !session || donnees->size() > MAX_OCTETS || !desRelevesAEnvoyer(*donnees))
        co_return;
    // Checked at sending time, as the option or the level may have changed since the recording
    // began.
    if (!optionQuiParleActive() || ReglageQuiParle::niveau() == NiveauDAcces::aucun || !ReglageQuiParle::disponible())
        co_return;
    const int compte = session->generationCompte();
    auto accuse = co_await essayer(session->api().deposerRelevesQuiParle(&EtatBeta::partage(), *donnees));
    if (!accuse) {
        if (accuse.annulee())
            co_return;
        // A status of 0 is logged without a figure; a cancelled request is not logged at all.
        if (accuse.statut() != 0)
            JournalLecteur::note("releves-echec", accuse.statut());
        else
            JournalLecteur::note("releves-echec");
        co_return;
    }
    JournalLecteur::note("releves-envoyes", accuse->recus);
    // The figure is the total of refusals, not a count per reason: 3 refused for two reasons gives
    // two entries, each with 3.
    if (accuse->refuses > 0)
        for (const auto& motif : accuse->motifs)
            JournalLecteur::note(codeDeRefus(motif), accuse->refuses);
    if (!session)
        co_return;
    // The acknowledgement carries a fresh view, handled like any other, with the generation taken
    // before the upload.
    co_await EtatBeta::partage().recevoir(accuse->vue, session, compte);
}

}  // namespace RelevesQuiParle
