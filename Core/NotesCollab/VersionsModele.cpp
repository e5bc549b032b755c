/*
 * Loads a note's versions and drives the choice and restoration of one. VersionsModele reads the
 * list and the opened version, each with its own loading state; ChoixDeVersion keeps the chosen
 * id, asks the model to open it and relays its change signal. The two can differ for a moment, so
 * the footer compares the chosen id with the loaded version before it allows or says anything.
 */
#include "Core/NotesCollab/VersionsModele.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

QCoro::Task<> VersionsModele::chargerLaListe(QString note, API* api) {
    // A list already shown stays in place while it is read again.
    if (etatListe_.cas != ChargementHistorique::Cas::pret) {
        etatListe_ = ChargementHistorique::chargement();
        emit change();
    }
    if (!api)
        co_return;
    QPointer<VersionsModele> moi(this);
    auto lu = co_await essayer(api->versionsNote(this, note));
    if (!moi || lu.annulee())
        co_return;
    if (lu) {
        liste_ = lu->versions;
        etatListe_ = ChargementHistorique::pret();
    } else {
        etatListe_ = ChargementHistorique::echec(lu.texte().value_or(QString()));
    }
    emit change();
}

QCoro::Task<> VersionsModele::ouvrir(QString note, QString version, API* api) {
    // Recorded before the wait: with A then B requested, a late reply for A finds B here and is
    // dropped.
    demandee_ = version;
    if (!version_ || version_->id != version) {
        etatVersion_ = ChargementHistorique::chargement();
        emit change();
    }
    if (!api)
        co_return;
    QPointer<VersionsModele> moi(this);
    auto lu = co_await essayer(api->versionNote(this, note, version));
    if (!moi || lu.annulee() || demandee_ != version)
        co_return;
    if (lu) {
        // The segments are read before the move on the next line empties lu.
        segments_ = HistoriqueNote::segmentsLus(*lu);
        version_ = std::move(*lu);
        etatVersion_ = ChargementHistorique::pret();
    } else {
        version_.reset();
        segments_.clear();
        etatVersion_ = ChargementHistorique::echec(lu.texte().value_or(QString()));
    }
    emit change();
}

// modele is held by reference and must outlive this object. api_ reads entrees_, not the
// parameter, which has already been moved from.
ChoixDeVersion::ChoixDeVersion(VersionsModele& modele, Entrees entrees, QObject* parent)
    : QObject(parent), modele_(modele), entrees_(std::move(entrees)), api_(entrees_.api) {
    connect(&modele, &VersionsModele::change, this, &ChoixDeVersion::change);
}

void ChoixDeVersion::choisir(const QString& id) {
    if (id == choisie_)
        return;
    choisie_ = id;
    emit change();
    lancerEnFond(modele_.ouvrir(entrees_.noteId, id, api_));
}

QCoro::Task<> ChoixDeVersion::charger() {
    // QCoro tasks start when called, so both requests are under way before the first wait;
    // awaiting each call directly would run them one after the other.
    auto liste = modele_.chargerLaListe(entrees_.noteId, api_);
    auto version = modele_.ouvrir(entrees_.noteId, choisie_, api_);
    co_await liste;
    co_await version;
}

bool ChoixDeVersion::peutRestaurer() const {
    // When choisir emits change, the model may still hold the previous version in the ready state;
    // comparing the ids keeps the button off until the right one is there.
    const auto& v = modele_.version();
    return choisie_ != actuelle && modele_.etatVersion().cas == ChargementHistorique::Cas::pret && v &&
           v->id == choisie_ && v->restaurable;
}

std::optional<QString> ChoixDeVersion::indicationDuPied() const {
    const auto& v = modele_.version();
    if (modele_.etatVersion().cas != ChargementHistorique::Cas::pret || !v || v->id != choisie_)
        return std::nullopt;
    return v->restaurable ? QStringLiteral("Le contenu actuel est conservé dans l'historique.")
                          : QStringLiteral("C'est la version actuelle de la note.");
}

QCoro::Task<bool> ChoixDeVersion::restaurer() {
    if (enCours_)
        co_return false;
    // Set before avantRestaurer is awaited, so a second call during that wait returns at once.
    enCours_ = true;
    emit change();
    QPointer<ChoixDeVersion> moi(this);
    const bool peut = entrees_.avantRestaurer ? co_await entrees_.avantRestaurer() : true;
    if (!moi)
        co_return false;
    if (!peut || !api_) {
        enCours_ = false;
        emit change();
        co_return false;
    }
    auto lu = co_await essayer(api_->restaurerVersion(this, entrees_.noteId, choisie_, entrees_.jeton));
    if (!moi)
        co_return false;
    if (lu) {
        if (entrees_.restauree)
            entrees_.restauree(*lu);
        emit fermer();
        Toasts::Message m;
        m.texte = QStringLiteral("Version restaurée.");
        m.nature = Toasts::Nature::succes;
        Toasts::partage().poser(std::move(m));
    } else if (!lu.annulee()) {
        Toasts::Message m;
        m.texte = lu.texte().value_or(QString());
        m.nature = Toasts::Nature::erreur;
        Toasts::partage().poser(std::move(m));
    }
    // A slot connected to fermer may have deleted this object, hence another test before touching
    // its members.
    if (moi) {
        enCours_ = false;
        emit change();
    }
    co_return lu.reussie();
}
