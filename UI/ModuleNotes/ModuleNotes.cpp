// Le module des pages de note : le programme le charge après sa première image
// et lui donne sa session. Il branche la page des fenêtres de note et prépare
// d'avance une page de l'éditeur ; ce qu'il rend défait la page des fenêtres.

#include "Core/Session/Serveur.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/Reserve.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/PageNote/PageNote.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Une page de note dans une fenêtre : la vue web de l'éditeur vient de la
// réserve et lui revient quand la page part.
class PageDeFenetre final : public QWidget {
public:
    PageDeFenetre(const PageEnFenetre& f, API* api, QWidget* parent) : QWidget(parent) {
        const QUrl base = Serveur::actuel();
        vue_ = Reserve::partagee()->prendre(CoordinateurEditeurWeb::adresseDeLaPage(base));
        coordinateur_ = new CoordinateurEditeurWeb(vue_, this);
        PageNote::Parametres p;
        p.note = f.note;
        p.enFenetre = true;
        p.carteAuDebut = f.carteAuDebut;
        p.demarrerDEmblee = f.demarrerDEmblee;
        p.focaliserTitre = f.focaliserTitre;
        p.curseurALOuverture = f.curseurALOuverture;
        PageNote::Services s;
        s.api = api;
        s.web = coordinateur_;
        s.base = base;
        s.pressePapiers = &Plateforme::PressePapiers::courant();
        s.noteEnregistree = [] { return Enregistreur::partage().noteId(); };
        s.ouverteEnFenetre = [](const QString& id) { return !FenetresDeNote::partage().fenetres(id, true).isEmpty(); };
        page_ = new PageNote(std::move(p), s, this);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page_);
        connect(&Enregistreur::partage(), &Enregistreur::noteIdChange, page_, &PageNote::enregistrementChange);
        connect(&Enregistreur::partage(), &Enregistreur::enPauseChange, page_, &PageNote::enregistrementChange);
        connect(&FenetresDeNote::partage(), &FenetresDeNote::changement, page_, &PageNote::fenetresChangees);
    }
    ~PageDeFenetre() override {
        // La vue web quitte la page avant que la page ne la détruise.
        if (QWidget* w = vue_ ? vue_->widget() : nullptr)
            w->setParent(nullptr);
        delete page_;
        delete coordinateur_;
        if (Reserve* reserve = Reserve::partagee(); reserve && vue_)
            reserve->rendre(vue_);
        else
            delete vue_.data();
    }

private:
    QPointer<Plateforme::VueWeb> vue_;
    CoordinateurEditeurWeb* coordinateur_ = nullptr;
    PageNote* page_ = nullptr;
};

// La page des fenêtres de note.
void installerLaPage(QPointer<Session> session) {
    FenetreNote::definirFabriqueDePage([session](const PageEnFenetre& f, QWidget* parent) -> QWidget* {
        return session && Reserve::partagee() ? new PageDeFenetre(f, &session->api(), parent) : nullptr;
    });
}

// Défait la page des fenêtres avec le module, puis la réserve, tant que
// l'application et le moteur sont encore là.
class PagesDeNote final : public QObject {
public:
    ~PagesDeNote() override {
        FenetreNote::definirFabriqueDePage({});
        delete Reserve::partagee();
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT QObject* quorel_brancher_les_notes(QObject* contexte) {
    auto* session = qobject_cast<Session*>(contexte);
    if (!session)
        return nullptr;
    Reserve::prechaufferAuDemarrage(std::make_unique<Plateforme::FabriqueDeVuesMoteur>(), Serveur::actuel());
    installerLaPage(session);
    return new PagesDeNote;
}
