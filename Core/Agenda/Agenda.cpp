/*
 * Turns device calendar events and the served agenda into one Reunion form, and picks the meeting
 * nearest a given instant. rafraichir fills the single reading held by servi(); while that reading
 * names a source, the window, proposal and current-meeting queries answer from it alone, and
 * otherwise they turn to the device store once access is granted. Device events pass through
 * depuisEventKit, which filters them and builds the request; served ones pass through reunion.
 * Both origins announce changes with the same notification, which carries no data, so listeners
 * query again.
 */
#include "Core/Agenda/Agenda.h"

#include "Core/Issue.h"
#include "Core/Journal.h"
#include "Core/Notifications.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/Horloge.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace Agenda {

using Plateforme::EvenementDAgenda;
using Plateforme::MagasinDAgenda;
using Plateforme::ParticipantDAgenda;

// At most one subdomain label may precede the host, and a slash must follow it. The tail stops at
// whitespace, a quote, an angle bracket or a closing parenthesis, so a link written between
// parentheses comes out without the last one.
const char* const MOTIF_VISIO =
    "https://(?:[\\w-]+\\.)?(?:meet\\.google\\.com|zoom\\.us|teams\\.microsoft\\.com|teams\\.live\\.com|"
    "whereby\\.com|webex\\.com|meet\\.jit\\.si|visio\\.numerique\\.gouv\\.fr|webinaire\\.numerique\\.gouv\\.fr)"
    "/[^\\s\"<>)]*";

namespace {

// Le magasin de l'appareil, qui prévient les lecteurs quand il devient lisible.
MagasinDAgenda& magasin() {
    // The hook is set only when the slot is empty, so a handler already in place is kept.
    MagasinDAgenda& m = MagasinDAgenda::courant();
    if (!m.changement)
        m.changement = [] { CentreNotifications::defaut().poster(change); };
    return m;
}

// Les marques d'une visioconférence : des hôtes, et deux mots nus.
const char* const marquesDeVisio[] = {"zoom.us",        "meet.google.com", "teams.microsoft.com",
                                      "teams.live.com", "whereby.com",     "webex.com",
                                      "livestorm.co",   "visio",           "jitsi"};

QString rogne(const std::optional<QString>& t) {
    return t ? t->trimmed() : QString();
}

// An instant of 12:00 UTC in a zone at UTC+2 is written 14:00:00+02:00. An identifier Qt does not
// know falls back to the system's local time.
QString isoLocal(const QDateTime& d) {
    const QTimeZone zone(Plateforme::Fuseau::courant().identifiant());
    const QDateTime local = zone.isValid() ? d.toTimeZone(zone) : d.toLocalTime();
    return local.toString(Qt::ISODate);
}

// Returns a value in every case, which is why photographie can dereference the result without a
// test.
std::optional<API::EvenementAppareil::Personne> personne(const ParticipantDAgenda& p, bool organisateur) {
    API::EvenementAppareil::Personne r;
    r.nom = p.nom;
    r.email = adresse(p);
    r.soi = p.estMoi;
    r.organisateur = organisateur;
    return r;
}

std::optional<QString> reponse(Plateforme::ReponseDInvite r) {
    switch (r) {
        case Plateforme::ReponseDInvite::enAttente:
            return QStringLiteral("needsAction");
        case Plateforme::ReponseDInvite::acceptee:
            return QStringLiteral("accepted");
        case Plateforme::ReponseDInvite::refusee:
            return QStringLiteral("declined");
        case Plateforme::ReponseDInvite::provisoire:
            return QStringLiteral("tentative");
        case Plateforme::ReponseDInvite::autre:
            return std::nullopt;
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new answer is not handled.
    return std::nullopt;
}

QDateTime maintenant() {
    return Plateforme::Horloge::courante().maintenant();
}

// A reading without a source is still held, and still has an age, but answers then come from the
// device.
bool serviUtilisable() {
    return servi() && servi()->vue.source.has_value();
}

QString sourceDe(const std::optional<QString>& source) {
    return source.value_or(QStringLiteral("serveur"));
}

}  // namespace

// ---- L'appareil ----

std::optional<QUrl> lienHttps(const std::optional<QString>& texte) {
    if (!texte)
        return std::nullopt;
    // Text without a scheme is refused just like an http link, and blank text gives an invalid
    // URL, hence nothing.
    const QUrl u(texte->trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.scheme().toLower() != u"https")
        return std::nullopt;
    return u;
}

QString lisible(const ParticipantDAgenda& p) {
    const QString nom = rogne(p.nom);
    // A name holding '@' is taken for an address, and the URL's part before the '@' is preferred.
    // Without a URL that name is returned as it stands.
    if (!nom.isEmpty() && !nom.contains(u'@'))
        return nom;
    const QString adresseNue =
        p.url ? p.url->toString(QUrl::FullyEncoded).replace(QLatin1String("mailto:"), QString()).trimmed() : QString();
    if (adresseNue.isEmpty())
        return nom;
    const QStringList morceaux = adresseNue.split(u'@', Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? adresseNue : morceaux.first();
}

QStringList nomsDesParticipants(const EvenementDAgenda& e) {
    QStringList noms;
    for (const auto& p : e.participants.value_or(QList<ParticipantDAgenda>{})) {
        const QString n = lisible(p);
        // Duplicates are judged on the readable name, so two invitees who read the same count once
        // towards the two names depuisEventKit asks for.
        if (!n.isEmpty() && !noms.contains(n))
            noms << n;
    }
    return noms;
}

bool aUnLienDeVisio(const EvenementDAgenda& e) {
    QStringList morceaux;
    if (e.lieu)
        morceaux << *e.lieu;
    if (e.notes)
        morceaux << *e.notes;
    if (e.url)
        morceaux << e.url->toString(QUrl::FullyEncoded);
    // The marks are written in lower case, so the text must be lowered before the search. This
    // test is looser than lienDeVisio: the bare word "visio" in the place is enough, so a meeting
    // can qualify and still have no link.
    const QString texte = morceaux.join(u' ').toLower();
    if (texte.isEmpty())
        return false;
    return std::any_of(std::begin(marquesDeVisio), std::end(marquesDeVisio),
                       [&](const char* m) { return texte.contains(QLatin1String(m)); });
}

std::optional<QUrl> lienDeVisio(const EvenementDAgenda& e) {
    static const QRegularExpression motif(
        QString::fromLatin1(MOTIF_VISIO),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList candidats;
    if (e.url)
        candidats << e.url->toString(QUrl::FullyEncoded);
    if (e.lieu)
        candidats << *e.lieu;
    if (e.notes)
        candidats << *e.notes;
    // Order decides: the event's own URL comes before the place, and the place before the notes.
    for (const QString& c : candidats) {
        const auto m = motif.match(c);
        if (m.hasMatch())
            return lienHttps(m.captured(0));
    }
    return std::nullopt;
}

QString identifiantOccurrence(const EvenementDAgenda& e, const QDateTime& debut) {
    QString base = e.identifiant.value_or(QString());
    if (base.isEmpty())
        base = e.titre.value_or(QStringLiteral("sans-titre"));
    // The start in whole seconds separates occurrences that share an identifier: base "abc"
    // starting 90,000 ms after the epoch gives "abc#90".
    return base + u'#' + QString::number(debut.toMSecsSinceEpoch() / 1000);
}

std::optional<QString> adresse(const ParticipantDAgenda& p) {
    if (!p.url)
        return std::nullopt;
    const QString texte = p.url->toString(QUrl::FullyEncoded);
    if (!texte.toLower().startsWith(QLatin1String("mailto:")))
        return std::nullopt;
    const QByteArray code = texte.mid(7).toUtf8();
    const QByteArray decode = QByteArray::fromPercentEncoding(code);
    const QString r = QString::fromUtf8(decode);
    // Un échappement mal formé ou des octets qui ne sont pas de l'UTF-8 : rien.
    static const QRegularExpression malForme(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    // Decoding raises no error by itself, so the result is checked afterwards. "%FF" decodes to
    // one byte that is not UTF-8, becomes the replacement character, and encodes back to three
    // bytes; the mismatch gives nothing.
    if (malForme.match(QString::fromUtf8(code)).hasMatch() || r.toUtf8() != decode)
        return std::nullopt;
    return r;
}

API::EvenementAppareil photographie(const EvenementDAgenda& e, const QString& id, const QString& titre,
                                    const QDateTime& debut, const QDateTime& fin) {
    API::EvenementAppareil p;
    p.id = id;
    p.titre = titre;
    p.debut = isoLocal(debut);
    p.fin = isoLocal(fin);
    p.lieu = e.lieu;
    if (const auto l = lienDeVisio(e))
        p.lienVisio = l->toString(QUrl::FullyEncoded);
    if (e.url)
        p.lien = e.url->toString(QUrl::FullyEncoded);
    if (e.organisateur)
        p.organisateur = personne(*e.organisateur, true);
    const QString urlOrganisateur =
        e.organisateur && e.organisateur->url ? e.organisateur->url->toString(QUrl::FullyEncoded).toLower() : QString();
    for (const auto& a : e.participants.value_or(QList<ParticipantDAgenda>{})) {
        // The organiser is recognised among the invitees by comparing encoded URLs without regard
        // to case; an invitee without a URL is never marked.
        const bool organise = e.organisateur && a.url && !urlOrganisateur.isEmpty() &&
                              a.url->toString(QUrl::FullyEncoded).toLower() == urlOrganisateur;
        auto pers = *personne(a, organise);
        pers.reponse = reponse(a.reponse);
        p.participants << pers;
    }
    p.description = e.notes;
    return p;
}

std::optional<Reunion> depuisEventKit(const EvenementDAgenda& e) {
    if (e.toutLaJournee || !e.debut)
        return std::nullopt;
    const QString titre = rogne(e.titre);
    if (titre.isEmpty())
        return std::nullopt;
    // With an invitee list, the user must be in it or be the organiser, and must not have
    // declined. An event without invitees skips these checks, but has no names either, so it then
    // needs a video mark.
    if (e.participants && !e.participants->isEmpty()) {
        const auto& invites = *e.participants;
        const bool moiRefuse = std::any_of(invites.begin(), invites.end(), [](const ParticipantDAgenda& p) {
            return p.estMoi && p.reponse == Plateforme::ReponseDInvite::refusee;
        });
        if (moiRefuse)
            return std::nullopt;
        const bool moiInvite =
            std::any_of(invites.begin(), invites.end(), [](const ParticipantDAgenda& p) { return p.estMoi; });
        if (!moiInvite && !(e.organisateur && e.organisateur->estMoi))
            return std::nullopt;
    }
    const QStringList noms = nomsDesParticipants(e);
    if (noms.size() < 2 && !aUnLienDeVisio(e))
        return std::nullopt;
    const QDateTime debut = *e.debut;
    // A missing end gives a meeting of zero length rather than a refusal.
    const QDateTime fin = e.fin.value_or(debut);
    const QString id = identifiantOccurrence(e, debut);
    API::DemandeReunion demande;
    demande.source = QStringLiteral("appareil");
    demande.evenement = photographie(e, id, titre, debut, fin);
    return Reunion{id, titre, noms, debut, fin, lienDeVisio(e), demande};
}

std::optional<Reunion> choisir(const QList<EvenementDAgenda>& parmi, const QDateTime& a) {
    std::optional<Reunion> meilleure;
    for (const auto& e : parmi) {
        auto r = depuisEventKit(e);
        if (!r)
            continue;
        // Distance counts in both directions: for 10:00, a start at 10:03 beats one at 09:56. The
        // strict comparison keeps the first in the list on a tie.
        if (!meilleure || std::llabs(r->debut.msecsTo(a)) < std::llabs(meilleure->debut.msecsTo(a)))
            meilleure = std::move(r);
    }
    return meilleure;
}

// Reads the store on the calling thread and does not test access; reunionsEntre does that
// beforehand.
QList<Reunion> lireLAppareil(const QDateTime& de, const QDateTime& a) {
    QList<Reunion> r;
    for (const auto& e : MagasinDAgenda::courant().evenements(de, a))
        if (auto reunion = depuisEventKit(e))
            r << *reunion;
    return r;
}

QCoro::Task<bool> autoriser() {
    // g++ 12 : le résultat attendu se nomme avant de servir (pas de co_return co_await).
    const bool permis = co_await MagasinDAgenda::courant().demanderAcces();
    co_return permis;
}

// Parameters are taken by value because the coroutine still uses them after suspending, when the
// caller's arguments may be gone.
QCoro::Task<QList<Reunion>> reunionsDeLAppareil(QDateTime de, QDateTime a, std::optional<QString> recherche) {
    if (!co_await autoriser())
        co_return QList<Reunion>{};
    // An absent or blank search becomes an empty string, which keeps every meeting.
    const QString requete = rogne(recherche).toLower();
    // La lecture des calendriers se fait hors du fil principal.
    auto lecture = QtConcurrent::run([de, a] { return MagasinDAgenda::courant().evenements(de, a); });
    const QList<EvenementDAgenda> evenements = co_await lecture;
    QList<Reunion> r;
    for (const auto& e : evenements)
        if (auto reunion = depuisEventKit(e);
            reunion && (requete.isEmpty() || reunion->titre.toLower().contains(requete)))
            r << *reunion;
    // The stable sort leaves meetings with the same start in the order the store gave them.
    std::stable_sort(r.begin(), r.end(), [](const Reunion& x, const Reunion& y) { return x.debut < y.debut; });
    co_return r;
}

// ---- L'agenda servi ----

std::optional<Lecture>& servi() {
    static std::optional<Lecture> lecture;
    return lecture;
}

API& apiAgenda() {
    static API* client = new API(Serveur::actuel());
    return *client;
}

std::optional<Reunion> reunion(const VueReunion& v, const std::optional<QString>& source) {
    const auto debut = AgendaServi::instant(v.debut);
    if (!debut)
        return std::nullopt;
    // An unreadable end falls back to the start, whereas an unreadable start rejects the entry.
    const QDateTime fin = AgendaServi::instant(v.fin).value_or(*debut);
    API::DemandeReunion demande;
    demande.source = sourceDe(source);
    demande.id = v.id;
    // The identifier is prefixed with the source, so "serveur" and "42" give "serveur:42", while
    // the request keeps the bare id and names its source separately.
    return Reunion{sourceDe(source) + u':' + v.id, v.titre, AgendaServi::invites(v), *debut, fin,
                   lienHttps(v.lienVisio),         demande};
}

QList<Reunion> reunionsEntre(const QDateTime& de, const QDateTime& a) {
    QList<Reunion> r;
    if (serviUtilisable()) {
        for (const auto& v : servi()->vue.reunions) {
            if (!v.estReunion)
                continue;
            const auto debut = AgendaServi::instant(v.debut);
            // Both bounds are included and only the start counts: a meeting begun before the
            // window is left out even if it is still running.
            if (!debut || *debut < de || *debut > a)
                continue;
            if (auto reunionServie = reunion(v, servi()->vue.source))
                r << *reunionServie;
        }
        // Returns even when the list is empty, so device events are never mixed into a served
        // answer.
        return r;
    }
    if (!magasin().accesComplet())
        return r;
    // The read is widened by 60 s on each side, then the exact bounds are applied to the start:
    // for a window opening at 10:00, an event at 09:59:30 may be read but is dropped.
    for (auto& reunionDeLAppareil : lireLAppareil(de.addSecs(-60), a.addSecs(60)))
        if (reunionDeLAppareil.debut >= de && reunionDeLAppareil.debut <= a)
            r << std::move(reunionDeLAppareil);
    return r;
}

namespace {

// Call only after serviUtilisable(): the held reading is dereferenced without a test.
std::optional<Reunion> choisirServie(const QDateTime& maintenant, double avant, double apres) {
    const auto choisie = AgendaServi::choisir(servi()->vue.reunions, maintenant, avant, apres);
    return choisie ? reunion(*choisie, servi()->vue.source) : std::nullopt;
}

}  // namespace

std::optional<Reunion> reunionAProposer(const QDateTime& maintenant) {
    if (serviUtilisable())
        return choisirServie(maintenant, 300, 300);
    // Only checks access; unlike reunionEnCours, this path does not request it.
    if (!magasin().accesComplet())
        return std::nullopt;
    return choisir(MagasinDAgenda::courant().evenements(maintenant.addSecs(-300), maintenant.addSecs(300)), maintenant);
}

QCoro::Task<std::optional<Reunion>> reunionEnCours(QDateTime maintenant) {
    // Must finish before the usable test below, since it may replace the reading. It is not
    // forced, so a recent reading costs no request.
    co_await rafraichir(false);
    if (serviUtilisable())
        co_return choisirServie(maintenant, 1200, 300);
    const bool permis = co_await autoriser();
    if (!permis)
        co_return std::nullopt;
    // The window reaches 20 minutes back and 5 ahead: at 10:00 the store is queried from 09:40 to
    // 10:05.
    co_return choisir(MagasinDAgenda::courant().evenements(maintenant.addSecs(-1200), maintenant.addSecs(300)),
                      maintenant);
}

QCoro::Task<> rafraichir(bool force) {
    if (!force && servi()) {
        // A reading with a source and no error holds for 300 s, any other for 60 s: at 90 s old,
        // the first is kept and the second is fetched again.
        const bool sain = servi()->vue.source && !servi()->vue.erreur;
        if (servi()->lu.msecsTo(maintenant()) < (sain ? 300 : 60) * 1000LL)
            co_return;
    }
    if (SessionPerdue::estLeve())
        co_return;
    API& api = apiAgenda();
    if (!api.hasSession())
        co_return;
    const auto lue = co_await essayer(api.agenda(&api, 48));
    if (!lue)
        co_return;  // la lecture tenue reste, son âge aussi
    // The comparison must come before the assignment below, which overwrites the old view. A first
    // reading counts as changed.
    const bool inchangee = servi() && servi()->vue == *lue;
    // The date is renewed even when the content is the same, so the age restarts without waking
    // listeners.
    servi() = Lecture{*lue, maintenant()};
    if (inchangee)
        co_return;
    qCInfo(lcVeille).noquote() << QStringLiteral("agenda servi : source %1, %2 événement(s)%3")
                                      .arg(lue->source.value_or(QStringLiteral("aucune (agenda de l'appareil)")))
                                      .arg(lue->reunions.size())
                                      .arg(lue->erreur ? QStringLiteral(", en erreur") : QString());
    CentreNotifications::defaut().poster(change);
}

// Forcing skips the age test only; a lost or absent session still stops the request.
void relireMaintenant() {
    // Lancée sans attendre ; la tâche se tient seule jusqu'à sa fin.
    [[maybe_unused]] auto tache = rafraichir(true);
}

void accueilLu(const std::optional<QString>& source) {
    const std::optional<QString> tenue = servi() ? servi()->vue.source : std::nullopt;
    // Two absent sources are equal, so nothing is requested when no reading is held and none is
    // announced.
    if (source != tenue)
        relireMaintenant();
}

void oublier() {
    // Cleared before the notification, so a listener that queries on receiving it no longer finds
    // the old reading.
    servi().reset();
    CentreNotifications::defaut().poster(change);
}

}  // namespace Agenda
