/*
 * Keeps the followed note in step with the service: it declares the page's blocks in regular
 * pulses, publishes what the answers say, and sends the page's operations. reserver chooses the
 * note, and the loop, the short delay and reserver itself all go through battre, which lets one
 * pulse run at a time. unPouls sends it and integrer spreads the answer. Operations take a
 * separate path, envoyer then envoyerLes, and their outcome returns to the page that gave them.
 * purger suspends its caller until the page answers, the delay ends or the transport is destroyed.
 */
#include "Core/Editeur/TransportCollabServi.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Horloge.h"

#include <algorithm>

// One waiting purger() call, shared by its coroutine and purges_. The handle stays empty until the
// coroutine suspends, and `finie` tells that `ok` holds the final answer.
struct TransportCollabServi::AttentePurge {
    std::coroutine_handle<> attente;
    bool ok = false;
    bool finie = false;
};

namespace {

struct AttenteDePurge {
    std::shared_ptr<TransportCollabServi::AttentePurge> a;
    // The page may answer while it is being asked, before anyone waits. `finie` is then already
    // true and the coroutine goes on without suspending, which matters because nobody would resume
    // it later.
    bool await_ready() const noexcept { return a->finie; }
    void await_suspend(std::coroutine_handle<> h) noexcept { a->attente = h; }
    bool await_resume() const noexcept { return a->ok; }
};

// Signals only a real change, and writes the field first so that listeners read the new value.
template <typename T>
void publier(T& champ, const T& valeur, TransportCollabServi* t, void (TransportCollabServi::*signal)()) {
    if (champ == valeur)
        return;
    champ = valeur;
    emit(t->*signal)();
}

}  // namespace

TransportCollabServi::TransportCollabServi(QObject* parent) : TransportCollab(parent) {}

TransportCollabServi::~TransportCollabServi() {
    // Personne n'attend plus la page : chaque purge rend faux.
    const auto attentes = std::exchange(purges_, {});
    for (const auto& a : attentes) {
        a->finie = true;
        if (auto h = std::exchange(a->attente, {}))
            h.resume();
    }
}

// Without a lease or known access, the user does not count as a reader. The owner never does,
// whatever the mode.
bool TransportCollabServi::lecteur() const {
    if (!bail_ || !bail_->acces())
        return false;
    const auto& acces = *bail_->acces();
    return acces.role != QLatin1String("proprietaire") && acces.mode != ModeDeNote::ecriture;
}

void TransportCollabServi::brancher(BailNote* bail, API* api) {
    bail_ = bail;
    api_ = api;
    // Attaching again replaces the lease and client but starts no second loop: the running one
    // reads the members at each turn.
    if (boucleLancee_)
        return;
    boucleLancee_ = true;
    boucle(boucle_.nouveau());
}

void TransportCollabServi::arreter() {
    boucle_.annuler();
    boucleLancee_ = false;
    rafale_.annuler();
}

QCoro::Task<> TransportCollabServi::boucle(QPointer<QObject> jeton) {
    QPointer<TransportCollabServi> moi(this);
    while (jeton && moi) {
        // Computed again at each turn, so a change of access alters the rhythm from the next wait
        // on.
        const qint64 ms = moi->bail_ && moi->lecteur() ? periodeLecteurMs : periodeMs;
        auto attente = co_await essayer(Annulation::attendre(jeton, ms));
        if (attente.annulee() || !jeton || !moi)
            co_return;
        // Skips the pulse without ending the loop; pulses resume at the first turn where the page
        // is visible again.
        if (SessionPerdue::estLeve() || !moi->page_ || !moi->page_->visible())
            continue;
        co_await moi->battre();
    }
}

QCoro::Task<> TransportCollabServi::battre() {
    // The declared, followed and held notes must be the same one, otherwise a pulse would announce
    // blocks under the wrong note.
    if (!bail_ || !bail_->collaboratif() || !api_ || !reserve_ || !noteSuivie_ || *noteSuivie_ != reserve_->note ||
        !bail_->noteTenue() || *bail_->noteTenue() != reserve_->note)
        co_return;
    // Requests made during a pulse merge into one rerun: three calls while one is in flight give a
    // single further pulse, with the latest declaration.
    if (poulsEnVol_) {
        poulsARelancer_ = true;
        co_return;
    }
    QPointer<TransportCollabServi> moi(this);
    poulsEnVol_ = true;
    co_await unPouls(*reserve_, bail_, api_);
    if (!moi)
        co_return;
    poulsEnVol_ = false;
    if (poulsARelancer_) {
        poulsARelancer_ = false;
        co_await battre();
    }
}

void TransportCollabServi::battreBientot() {
    // The new token replaces the waiting one, so calls in quick succession end in one pulse,
    // rafaleMs after the last.
    rafale(rafale_.nouveau());
}

QCoro::Task<> TransportCollabServi::rafale(QPointer<QObject> jeton) {
    QPointer<TransportCollabServi> moi(this);
    auto attente = co_await essayer(Annulation::attendre(jeton, rafaleMs));
    if (attente.annulee() || !jeton || !moi)
        co_return;
    co_await moi->battre();
}

void TransportCollabServi::reserver(const QString& note, const QList<BlocDeclare>& blocs,
                                    const std::optional<QString>& depuis) {
    if (!noteSuivie_ || *noteSuivie_ != note)
        suivre(note);
    reserve_ = Declaration{note, blocs, depuis};
    // A reader's declaration is kept but triggers nothing at once; the loop will use it at its own
    // pace.
    if (bail_ && lecteur())
        return;
    battre();
}

void TransportCollabServi::suivre(const QString& note) {
    // Set before the fields are emptied, because the signals below can make listeners ask which
    // note is followed.
    noteSuivie_ = note;
    publier(presences_, {}, this, &TransportCollabServi::presencesChange);
    publier(phrasePresences_, {}, this, &TransportCollabServi::phrasePresencesChange);
    publier(reservations_, {}, this, &TransportCollabServi::reservationsChange);
    publier(personnes_, {}, this, &TransportCollabServi::personnesChange);
    publier(titreServeur_, {}, this, &TransportCollabServi::titreServeurChange);
    publier(versionActivite_, {}, this, &TransportCollabServi::versionActiviteChange);
    publier(versionCommentaires_, {}, this, &TransportCollabServi::versionCommentairesChange);
    accordes_.clear();
    connus_.clear();
    horsLigne_ = false;
    dernierEtat_.reset();
    echecDit_ = false;
}

QCoro::Task<> TransportCollabServi::unPouls(Declaration d, QPointer<BailNote> bail, QPointer<API> api) {
    QList<BlocDeclare> blocs;
    // A reader declares no block, but its pulse still leaves and brings back presences and
    // changes.
    if (!lecteur()) {
        QSet<QString> vus;
        // The title goes first so that the cut at blocsParPouls cannot drop it. `vus` keeps the
        // first of each id: with a title, blocks a, b, a give title, a, b.
        if (titreDeclare) {
            blocs.append(BlocDeclare::titre(*titreDeclare));
            vus.insert(QStringLiteral("@titre"));
        }
        for (const auto& b : d.blocs)
            if (!vus.contains(b.id)) {
                vus.insert(b.id);
                blocs.append(b);
            }
    }
    const qint64 ms = Plateforme::Horloge::courante().maintenant().toMSecsSinceEpoch();
    // Strictly increasing even if the clock stalls or goes back: after 1000, a clock at 1000 gives
    // 1001, then a clock at 900 gives 1002.
    seq_ = std::max(ms, seq_ + 1);
    EntreeDePouls entree{bail->jeton(), bail->libelle(), seq_, blocs.mid(0, blocsParPouls), d.depuis};
    QByteArray corps;
    try {
        corps = Json::encoder(entree);
    } catch (const std::exception&) {
        co_return;
    }
    QPointer<TransportCollabServi> moi(this);
    auto reponse = co_await essayer(api->poulsNoteBrut(this, d.note, corps));
    if (!moi || reponse.annulee())
        co_return;
    // Une réponse pour une note qu'on ne suit plus, ou qui n'est plus celle du bail, ne compte pas.
    if (!noteSuivie_ || *noteSuivie_ != d.note || !bail_ || !bail_->noteTenue() || *bail_->noteTenue() != d.note)
        co_return;
    if (!reponse) {
        // A 404 is an answer about the note, not a lost connection, so it freezes nothing.
        if (reponse.statut() != 404)
            figerHorsLigne(d.blocs);
        co_return;
    }
    if (!bail_->collaboratif())
        co_return;
    // The page receives the raw answer before it is decoded here, so a decoding failure below does
    // not deprive it of the changes.
    if (page_)
        page_->appeler(QStringLiteral("distant"), *reponse, d.note);
    try {
        integrer(Json::decoder<ReponsePouls>(*reponse));
    } catch (const std::exception&) {
    }
}

void TransportCollabServi::integrer(const ReponsePouls& r) {
    if (r.ignore.value_or(false))
        return;
    // Absent lists count as empty: each answer replaces the previous state, and whoever is no
    // longer listed disappears.
    publier(presences_, r.presences.value_or(QList<PresenceDeNote>{}), this, &TransportCollabServi::presencesChange);
    publier(phrasePresences_, r.phrasePresences, this, &TransportCollabServi::phrasePresencesChange);
    QMap<QString, QString> reservations;
    QMap<QString, PersonneDeNote> personnes;
    // If a block comes twice, the last entry wins. Removing the person then keeps the label and
    // the person from the same reservation.
    for (const auto& res : r.reservations.value_or(QList<ReservationDUnAutre>{})) {
        reservations.insert(res.bloc, res.libelle);
        if (res.personne)
            personnes.insert(res.bloc, *res.personne);
        else
            personnes.remove(res.bloc);
    }
    publier(reservations_, reservations, this, &TransportCollabServi::reservationsChange);
    publier(personnes_, personnes, this, &TransportCollabServi::personnesChange);
    publier(titreServeur_, std::optional<QString>(r.title), this, &TransportCollabServi::titreServeurChange);
    if (bail_)
        bail_->poserVerrouAncien(r.verrouAncien ? std::optional<QString>(r.verrouAncien->libelle) : std::nullopt);
    accordes_.clear();
    for (const auto& id : r.accordes.value_or(QStringList{}))
        accordes_.insert(id);
    // accordes_ holds only the latest grants, while connus_ accumulates every block the service
    // has ruled on. figerHorsLigne relies on the difference between the two.
    connus_.unite(accordes_);
    for (const auto& refus : r.refuses.value_or(QList<RefusDeReservation>{}))
        connus_.insert(refus.bloc);
    for (auto it = reservations.cbegin(); it != reservations.cend(); ++it)
        connus_.insert(it.key());
    // The first answer after a failure lifts the offline labels.
    if (horsLigne_) {
        horsLigne_ = false;
        if (page_)
            page_->reserves({});
    }
    if (r.etat) {
        // The first state received is only a starting point; surEtatLeger is called from the first
        // differing one.
        const bool change = dernierEtat_ && !(*dernierEtat_ == *r.etat);
        dernierEtat_ = r.etat;
        if (change && surEtatLeger)
            surEtatLeger();
        if (r.etat->activite && r.etat->activite->version)
            publier(versionActivite_, r.etat->activite->version, this, &TransportCollabServi::versionActiviteChange);
        if (r.etat->commentaires && r.etat->commentaires->version)
            publier(versionCommentaires_, r.etat->commentaires->version, this,
                    &TransportCollabServi::versionCommentairesChange);
    }
}

void TransportCollabServi::figerHorsLigne(const QList<BlocDeclare>& blocs) {
    QList<QPair<QString, QString>> gel;
    // Freezes the blocks the service knows but had not granted here. With a and b known and a
    // granted, the declared blocks a, b, c freeze only b: a is held, and c has never been ruled
    // on.
    for (const auto& b : blocs)
        if (!b.id.startsWith(u'@') && connus_.contains(b.id) && !accordes_.contains(b.id))
            gel.append({b.id, horsLigne});
    // An empty list still goes to the page if labels were shown, since that is what removes them.
    if (gel.isEmpty() && !horsLigne_)
        return;
    horsLigne_ = !gel.isEmpty();
    if (page_)
        page_->reserves(gel);
}

void TransportCollabServi::envoyer(const QString& note, qint64 seq, const QByteArray& operations, PageCollab* par) {
    if (!bail_ || !api_)
        return;
    QByteArray corps;
    try {
        Json::Valeur v = Json::Valeur::object();
        v["seq"] = seq;
        v["operations"] = Json::lire(operations);
        // Joins the path of unreadable JSON: the page gets a 400 failure without any request being
        // sent.
        if (!v["operations"].is_array())
            throw std::runtime_error("operations");
        v["label"] = Json::versUtf8(bail_->libelle());
        corps = Json::ecrire(v);
    } catch (const std::exception&) {
        if (par)
            par->acquitterEchec(400, note);
        return;
    }
    envoyerLes(note, corps, bail_->jeton(), par);
}

QCoro::Task<> TransportCollabServi::envoyerLes(QString note, QByteArray corps, QString jeton,
                                               QPointer<PageCollab> par) {
    QPointer<TransportCollabServi> moi(this);
    QPointer<API> api = api_;
    auto reponse = co_await essayer(api->operationsNoteBrutes(api, note, corps, jeton));
    if (reponse) {
        // The page is answered before `moi` is checked, so it learns the outcome even if the
        // transport has gone meanwhile.
        if (par)
            par->appeler(QStringLiteral("acquitter"), *reponse, note);
        if (!moi)
            co_return;
        echecDit_ = false;
        // The title is published only if its note is still followed; a late answer must not rename
        // another one.
        if (noteSuivie_ == note) {
            try {
                const auto r = Json::decoder<ReponseOperations>(*reponse);
                publier(titreServeur_, std::optional<QString>(r.title), this,
                        &TransportCollabServi::titreServeurChange);
            } catch (const std::exception&) {
            }
        }
        co_return;
    }
    const bool http = reponse.erreurAPI() && reponse.erreurAPI()->genre() == APIError::Genre::http;
    // Annulé aussi : la page garde ses opérations pour un nouvel envoi.
    if (par)
        par->acquitterEchec(http ? std::optional<int>(reponse.statut()) : std::nullopt, note);
    if (!moi || reponse.annulee())
        co_return;
    // The lease learns of the conflict first. If it can no longer write after that, no toast is
    // added.
    if (http && reponse.statut() == 409) {
        if (bail_)
            bail_->perdu(reponse);
        if (bail_ && !bail_->peutEcrire())
            co_return;
    }
    direLEchec(http ? reponse.statut() : 0, http, reponse.texte().value_or(QString()), note, false);
}

void TransportCollabServi::direLEchec(int statut, bool http, const QString& texte, const QString& note, bool annulee) {
    if (annulee)
        return;
    bool montrer = true;
    // Outages and overload are said once until a success or a change of note: 503, 503, success,
    // 503 shows the first and the last. Other refusals are shown each time, except a 404 for a
    // note deleted here.
    if (!http || statut == 429 || statut >= 500) {
        montrer = !echecDit_;
        echecDit_ = true;
    } else if (statut == 404) {
        montrer = !NotesSupprimeesIci::contient(note);
    }
    if (!montrer)
        return;
    Toasts::Message m;
    m.texte = texte;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

QString TransportCollabServi::texteDeConflit(qint64 copies) {
    if (copies <= 0)
        return QStringLiteral("Un passage modifié sur un autre appareil a été conservé.");
    if (copies == 1)
        return QStringLiteral(
            "Une version en conflit a été gardée dans la note. Ce passage a été modifié en même temps sur un "
            "autre appareil : votre version est juste en dessous.");
    return QStringLiteral("Une version en conflit a été gardée dans la note. ") + QString::number(copies) +
           QStringLiteral(
               " passages ont été modifiés en même temps sur un autre appareil : vos versions sont juste en "
               "dessous.");
}

void TransportCollabServi::conflit(qint64 nombre, qint64 copies) {
    // `nombre` only decides whether to speak and `copies` chooses the sentence: 2 and 0 give the
    // one about a kept passage.
    if (nombre < 1)
        return;
    Toasts::Message m;
    m.texte = texteDeConflit(copies);
    m.nature = Toasts::Nature::avertissement;
    Toasts::partage().poser(std::move(m));
}

QCoro::Task<bool> TransportCollabServi::purger() {
    // With no ready page or no collaboration there is nothing to flush, which counts as success.
    if (!page_ || !page_->prete() || !page_->cleCollabPosee())
        co_return true;
    const qint64 numero = ++prochainePurge_;
    auto a = std::make_shared<AttentePurge>();
    // Registered before the page is asked, so that an immediate answer finds it.
    purges_.insert(numero, a);
    page_->purgerLaPage();
    // Not awaited: the time limit runs alongside the wait, and whichever ends first gives the
    // answer.
    limiterLaPurge(numero);
    AttenteDePurge attente{a};
    co_return co_await attente;
}

QCoro::Task<> TransportCollabServi::limiterLaPurge(qint64 numero) {
    QPointer<TransportCollabServi> moi(this);
    // The result of the wait is ignored: elapsed or cancelled, the purge ends as false if it is
    // still pending.
    co_await essayer(Annulation::attendre(this, delaiDePurgeMs));
    if (moi)
        moi->reprendre(numero, false);
}

void TransportCollabServi::reprendre(qint64 numero, bool ok) {
    // Taking the entry out makes the first answer final; a late time limit finds nothing and stops
    // there.
    const auto a = purges_.take(numero);
    if (!a)
        return;
    // Both fields are set before resuming, because the coroutine reads `ok` as soon as it
    // restarts.
    a->ok = ok;
    a->finie = true;
    if (auto h = std::exchange(a->attente, {}))
        h.resume();
}

void TransportCollabServi::terminerLesPurges(bool ok) {
    // The map is emptied first because a resumed caller may start a new purge at once. That one
    // enters purges_ without disturbing this loop and waits for its own answer.
    const auto attentes = std::exchange(purges_, {});
    for (const auto& a : attentes) {
        a->ok = ok;
        a->finie = true;
        if (auto h = std::exchange(a->attente, {}))
            h.resume();
    }
}
