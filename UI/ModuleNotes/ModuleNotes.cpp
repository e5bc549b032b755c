// Le module des pages de note : le programme le charge après sa première image
// et lui donne sa session. Il branche la page des fenêtres de note, prépare
// d'avance une page de l'éditeur, pose la vue HTML des aperçus de fichier et
// le lecteur vidéo de l'académie ; ce qu'il rend défait la page des fenêtres,
// la vue HTML et le lecteur.

#include "Core/Profil/CopieDeSession.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/Session.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/Video/LecteurVideoQt.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/ApercuFichierView/VueHTML.h"
#include "UI/ApercuPdf/VueDePdf.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/Editeur/FichiersDePropriete.h"
#include "UI/Editeur/Reserve.h"
#include "UI/EditeurBlocs/CartesDeBloc.h"
#include "UI/EnregistrementNote/CommandesBranchees.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/NotesView/PageDeLaColonne.h"
#include "UI/PageNote/PageNoteComplete.h"

#include "Core/Conversations/EcranDeDiscussion.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "UI/ChatView/ChatView.h"
#include "UI/ChatView/ContenuDeFeuilleDuComposeur.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/DiscussionVue/ComposeurDuFil.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/RecetteDuChamp/ChoixDeRecette.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/RecitDActivite/ActivityRecitView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// La page complète dans la colonne de la bibliothèque : la même page passe
// d'une note à l'autre, et dit à la colonne quand l'éditeur a montré la sienne.
class PageEnColonne final : public PageDeLaColonne {
public:
    PageEnColonne(const ArgumentsDePage& a, PageNoteComplete::Services services, QWidget* parent)
        : PageDeLaColonne(parent), a_(a) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        PageNote::Parametres p;
        p.note = a.note;
        p.chemins = a.chemins;
        p.recharger = a.recharger;
        p.enFenetre = false;
        p.carteAuDebut = false;
        p.demarrerDEmblee = false;
        p.masquee = a.masquee;
        p.fermer = [this] {
            if (a_.fermer)
                a_.fermer();
        };
        p.focaliserTitre = a.focaliserTitre;
        p.titreFocalise = [this] {
            if (a_.titreFocalise)
                a_.titreFocalise();
        };
        p.blocAOuvrir = a.blocAOuvrir;
        p.curseurALOuverture = a.curseurALOuverture;
        p.curseurDemandeConsommee = [this](bool servie) {
            if (a_.curseurDemandeConsommee)
                a_.curseurDemandeConsommee(servie);
        };
        page_ = new PageNoteComplete(std::move(p), std::move(services), nullptr, this);
        l->addWidget(page_);
        connect(page_->page(), &PageNote::noteAffichee, this, [this](const QString& id) {
            if (a_.noteMontree)
                a_.noteMontree(id);
        });
        if (a.demandeDeCurseur)
            page_->page()->demanderCurseur(*a.demandeDeCurseur);
    }

    void suivre(const ArgumentsDePage& a) override {
        PageNote* p = page_->page();
        if (a.note.id != a_.note.id || a.note.title != a_.note.title)
            p->donnerNote(a.note, a.note.id != a_.note.id && a.focaliserTitre);
        if (a.masquee != a_.masquee)
            p->definirMasquee(a.masquee);
        if (a.chemins != a_.chemins)
            p->definirChemins(a.chemins);
        if (a.demandeDeCurseur &&
            (!a_.demandeDeCurseur || a_.demandeDeCurseur->numero != a.demandeDeCurseur->numero))
            p->demanderCurseur(*a.demandeDeCurseur);
        a_ = a;
    }
    QWidget* actionsDeBarre() const override { return page_->page()->actionsDeBarre(); }

private:
    ArgumentsDePage a_;
    PageNoteComplete* page_;
};

// Défait la page des fenêtres avec le module, puis la réserve, tant que
// l'application et le moteur sont encore là.
class PagesDeNote final : public QObject {
public:
    ~PagesDeNote() override {
        ApercuFichierSheet::definirFabriqueHTML({});
        Plateforme::LecteursVideo::definirFabrique({});
        FeuilleApercuFichier::definirFabriqueDePdf({});
        CarteDeFichierJoint::definirApercu({});
        FichiersDePropriete::debrancherDesProprietes();
        FenetreNote::definirFabriqueDePage({});
        PagesDeLaColonne::definirFabrique({});
        ChatView::definirFabriqueDuFil({});
        DiscussionVue::installerFabriqueDeComposeur({});
        DiscussionVue::installerFabriqueDeFeuilleDuComposeur({});
        CorpsDeReponse::installerFabriqueDActivite({});
        ComposeurDeDiscussion::definirChoixDeRecette({});
        CopieDeSession::installer({});
        FilDeDiscussion::brancherLEnregistreur({});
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
    if (Enregistrement::Enregistreur* reel = Enregistreur::partage().reel()) {
        pages->commandes = new CommandesBranchees(*reel, session, pages);
        // Une question posée à côté de la note enregistrée emporte sa transcription en direct.
        FilDeDiscussion::brancherLEnregistreur(CommandesBranchees::directDe(*reel));
    }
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
    PagesDeLaColonne::definirFabrique([services](const ArgumentsDePage& a, QWidget* parent) -> PageDeLaColonne* {
        return new PageEnColonne(a, services, parent);
    });
    installerLaPageDesFenetres(std::move(services));
    // L'écran d'une discussion prend la vue du fil ; le texte et les pièces
    // que la vue lit suivent l'état de l'écran dans les deux sens.
    ChatView::definirFabriqueDuFil([](EcranDeDiscussion& ecran, ComposeurDeDiscussion* composeur, Session& s,
                                      ChatView::Entourage entourage, QWidget* parent) -> ChatView::VueDuFil {
        auto* saisie = new SaisieDuFil(composeur);
        saisie->definirTexte(ecran.saisie());
        saisie->definirPieces(ecran.pieces().pieces());
        QObject::connect(&ecran, &EcranDeDiscussion::saisieChangee, saisie,
                         [saisie, &ecran] { saisie->definirTexte(ecran.saisie()); });
        QObject::connect(saisie, &SaisieDuFil::texteChange, &ecran, [saisie, &ecran] { ecran.definirSaisie(saisie->texte()); });
        ComposeurDuFil::lierLesPieces(*saisie, ecran.pieces());
        PiecesDeLHote pieces;
        pieces.enTeteDeFil = std::move(entourage.enTeteDeFil);
        pieces.accueil = std::move(entourage.accueil);
        pieces.avantLeChamp = std::move(entourage.avantLeChamp);
        auto* vue = new DiscussionVue(&ecran.fil(), saisie, &s, VarianteDuFil::ecran, std::move(pieces), parent);
        vue->placerComposeur(composeur);
        // Le message d'un fil neuf part par la demande de la vue, comme sa première question.
        QObject::connect(&ecran, &EcranDeDiscussion::messageAEnvoyer, vue, [vue, &ecran] {
            if (const auto m = ecran.prendreLeMessage())
                vue->demande().definir(DemandeDEnvoi{*m, std::nullopt});
        });
        ComposeurDuFil::relier(*vue, *composeur);
        QPointer<DiscussionVue> v(vue);
        return ChatView::VueDuFil{vue,
                                  [v](FeuilleDeDiscussion f) {
                                      if (v)
                                          v->feuille().definir(f);
                                  },
                                  [v]() -> FeuilleModale* { return v ? v->feuilleOuverte() : nullptr; }};
    });
    // Le panneau d'une note prend le même composeur.
    DiscussionVue::installerFabriqueDeComposeur(&ComposeurDuFil::creer);
    // Et les feuilles que son composeur demande, celles de l'écran de discussion.
    DiscussionVue::installerFabriqueDeFeuilleDuComposeur(&ContenuDeFeuilleDuComposeur::creer);
    // Le récit de l'agent en tête de chaque réponse, à l'écran de discussion comme au panneau.
    CorpsDeReponse::installerFabriqueDActivite(&ActivityRecitView::fabriquer);

    // « Lancer une recette » dans la barre de citation du composeur.
    ComposeurDeDiscussion::definirChoixDeRecette([](QWidget* vue, Session& s, std::optional<QString> noteId,
                                                    QString recherche, std::function<void(const RecetteVue&)> choisir) {
        ChoixDeRecette::presenter(vue, s.api(), std::move(noteId), std::move(recherche), std::move(choisir));
    });

    // Les PDF des fichiers joints par Qt PDF.
    FeuilleApercuFichier::definirFabriqueDePdf(
        [](const QString& chemin, QWidget* parent) -> QWidget* { return VueDePdf::ouvrir(chemin, parent); });
    // L'aperçu des fichiers qu'ouvrent les cartes des blocs.
    CarteDeFichierJoint::definirApercu(
        [](OuvreurDeFichierJoint* ouvreur, QWidget* vue) { new ApercuDeFichierJoint(ouvreur, vue); });
    // Les documents des propriétés « fichier ».
    FichiersDePropriete::brancherAuxProprietes();
    // Chaque page servie dans sa vue, avec son profil privé à elle seule.
    ApercuFichierSheet::definirFabriqueHTML([](const QString& code, QWidget* parent) -> QWidget* {
        return new VueHTML(std::make_unique<Plateforme::VueWebMoteur>(), code, parent);
    });
    // Le lecteur de l'académie (Qt Multimedia, moteur FFmpeg).
    Plateforme::LecteurVideoQt::installer();
    return pages;
}
