#include "Core/QuiParle/ReglageQuiParle.h"
#include "Plateforme/DossiersPersonnels.h"

#include "Core/Defauts.h"
#include "Core/QuiParle/SondageQuiParle.h"
#include "LecteurCommun/ApplicationsLisibles.h"
#include "LecteurCommun/MoteurDeLecture.h"
#include "LecteurCommun/MotsDInterface.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <mutex>

using Lecteur::NiveauDAcces;

namespace ReglageQuiParle {

namespace {

const QString ACTIF = QStringLiteral("quorel.quiParle.actif");
const QString NIVEAU = QStringLiteral("quorel.quiParle.niveau");
const QString TITULAIRE = QStringLiteral("quorel.quiParle.titulaire");
const QString EN_ATTENTE = QStringLiteral("quorel.quiParle.enAttente");
const QString REGLES = QStringLiteral("regles-qui-parle.json");
const QString MOTS = QStringLiteral("mots-qui-parle.json");

struct Memoire {
    std::mutex verrou;
    std::optional<bool> dispo;
    std::optional<std::pair<QStringList, bool>> lisibleDe;
    // Chaque oubli l'avance : un calcul fait pendant un oubli ne se retient pas.
    std::uint64_t generation = 0;
    QString dossier;  // des tests
};

Memoire& memoire() {
    static Memoire m;
    return m;
}

void oublierLaMemoire() {
    std::lock_guard l(memoire().verrou);
    memoire().dispo.reset();
    memoire().lisibleDe.reset();
    ++memoire().generation;
}

std::optional<QString> fichier(const QString& nom) {
    QString dossier;
    {
        std::lock_guard l(memoire().verrou);
        dossier = memoire().dossier;
    }
    if (dossier.isEmpty())
        dossier = Plateforme::dossierDesDonnees();
    if (dossier.isEmpty())
        return std::nullopt;
    return QDir(dossier).filePath(nom);
}

std::optional<QByteArray> lire(const QString& nom, qsizetype max) {
    const auto chemin = fichier(nom);
    if (!chemin)
        return std::nullopt;
    const QFileInfo info(*chemin);
    if (!info.isFile() || info.size() > max)
        return std::nullopt;
    QFile f(*chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(max + 1);
}

void ecrire(const QString& nom, const QByteArray& donnees) {
    const auto chemin = fichier(nom);
    if (!chemin)
        return;
    const auto proprietaire = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Le dossier créé ici est le nôtre : fermé aux autres, comme le fichier.
    const QString dossier = QFileInfo(*chemin).absolutePath();
    if (!QFileInfo::exists(dossier) && QDir().mkpath(dossier))
        QFile::setPermissions(dossier, proprietaire | QFileDevice::ExeOwner);
    QSaveFile f(*chemin);
    if (f.open(QIODevice::WriteOnly) && f.setPermissions(proprietaire) && f.write(donnees) == donnees.size())
        f.commit();
}

std::optional<QString> texte(const QString& cle) {
    auto t = Defauts::standard().texte(cle);
    if (t && t->isEmpty())
        return std::nullopt;
    return t;
}

bool actif() {
    return Defauts::standard().booleen(ACTIF, false);
}

bool calculerLisibleSuivie(const QStringList& suivies) {
    const auto donnees = reglesEnCache();
    if (!donnees)
        return false;
    const auto regles = Lecteur::MoteurDeLecture::decoder(*donnees, MAX_REGLES);
    if (!regles)
        return false;
    const auto n = niveau();
    for (const auto& paquet : Lecteur::ApplicationsLisibles::lisibles(SondageQuiParle::paquetsSuivis(suivies))) {
        if (paquet.isEmpty())
            continue;
        for (const auto& a : Lecteur::ApplicationsLisibles::applications()) {
            if (!a.paquets.contains(paquet))
                continue;
            if (!Lecteur::ApplicationsLisibles::jeuxApplicables(a, *regles, n).isEmpty())
                return true;
            break;
        }
    }
    return false;
}

bool lisibleSuivie(const QStringList& suivies) {
    std::uint64_t generation = 0;
    {
        std::lock_guard l(memoire().verrou);
        if (memoire().lisibleDe && memoire().lisibleDe->first == suivies)
            return memoire().lisibleDe->second;
        generation = memoire().generation;
    }
    // Hors du verrou : la lecture des règles le prend pour trouver leur dossier.
    const bool valeur = calculerLisibleSuivie(suivies);
    std::lock_guard l(memoire().verrou);
    if (memoire().generation == generation)
        memoire().lisibleDe = std::pair{suivies, valeur};
    return valeur;
}

}  // namespace

void utiliserLeDossier(const QString& dossier) {
    {
        std::lock_guard l(memoire().verrou);
        memoire().dossier = dossier;
    }
    oublierLaMemoire();
}

NiveauDAcces niveau() {
    const auto t = Defauts::standard().texte(NIVEAU);
    if (t == u"beta")
        return NiveauDAcces::beta;
    if (t == u"mesure")
        return NiveauDAcces::mesure;
    return NiveauDAcces::aucun;
}

void retenirLeNiveau(NiveauDAcces n) {
    Defauts::standard().ecrire(NIVEAU, Lecteur::texteDe(n));
    oublierLaMemoire();
}

bool disponible() {
    std::uint64_t generation = 0;
    {
        std::lock_guard l(memoire().verrou);
        if (memoire().dispo)
            return *memoire().dispo;
        generation = memoire().generation;
    }
    const bool d = OptionQuiParle::disponible(reglesEnCache(), niveau(), MAX_REGLES);
    std::lock_guard l(memoire().verrou);
    if (memoire().generation == generation)
        memoire().dispo = d;
    return d;
}

std::optional<QByteArray> reglesEnCache() {
    auto d = lire(REGLES, MAX_REGLES);
    if (!d || !Lecteur::MoteurDeLecture::decoder(*d, MAX_REGLES))
        return std::nullopt;
    return d;
}

std::optional<QByteArray> motsEnCache() {
    auto d = lire(MOTS, MAX_MOTS);
    if (!d || !Lecteur::MasqueDeReleve::decoderLesMots(*d, MAX_MOTS))
        return std::nullopt;
    return d;
}

void garderLesRegles(const QByteArray& regles) {
    if (!Lecteur::MoteurDeLecture::decoder(regles, MAX_REGLES))
        return;
    ecrire(REGLES, regles);
    oublierLaMemoire();
}

void garderLesMots(const std::optional<QByteArray>& mots) {
    if (mots && Lecteur::MasqueDeReleve::decoderLesMots(*mots, MAX_MOTS)) {
        ecrire(MOTS, *mots);
        return;
    }
    if (const auto chemin = fichier(MOTS))
        QFile::remove(*chemin);
}

bool attendLeCompte() {
    return texte(EN_ATTENTE).has_value() || (actif() && !texte(TITULAIRE));
}

void retenirLeTitulaire(const std::optional<QString>& e) {
    if (e && !e->isEmpty())
        Defauts::standard().ecrire(TITULAIRE, *e);
    else
        Defauts::standard().supprimer(TITULAIRE);
    Defauts::standard().supprimer(EN_ATTENTE);
}

void garderPourLeRetour(const std::optional<QString>& e) {
    if (e && !e->isEmpty())
        Defauts::standard().ecrire(EN_ATTENTE, *e);
    else
        Defauts::standard().supprimer(EN_ATTENTE);
}

QString empreinte(const QString& compte) {
    return QString::fromLatin1(QCryptographicHash::hash((QStringLiteral("quorel.quiParle.compte:") + compte).toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toHex());
}

void oublierLeCompte() {
    Defauts::standard().supprimer(NIVEAU);
    garderLesMots(std::nullopt);
    oublierLaMemoire();
}

std::optional<QString> titreADeposer(const std::optional<QString>& titre) {
    if (!actif() || !disponible() || !titre || titre->isEmpty())
        return std::nullopt;
    return titre;
}

std::optional<OptionQuiParle::Proposition> proposition(const EtatQuiParle& etat, const QStringList& suivies) {
    if (actif()) {
        if (etat.cas == EtatQuiParle::Cas::indisponible && etat.raison == Lecteur::RaisonAveugle::nonAutorise)
            return OptionQuiParle::Proposition::autoriser;
        return std::nullopt;
    }
    if (disponible() && lisibleSuivie(suivies))
        return OptionQuiParle::Proposition::activer;
    return std::nullopt;
}

qint64& seancesEnMesureOuvertes() {
    static qint64 n = 0;
    return n;
}

}  // namespace ReglageQuiParle
