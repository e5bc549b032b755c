/*
 * Keeps recordings on disk as JSON journals, finds the ones left behind and sends them, with their
 * sound, to a note. url() turns a session into a path, and ecrire() and effacer() go through it,
 * so a malformed session reaches no file. orphelins() reads the journals back, and audioANous()
 * and audioADeposer() decide which sound path may be acted on. deposer() goes note, transcription,
 * sound, then erasure, rewriting the journal between steps so that a later call resumes where the
 * last one stopped.
 */
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Plateforme/FichierAMoi.h"

#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/Reunions.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Enregistreur/DossiersEnregistrement.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QUuid>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace Enregistrement::JournalEnregistrement {

namespace {

// kEnCours also begins with this prefix and ends with this suffix, so the listing in orphelins()
// picks it up too and has to tell it apart by its full name.
const QString kPrefixe = QStringLiteral("enregistrement-");
const QString kSuffixe = QStringLiteral(".json");
const QString kEnCours = QStringLiteral("enregistrement-en-cours.json");

// Stands between a session text and a file name: a text holding "/" or ".." does not match, so
// url() cannot be led to another folder. The form with braces that QUuid::toString() gives by
// default is refused as well.
bool estUnUuid(const QString& texte) {
    static const QRegularExpression forme(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return forme.match(texte).hasMatch();
}

}  // namespace

void utiliserDossier(const QString& chemin) {
    if (chemin.isEmpty())
        DossiersEnregistrement::remettre();
    else
        DossiersEnregistrement::installer(chemin, QDir(chemin).filePath(QStringLiteral("reunions")));
}

std::optional<QString> dossier() {
    return DossiersEnregistrement::journaux();
}

std::optional<QString> dossierAudio() {
    const auto chemin = DossiersEnregistrement::audio();
    if (!chemin || !DossiersEnregistrement::dossierPrive(*chemin))
        return std::nullopt;
    return chemin;
}

std::optional<QString> url(const std::optional<QString>& seance) {
    const auto racine = dossier();
    if (!racine)
        return std::nullopt;
    if (!seance)
        return QDir(*racine).filePath(kEnCours);
    if (!estUnUuid(*seance))
        return std::nullopt;
    return QDir(*racine).filePath(kPrefixe + *seance + kSuffixe);
}

void ecrire(const EntreeJournal& entree) {
    const auto chemin = url(entree.seance);
    if (!chemin || !DossiersEnregistrement::dossierPrive(QFileInfo(*chemin).absolutePath()))
        return;
    // Le son s'écrit relatif au dossier des journaux.
    EntreeJournal ecrite = entree;
    // Changed on the copy, so the caller's entry keeps its path; orphelins() turns the written
    // form back with sonDuJournal().
    if (ecrite.audio)
        ecrite.audio = DossiersEnregistrement::sonPourLeJournal(*ecrite.audio);
    QByteArray octets;
    try {
        octets = Json::encoder(ecrite);
    } catch (const std::exception&) {
        return;
    }
    // QSaveFile writes to a temporary file and commit() puts it in place of the old one. A crash
    // or a failed write before that leaves the previous journal whole.
    QSaveFile fichier(*chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return;
    // Set before the first byte is written, so the content does not spend time in a file with
    // wider rights.
    fichier.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    fichier.write(octets);
    fichier.commit();
}

std::vector<EntreeJournal> orphelins() {
    const auto racine = dossier();
    if (!racine)
        return {};
    QDir d(*racine);
    if (!d.exists())
        return {};
    QStringList noms = d.entryList({kPrefixe + QStringLiteral("*") + kSuffixe}, QDir::Files, QDir::Name);
    // Order by name, which the stable sort on dates further down keeps for journals of the same
    // date.
    std::sort(noms.begin(), noms.end());
    std::vector<std::pair<QDateTime, EntreeJournal>> lus;
    for (const QString& nom : noms) {
        // QDir's name filters ignore case by default, so the exact prefix and suffix are checked
        // again; the cutting below counts on their lengths.
        if (!nom.startsWith(kPrefixe) || !nom.endsWith(kSuffixe))
            continue;
        std::optional<QString> seance;
        if (nom != kEnCours) {
            // The prefix takes 15 characters and the suffix 5: a name of 56 characters gives
            // mid(15, 36), the length of a UUID.
            const QString milieu = nom.mid(kPrefixe.size(), nom.size() - kPrefixe.size() - kSuffixe.size());
            // Un nom qui ne porte pas de séance n'est pas un de nos journaux.
            if (!estUnUuid(milieu))
                continue;
            seance = milieu;
        }
        const QString chemin = d.filePath(nom);
        // The size limit bounds what is loaded. A journal that cannot be read, here or at
        // decoding, is skipped and stays on disk, without hiding the others.
        const auto lu = FichierAMoi::lire(chemin, DossiersEnregistrement::tailleMaximaleDUnJournal);
        if (lu.etat != FichierAMoi::Etat::lu)
            continue;
        EntreeJournal entree;
        try {
            entree = Json::decoder<EntreeJournal>(lu.octets);
        } catch (const std::exception&) {
            continue;
        }
        // The name wins over the content: effacer(entree.seance) must later hit the very file read
        // here. For kEnCours the session is therefore emptied, whatever the JSON says.
        entree.seance = seance;
        // When sonDuJournal() recognises nothing, the written text stays in the entry;
        // audioANous() puts it through the same test again before use.
        if (entree.audio)
            if (const auto son = DossiersEnregistrement::sonDuJournal(*entree.audio))
                entree.audio = son;
        // A journal without a valid date gets 1970 and so sorts among the oldest.
        QDateTime date = QFileInfo(chemin).lastModified();
        if (!date.isValid())
            date = QDateTime::fromMSecsSinceEpoch(0);
        lus.emplace_back(date, std::move(entree));
    }
    std::stable_sort(lus.begin(), lus.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<EntreeJournal> entrees;
    entrees.reserve(lus.size());
    for (auto& [date, entree] : lus)
        entrees.push_back(std::move(entree));
    return entrees;
}

void effacer(const std::optional<QString>& seance) {
    if (const auto chemin = url(seance))
        QFile::remove(*chemin);
}

// The path is resolved again at each call rather than taken from the entry as it is, since the
// entry may come straight from a journal. jeter() and deposer() delete only what this returns.
std::optional<QString> audioANous(const EntreeJournal& entree) {
    if (!entree.audio)
        return std::nullopt;
    return DossiersEnregistrement::sonDuJournal(*entree.audio);
}

std::optional<QString> audioADeposer(const EntreeJournal& entree) {
    const auto chemin = audioANous(entree);
    if (!chemin)
        return std::nullopt;
    const QFileInfo info(*chemin);
    // The link test is needed besides isFile(), which follows links and would accept one that
    // points to a regular file.
    if (info.isSymLink() || !info.isFile() || !EcrivainAudio::tientDuSon(*chemin))
        return std::nullopt;
    return chemin;
}

std::optional<QString> mettreALAbri(const QString& fichier) {
    const auto racine = dossier();
    if (!racine)
        return std::nullopt;
    const QFileInfo info(fichier);
    const QString cible = QDir(*racine).filePath(info.fileName());
    // Must come before the removal below: for a file already in the folder, cible is the file
    // itself, and removing it would destroy the sound. Both sides are cleaned so that "a/./b" and
    // "a/b" compare equal.
    if (QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(*racine))
        return QDir::cleanPath(info.absoluteFilePath());
    if (!DossiersEnregistrement::dossierPrive(*racine))
        return std::nullopt;
    // QFile::rename() refuses to overwrite, so a file of the same name has to go first.
    QFile::remove(cible);
    if (!QFile::rename(fichier, cible))
        return std::nullopt;
    QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner);
    return cible;
}

// The same condition opens deposer(), so an entry judged empty here would be thrown away there
// too, without anything being sent.
bool estVide(const EntreeJournal& entree) {
    return entree.tours.empty() && !audioADeposer(entree);
}

// The sound goes before the journal: if the program stops in between, the journal is still there
// to be found by orphelins(). The other order could leave a sound that no journal names.
void jeter(const EntreeJournal& entree) {
    if (const auto chemin = audioANous(entree))
        QFile::remove(*chemin);
    effacer(entree.seance);
}

namespace {

// Le message passager d'un dépôt qui a échoué ; rien pour une annulation.
void signalerLEchec(const Issue<>& issue) {
    const auto texte = issue.texte();
    if (issue.annulee() || !texte)
        return;
    Toasts::Message message;
    message.texte = *texte;
    message.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(message));
}

// Empty title and guests are left unset instead of being sent as empty values. Each segment gets
// its channel from voieDuTour(): a turn by "Eux" without one goes out as "systeme".
API::DepotReunion depotDe(const EntreeJournal& entree, bool avecAudio, std::optional<QStringList> jetons) {
    API::DepotReunion depot;
    if (!entree.titre.isEmpty())
        depot.titre = entree.titre;
    depot.debut = entree.debut;
    for (const auto& t : entree.tours) {
        depot.segments.push_back(API::SegmentReunion{t.t0, t.t1, t.locuteur, t.texte, voieDuTour(t)});
    }
    if (!entree.invites.isEmpty())
        depot.participants = entree.invites;
    // Only marks that a sound goes with the deposit; the file itself is sent later by
    // deposerFichierAudioReunion().
    if (avecAudio)
        depot.audio = API::DepotReunion::TypeAudio{};
    depot.noteId = entree.noteId;
    depot.bailEdition = std::move(jetons);
    depot.source = entree.source;
    return depot;
}

}  // namespace

QCoro::Task<bool> completerLEntete(QString chemin) {
    // Le futur nommé : un temporaire ne survit pas à l'attente.
    QFuture<bool> relecture = QtConcurrent::run([chemin] { return EcrivainAudio::completerLEntete(chemin); });
    const bool complet = co_await relecture;
    if (!complet)
        Captation::JournalCaptation{}.decision(QStringLiteral("en-tête du son non complété : ") +
                                               QFileInfo(chemin).fileName());
    co_return complet;
}

QCoro::Task<std::optional<QString>> deposer(EntreeJournal entree, Session* session, QObject* proprietaire,
                                            std::optional<QStringList> jetons,
                                            std::function<void(const QString&, Session*)> suivreLaTranscription) {
    const auto audio = audioADeposer(entree);
    // Rien à déposer : le journal s'en va, et avec lui un son à nous sans trame.
    if (entree.tours.empty() && !audio) {
        jeter(entree);
        co_return entree.noteId.isEmpty() ? std::nullopt : std::optional(entree.noteId);
    }
    // Tested after the empty case, so an empty journal is cleaned up even without a session.
    if (!session)
        co_return std::nullopt;
    // The owner and the session can be destroyed during any wait. After each co_await the owner is
    // tested before going on, and laSession before it is used for another request.
    QPointer<QObject> moi(proprietaire);
    QPointer<Session> laSession(session);
    // Un son dont le journal s'est perdu va dans une note faite pour lui,
    // notée aussitôt : une reprise ne la refait pas.
    if (entree.noteId.isEmpty()) {
        auto creee = co_await essayer(session->api().creerNote(proprietaire, API::NouvelleNote{}));
        if (!moi)
            co_return std::nullopt;
        if (!creee) {
            signalerLEchec(creee);
            co_return std::nullopt;
        }
        entree.noteId = creee->id;
        ecrire(entree);
    }
    // An absent value counts as not sent. When a previous attempt failed on the sound, the flag is
    // true and this call goes straight to the upload.
    if (!entree.sessionDeposee.value_or(false)) {
        if (!laSession)
            co_return std::nullopt;
        auto depot = co_await essayer(
            laSession->api().deposerReunion(proprietaire, depotDe(entree, audio.has_value(), std::move(jetons))));
        if (!moi)
            co_return std::nullopt;
        if (!depot) {
            signalerLEchec(depot);
            co_return std::nullopt;
        }
        // Une reprise n'enverra plus la transcription.
        if (audio) {
            entree.sessionDeposee = true;
            ecrire(entree);
        }
    }
    if (audio) {
        // The result is not looked at: a header that could not be completed does not prevent the
        // upload.
        co_await completerLEntete(*audio);
        if (!moi || !laSession)
            co_return std::nullopt;
        auto envoi = co_await essayer(laSession->api().deposerFichierAudioReunion(proprietaire, entree.noteId, *audio));
        if (!moi)
            co_return std::nullopt;
        // Journal and sound both stay, with sessionDeposee already saved, so the next call sends
        // only the sound.
        if (!envoi) {
            signalerLEchec(envoi);
            co_return std::nullopt;
        }
        // Le service tient le son : il peut partir d'ici.
        QFile::remove(*audio);
    }
    // Last to go. If the program stops after the sound is removed but before this, the next call
    // finds no sound: with turns, the saved flag skips the transcription and leads here; without
    // turns, jeter() erases the journal.
    effacer(entree.seance);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"),
                                         {{QStringLiteral("objet"), entree.noteId}});
    if (audio && suivreLaTranscription)
        suivreLaTranscription(entree.noteId, laSession);
    co_return entree.noteId;
}

}  // namespace Enregistrement::JournalEnregistrement
