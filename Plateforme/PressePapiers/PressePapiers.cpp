#include "Plateforme/PressePapiers/PressePapiers.h"

#include <atomic>

namespace Plateforme {

namespace {
std::atomic<PressePapiers*> installe{nullptr};
}

PressePapiers& PressePapiers::courant() {
    static PressePapiersEnMemoire memoire;
    PressePapiers* p = installe.load();
    return p ? *p : memoire;
}

void PressePapiers::installer(PressePapiers* pressePapiers) {
    installe.store(pressePapiers);
}

QList<QUrl> PressePapiers::fichiersLocaux(const QList<QUrl>& adresses) {
    QList<QUrl> locaux;
    for (const QUrl& a : adresses)
        if (a.isLocalFile())
            locaux.append(a);
    return locaux;
}

void PressePapiersEnMemoire::ecrireTexte(const QString& texte) {
    poser(texte);
}

void PressePapiersEnMemoire::ecrireMiseEnForme(const QString& texte, const QString& html) {
    poser(texte, html.isEmpty() ? std::nullopt : std::optional<QString>(html));
}

void PressePapiersEnMemoire::ecrireFichiers(const QList<QUrl>& fichiers) {
    poser(std::nullopt);
    fichiers_ = fichiersLocaux(fichiers);
}

void PressePapiersEnMemoire::ecrireImage(const QByteArray& image) {
    poser(std::nullopt);
    image_ = image;
}

void PressePapiersEnMemoire::ecrireSecret(const QString& texte) {
    poser(texte);
    secret_ = true;
}

void PressePapiersEnMemoire::poser(std::optional<QString> texte, std::optional<QString> html,
                                   std::optional<QByteArray> rtf) {
    texte_ = std::move(texte);
    html_ = std::move(html);
    rtf_ = std::move(rtf);
    fichiers_.clear();
    image_.reset();
    secret_ = false;
}

}  // namespace Plateforme
