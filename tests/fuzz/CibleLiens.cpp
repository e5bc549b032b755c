// Les juges d'une adresse venue du dehors : le retour « quorel: » d'une
// connexion, le fichier joint que la page demande d'ouvrir, le fichier joint
// d'une note, l'image qu'on télécharge avec les en-têtes du service, le lien
// vers une note. Une adresse acceptée a, lue par l'analyseur strict, l'hôte
// attendu (ou aucun, pour un chemin du service).
#include "Core/Apparence/ImagesDistantes.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QUrl>

namespace {

bool hote(const QUrl& strict, const QString& attendu) {
    return strict.isValid() && strict.host(QUrl::FullyDecoded).compare(attendu, Qt::CaseInsensitive) == 0;
}

// Un chemin du service, sans schéma ni autorité, ou l'hôte attendu.
bool cheminOuHote(const QUrl& strict, const QString& attendu) {
    if (!strict.isValid())
        return true;  // le juge a lu l'adresse en mode tolérant ; le strict n'y voit pas d'hôte autre
    if (strict.scheme().isEmpty() && strict.authority().isEmpty())
        return true;
    return hote(strict, attendu);
}

}  // namespace

void Fuzz::liens(const QByteArray& octets) {
    const QString t = texte(octets);
    const QUrl strict(t, QUrl::StrictMode);

    if (const auto suite = ServeursMcp::suiteDuRetour(t)) {
        exiger(hote(strict, u"comptes"_qs) && strict.scheme().compare(u"quorel"_qs, Qt::CaseInsensitive) == 0,
               "un retour accepté d'un autre hôte que « comptes »");
        exiger(!suite->etat.isEmpty(), "un retour accepté sans état");
    }

    const QUrl page(u"http://127.0.0.1:8123/editeur-note"_qs);
    if (const auto chemin = CoordinateurEditeurWeb::cheminDeFichier(t, page)) {
        exiger(hote(strict, page.host()) && strict.port() == page.port(), "un fichier de la page pris ailleurs");
        exiger(fichierInterne(*chemin), "un chemin de fichier qui n'est pas un fichier joint");
    }

    const QUrl service(u"https://app.quorel.fr"_qs);
    if (const auto id = OuvreurDeFichierJoint::identifiant(t)) {
        exiger(cheminOuHote(strict, service.host()), "un fichier joint d'un autre hôte");
        exiger(fichierInterne(u"/api/files/"_qs + *id), "un identifiant de fichier mal formé");
    }

    if (ImagesDistantes::memeOrigine(service.resolved(QUrl(t)), service))
        exiger(cheminOuHote(strict, service.host()), "une image d'ailleurs servie avec les en-têtes du service");

    if (noteIdDuLien(t, originesDeLApplication())) {
        const QUrl lien(Caracteres::sansBlancs(t).toString(), QUrl::StrictMode);
        exiger(!lien.isValid() || lien.scheme().isEmpty() || hote(lien, u"app.quorel.fr"_qs) ||
                   hote(lien, u"quorel.fr"_qs),
               "un lien de note d'un autre hôte");
    }
}
