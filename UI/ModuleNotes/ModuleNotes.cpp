// Le module des pages de note : le programme le charge après sa première image
// et lui donne sa session. Il branche la page des fenêtres de note, prépare
// d'avance une page de l'éditeur et pose la vue HTML des aperçus de fichier ;
// ce qu'il rend défait la page des fenêtres et la vue HTML.

#include "Core/Profil/CopieDeSession.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/Session.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/ApercuFichierView/VueHTML.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Editeur/Reserve.h"
#include "UI/EnregistrementNote/CommandesBranchees.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/PageNote/PageNoteComplete.h"

#include <QtCore/QPointer>

#include <memory>

namespace {

// Défait la page des fenêtres avec le module, puis la réserve, tant que
// l'application et le moteur sont encore là.
class PagesDeNote final : public QObject {
public:
    ~PagesDeNote() override {
        ApercuFichierSheet::definirFabriqueHTML({});
        FenetreNote::definirFabriqueDePage({});
        CopieDeSession::installer({});
        delete Reserve::partagee();
    }
    // Les commandes du vrai enregistreur (le module des réunions l'a posé derrière la couture).
    CommandesBranchees* commandes = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT QObject* quorel_brancher_les_notes(QObject* contexte) {
    auto* session = qobject_cast<Session*>(contexte);
    if (!session)
        return nullptr;
    Reserve::prechaufferAuDemarrage(std::make_unique<Plateforme::FabriqueDeVuesMoteur>(), Serveur::actuel());
    auto* pages = new PagesDeNote;
    // Un mot de passe changé : les pages de l'éditeur reçoivent le cookie de la session neuve.
    CopieDeSession::installer([] {
        if (Reserve* r = Reserve::partagee())
            r->recopierLaSessionPartout();
    });
    if (Enregistrement::Enregistreur* reel = Enregistreur::partage().reel())
        pages->commandes = new CommandesBranchees(*reel, session, pages);
    PageNoteComplete::Services services;
    services.api = [s = QPointer<Session>(session)] { return s ? &s->api() : nullptr; };
    services.boot = [s = QPointer<Session>(session)]() -> std::optional<Boot> {
        if (!s)
            return std::nullopt;
        return s->boot();
    };
    services.session = session;
    services.base = Serveur::actuel();
    services.pressePapiers = &Plateforme::PressePapiers::courant();
    services.commandes = pages->commandes;
    services.ouvrirFenetre = [](const QString& cle) {
        if (FenetrePrincipale::ouvrir)
            FenetrePrincipale::ouvrir(QStringLiteral("note"), cle);
    };
    services.ouvrirLien = [](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); };
    installerLaPageDesFenetres(std::move(services));
    // Chaque page servie dans sa vue, avec son profil privé à elle seule.
    ApercuFichierSheet::definirFabriqueHTML([](const QString& code, QWidget* parent) -> QWidget* {
        return new VueHTML(std::make_unique<Plateforme::VueWebMoteur>(), code, parent);
    });
    return pages;
}
