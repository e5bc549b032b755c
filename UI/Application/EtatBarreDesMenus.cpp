/*
 * Turns the recorder's state and the agenda's meetings into ready-to-show values, and signals only
 * when a freshly built value differs from the kept one. The periodic deadline, the recorder's
 * signals and the agenda's notifications all end in the same two read methods, so an extra read
 * costs no extra signal. The agenda refresh is asynchronous: the meetings are read at once, then
 * again when the refresh ends. The reader and time zone live outside the object, in a static
 * setting consulted at each read.
 */
#include "EtatBarreDesMenus.h"

#include "Core/Defauts.h"
#include "Core/Journal.h"
#include "Core/Notifications.h"
#include "UI/Application/Enregistreur.h"

#include <QtCore/QLocale>

#include <algorithm>

namespace {

struct Reglage {
    EtatBarreDesMenus::Lecteur lecteur;
    std::optional<QTimeZone> fuseau;
};
Reglage& reglage() {
    static Reglage r;
    return r;
}

// Gives the pointer by reference, so that partage() can fill it and oublier() can empty it.
EtatBarreDesMenus*& instance() {
    static EtatBarreDesMenus* e = nullptr;
    return e;
}

QList<Agenda::Reunion> lireEntre(const QDateTime& de, const QDateTime& a) {
    if (reglage().lecteur.reunionsEntre)
        return reglage().lecteur.reunionsEntre(de, a);
    return Agenda::reunionsEntre(de, a);
}

QCoro::Task<> rafraichirLAgenda() {
    if (reglage().lecteur.rafraichir)
        co_await reglage().lecteur.rafraichir();
    else
        co_await Agenda::rafraichir(false);
}

QTimeZone fuseau() {
    return reglage().fuseau ? *reglage().fuseau : QTimeZone::systemTimeZone();
}

// Les espaces et tabulations des bords (les sauts de ligne restent).
QString rogner(const QString& t) {
    qsizetype d = 0, f = t.size();
    while (d < f && (t[d] == u' ' || t[d] == u'\t'))
        ++d;
    // Stopping at d keeps a blank title valid: three spaces give d = f = 3, an empty result, and
    // the caller shows "Sans titre".
    while (f > d && (t[f - 1] == u' ' || t[f - 1] == u'\t'))
        --f;
    return t.mid(d, f - d);
}

}  // namespace

QString EtatBarreDesMenus::Enregistrement::libelle() const {
    // A deposit in progress wins over the pause and the duration.
    if (depot)
        return QStringLiteral("Enregistrement…");
    const QString prefixe = enPause ? QStringLiteral("Enregistrement en pause · ")
                                    : QStringLiteral("Enregistrement en cours · ");
    return prefixe + (minutes < 1 ? QStringLiteral("moins d'une minute") : QString::number(minutes) + u" min"_qs);
}

// Occurrences sharing one identifier still get distinct keys, because the start is part of the
// key.
QString EtatBarreDesMenus::ReunionAffichee::cle() const {
    return reunion.identifiant + u'@' + QString::number(reunion.debut.toSecsSinceEpoch());
}

EtatBarreDesMenus& EtatBarreDesMenus::partage() {
    if (!instance())
        instance() = new EtatBarreDesMenus;
    return *instance();
}

void EtatBarreDesMenus::oublier() {
    delete instance();
    instance() = nullptr;
    reglage() = {};
}

// Reads nothing by itself: an instance already created uses the new reader and zone from its next
// read.
void EtatBarreDesMenus::utiliser(Lecteur lecteur, std::optional<QTimeZone> f) {
    reglage() = {std::move(lecteur), std::move(f)};
}

EtatBarreDesMenus::EtatBarreDesMenus() {
    auto& e = Enregistreur::partage();
    // L'enregistreur annonce un changement : la lecture se fait au tour suivant.
    auto lire = [this] {
        // Several signals in one turn of the event loop lead to a single read.
        if (lectureDEnregistrementPrevue_)
            return;
        lectureDEnregistrementPrevue_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Lowered before the read, so that a change announced during it schedules another
                // one.
                lectureDEnregistrementPrevue_ = false;
                lireLEnregistrement();
            },
            Qt::QueuedConnection);
    };
    connect(&e, &Enregistreur::noteIdChange, this, lire);
    connect(&e, &Enregistreur::enPauseChange, this, lire);
    connect(&e, &Enregistreur::depotEnCoursChange, this, lire);
    connect(&e, &Enregistreur::titreNoteChange, this, lire);
    CentreNotifications::defaut().observer(Agenda::change, this, [this](const QVariantMap&) {
        QMetaObject::invokeMethod(this, [this] { relireLesReunions(); }, Qt::QueuedConnection);
    });
    programmer();
    actualiser();
}

void EtatBarreDesMenus::programmer() {
    horloge_ = Plateforme::Horloge::courante().programmer(periode, this, [this] {
        programmer();
        actualiser();
    });
}

void EtatBarreDesMenus::actualiser() {
    lireLEnregistrement();
    relireLesReunions();
    const qint64 maintenant = Plateforme::Horloge::courante().monotoneMs();
    // With passes every 20 s, those at 20 and 40 s stop here and the one at 60 s refreshes. The
    // monotonic clock keeps this spacing when the system time is changed.
    if (derniereLecture_ && maintenant - *derniereLecture_ < ecartDesRafraichissements)
        return;
    derniereLecture_ = maintenant;
    rafraichirPuisRelire(QPointer<EtatBarreDesMenus>(this));
}

// The object may be deleted by oublier() during the wait; the QPointer is then null and the second
// read is skipped.
QCoro::Task<> EtatBarreDesMenus::rafraichirPuisRelire(QPointer<EtatBarreDesMenus> moi) {
    co_await rafraichirLAgenda();
    if (moi)
        moi->relireLesReunions();
}

void EtatBarreDesMenus::lireLEnregistrement() {
    auto& e = Enregistreur::partage();
    std::optional<Enregistrement> nouveau;
    if (const auto note = e.noteId()) {
        const QString titre = rogner(e.titreNote());
        nouveau = Enregistrement{*note, titre.isEmpty() ? QStringLiteral("Sans titre") : titre,
                                 static_cast<qint64>(e.dureeDeLaReunion() / 60), e.enPause(), e.depotEnCours()};
    }
    // Minutes are whole, so passes within the same minute compare equal and stay silent.
    if (nouveau == enregistrement_)
        return;
    enregistrement_ = std::move(nouveau);
    emit enregistrementChange();
}

void EtatBarreDesMenus::relireLesReunions() {
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    // From 12 h back to 48 h ahead: wider than what is shown, since jours() makes the exact cut.
    const auto lues = lireEntre(maintenant.addSecs(-43200), maintenant.addSecs(172800));
    auto nouveaux = jours(lues, maintenant, fuseau());
    // The displayed times are compared too: a meeting that has just started gains "En cours" and
    // so triggers the signal.
    if (nouveaux == jours_)
        return;
    jours_ = std::move(nouveaux);
    qsizetype total = 0;
    for (const Jour& j : jours_)
        total += j.reunions.size();
    qCInfo(lcVeille, "barre des menus : %ld réunion(s) listée(s)", long(total));
    emit joursChange();
}

QList<EtatBarreDesMenus::Jour> EtatBarreDesMenus::jours(const QList<Agenda::Reunion>& reunions,
                                                        const QDateTime& maintenant, const QTimeZone& zone) {
    const QDate aujourdhui = maintenant.toTimeZone(zone).date();
    // Midnights come from the calendar date, not from adding 24 h, so days of 23 or 25 h are cut
    // correctly.
    const QDateTime demain = QDateTime(aujourdhui.addDays(1), QTime(0, 0), zone);
    const QDateTime apresDemain = QDateTime(aujourdhui.addDays(2), QTime(0, 0), zone);
    if (!demain.isValid() || !apresDemain.isValid())
        return {};
    QList<Agenda::Reunion> gardees;
    // At 10:00, a meeting from 09:00 to 10:00 is dropped and one from 09:30 to 10:30 is kept.
    for (const Agenda::Reunion& r : reunions)
        if (r.fin > maintenant && r.debut < apresDemain)
            gardees.append(r);
    std::stable_sort(gardees.begin(), gardees.end(),
                     [](const Agenda::Reunion& a, const Agenda::Reunion& b) { return a.debut < b.debut; });
    QList<Agenda::Reunion> uniques;
    for (const Agenda::Reunion& r : gardees) {
        const bool vue = std::any_of(uniques.begin(), uniques.end(), [&](const Agenda::Reunion& u) {
            return u.identifiant == r.identifiant && u.debut == r.debut;
        });
        if (!vue)
            uniques.append(r);
        // The limit covers both days together and follows the sort: with 6 meetings today and 5
        // tomorrow, tomorrow keeps its first 2.
        if (uniques.size() == reunionsAuPlus)
            break;
    }
    const QLocale francais(QLocale::French, QLocale::France);
    auto heure = [&](const QDateTime& d) { return francais.toString(d.toTimeZone(zone), u"HH:mm"_qs); };
    Jour jourdhui{QStringLiteral("Aujourd'hui"), {}};
    Jour lendemain{QStringLiteral("Demain"), {}};
    for (const Agenda::Reunion& r : uniques) {
        QString horaire = heure(r.debut) + u" à "_qs + heure(r.fin);
        // Ended meetings are already gone, so having started is enough to be in progress. One
        // begun yesterday evening goes under today, as its start is before tomorrow.
        if (r.debut <= maintenant)
            horaire = u"En cours, "_qs + horaire;
        (r.debut < demain ? jourdhui : lendemain).reunions.append({r, horaire});
    }
    QList<Jour> resultat;
    if (!jourdhui.reunions.isEmpty())
        resultat.append(jourdhui);
    if (!lendemain.reunions.isEmpty())
        resultat.append(lendemain);
    return resultat;
}

// ---- Le réglage ----

ReglageBarreDesMenus& ReglageBarreDesMenus::partage() {
    static ReglageBarreDesMenus* r = new ReglageBarreDesMenus;
    return *r;
}

ReglageBarreDesMenus::ReglageBarreDesMenus() {
    relire();
}

void ReglageBarreDesMenus::relire() {
    affichee_ = Defauts::standard().booleen(cle, true);
}

// With the key absent the value is true, so definir(true) leaves it absent. The field is set
// before the signal, so listeners read the new value.
void ReglageBarreDesMenus::definir(bool affiche) {
    if (affiche == affichee_)
        return;
    affichee_ = affiche;
    Defauts::standard().ecrire(cle, affiche);
    emit afficheChange();
}
