/*
 * Feeds the list from which a note's meeting is picked, then attaches the chosen meeting to the
 * note. Typing, changing day and reloading all end in lire, which asks the service first and turns
 * to the device's calendars when the reply carries no source. Readings overlap because they are
 * coroutines, so each one takes a number from numero_ and stays silent once a newer number exists.
 * State changes are followed by the change signal, and the view reads the result back through the
 * accessors. choisir runs apart from the readings, with enCours_ as its own lock.
 */
#include "Core/Editeur/ChoixReunionDeNote.h"

#include "Core/API/API.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Plateforme/Calendriers/MagasinDAgenda.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

ChoixReunionDeNote::ChoixReunionDeNote(API* api, QString noteId, std::optional<QDate> jourDeLaNote,
                                       std::optional<QString> bail, QObject* parent)
    : QObject(parent),
      jour(jourDeLaNote.value_or(Format::aujourdhui())),
      api_(api),
      noteId_(std::move(noteId)),
      bail_(std::move(bail)) {}

// An instant such as "2025-03-14T23:30:00Z" gives 14 March everywhere, since the cut at ten
// characters drops the hour and zone before parsing. Text that is not a date gives nothing, and
// the constructor then falls back to today.
std::optional<QDate> ChoixReunionDeNote::jourDeLaNote(const NoteDetail& note) {
    if (!note.docDate)
        return std::nullopt;
    // Seul le jour écrit compte, quel que soit le fuseau d'un instant.
    const QDate jour = QDate::fromString(note.docDate->left(10), QStringLiteral("yyyy-MM-dd"));
    if (!jour.isValid())
        return std::nullopt;
    return jour;
}

namespace {

// Sans les blancs d'une ligne autour (espaces, tabulations) ; les fins de ligne restent.
QString sansBlancsAutour(const QString& texte) {
    const auto blanc = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    // A text made of spaces alone brings debut up to fin, so the second loop does not run and the
    // result is empty. "  point " gives "point".
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

const QLocale& francais() {
    static const QLocale locale(QStringLiteral("fr_FR"));
    return locale;
}

}  // namespace

QString ChoixReunionDeNote::libelleDuJour(const QDate& j) {
    QString texte = francais().toString(j, QStringLiteral("dddd d MMM"));
    if (!texte.isEmpty())
        texte[0] = texte[0].toUpper();
    return texte;
}

QString ChoixReunionDeNote::heuresLocales(const QDateTime& debut, const QDateTime& fin) {
    // The comparison is made on the formatted text, so two instants within the same local minute
    // show a single time.
    const QString de = debut.toLocalTime().toString(QStringLiteral("HH:mm"));
    const QString a = fin.toLocalTime().toString(QStringLiteral("HH:mm"));
    return de == a ? de : de + QStringLiteral(" à ") + a;
}

// The day is written in local time and without the capital that libelleDuJour adds. Lines are
// grouped by this exact text, so its format must stay the same from one line to the next.
std::optional<ChoixReunionDeNote::Ligne> ChoixReunionDeNote::ligneDeLAppareil(const Agenda::Reunion& r) {
    if (!r.demande)
        return std::nullopt;
    Ligne l;
    l.id = r.identifiant;
    l.titre = r.titre;
    l.jour = francais().toString(r.debut.toLocalTime().date(), QStringLiteral("dddd d MMM"));
    l.heures = heuresLocales(r.debut, r.fin);
    l.sousTitre = r.invites.mid(0, 3).join(QStringLiteral(", "));
    l.demande = *r.demande;
    return l;
}

ChoixReunionDeNote::Ligne ChoixReunionDeNote::ligneServie(const VueReunion& r, const QString& source) {
    Ligne l;
    l.id = r.id;
    l.titre = r.titre;
    l.jour = r.jour.value_or(QString());
    l.heures = r.heures.value_or(QString());
    // The place comes first and the organiser stands in for it; when both are absent the line has
    // no subtitle.
    l.sousTitre = r.lieu ? r.lieu : r.organisateur;
    l.demande.source = source;
    l.demande.id = r.id;
    return l;
}

bool ChoixReunionDeNote::parJour() const {
    return sansBlancsAutour(recherche).isEmpty();
}

void ChoixReunionDeNote::rechercher(const QString& texte) {
    if (texte == recherche)
        return;
    recherche = texte;
    emit change();
    // Une frappe abandonne la lecture en cours ; la suivante attend le calme.
    const qint64 numero = ++numero_;
    // The delay depends on the raw text, not the trimmed one: clearing the field reads at once,
    // while typing a lone space still waits, then reads the shown day.
    lire(lecture_.nouveau(), numero, !recherche.isEmpty());
}

void ChoixReunionDeNote::changerDeJour(int jours) {
    const QDate autre = jour.addDays(jours);
    // A shift beyond the dates Qt can represent gives an invalid date; the shown day then stays
    // and nothing is read again.
    if (!autre.isValid())
        return;
    jour = autre;
    charger();
}

void ChoixReunionDeNote::allerAAujourdhui() {
    jour = Format::aujourdhui();
    charger();
}

QCoro::Task<> ChoixReunionDeNote::charger() {
    // The number is taken before the reading starts, so a slower earlier reply finds itself
    // outdated and cannot overwrite this one.
    const qint64 numero = ++numero_;
    co_await lire(lecture_.nouveau(), numero, false);
}

QCoro::Task<> ChoixReunionDeNote::lire(QObject* proprietaire, qint64 numero, bool calme) {
    if (!api_)
        co_return;
    QPointer<ChoixReunionDeNote> moi(this);
    QPointer<QObject> tache(proprietaire);
    if (calme) {
        const auto attente = co_await essayer(Annulation::attendre(proprietaire, kCalmeMs));
        // moi is tested before numero_, because reading the member after the object is destroyed
        // would be invalid. The same order is kept after each wait below.
        if (!attente || !moi || !tache || numero != numero_)
            co_return;
    }
    chargement_ = true;
    erreur_.reset();
    emit change();
    // Une recherche porte sur deux mois autour d'aujourd'hui, quel que soit le jour montré.
    const QString cherche = sansBlancsAutour(recherche);
    // Nommés avant l'appel, sans ?: : g++ 12 détruit deux fois un temporaire de ?:
    // dans une coroutine.
    QDateTime de = jour.startOfDay();
    // The end is the start of the next day rather than 24 hours later, so days of 23 or 25 hours
    // at a clock change are covered exactly.
    QDateTime a = jour.addDays(1).startOfDay();
    std::optional<QString> filtre;
    if (!cherche.isEmpty()) {
        const QDate aujourdhui = Format::aujourdhui();
        // With today at 15 June, the search runs from 16 May at midnight to 16 July at midnight.
        de = aujourdhui.addDays(-30).startOfDay();
        a = aujourdhui.addDays(31).startOfDay();
        filtre = cherche;
    }
    auto vue = co_await essayer(api_->agenda(proprietaire, de, a, filtre));
    // Une lecture plus récente l'emporte ; une lecture abandonnée ne dit rien.
    if (!moi || !tache || numero != numero_ || vue.annulee())
        co_return;
    if (!vue) {
        erreur_ = messageEchec;
        // The old lines go along with the failure, so meetings from another day or search are not
        // left under the error message.
        lignes_.clear();
        chargement_ = false;
        emit change();
        co_return;
    }
    if (vue->source) {
        // L'agenda servi, même vide : les calendriers de l'appareil ne sont pas lus.
        sansAgenda_ = false;
        erreur_ = vue->erreur;
        lignes_.clear();
        for (const VueReunion& r : vue->reunions)
            lignes_ << ligneServie(r, *vue->source);
        chargement_ = false;
        emit change();
        co_return;
    }
    // Sans compte d'agenda sur le service : les calendriers de l'appareil.
    const QList<Agenda::Reunion> reunions = co_await Agenda::reunionsDeLAppareil(de, a, filtre);
    if (!moi || !tache || numero != numero_)
        co_return;
    lignes_.clear();
    // Without full access to the calendars the list stays empty and sansAgenda_ is set, which lets
    // the view tell missing access from a day without meetings.
    sansAgenda_ = !Plateforme::MagasinDAgenda::courant().accesComplet();
    if (!sansAgenda_)
        for (const Agenda::Reunion& r : reunions)
            if (auto l = ligneDeLAppareil(r))
                lignes_ << *l;
    chargement_ = false;
    emit change();
}

// The line is taken by value: a reading that ends during the wait may clear lignes_, and a
// reference into that list would then dangle. A second choice made while one is under way returns
// false without calling the service.
QCoro::Task<bool> ChoixReunionDeNote::choisir(Ligne ligne) {
    if (!api_ || enCours_)
        co_return false;
    enCours_ = ligne.id;
    emit change();
    QPointer<ChoixReunionDeNote> moi(this);
    auto note = co_await essayer(api_->rattacherReunion(this, noteId_, ligne.demande, bail_));
    if (!moi)
        co_return false;
    if (!note) {
        enCours_.reset();
        // A cancellation releases the lock like a refusal does, but shows no message.
        if (!note.annulee())
            Toasts::partage().poser({.texte = note.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        emit change();
        co_return false;
    }
    // The returned note is handed over before enCours_ is released, so the line still counts as
    // busy while surNote runs.
    if (surNote)
        surNote(*note);
    enCours_.reset();
    emit change();
    co_return true;
}
