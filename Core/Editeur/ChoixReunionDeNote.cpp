#include "Core/Editeur/ChoixReunionDeNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/AgendaDeNote.h"
#include "Core/Issue.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

ChoixReunionDeNote::ChoixReunionDeNote(API* api, QString noteId, std::optional<QDate> jourDeLaNote,
                                       std::optional<QString> bail, QObject* parent)
    : QObject(parent),
      jour(jourDeLaNote.value_or(QDate::currentDate())),
      api_(api),
      noteId_(std::move(noteId)),
      bail_(std::move(bail)) {}

std::optional<QDate> ChoixReunionDeNote::jourDeLaNote(const NoteDetail& note) {
    if (!note.docDate)
        return std::nullopt;
    const QString texte = note.docDate->trimmed();
    QDate jour = QDate::fromString(texte.left(10), Qt::ISODate);
    if (texte.size() > 10) {
        // Un instant : son jour dans le fuseau de l'ordinateur.
        const QDateTime instant = QDateTime::fromString(texte, Qt::ISODateWithMs);
        if (instant.isValid())
            jour = instant.toLocalTime().date();
    }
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
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

}  // namespace

void ChoixReunionDeNote::changerDeJour(int jours) {
    const QDate autre = jour.addDays(jours);
    if (!autre.isValid())
        return;
    jour = autre;
    charger();
}

void ChoixReunionDeNote::allerAAujourdhui() {
    jour = QDate::currentDate();
    charger();
}

QString ChoixReunionDeNote::libelleDuJour(const QDate& j) {
    QString texte = QLocale(QLocale::French).toString(j, QStringLiteral("dddd d MMMM"));
    if (!texte.isEmpty())
        texte[0] = texte[0].toUpper();
    return texte;
}

QCoro::Task<> ChoixReunionDeNote::charger() {
    if (!api_)
        co_return;
    const qint64 numero = ++numero_;
    chargement_ = true;
    emit change();
    // Une recherche porte sur deux mois autour d'aujourd'hui, quel que soit le jour montré.
    const QString cherche = sansBlancsAutour(recherche);
    // Nommés avant l'appel, sans ?: : g++ 12 détruit deux fois un temporaire de ?:
    // dans une coroutine.
    QDateTime de = jour.startOfDay();
    QDateTime a = jour.addDays(1).startOfDay();
    std::optional<QString> filtre;
    if (!cherche.isEmpty()) {
        const QDate aujourdhui = QDate::currentDate();
        de = aujourdhui.addDays(-30).startOfDay();
        a = aujourdhui.addDays(31).startOfDay();
        filtre = cherche;
    }
    QPointer<ChoixReunionDeNote> moi(this);
    auto vue = co_await essayer(api_->agenda(this, de, a, std::move(filtre)));
    // Une recherche plus récente l'emporte.
    if (!moi || numero != numero_)
        co_return;
    chargement_ = false;
    if (!vue) {
        erreur_ = vue.texte();
        lignes_.clear();
    } else {
        erreur_ = vue->erreur;
        source_ = vue->source;
        sansAgenda_ = !vue->source;
        lignes_ = vue->reunions;
    }
    emit change();
}

QCoro::Task<bool> ChoixReunionDeNote::choisir(VueReunion reunion) {
    if (!api_ || enCours_ || !source_)
        co_return false;
    enCours_ = reunion.id;
    emit change();
    QPointer<ChoixReunionDeNote> moi(this);
    API::DemandeReunion demande;
    demande.source = *source_;
    demande.id = reunion.id;
    auto note = co_await essayer(api_->rattacherReunion(this, noteId_, demande, bail_));
    if (!moi)
        co_return false;
    enCours_.reset();
    if (!note) {
        erreur_ = note.texte();
        emit change();
        co_return false;
    }
    erreur_.reset();
    emit change();
    if (surNote)
        surNote(*note);
    co_return true;
}
