/*
 * Holds the shared base of the meeting recorder, its journals on disk, and two stand-alone
 * variants: an inactive one that does nothing and a double driven by hand. Journals are one JSON
 * file per session; orphelins() reads back those left behind, and sonsSansJournal() builds entries
 * for sound files that no journal claims. The base also merges the meeting counts served by the
 * service with those of sessions deposited from here. In the double, deposer() suspends until
 * terminerDepot() sets the outcome and emits depotTermine.
 */
#include "Enregistreur.h"
#include "Plateforme/FichierAMoi.h"

#include "Core/Enregistreur/DossiersEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Journal.h"
#include "UI/Application/IntentionsMac.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <qcoro/qcorosignal.h>

#include <algorithm>

void JaugeEnregistrement::definirDuree(double secondes) {
    if (secondes == duree_)
        return;
    duree_ = secondes;
    emit dureeChange();
}

void JaugeEnregistrement::definirNiveaux(QList<Niveau> niveaux) {
    niveaux_ = std::move(niveaux);
    emit niveauxChange();
}

// Finished turns and the text in progress share one signal, so a listener has to reread both.
void ParoleEnDirect::definirTours(QList<TourDeParole> tours) {
    tours_ = std::move(tours);
    emit changement();
}

void ParoleEnDirect::definirEnCours(QList<QPair<QString, QString>> enCours) {
    enCours_ = std::move(enCours);
    emit changement();
}

namespace {
Enregistreur*& installe() {
    static Enregistreur* e = nullptr;
    return e;
}

// This name also matches the "enregistrement-*.json" filter of orphelins(), which therefore
// handles it as a special case.
const QString fichierSansSeance = QStringLiteral("enregistrement-en-cours.json");

// La forme écrite d'un UUID (8-4-4-4-12, sans accolades).
bool estUnUuid(const QString& texte) {
    // The length test matters because fromString() also accepts the form in braces, which is 38
    // characters long.
    return texte.size() == 36 && !QUuid::fromString(texte).isNull();
}

}  // namespace

std::optional<QString> Enregistreur::Journal::dossier() {
    return Enregistrement::DossiersEnregistrement::journaux();
}

std::optional<QString> Enregistreur::Journal::dossierAudio() {
    return Enregistrement::DossiersEnregistrement::audio();
}

void Enregistreur::Journal::installerDossiers(std::optional<QString> journaux, std::optional<QString> audio) {
    Enregistrement::DossiersEnregistrement::installer(std::move(journaux), std::move(audio));
}

void Enregistreur::Journal::remettre() {
    Enregistrement::DossiersEnregistrement::remettre();
}

// Gives no path when there is no journal folder or when the session is not a UUID. The identifier
// goes into a file name, so this check also keeps separators and dots out of the path.
std::optional<QString> Enregistreur::Journal::url(const std::optional<QString>& seance) {
    const auto d = dossier();
    if (!d)
        return std::nullopt;
    if (!seance)
        return *d + u'/' + fichierSansSeance;
    if (!estUnUuid(*seance))
        return std::nullopt;
    return *d + QStringLiteral("/enregistrement-") + *seance + QStringLiteral(".json");
}

namespace {

// Un journal qui ne se lit pas quitte la liste des journaux sans être effacé :
// "<nom>.illisible" (ou "<nom>.2.illisible"…, jamais par-dessus un autre).
void mettreDeCote(const QDir& dossier, const QString& nom) {
    if (const auto cote = FichierAMoi::mettreDeCote(dossier.filePath(nom)))
        qCWarning(lcCaptation).noquote() << "journal d'enregistrement illisible mis de côté :"
                                         << QFileInfo(*cote).fileName();
    else
        qCWarning(lcCaptation).noquote() << "journal d'enregistrement illisible, laissé en place :" << nom;
}

// Un son à nous, présent et pas un lien.
std::optional<QString> sonPresent(const QString& ecrit) {
    const auto chemin = Enregistrement::DossiersEnregistrement::sonDuJournal(ecrit);
    if (!chemin)
        return std::nullopt;
    const QFileInfo info(*chemin);
    // isFile() follows links, so a link to a real file would pass without the separate isSymLink()
    // test.
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    return chemin;
}

}  // namespace

// An entry is worth offering if it has at least one spoken turn or a sound file holding at least
// one frame; a journal with neither has nothing to recover.
bool Enregistreur::EntreeJournal::vautDEtreOffert() const {
    return !tours.isEmpty() || (audio && Enregistrement::DossiersEnregistrement::tientUneTrame(*audio));
}

// Returns the readable journals, oldest first by modification time. Unreadable or mismatched ones
// are renamed on the way, so calling this can change the folder.
QList<Enregistreur::EntreeJournal> Enregistreur::Journal::orphelins() {
    const auto d = dossier();
    if (!d)
        return {};
    QDir dir(*d);
    if (!dir.exists())
        return {};
    QStringList noms = dir.entryList({QStringLiteral("enregistrement-*.json")}, QDir::Files, QDir::Name);
    // Fixes the order by plain character comparison; the stable sort by date below then keeps it
    // for journals with equal dates.
    std::sort(noms.begin(), noms.end());
    struct Lu {
        QDateTime date;
        EntreeJournal entree;
    };
    QList<Lu> lus;
    for (const QString& nom : std::as_const(noms)) {
        // Le journal d'une séance porte son nom ; un autre nom n'est pas un de nos journaux.
        const QString seance = nom.mid(15, nom.size() - 15 - 5);
        // The prefix "enregistrement-" is 15 characters and ".json" is 5, so a 56-character name
        // leaves the 36 of a UUID. "enregistrement-en-cours.json" leaves "en-cours", which is no
        // UUID, hence the test on the whole name first.
        if (nom != fichierSansSeance && !estUnUuid(seance))
            continue;
        const QString chemin = dir.filePath(nom);
        const auto lu = FichierAMoi::lire(chemin, Enregistrement::DossiersEnregistrement::tailleMaximaleDUnJournal);
        // The file may disappear between the listing and the read; that is not an unreadable
        // journal, so there is nothing to set aside.
        if (lu.etat == FichierAMoi::Etat::absent)
            continue;
        EntreeJournal e;
        bool lisible = lu.etat == FichierAMoi::Etat::lu;
        if (lisible) {
            try {
                e = Json::decoder<EntreeJournal>(lu.octets);
            } catch (const std::exception&) {
                lisible = false;
            }
        }
        if (!lisible) {
            mettreDeCote(dir, nom);
            continue;
        }
        // The file name decides the session. For the journal without a session, any identifier
        // inside is dropped; for the others, a different or missing identifier sends the file
        // aside.
        if (nom == fichierSansSeance) {
            e.seance.reset();
        } else if (e.seance != seance) {
            // Un autre contenu ne se lit pas comme le sien.
            mettreDeCote(dir, nom);
            continue;
        }
        // A sound that is gone or refused only clears this field; the entry stays, since its turns
        // may still be worth offering.
        if (e.audio)
            e.audio = sonPresent(*e.audio);
        // An unknown date becomes the epoch, which places the entry first in the list.
        const QDateTime date = QFileInfo(chemin).lastModified();
        lus.append({date.isValid() ? date : QDateTime::fromMSecsSinceEpoch(0), std::move(e)});
    }
    std::stable_sort(lus.begin(), lus.end(), [](const Lu& a, const Lu& b) { return a.date < b.date; });
    QList<EntreeJournal> entrees;
    for (auto& l : lus)
        entrees.append(std::move(l.entree));
    return entrees;
}

void Enregistreur::Journal::effacer(const std::optional<QString>& seance) {
    if (const auto chemin = url(seance))
        QFile::remove(*chemin);
}

// Accepts only an absolute path with one of our sound names, lying directly in the audio or
// journal folder; a file in a subfolder is refused. jeterAudio() relies on this before it deletes.
bool Enregistreur::Journal::audioJetable(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.isAbsolute() || !Enregistrement::DossiersEnregistrement::estUnNomDeSon(info.fileName()))
        return false;
    const QString parent = QDir::cleanPath(info.absolutePath());
    for (const auto& d : {dossierAudio(), dossier()})
        if (d && parent == QDir::cleanPath(*d))
            return true;
    return false;
}

bool Enregistreur::Journal::jeterAudio(const QString& chemin) {
    return audioJetable(chemin) && QFile::remove(chemin);
}

// Lists sounds oldest first within each folder, audio folder before journal folder. gardes holds
// the paths to leave out, compared as exact strings, so they must be written the way
// QDir::filePath() writes them.
QList<Enregistreur::EntreeJournal> Enregistreur::Journal::sonsSansJournal(const QSet<QString>& gardes) {
    QList<EntreeJournal> sons;
    QSet<QString> vus;
    for (const auto& d : {dossierAudio(), dossier()}) {
        if (!d)
            continue;
        const QDir dir(*d);
        for (const QFileInfo& info :
             dir.entryInfoList({prefixeAudio + u'*' + QStringLiteral(".flac")}, QDir::Files, QDir::Time | QDir::Reversed)) {
            const QString chemin = dir.filePath(info.fileName());
            // vus prevents a double entry when both folders are the same.
            if (info.isSymLink() || !audioJetable(chemin) || gardes.contains(chemin) || vus.contains(chemin))
                continue;
            vus.insert(chemin);
            EntreeJournal e;
            // Some file systems record no creation time; the last modification then stands in for
            // the start.
            const QDateTime debut = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
            // A plain local time is written in ISO form without its offset. Converting to a fixed
            // offset of the same value keeps the clock time and adds it, as in 10:00:00+02:00.
            e.debut = debut.toOffsetFromUtc(debut.offsetFromUtc()).toString(Qt::ISODate);
            e.audio = chemin;
            e.seance = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            sons.append(std::move(e));
        }
    }
    return sons;
}

Enregistreur::Enregistreur(QObject* parent) : QObject(parent) {
    // The meeting duration depends on the note, its known count and the gauge, so a change in any
    // of the three is relayed. For counts, only the note being recorded matters.
    connect(&jauge_, &JaugeEnregistrement::dureeChange, this, &Enregistreur::dureeDeLaReunionChange);
    connect(this, &Enregistreur::noteIdChange, this, &Enregistreur::dureeDeLaReunionChange);
    connect(this, &Enregistreur::compteChange, this, [this](const QString& note) {
        if (noteId() == note)
            emit dureeDeLaReunionChange();
    });
}

double Enregistreur::dureeDeLaReunion() const {
    const auto note = noteId();
    if (!note)
        return 0;
    return NoteBarre::dureeEnDirect(compteConnu(*note), jauge_.duree());
}

void Enregistreur::noterLeCompteServi(const QString& note, const NoteBarre::CompteDeReunion& servi) {
    const NoteBarre::CompteDeReunion avant = compteConnu(note);
    // The previous count is taken before this line, so the signal goes out only if the merged
    // result really changes. With a local count of 3 sessions, a served count of 2 leaves the
    // local one in place, while 3 or more removes it.
    servis_.insert(note, servi);
    // Le service a compté la séance déposée d'ici : son compte fait foi.
    if (const auto d = deposes_.constFind(note); d != deposes_.cend() && servi.seances >= d->seances)
        deposes_.erase(d);
    if (compteConnu(note) != avant)
        emit compteChange(note);
}

NoteBarre::CompteDeReunion Enregistreur::compteConnu(const QString& note,
                                                     const NoteBarre::CompteDeReunion& servi) const {
    const auto d = deposes_.constFind(note);
    return NoteBarre::compteConnu(servi, d == deposes_.cend() ? std::nullopt : std::optional(*d));
}

NoteBarre::CompteDeReunion Enregistreur::compteConnu(const QString& note) const {
    return compteConnu(note, servis_.value(note));
}

void Enregistreur::noterUneSeanceDeposee(const QString& note, double duree) {
    // Starts from the merged count, so two sessions deposited before the service catches up both
    // remain included.
    deposes_.insert(note, NoteBarre::apresLaSeance(compteConnu(note), duree));
    emit compteChange(note);
}

Enregistreur& Enregistreur::partage() {
    // Callers get a working object even when nothing is installed. It is allocated once and never
    // deleted, so it stays usable during static destruction.
    static EnregistreurInactif* inactif = new EnregistreurInactif;
    return installe() ? *installe() : *inactif;
}

void Enregistreur::installer(Enregistreur* enregistreur) {
    // The pointer is stored without taking ownership: the caller keeps the object alive while it
    // is installed, and passing null brings back the inactive one.
    installe() = enregistreur;
}

void Enregistreur::ouvrirLaNoteDeposee(const QString& noteId) {
    // Le suivi du traitement peut finir bien après l'arrêt, une autre réunion déjà lancée.
    const std::optional<QString> enCours = partage().noteId();
    // The second argument is true when nothing is recording or when this very note is. If A has
    // just been processed while B records, it is false.
    IntentionsMac::partagees().ouvrirDansLaPrincipale(noteId, !enCours || *enCours == noteId);
}

QCoro::Task<> EnregistreurInactif::deposerAvantDeQuitter() {
    co_return;
}

QCoro::Task<std::optional<QString>> Enregistreur::empechementAuDemarrage() {
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnregistreurDouble::empechementAuDemarrage() {
    // Une copie : le texte choisi resservira.
    co_return std::optional<QString>(empechement_);
}

QCoro::Task<std::optional<QString>> EnregistreurInactif::deposerLeJournal(EntreeJournal, Session&) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnregistreurDouble::deposerLeJournal(EntreeJournal entree, Session&) {
    const bool reussi = issueDuDepot_;
    journauxDeposes_.append(entree);
    if (!reussi)
        co_return std::nullopt;
    // Only a successful deposit erases the journal; after a failure it remains on disk for another
    // attempt.
    Journal::effacer(entree.seance);
    co_return entree.noteId.isEmpty() ? QStringLiteral("n-deposee") : entree.noteId;
}

QCoro::Task<bool> EnregistreurInactif::arreterEtOuvrir() {
    co_return false;
}

QCoro::Task<bool> EnregistreurDouble::deposer() {
    QPointer<EnregistreurDouble> moi(this);
    if (depotEnCours_) {
        // A second caller joins the deposit already running, so depots_ does not grow and both get
        // the same outcome. The weak pointer is tested after each wake-up, before any member is
        // read; destruction during the wait gives false.
        while (moi && depotEnCours_)
            co_await qCoro(this, &EnregistreurDouble::depotTermine);
        co_return moi&& dernierReussi_;
    }
    ++depots_;
    depotEnCours_ = true;
    emit depotEnCoursChange();
    // The state is tested before waiting, because a slot reached by the signal above may already
    // have called terminerDepot(), and depotTermine would then never come again for this deposit.
    while (moi && depotEnCours_)
        co_await qCoro(this, &EnregistreurDouble::depotTermine);
    co_return moi&& dernierReussi_;
}

QCoro::Task<> EnregistreurDouble::deposerAvantDeQuitter() {
    if (!noteId_)
        co_return;
    co_await deposer();
}

QCoro::Task<bool> EnregistreurDouble::arreterEtOuvrir() {
    if (!noteId_)
        co_return false;
    // Copied now, since terminerDepot() clears noteId_ before this coroutine resumes.
    const QString note = *noteId_;
    const bool reussi = co_await deposer();
    if (reussi)
        ouvrirLaNoteDeposee(note);
    co_return reussi;
}

void EnregistreurDouble::commencer(const QString& noteId, const QString& titre) {
    // Both fields are set before either signal, so a listener sees the note and its title
    // together.
    noteId_ = noteId;
    titreNote_ = titre;
    enPause_ = false;
    emit titreNoteChange();
    emit noteIdChange();
}

void EnregistreurDouble::definirTitreNote(const QString& titre) {
    if (noteId_ && titre != titreNote_)
        definirTitre(titre);
}

void EnregistreurDouble::definirTitre(const QString& titre) {
    titreNote_ = titre;
    emit titreNoteChange();
}

void EnregistreurDouble::mettreEnPause(bool pause) {
    if (pause == enPause_)
        return;
    enPause_ = pause;
    emit enPauseChange();
}

void EnregistreurDouble::definirTraitement(std::optional<QString> texte) {
    traitement_ = std::move(texte);
    emit traitementChange();
}

void EnregistreurDouble::terminerDepot(bool reussi) {
    if (!depotEnCours_)
        return;
    depotEnCours_ = false;
    depotEnEchec_ = !reussi;
    // Success forgets the failed note. A failure records the current one, but with no note in
    // hand, as on a retry, the earlier value is kept.
    if (reussi)
        noteEnEchec_.reset();
    else if (noteId_)
        noteEnEchec_ = noteId_;
    dernierReussi_ = reussi;
    // Both values are taken before noteId_ is cleared below. After a failure, deposee equals the
    // old value, so derniereDeposeeChange stays silent.
    const std::optional<QString> deposee = reussi ? noteId_ : derniereDeposee_;
    const std::optional<QString> seance = reussi ? noteId_ : std::nullopt;
    noteId_.reset();
    enPause_ = false;
    emit noteIdChange();
    // Counted only after the note is cleared: done earlier, dureeDeLaReunion() would combine the
    // gauge with a count that already includes this session.
    if (seance)
        noterUneSeanceDeposee(*seance, jauge().duree());
    emit depotEnEchecChange();
    emit depotEnCoursChange();
    if (deposee != derniereDeposee_) {
        derniereDeposee_ = deposee;
        emit derniereDeposeeChange();
    }
    // Last, because it resumes the coroutines waiting in deposer(), which read depotEnCours_ and
    // dernierReussi_.
    emit depotTermine();
}

void EnregistreurDouble::pause() {
    // The gesture is logged even when the guard below ignores it, so gestes_ shows what was asked,
    // not what took effect.
    gestes_ << QStringLiteral("pause");
    if (noteId_ && !depotEnCours_ && !depotEnEchec_)
        mettreEnPause(true);
}

void EnregistreurDouble::reprendre() {
    gestes_ << QStringLiteral("reprendre");
    if (noteId_ && !depotEnCours_ && !depotEnEchec_)
        mettreEnPause(false);
}

void EnregistreurDouble::reessayerDepot() {
    gestes_ << QStringLiteral("reessayerDepot");
    if (!depotEnEchec_ || depotEnCours_)
        return;
    // The handle is dropped on purpose; the coroutine keeps running until terminerDepot() ends it.
    [[maybe_unused]] auto t = deposer();
}

void EnregistreurDouble::choisirSource(Captation::SourceCaptation source) {
    gestes_ << QStringLiteral("source:") + Enregistrement::Memoires::texte(source);
    if (source == sourceChoisie_)
        return;
    sourceChoisie_ = source;
    emit sourceChange();
}

void EnregistreurDouble::choisirLaLangue(const QString& code) {
    gestes_ << QStringLiteral("langue:") + code;
    if (code == langue_)
        return;
    langue_ = code;
    emit langueChange();
}

void EnregistreurDouble::choisirMicro(std::optional<QString> uid) {
    // The log writes no choice and an empty identifier alike, but the comparison below tells them
    // apart.
    gestes_ << QStringLiteral("micro:") + uid.value_or(QString());
    if (uid == microChoisi_)
        return;
    microChoisi_ = std::move(uid);
    emit microChoisiChange();
}

QString EnregistreurDouble::nomDeLaLangue() const {
    for (const Langue& l : langues_)
        if (l.id == langue_) {
            // Works on a copy, so "français" is returned as "Français" while the list keeps its
            // spelling. A code absent from the list gives an empty string.
            QString nom = l.nom;
            if (!nom.isEmpty())
                nom[0] = nom[0].toUpper();
            return nom;
        }
    return {};
}

void EnregistreurDouble::definirLangues(QList<Langue> langues) {
    // The chosen code is left alone, so nomDeLaLangue() turns empty if the new list lacks it.
    langues_ = std::move(langues);
    emit languesChange();
}

void EnregistreurDouble::definirMicros(QList<Micro> micros) {
    micros_ = std::move(micros);
    emit microsChange();
}
