/*
 * Holds one editing place's claim on a note: tenir asks the service for it, a loop repeats the
 * request while the note is kept, and lacher gives it back. Requests can outlive the hold they
 * were made for, so lachers_ tells which answers still count and enRoute_ lists those a release
 * must wait for. In collaborative mode opening a note only registers the token, and the "edition"
 * lease is requested through prendreLaMain alone. Results end up in etat_, which peutEcrire reads
 * and listeners follow through etatChange. Mode and token may change only after lacher, which
 * needs the old ones.
 */
#include "Core/NotesCollab/BailNote.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Bail.h"
#include "Core/API/Familles/Collaboration.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "Core/Session/SessionPerdue.h"

#include <QtCore/QUuid>

namespace {

constexpr qint64 periodeDeRenouvellementMs = 20000;
constexpr qsizetype jetonsMax = 8;

const QString genreEdition = QStringLiteral("edition");
const QString autreAppareil = QStringLiteral("un autre appareil");
// perdu cuts the holder's name out of a refusal right after this text, so it must match the
// service's wording exactly, trailing space included.
const QString marqueurTitulaire = QStringLiteral("ouverte en modification sur ");

QString nouveauJeton() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString titulaireDe(const PriseDeBail& prise) {
    return prise.titulaire ? prise.titulaire->holderLabel : autreAppareil;
}

// Les rendus partent en arrière-plan, avec leurs copies : le bail peut être
// repris ou détruit aussitôt. Le client en est le propriétaire.
QCoro::Task<> rendreCollaboratif(QPointer<API> api, QString id, QString jeton, bool ancienPris) {
    if (!api)
        co_return;
    co_await essayer(api->relacherPouls(api, id, jeton));
    if (ancienPris)
        co_await essayer(api->relacherBail(api, id, jeton, genreEdition));
}

// Les baux de ce programme, pour les lieux qui tiennent une même note.
QList<QPointer<BailNote>>& baux() {
    // There is no lock here, unlike in JetonsCollaboratifs: leases must be created, walked and
    // destroyed on one thread.
    static QList<QPointer<BailNote>> liste;
    return liste;
}

QCoro::Task<> rendreExclusif(QPointer<API> api, QString id, QString jeton) {
    if (api)
        co_await essayer(api->relacherBail(api, id, jeton, genreEdition));
    // Posted once the attempt is over, whether or not it succeeded, and even if the client is
    // gone.
    CentreNotifications::defaut().poster(BailNote::notificationRelache, {{QStringLiteral("objet"), id}});
}

}  // namespace

// ---- Les jetons collaboratifs ----

JetonsCollaboratifs& JetonsCollaboratifs::partage() {
    static JetonsCollaboratifs jetons;
    return jetons;
}

void JetonsCollaboratifs::ajouter(const QString& jeton) {
    std::lock_guard garde(verrou_);
    // A token is stored once however often its note is opened, so a single retirer drops it.
    if (!jetons_.contains(jeton))
        jetons_.append(jeton);
}

void JetonsCollaboratifs::retirer(const QString& jeton) {
    std::lock_guard garde(verrou_);
    jetons_.removeAll(jeton);
}

QStringList JetonsCollaboratifs::jetons() const {
    std::lock_guard garde(verrou_);
    return jetons_;
}

// ---- Le bail ----

BailNote::BailNote(std::optional<QString> libelle, QString role, bool collaboratif, QObject* parent)
    : QObject(parent),
      libelle_(libelle.value_or(QStringLiteral("Linux"))),
      collaboratif_(collaboratif),
      role_(std::move(role)) {
    // Reads role_ because the parameter has already been moved from. A collaborative lease gets a
    // fresh token, an exclusive one reuses the token stored for its role.
    jeton_ = collaboratif_ ? nouveauJeton() : jetonPersiste(role_);
    baux().append(this);
}

BailNote::~BailNote() {
    // QPointers to this object are cleared only later, in ~QObject, so it must be matched by
    // address here.
    baux().removeIf([this](const QPointer<BailNote>& b) { return !b || b == this; });
}

QList<QPointer<BailNote>> BailNote::autresLieux(const QString& noteId) const {
    QList<QPointer<BailNote>> autres;
    for (const QPointer<BailNote>& b : baux())
        if (b && b != this && !b->collaboratif_ && b->noteId_ == noteId)
            autres.append(b);
    return autres;
}

// By default the signal goes out even when the state is unchanged; passing false keeps a repeated
// state silent.
void BailNote::poserEtat(Etat etat, bool toujours) {
    if (!toujours && etat == etat_)
        return;
    etat_ = std::move(etat);
    emit etatChange();
}

QCoro::Task<> BailNote::tenir(QString noteId, API* api) {
    // Reopening the same note keeps its counter and pending requests. Any other case, even when
    // nothing was held, goes through lacher so that older answers no longer count.
    if (!noteId_ || *noteId_ != noteId)
        lacher();
    noteId_ = noteId;
    api_ = api;
    ++tenues_;
    if (collaboratif_) {
        JetonsCollaboratifs::partage().ajouter(jeton_);
        co_return;
    }
    QPointer<BailNote> moi(this);
    // Read after the lacher above, which would otherwise look like a release made during the
    // request.
    const quint64 lachers = lachers_;
    // The result is not tested: a refused place starts the loop too, so a later round can turn
    // `ailleurs` into `tenu`.
    co_await renouveler(false, this);
    // Lâchée pendant la demande : rien à entretenir.
    if (moi && lachers_ == lachers)
        entretenir();
}

// Une demande en route, et le rendu qui l'attend.
struct BailNote::Rendu {
    qsizetype reste = 0;
    bool accordee = false;
    std::function<void(bool)> rendre;
};

struct BailNote::Vol {
    std::shared_ptr<Rendu> rendu;
    void finir(bool accordee) {
        // Nothing waits on this request unless lacher ran while it was under way.
        if (!rendu)
            return;
        rendu->accordee = rendu->accordee || accordee;
        // With two requests pending, reste is 2: a refusal brings it to 1, then a grant brings it
        // to 0 and calls rendre(true). One grant among them is enough, and the exchange drops the
        // callback with its captures.
        if (--rendu->reste == 0)
            std::exchange(rendu->rendre, {})(rendu->accordee);
    }
};

QCoro::Task<Issue<PriseDeBail>> BailNote::prendre(QString id, bool force) {
    // Le client en est le propriétaire : lâcher la note n'interrompt pas la demande.
    const QPointer<API> api = api_;
    API::DemandeBail demande{jeton_, libelle_, genreEdition, force ? std::optional<bool>(true) : std::nullopt,
                             std::nullopt};
    auto vol = std::make_shared<Vol>();
    enRoute_.append(vol);
    QPointer<BailNote> moi(this);
    auto prise = co_await essayer(api->prendreBail(api, std::move(id), std::move(demande)));
    // After a lacher the list has already been emptied and this removes nothing. The coroutine
    // holds its own reference to `vol`, so finir still runs when the lease is destroyed.
    if (moi)
        enRoute_.removeOne(vol);
    vol->finir(prise && prise->ok);
    co_return prise;
}

void BailNote::apresLesDemandes(std::function<void(bool)> rendre) {
    // Emptying the list ties these requests to this release; those started afterwards belong to
    // the next hold and do not delay it.
    const auto vols = std::exchange(enRoute_, {});
    if (vols.isEmpty()) {
        rendre(false);
        return;
    }
    auto rendu = std::make_shared<Rendu>(Rendu{vols.size(), false, std::move(rendre)});
    for (const auto& vol : vols)
        vol->rendu = rendu;
}

// Only a real answer changes the state: when the request fails, etat_ stays as it was and the
// result is false.
QCoro::Task<bool> BailNote::renouveler(bool force, QObject* proprietaire) {
    if (!noteId_ || !api_)
        co_return false;
    QPointer<BailNote> moi(this);
    const QPointer<QObject> pour(proprietaire);
    const quint64 lachers = lachers_;
    auto prise = co_await prendre(*noteId_, force);
    // If lachers_ was 3 at the start and is 4 now, the answer belongs to an earlier hold and is
    // ignored here; the release waiting in its Vol hands back any grant.
    if (!moi || !pour || lachers_ != lachers || !prise)
        co_return false;
    poserEtat(prise->ok ? Etat::tenu() : Etat::ailleurs(titulaireDe(*prise)));
    co_return prise->ok;
}

void BailNote::entretenir() {
    // Le propriétaire de la boucle est un enfant du bail : le remplacer ou
    // détruire le bail arrête la boucle, qui ne le garde pas en vie.
    QObject* jeton = renouvellement_.nouveau();
    // Started without being awaited. The loop waits a full period before its first request, as
    // both callers have just been through renouveler.
    boucleDEntretien(jeton);
}

QCoro::Task<> BailNote::boucleDEntretien(QPointer<QObject> jeton) {
    while (jeton) {
        auto attente = co_await essayer(Annulation::attendre(jeton, periodeDeRenouvellementMs));
        if (attente.annulee() || !jeton)
            co_return;
        // A lost session only skips this round; the loop stays alive and renews again once the
        // session is back.
        if (SessionPerdue::estLeve())
            continue;
        // `jeton` vivant : le bail, son parent, l'est aussi.
        co_await renouveler(false, jeton);
    }
}

void BailNote::lacher() {
    renouvellement_.annuler();
    // Counted before the early return, so pending answers are outdated even when there is nothing
    // to give back.
    ++lachers_;
    if (!noteId_ || !api_)
        return;
    const QString id = *std::exchange(noteId_, std::nullopt);
    const QPointer<API> api = api_;
    // Copied because choisirLeMode replaces jeton_ right after this call, while the release may
    // leave much later. The lambdas below capture only such copies, not the lease.
    const QString jeton = jeton_;
    // Une demande encore en route peut donner la note après un rendu parti
    // sans l'attendre : personne ne la tiendrait jusqu'à son expiration.
    if (collaboratif_) {
        JetonsCollaboratifs::partage().retirer(jeton_);
        const bool ancienPris = std::exchange(bailAncienPris_, false);
        poserEtat(Etat::inconnu());
        apresLesDemandes(
            [=](bool accordee) { lancerEnFond(rendreCollaboratif(api, id, jeton, ancienPris || accordee)); });
        return;
    }
    // Must be read before the state is reset. A place that was `ailleurs` with no grant on the way
    // sends no release and posts no notification.
    const bool tenu = etat_.cas == Etat::Cas::tenu;
    poserEtat(Etat::inconnu());
    apresLesDemandes([=](bool accordee) {
        if (tenu || accordee)
            lancerEnFond(rendreExclusif(api, id, jeton));
    });
}

QCoro::Task<> BailNote::choisirLeMode(bool collaboratif) {
    if (collaboratif == collaboratif_)
        co_return;
    // Saved first because lacher empties noteId_. It must also run before the mode changes, to
    // release in the old mode with the old token.
    const auto id = noteId_;
    const QPointer<API> api = api_;
    lacher();
    collaboratif_ = collaboratif;
    jeton_ = collaboratif_ ? nouveauJeton() : jetonPersiste(role_);
    poserEtat(Etat::inconnu());
    if (id && api)
        co_await tenir(*id, api);
}

QCoro::Task<> BailNote::prendreLaMain() {
    if (collaboratif_) {
        co_await prendreLaMainAUnClientAncien();
        co_return;
    }
    QPointer<BailNote> moi(this);
    // Les autres lieux de ce programme qui tiennent la note y écrivent d'abord ce qu'on a tapé.
    if (noteId_) {
        const QString id = *noteId_;
        // The list is a copy of guarded pointers, since any lease can vanish during a wait. Places
        // already `ailleurs` are skipped: they are not allowed to write.
        for (const QPointer<BailNote>& autre : autresLieux(id))
            if (autre && autre->etat_.cas != Etat::Cas::ailleurs && autre->avantDeCeder)
                co_await essayer(autre->avantDeCeder());
        // While the others were saving, this lease may have been destroyed or moved to another
        // note, which must not be taken by force.
        if (!moi || noteId_ != id)
            co_return;
    }
    const bool prise = co_await renouveler(true, this);
    if (!moi || !prise)
        co_return;
    // Ils le savent aussitôt, sans attendre leur renouvellement (il le leur dirait) ni une écriture refusée.
    for (const QPointer<BailNote>& autre : autresLieux(*noteId_))
        if (autre)
            autre->poserEtat(Etat::ailleurs(libelle_));
    // Replaces any running loop, and restarts one where ceder had stopped it.
    entretenir();
}

// Takes the "edition" lease once, without a renewal loop. Failures and refusals are shown as
// toasts and leave the state alone.
QCoro::Task<> BailNote::prendreLaMainAUnClientAncien() {
    if (!noteId_ || !api_)
        co_return;
    QPointer<BailNote> moi(this);
    const quint64 lachers = lachers_;
    auto prise = co_await prendre(*noteId_, true);
    if (!moi || prise.annulee())
        co_return;
    if (!prise) {
        Toasts::partage().poser({.texte = prise.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    // Released meanwhile: a grant is already being returned by the pending release, so it must not
    // be recorded here.
    if (lachers_ != lachers)
        co_return;
    if (!prise->ok) {
        Toasts::partage().poser(
            {.texte = QStringLiteral("La main n'a pas pu être prise : la note est aussi ouverte sur ") +
                      titulaireDe(*prise) + QStringLiteral("."),
             .nature = Toasts::Nature::erreur});
        co_return;
    }
    // Remembered so that lacher returns this lease as well as the pulse.
    bailAncienPris_ = true;
    poserEtat(Etat::tenu());
    if (surPriseDeMain)
        surPriseDeMain();
}

void BailNote::perdu(const Issue<void>& echec) {
    if (echec.statut() != 409)
        return;
    const QString message = APIError::phrase(echec.corps().value_or(QString()));
    if (collaboratif_) {
        const qsizetype debut = message.indexOf(marqueurTitulaire);
        const qsizetype suffixe = message.indexOf(suffixeAncien);
        // Without both the marker and the suffix, the refusal does not name an older client and
        // the state is kept.
        if (debut < 0 || suffixe < 0)
            return;
        const qsizetype fin = debut + marqueurTitulaire.size();
        if (suffixe < fin)
            return;
        // For "… ouverte en modification sur Portable (version précédente de l'application)", mid
        // yields "Portable" and the suffix is put back.
        poserEtat(Etat::ailleurs(message.mid(fin, suffixe - fin) + suffixeAncien));
        return;
    }
    QString titulaire = autreAppareil;
    if (const qsizetype debut = message.indexOf(marqueurTitulaire); debut >= 0) {
        titulaire = message.mid(debut + marqueurTitulaire.size());
        qsizetype a = 0, b = titulaire.size();
        auto rogne = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); };
        // Trims dots and spaces at the ends only: "PC.local. " becomes "PC.local".
        while (a < b && rogne(titulaire[a]))
            ++a;
        while (b > a && rogne(titulaire[b - 1]))
            --b;
        // Un titulaire que le refus ne nomme pas : comme sans marqueur.
        if (b > a)
            titulaire = titulaire.mid(a, b - a);
        else
            titulaire = autreAppareil;
    }
    poserEtat(Etat::ailleurs(titulaire));
}

void BailNote::ceder(const QString& a, const std::optional<QString>& noteId, API* api) {
    // Cédée avant d'avoir été tenue (la note ouverte est déjà dans sa fenêtre) :
    // la note et le client viennent de qui cède, pour que la main se reprenne.
    const auto id = noteId ? noteId : noteId_;
    const QPointer<API> client = api ? QPointer<API>(api) : api_;
    lacher();
    noteId_ = id;
    api_ = client;
    poserEtat(Etat::ailleurs(a));
}

void BailNote::poserAcces(const std::optional<AccesDeNote>& acces) {
    if (acces == acces_)
        return;
    acces_ = acces;
    emit accesChange();
}

void BailNote::poserProjet(const std::optional<ProjetDeNote>& projet) {
    if (projet == projet_)
        return;
    projet_ = projet;
    emit projetChange();
}

void BailNote::poserVerrouAncien(const std::optional<QString>& libelle) {
    if (!collaboratif_)
        return;
    // No older client means `tenu`. Repeated reports of the same lock emit nothing.
    poserEtat(libelle ? Etat::ailleurs(*libelle + suffixeAncien) : Etat::tenu(), false);
}

// Unknown access and the `inconnu` state both allow writing, so typing need not wait for the first
// answer.
bool BailNote::peutEcrire() const {
    if (acces_ && !acces_->permetDEcrire())
        return false;
    return etat_.cas != Etat::Cas::ailleurs;
}

QString BailNote::jetonPersiste(const QString& role) {
    auto& defauts = Defauts::standard();
    const auto lu = defauts.texte(cleDuJeton(role));
    // An empty stored value counts as missing and is replaced by a new token.
    if (lu && !lu->isEmpty())
        return *lu;
    const QString jeton = nouveauJeton();
    defauts.ecrire(cleDuJeton(role), jeton);
    return jeton;
}

std::optional<QStringList> BailNote::jetonsDeCetAppareil() {
    QStringList jetons;
    for (const char* role : {"editeur", "colonne", "fenetre"}) {
        const auto lu = Defauts::standard().texte(cleDuJeton(QString::fromLatin1(role)));
        if (lu && !lu->isEmpty())
            jetons.append(*lu);
    }
    jetons.append(JetonsCollaboratifs::partage().jetons());
    jetons.removeDuplicates();
    if (jetons.isEmpty())
        return std::nullopt;
    // Stored roles come first, so the cap cuts collaborative tokens: 3 stored and 7 collaborative
    // leave the 3 and the first 5.
    return jetons.mid(0, jetonsMax);
}
