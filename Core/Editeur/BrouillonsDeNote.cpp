/*
 * Keeps text typed in a note on disk until the service holds it, and tries again to send what was
 * left behind. `garder` writes a draft, `lire` and `tous` read drafts back, and `oublier` removes
 * one once its text has been dealt with. `reprendreUn` makes the single attempt shared by
 * `reprendre`, which goes through the stored drafts in turn, and `mener`, the retry loop that
 * `relancer` starts for one note. When the note has changed elsewhere, the draft is offered for
 * copying instead. The directory setting and the table of retries are unlocked statics, so calls
 * belong on one thread.
 */
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Plateforme/FichierAMoi.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Enregistreur/DossiersEnregistrement.h"
#include "Core/Issue.h"
#include "Core/Journal.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Notifications.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace BrouillonsDeNote {

namespace {

const QString kSuffixe = QStringLiteral(".json");
const QString kSuffixeTexte = QStringLiteral(".texte");
// Un brouillon de plus de 64 Mio ne se lit pas : sa taille se lit avant lui.
constexpr qint64 kTailleMaximale = qint64(64) * 1024 * 1024;

struct Pose {
    // Tells "nothing installed" from "installed with no directory"; in the second case `dossier()`
    // is empty, and no draft is read or written.
    bool installe = false;
    std::optional<QString> dossier;
};

Pose& pose() {
    static Pose p;
    return p;
}

// Le fichier de cette clé : son nom vient de l'empreinte de la clé, jamais de la clé.
std::optional<QString> cheminDe(const QString& cle, const QString& suffixe) {
    const auto d = dossier();
    if (!d || cle.isEmpty())
        return std::nullopt;
    // SHA-256 in hex is 64 characters for any key, so a "/" in the key cannot change the path; the
    // suffix keeps a note's draft and a text stored under the same key in two files.
    const QByteArray empreinte = QCryptographicHash::hash(cle.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(*d).filePath(QString::fromLatin1(empreinte) + suffixe);
}

// Écrit d'un coup (0600, par renommage) dans le dossier des brouillons (0700).
bool ecrire(const QString& chemin, const QByteArray& octets) {
    if (!Enregistrement::DossiersEnregistrement::dossierPrive(QFileInfo(chemin).absolutePath()))
        return false;
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Permissions are narrowed before the first byte is written. A return before `commit()` drops
    // the temporary file and leaves the previous draft as it was.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (f.write(octets) != octets.size())
        return false;
    if (!f.commit()) {
        qCWarning(lcApi) << "brouillon non gardé :" << f.errorString();
        return false;
    }
    return true;
}

// Missing, too large, not JSON, not decodable or without a note id: the caller gets the same empty
// answer for each and cannot tell them apart.
std::optional<BrouillonDeNote> lireFichier(const QString& chemin) {
    const auto lu = FichierAMoi::lire(chemin, kTailleMaximale);
    if (lu.etat != FichierAMoi::Etat::lu)
        return std::nullopt;
    const auto valeur = Json::essayerDeLire(lu.octets);
    if (!valeur)
        return std::nullopt;
    try {
        BrouillonDeNote b;
        Json::decoder(*valeur, b);
        if (b.note.isEmpty())
            return std::nullopt;
        return b;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QString> dossier() {
    if (pose().installe)
        return pose().dossier;
    // Les programmes de test n'écrivent nulle part sans l'avoir demandé.
    if (QStandardPaths::isTestModeEnabled())
        return std::nullopt;
    const auto racine = Enregistrement::DossiersEnregistrement::journaux();
    if (!racine)
        return std::nullopt;
    return QDir(*racine).filePath(QStringLiteral("brouillons"));
}

void installer(std::optional<QString> d) {
    pose() = {true, std::move(d)};
}

void remettre() {
    pose() = {};
}

std::optional<QString> fichier(const QString& note) {
    return cheminDe(note, kSuffixe);
}

bool garder(const BrouillonDeNote& brouillon) {
    const auto chemin = fichier(brouillon.note);
    if (!chemin)
        return false;
    QByteArray octets;
    try {
        octets = Json::encoder(brouillon);
    } catch (const std::exception&) {
        return false;
    }
    return ecrire(*chemin, octets);
}

bool garderTexte(const QString& cle, const QByteArray& octets) {
    const auto chemin = cheminDe(cle, kSuffixeTexte);
    return chemin && ecrire(*chemin, octets);
}

std::optional<QByteArray> lireTexte(const QString& cle) {
    const auto chemin = cheminDe(cle, kSuffixeTexte);
    if (!chemin)
        return std::nullopt;
    auto lu = FichierAMoi::lire(*chemin, kTailleMaximale);
    if (lu.etat != FichierAMoi::Etat::lu)
        return std::nullopt;
    return std::move(lu.octets);
}

void oublierTexte(const QString& cle) {
    if (const auto chemin = cheminDe(cle, kSuffixeTexte))
        QFile::remove(*chemin);
}

std::optional<BrouillonDeNote> lire(const QString& note) {
    const auto chemin = fichier(note);
    if (!chemin)
        return std::nullopt;
    auto b = lireFichier(*chemin);
    if (b && b->note != note)
        return std::nullopt;
    return b;
}

// Without `corps` the file goes whatever it holds; with it, a draft that reads differently stays.
// If "abc" was sent while "abcd" was being kept, `oublier(note, "abc")` leaves "abcd" on disk.
void oublier(const QString& note, const std::optional<QString>& corps) {
    const auto chemin = fichier(note);
    if (!chemin || !QFileInfo::exists(*chemin))
        return;
    if (corps) {
        const auto b = lireFichier(*chemin);
        // Une frappe plus récente est gardée à sa place : elle reste.
        if (b && NoteEditeurModele::normaliser(b->corps) != NoteEditeurModele::normaliser(*corps))
            return;
    }
    QFile::remove(*chemin);
}

std::vector<BrouillonDeNote> tous(int* misDeCote) {
    std::vector<BrouillonDeNote> lus;
    const auto d = dossier();
    if (!d)
        return lus;
    QDir rep(*d);
    // Une FIFO ou un dossier à la place d'un brouillon se lisent comme illisibles.
    const auto genres = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    // Sorted by name, thus by hash, which says nothing about age. The pattern leaves out the
    // `.texte` files.
    for (const QString& nom : rep.entryList({QStringLiteral("*") + kSuffixe}, genres, QDir::Name)) {
        const QString chemin = rep.filePath(nom);
        auto b = lireFichier(chemin);
        // A readable draft must also sit under the name derived from its note; a copy under
        // another name is set aside, so one note never appears twice in the list.
        if (b && fichier(b->note) == chemin) {
            lus.push_back(std::move(*b));
            continue;
        }
        // Illisible : mis de côté, jamais effacé ni remplacé par un autre.
        FichierAMoi::mettreDeCote(chemin);
        qCWarning(lcApi) << "brouillon de note illisible mis de côté :" << nom;
        if (misDeCote)
            ++*misDeCote;
    }
    return lus;
}

QString messageDesIllisibles(int nombre) {
    const QString ou = dossier().value_or(QString());
    return nombre == 1 ? QStringLiteral(
                             "Un texte tapé dans une note n'a pas pu être relu : son brouillon est gardé "
                             "de côté dans %1.")
                             .arg(ou)
                       : QStringLiteral(
                             "%1 textes tapés dans des notes n'ont pas pu être relus : leurs brouillons "
                             "sont gardés de côté dans %2.")
                             .arg(nombre)
                             .arg(ou);
}

QString messageDeProposition(const QString& titre) {
    const QString t = estSansTitre(titre) ? QStringLiteral("Sans titre") : titre;
    return QStringLiteral(
               "Un texte tapé dans « %1 » n'avait pas pu être enregistré, et la note a changé depuis : "
               "rien n'a été remplacé.")
        .arg(t);
}

namespace {

// Ce que devient un brouillon proposé au service.
enum class Sort { pris, garde, changeAilleurs, annule };

// One attempt: `pris` means the service has the text, `garde` that it can be tried later,
// `changeAilleurs` that the note holds someone else's text, `annule` that the attempt was
// cancelled or its owner destroyed. `titre` is written after the first wait, so what it points to
// must outlive that wait.
QCoro::Task<Sort> reprendreUn(API* api, QObject* proprietaire, BrouillonDeNote b, QString* titre) {
    QPointer<QObject> moi(proprietaire);
    auto lue = co_await essayer(api->note(proprietaire, b.note, std::nullopt));
    if (!moi || lue.annulee())
        co_return Sort::annule;
    if (!lue) {
        // Le service ne répond pas, ou la note n'est plus là : le brouillon reste.
        qCInfo(lcApi) << "brouillon de note gardé pour plus tard, statut" << lue.statut();
        co_return Sort::garde;
    }
    *titre = lue->title;
    // Take "C" typed over a served "A", with "B" sent in between. If the service shows "C", no
    // write is needed; "A" or "B" may be replaced; "D" came from elsewhere and stops the attempt.
    // `envoyes` is compared as stored, so it must hold normalised bodies.
    const QString servi = NoteEditeurModele::normaliser(corpsDeNote(lue->text, lue->title));
    if (servi == NoteEditeurModele::normaliser(b.corps)) {
        oublier(b.note, b.corps);
        co_return Sort::pris;
    }
    // Inchangée depuis la frappe, hormis nos propres envois : personne d'autre n'a écrit.
    if (servi != NoteEditeurModele::normaliser(b.servi) && !b.envoyes.contains(servi))
        co_return Sort::changeAilleurs;
    // Avec le jeton du bail de l'éditeur : celui d'un programme arrêté est le nôtre.
    const auto bail = b.bail.isEmpty() ? std::nullopt : std::optional<QString>(b.bail);
    auto faite = co_await essayer(
        api->enregistrerNote(proprietaire, b.note, sourceDeNote(lue->title, b.corps), bail, lue->version));
    if (!moi || faite.annulee())
        co_return Sort::annule;
    if (faite) {
        // The text that was sent is passed along, so that a draft rewritten during the request
        // stays.
        oublier(b.note, b.corps);
        co_return Sort::pris;
    }
    // The note may change between the read and the save, which carries the version read above;
    // such a refusal ends like a difference found before sending.
    if (faite.erreurAPI() && estModifieeAilleurs(*faite.erreurAPI()))
        co_return Sort::changeAilleurs;
    qCInfo(lcApi) << "brouillon de note non enregistré, statut" << faite.statut();
    co_return Sort::garde;
}

// La note a changé ailleurs : le texte est proposé, rien n'est remplacé.
void proposer(const BrouillonDeNote& garde, const QString& titre, Plateforme::PressePapiers* pp) {
    // The draft stays on disk until the button is pressed, so an ignored offer can come back
    // through `reprendre`. The action holds its own copy of the draft but a bare `pp`, which must
    // outlive the toast.
    Toasts::partage().poser({.texte = messageDeProposition(titre),
                             .nature = Toasts::Nature::avertissement,
                             .action = Toasts::Action{actionDeProposition, [garde, pp] {
                                                          pp->ecrireTexte(garde.corps);
                                                          oublier(garde.note, garde.corps);
                                                          Toasts::partage().poser({.texte = messageCopie,
                                                                                   .nature = Toasts::Nature::succes});
                                                      }}});
}

// Les textes laissés par un éditeur parti, réessayés à côté : un jeton par
// note (enfant du client : sa fin les arrête), l'essai en cours compté.
struct Relance {
    QPointer<QObject> jeton;
    QPointer<API> api;
    // True during an attempt, false during the delay before the next one.
    bool enVol = false;
};

QHash<QString, Relance>& relances() {
    static QHash<QString, Relance> r;
    return r;
}

QCoro::Task<> mener(QPointer<QObject> jeton, QString note, qint64 delai, int echecs) {
    for (;;) {
        if (delai > 0) {
            auto attente = co_await essayer(Annulation::attendre(jeton, delai));
            if (attente.annulee() || !jeton)
                co_return;
        }
        auto b = lire(note);
        // Pris ailleurs, ou repris par un éditeur où l'on tape : il est à lui.
        if (!b || NoteEditeurModele::frappeEnCours(note)) {
            relances().remove(note);
            co_return;
        }
        Relance& r = relances()[note];
        r.enVol = true;
        QString titre = b->titre;
        const Sort issue = co_await reprendreUn(r.api, jeton, *b, &titre);
        // The table is left alone: after a restart, the entry under this note already belongs to
        // the new run.
        if (!jeton || issue == Sort::annule)
            co_return;
        // Looked up again rather than through `r`: a reference into a QHash is not guaranteed to
        // survive insertions or removals made during the wait.
        relances()[note].enVol = false;
        if (issue == Sort::garde) {
            // `relancer` starts with a count of 1, so the first failure asks for the delay of 2
            // and the next for that of 3.
            delai = NoteEditeurModele::delaiDeReessai(++echecs);
            continue;
        }
        // Removed before the notification goes out, so a listener asking `relanceEnCours` already
        // gets false.
        relances().remove(note);
        if (issue == Sort::pris) {
            Toasts::partage().poser({.texte = messageDeRelancePrise(titre), .nature = Toasts::Nature::succes});
            // L'éditeur rouvert sur cette note la relit.
            CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"),
                                                 {{QStringLiteral("objet"), note}});
        } else
            proposer(*b, titre, &Plateforme::PressePapiers::courant());
        delete jeton.data();
        co_return;
    }
}

void lancerLaRelance(API* api, const QString& note, qint64 delai, int echecs) {
    Relance& r = relances()[note];
    // The old token dies first, which makes an earlier run for this note stop at its next check:
    // one live run per note.
    delete r.jeton.data();
    r.jeton = new QObject(api);
    r.api = api;
    r.enVol = false;
    mener(r.jeton, note, delai, echecs);
}

}  // namespace

QString messageDeRelancePrise(const QString& titre) {
    const QString t = estSansTitre(titre) ? QStringLiteral("Sans titre") : titre;
    return QStringLiteral("Le texte tapé dans « %1 » a été enregistré.").arg(t);
}

void relancer(API* api, const QString& note) {
    if (!api || note.isEmpty() || !lire(note))
        return;
    lancerLaRelance(api, note, NoteEditeurModele::premierReessaiMs, 1);
}

QCoro::Task<> relancerAvantDeQuitter(qint64 limiteMs) {
    // Chaque texte en attente part tout de suite, une fois ; la sortie attend
    // au plus la limite.
    const QStringList notes = relances().keys();
    // The keys were copied because `lancerLaRelance` writes to the table inside this loop. A run
    // already in flight is left alone, as restarting it could send its text twice.
    for (const QString& note : notes) {
        const Relance r = relances().value(note);
        if (r.api && !r.enVol)
            lancerLaRelance(r.api, note, 0, 1);
    }
    QObject garde;
    // Counts attempts in flight, not pending delays: one that fails quickly clears `enVol` and
    // releases the exit before the limit.
    const auto enAttente = [] {
        for (const Relance& r : std::as_const(relances()))
            if (r.jeton && r.enVol)
                return true;
        return false;
    };
    auto attente = Annulation::attendreTantQue(&garde, enAttente, limiteMs, 50);
    co_await std::move(attente);
}

bool relanceEnCours(const QString& note) {
    // `value` does not insert, so asking about an unknown note leaves no entry behind.
    return relances().value(note).jeton != nullptr;
}

bool relancesEnAttente() {
    return std::any_of(relances().cbegin(), relances().cend(), [](const Relance& r) { return r.jeton != nullptr; });
}

QCoro::Task<> reprendre(API* api, QObject* proprietaire, Plateforme::PressePapiers* pressePapiers) {
    if (!api)
        co_return;
    QPointer<QObject> moi(proprietaire);
    Plateforme::PressePapiers* pp = pressePapiers ? pressePapiers : &Plateforme::PressePapiers::courant();
    // Becomes true at the first note changed elsewhere. With outcomes `pris`, `changeAilleurs`,
    // `changeAilleurs`, the second draft is offered and the third waits on disk for a later call.
    bool propose = false;
    int illisibles = 0;
    const std::vector<BrouillonDeNote> lus = tous(&illisibles);
    // Un brouillon illisible se dit une fois, au lancement qui le met de côté.
    if (illisibles > 0)
        Toasts::partage().poser({.texte = messageDesIllisibles(illisibles), .nature = Toasts::Nature::avertissement});
    for (const BrouillonDeNote& b : lus) {
        QString titre = b.titre;
        const Sort issue = co_await reprendreUn(api, proprietaire, b, &titre);
        if (!moi || issue == Sort::annule)
            co_return;
        // La note a changé ailleurs : le texte est proposé, une fois par lancement.
        if (issue != Sort::changeAilleurs || std::exchange(propose, true))
            continue;
        proposer(b, titre, pp);
    }
}

}  // namespace BrouillonsDeNote
