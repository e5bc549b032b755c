#include "Core/Editeur/BrouillonsDeNote.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Enregistreur/DossiersEnregistrement.h"
#include "Core/Issue.h"
#include "Core/Journal.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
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

struct Pose {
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
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (f.write(octets) != octets.size())
        return false;
    if (!f.commit()) {
        qCWarning(lcApi) << "brouillon non gardé :" << f.errorString();
        return false;
    }
    return true;
}

std::optional<BrouillonDeNote> lireFichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto valeur = Json::essayerDeLire(f.read(64 * 1024 * 1024));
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
    QFile f(*chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(64 * 1024 * 1024);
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

std::vector<BrouillonDeNote> tous() {
    std::vector<BrouillonDeNote> lus;
    const auto d = dossier();
    if (!d)
        return lus;
    QDir rep(*d);
    for (const QString& nom : rep.entryList({QStringLiteral("*") + kSuffixe}, QDir::Files, QDir::Name)) {
        const QString chemin = rep.filePath(nom);
        auto b = lireFichier(chemin);
        if (b && fichier(b->note) == chemin) {
            lus.push_back(std::move(*b));
            continue;
        }
        // Illisible : mis de côté, jamais effacé.
        const QString cote = chemin + QStringLiteral(".illisible");
        QFile::remove(cote);
        QFile::rename(chemin, cote);
        qCWarning(lcApi) << "brouillon de note illisible mis de côté :" << nom;
    }
    return lus;
}

QString messageDeProposition(const QString& titre) {
    const QString t = estSansTitre(titre) ? QStringLiteral("Sans titre") : titre;
    return QStringLiteral(
               "Un texte tapé dans « %1 » n'avait pas pu être enregistré, et la note a changé depuis : "
               "rien n'a été remplacé.")
        .arg(t);
}

QCoro::Task<> reprendre(API* api, QObject* proprietaire, Plateforme::PressePapiers* pressePapiers) {
    if (!api)
        co_return;
    QPointer<QObject> moi(proprietaire);
    Plateforme::PressePapiers* pp = pressePapiers ? pressePapiers : &Plateforme::PressePapiers::courant();
    bool propose = false;
    for (const BrouillonDeNote& b : tous()) {
        auto lue = co_await essayer(api->note(proprietaire, b.note, std::nullopt));
        if (!moi || lue.annulee())
            co_return;
        if (!lue) {
            // Le service ne répond pas, ou la note n'est plus là : le brouillon reste.
            qCInfo(lcApi) << "brouillon de note gardé pour plus tard, statut" << lue.statut();
            continue;
        }
        const QString servi = NoteEditeurModele::normaliser(corpsDeNote(lue->text, lue->title));
        if (servi == NoteEditeurModele::normaliser(b.corps)) {
            oublier(b.note, b.corps);
            continue;
        }
        // Inchangée depuis la frappe, hormis nos propres envois : personne d'autre n'a écrit.
        if (servi == NoteEditeurModele::normaliser(b.servi) || b.envoyes.contains(servi)) {
            // Avec le jeton du bail de l'éditeur : celui d'un programme arrêté est le nôtre.
            const auto bail = b.bail.isEmpty() ? std::nullopt : std::optional<QString>(b.bail);
            auto faite = co_await essayer(
                api->enregistrerNote(proprietaire, b.note, sourceDeNote(lue->title, b.corps), bail, lue->version));
            if (!moi || faite.annulee())
                co_return;
            if (faite) {
                oublier(b.note, b.corps);
                continue;
            }
            if (!faite.erreurAPI() || !estModifieeAilleurs(*faite.erreurAPI())) {
                qCInfo(lcApi) << "brouillon de note non enregistré, statut" << faite.statut();
                continue;
            }
        }
        // La note a changé ailleurs : le texte est proposé, une fois par lancement.
        if (propose)
            continue;
        propose = true;
        const BrouillonDeNote garde = b;
        Toasts::partage().poser(
            {.texte = messageDeProposition(lue->title),
             .nature = Toasts::Nature::avertissement,
             .action = Toasts::Action{actionDeProposition, [garde, pp] {
                                          pp->ecrireTexte(garde.corps);
                                          oublier(garde.note, garde.corps);
                                          Toasts::partage().poser(
                                              {.texte = messageCopie, .nature = Toasts::Nature::succes});
                                      }}});
    }
}

}  // namespace BrouillonsDeNote
