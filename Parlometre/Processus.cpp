#include "Processus.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <set>

namespace Lecteur {

namespace {

const QString SUPPRIME = QStringLiteral(" (deleted)");

bool sousLeDossier(const QString& chemin, const QString& dossier) {
    if (dossier.isEmpty())
        return false;
    const QString d = dossier.endsWith(u'/') ? dossier : dossier + u'/';
    return chemin.startsWith(d);
}

}  // namespace

Processus::Processus(const Plateforme::ProcessusSysteme& systeme, QString dossierPersonnel, QStringList dossiersGardes,
                     QList<std::uint32_t> proprietaires)
    : systeme_(systeme),
      personnel_(std::move(dossierPersonnel)),
      gardes_(std::move(dossiersGardes)),
      proprietaires_(std::move(proprietaires)) {}

QStringList Processus::dossiersGardesXdg() {
    QStringList d;
    const QString maison = QDir::homePath();
    for (auto lieu :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString c = QStandardPaths::writableLocation(lieu);
        // Un dossier XDG non défini retombe sur le dossier personnel : il ne garde rien.
        if (!c.isEmpty() && QDir::cleanPath(c) != QDir::cleanPath(maison))
            d << QDir::cleanPath(c);
    }
    return d;
}

bool Processus::lisibleSansInvite(const QString& chemin) const {
    // Les supports amovibles.
    for (const char* amovible : {"/media/", "/run/media/", "/mnt/"})
        if (chemin.startsWith(QLatin1String(amovible)))
            return false;
    for (const QString& g : gardes_)
        if (sousLeDossier(chemin, g))
            return false;
    return true;
}

bool Processus::cheminInstalle(const ApplicationLisible& a, const QString& chemin) const {
    if (!a.signataire.chemins.contains(chemin) || !lisibleSansInvite(chemin))
        return false;
    const auto f = systeme_.fichier(chemin);
    // À root, que ni le groupe ni les autres ne peuvent écrire.
    return f && f->estUnFichier && proprietaires_.contains(f->proprietaire) && (f->mode & 022) == 0;
}

std::optional<ApplicationLisible> Processus::identite(const Plateforme::ProcessusVu& p) const {
    QString chemin = p.executable;
    if (chemin.endsWith(SUPPRIME))
        chemin.chop(SUPPRIME.size());
    for (const auto& a : ApplicationsLisibles::applications()) {
        if (!a.signataire.flatpak.isEmpty() && p.flatpak == a.signataire.flatpak &&
            p.idApplication == a.signataire.flatpak)
            return a;
        if (a.signataire.chemins.contains(chemin) && lisibleSansInvite(chemin))
            return a;
    }
    return std::nullopt;
}

Processus::Validation Processus::valider(std::int32_t pid, const QString& annonce) const {
    const auto attendue = ApplicationsLisibles::application(annonce);
    const auto avant = systeme_.lire(pid);
    if (!attendue || !avant || avant->executable.isEmpty())
        return Refusee{};
    const auto a = identite(*avant);
    if (!a || a->cle != attendue->cle)
        return Refusee{};
    const bool flatpak = !a->signataire.flatpak.isEmpty() && avant->flatpak == a->signataire.flatpak;
    const bool remplace = avant->executable.endsWith(SUPPRIME);
    QString chemin = avant->executable;
    if (remplace)
        chemin.chop(SUPPRIME.size());
    if (!flatpak && !cheminInstalle(*a, chemin))
        return Refusee{};
    // Le pid n'a pas changé de processus pendant la vérification.
    const auto apres = systeme_.lire(pid);
    if (!apres || apres->debut != avant->debut)
        return Refusee{};
    if (remplace)
        return ARelancer{};
    return ProcessusCible{pid, avant->debut, annonce};
}

Processus::Recherche Processus::trouver(const QStringList& paquets) const {
    Recherche r;
    if (paquets.isEmpty())
        return r;
    std::map<QString, int> valides;
    for (std::int32_t pid : systeme_.pids()) {
        const auto p = systeme_.lire(pid);
        if (!p || p->executable.isEmpty())
            continue;
        const auto a = identite(*p);
        if (!a)
            continue;
        // L'identifiant demandé qui désigne cette application.
        const auto demande = std::find_if(paquets.cbegin(), paquets.cend(), [&](const QString& q) {
            const auto b = ApplicationsLisibles::application(q);
            return b && b->cle == a->cle;
        });
        if (demande == paquets.cend() || valides[*demande] >= 2)
            continue;
        const Validation v = valider(pid, *demande);
        if (const auto* c = std::get_if<ProcessusCible>(&v)) {
            ++valides[*demande];
            r.cibles.push_back(*c);
        } else if (std::holds_alternative<ARelancer>(v) && !r.aRelancer.contains(*demande)) {
            r.aRelancer << *demande;
        }
    }
    r.aRelancer.removeIf([&](const QString& q) { return valides[q] > 0; });
    return r;
}

std::optional<QString> Processus::version(const ProcessusCible& cible) const {
    const auto vu = systeme_.lire(cible.pid);
    if (!vu || vu->debut != cible.debut)
        return std::nullopt;
    const auto application = ApplicationsLisibles::application(cible.paquet);
    if (!application)
        return std::nullopt;
    return systeme_.version(*vu, cible.paquet, vu->flatpak.isEmpty() ? QString() : application->signataire.flatpak);
}

std::optional<QString> Processus::annonce(std::int32_t pid) const {
    if (pid < 1)
        return std::nullopt;
    const auto p = systeme_.lire(pid);
    if (!p || p->executable.isEmpty())
        return std::nullopt;
    const auto a = identite(*p);
    if (!a)
        return std::nullopt;
    return a->paquets.value(0);
}

}  // namespace Lecteur
