/*
 * Draws the page of one project: header, project block, then documents, team memory, notes and the
 * user's conversations. The model holds the state, and its change signal has the header and the
 * scrolled content built afresh, so no widget of a section is updated in place. Clicks either call
 * the model, set one of the view's bound values, which the sheets prepared in the constructor
 * watch, or go through the navigation functions supplied by Chrome. Loading starts the first time
 * the page is shown, not when it is constructed. Closures that may outlast the page hold guarded
 * pointers and test them first.
 */
#include "ProjetView.h"
#include "Core/Apparence/PieceJointe.h"
#include "Core/Projet/DocumentsDuVolet.h"
#include "Core/Session/Session.h"
#include "ReglagesProjetSheet.h"
#include "SaisiesDuProjet.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Racine/RangeeConversation.h"

#include <algorithm>
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Dialogues.h"

#include "Core/Apparence/Marque.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "Core/Issue.h"
#include "UI/ProjetsView/IconeDeProjet.h"
#include "UI/ProjetsView/ProjetsView.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role) {
    auto* w = new Texte(t, Typographie::texte(taille, poids), role);
    w->setWordWrap(true);
    return w;
}

QVBoxLayout* colonne(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

// The most entries a section shows. The figure in its heading comes from the full count, so nine
// documents give "(9)" above four cards, and the link below opens the rest in the side panel. A
// shorter list is shown whole, since mid() stops at its end.
constexpr int auPlus = 4;

// Une carte vide dont les textes, centrés, prennent toute la largeur : centrée
// d'un bloc, la colonne garderait la largeur de ses textes et couperait leurs
// lignes repliées.
CarteVide* carteVide(std::function<void()> action, QWidget* parent) {
    auto* vide = new CarteVide(std::move(action), parent);
    vide->contenu()->setAlignment(Qt::Alignment());
    return vide;
}

Texte* texteCentre(const QString& t, double taille, QFont::Weight poids, Role role) {
    Texte* w = texte(t, taille, poids, role);
    w->setAlignment(Qt::AlignHCenter);
    return w;
}

}  // namespace

// Sets up the frame that lasts as long as the page (background, scroll area, sheets), as opposed
// to what redessiner replaces. The sheets are tied to bound values here, and their content is made
// by a factory when one is needed, so it uses the model as it stands at that time.
ProjetView::ProjetView(Session& session, QString projetId, QWidget* parent)
    : QWidget(parent), modele_(new ProjetModele(session, std::move(projetId), VoletCentral::partage(), this)) {
    setObjectName(QStringLiteral("projet:") + modele_->projetId());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    fond_ = new FondProjet(std::nullopt, this);
    l->addWidget(fond_);
    pile_ = colonne(fond_, 0);
    defilement_ = new QScrollArea(fond_);
    preparerDefilement(defilement_);
    pile_->addWidget(defilement_, 1);
    ProjetModele* modele = modele_;
    // The plain pointer is enough here: the model and this helper are both created with the view
    // as parent. The closures further down use QPointer instead because they are handed to sheets
    // and background tasks.
    rafraichir_ = new TirerPourRafraichir(this, [modele] { return modele->recharger(); });
    connect(modele_, &ProjetModele::etatChange, this, &ProjetView::redessiner);
    // Les réglages, sur la page chargée : un enregistrement relit la page, une suppression ou un départ la ferme.
    QPointer<ProjetModele> garde(modele);
    // Both guards become null when their object is destroyed. The callbacks may run after a
    // network wait or a dialog, so they test the guard before touching the model or the view.
    QPointer<ProjetView> moi(this);
    reglagesFeuille_ = new FeuilleLiee(
        this, &reglagesOuverts_, [this] { return reglagesOuverts_.valeur(); },
        [this] { reglagesOuverts_.definir(false); },
        [garde, moi]() -> FeuilleDeDialogue* {
            // The page is read when the sheet is asked for, not when the closure is made. If the
            // model is gone or holds no loaded page, null is returned and there is no settings
            // sheet to show.
            const ProjetVue* vue = garde ? garde->etat().valeur() : nullptr;
            if (!vue)
                return nullptr;
            return ReglagesProjetSheet::creer(
                garde->session(), *vue,
                [garde]() -> QCoro::Task<> {
                    // The caller awaits a task in both cases, so when the model is gone it
                    // receives one that finishes at once. The inner lambda captures nothing, which
                    // matters because it is destroyed as soon as the call returns.
                    if (garde)
                        return garde->recharger(false);
                    return []() -> QCoro::Task<> { co_return; }();
                },
                [moi] {
                    if (!moi)
                        return;
                    // The navigation function is looked up at the moment of leaving and may be
                    // empty, in which case the page stays where it is.
                    if (const auto allerA = Chrome::valeurs(moi).allerA)
                        allerA(DestinationLaterale::de(DestinationLaterale::Cas::accueil));
                });
        });
    // « Ajouter un document » : l'écrire, ou importer un fichier une fois le choix fermé.
    ajoutFeuille_ = feuilleTantQue(this, ajoutOuvert_, [moi]() -> FeuilleDeDialogue* {
        if (!moi)
            return nullptr;
        // Closes the action list first, then runs the next step on a later turn of the event loop.
        // Without that delay, the next sheet or the file dialog would open from inside the click
        // handler of a list that is still closing. The view is the timer's context, so the step is
        // dropped if the page disappears meanwhile.
        const auto fermerPuis = [moi](std::function<void()> suite) {
            if (!moi)
                return;
            moi->ajoutOuvert_.definir(false);
            QTimer::singleShot(0, moi, std::move(suite));
        };
        return new FeuilleActions(
            QStringLiteral("Ajouter un document"),
            QStringLiteral("Il rejoint les pièces du projet, visibles par ses membres."),
            {ActionFeuille{QStringLiteral("Écrire un document"), Picto::crayon, false,
                           [moi, fermerPuis] {
                               fermerPuis([moi] {
                                   if (moi)
                                       moi->ajoutDocument_.definir(true);
                               });
                           }},
             ActionFeuille{QStringLiteral("Importer un fichier"), Picto::document, false, [moi, fermerPuis] {
                               fermerPuis([moi] {
                                   if (moi)
                                       moi->importerUnFichier();
                               });
                           }}});
    });
    // Les deux saisies relisent la page avant de se fermer.
    const SaisieAuProjet::Apres relire = [garde]() -> QCoro::Task<> {
        // The same reload is also given to the rename and move sheets below, so a change made in
        // any of these four sheets reaches the page by the same path.
        if (garde)
            co_await garde->recharger(false);
    };
    documentFeuille_ = feuilleTantQue(this, ajoutDocument_, [garde, relire]() -> FeuilleDeDialogue* {
        return garde ? SaisieDocumentSheet::creer(garde->session(), garde->projetId(), relire) : nullptr;
    });
    faitFeuille_ = feuilleTantQue(this, ajoutFait_, [garde, relire]() -> FeuilleDeDialogue* {
        return garde ? SaisieFaitSheet::creer(garde->session(), garde->projetId(), relire) : nullptr;
    });
    // The context menu of a document card fills documentASupprimer_, which brings up this
    // confirmation; the deletion itself starts here, on the confirmed document. The callback
    // cannot wait for a coroutine, so the task is handed over to run in the background.
    retrait_ = confirmationQuorel<DocumentProjet>(
        this, QStringLiteral("Supprimer ce document ?"), documentASupprimer_, &DocumentsDuVolet::descriptionDeRetrait,
        QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"), nullptr,
        [garde](const DocumentProjet& d) {
            if (garde)
                lancerEnFond(garde->supprimerDocument(d));
        });
    // The bound value carries the conversation as well as the request to open: a row stores its
    // summary in renommage_, and the factory receives that same summary. The move sheet works
    // alike with rangement_.
    renommageFeuille_ = new PresentantUneValeur<ConversationSummary>(
        this, renommage_, [garde, relire](const ConversationSummary& c) -> FeuilleDeDialogue* {
            return garde ? RenommerSheet::creer(garde->session(), c, relire) : nullptr;
        });
    rangementFeuille_ = new PresentantUneValeur<ConversationSummary>(
        this, rangement_, [garde, relire](const ConversationSummary& c) -> FeuilleDeDialogue* {
            return garde ? RangerSheet::creer(garde->session(), c, relire) : nullptr;
        });
    // A first drawing straight away, so that the page has a header and waiting sections before any
    // reading has started.
    redessiner();
}

FeuilleDeDialogue* ProjetView::confirmationDeRetrait() const {
    return retrait_->dialogue();
}

FeuilleDeDialogue* ProjetView::feuilleDeRenommage() const {
    return renommageFeuille_->dialogue();
}

FeuilleDeDialogue* ProjetView::feuilleDeRangement() const {
    return rangementFeuille_->dialogue();
}

// Turns the accepted MIME types into file name patterns for the dialog. A type such as
// application/pdf contributes the patterns its database entry lists, like *.pdf.
Plateforme::DemandeDOuverture ProjetView::demandeDImport() {
    const QMimeDatabase base;
    QStringList motifs;
    for (const QString& t : PieceJointe::typesAcceptes()) {
        // The wildcard is not a type the database knows, so it is expanded by walking through its
        // types and taking the patterns of those whose name starts with image/.
        if (t == u"image/*") {
            for (const QMimeType& m : base.allMimeTypes())
                if (m.name().startsWith(u"image/"))
                    motifs << m.globPatterns();
            continue;
        }
        // An unknown name gives an invalid type with no pattern, so it adds nothing to the filter.
        motifs << base.mimeTypeForName(t).globPatterns();
    }
    // Related types can share a pattern, and the filter needs it once.
    motifs.removeDuplicates();
    Plateforme::DemandeDOuverture d;
    d.titre = QStringLiteral("Importer un fichier");
    d.types = {Plateforme::TypeDeFichiers{QStringLiteral("Documents"), motifs}};
    d.plusieurs = false;
    return d;
}

void ProjetView::importerUnFichier() {
    // The guard is taken before the dialog opens, because the page may be destroyed while the user
    // is choosing. The list is passed on as returned, even when it is empty.
    QPointer<ProjetModele> garde(modele_);
    const QStringList choisis = Plateforme::DialoguesDeFichiers::courant().ouvrir(demandeDImport(), this);
    if (garde)
        lancerEnFond(garde->importer(choisis));
}

// The link keeps a reference to the bound value, so ouvre has to be a member of the view and not a
// local. The visible word is the same in both sections that use it, hence the fuller accessible
// name.
QWidget* ProjetView::lienAjouter(Liaison<bool>& ouvre, const QString& nom) {
    auto* lien = new Lien(QStringLiteral("Ajouter"), Picto::plus);
    lien->setAccessibleName(nom);
    connect(lien, &QAbstractButton::clicked, this, [&ouvre] { ouvre.definir(true); });
    return lien;
}

void ProjetView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored, and must not count as the first display. After that, montre_ keeps later returns
    // to the page from loading it again.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    // A QCoro task starts running as soon as it is called and goes on when its handle is dropped,
    // so the variable serves only to silence the unused result warning.
    [[maybe_unused]] auto t = modele_->recharger();
}

// Rebuilds the header and the content from the model's state. The page pointer looks into that
// state and is good for this pass only, so the sections copy the ids, documents and facts that
// their click handlers will need later.
void ProjetView::redessiner() {
    const std::optional<Projet> fiche = modele_->fiche();
    const ProjetVue* page = modele_->etat().valeur();

    // L'en-tête, refait du nom, de l'aide et du glyphe connus.
    if (entete_) {
        // The old header is hidden at once so that two are never seen together, but destroyed
        // later: this redraw can be triggered by the header's own rename callback, and deleting it
        // here would pull the widget from under its running handler.
        pile_->removeWidget(entete_);
        entete_->hide();
        entete_->deleteLater();
    }
    // The breadcrumb gets an action only if navigation is available at drawing time. The function
    // is then fetched again on the click, as it may have changed or gone since.
    QList<Miette> fil{{QStringLiteral("Projets"), nullptr}};
    if (Chrome::valeurs(this).allerA)
        fil[0].action = [this] {
            if (const auto allerA = Chrome::valeurs(this).allerA)
                allerA(DestinationLaterale::de(DestinationLaterale::Cas::projets));
        };
    std::function<void(const QString&)> renommer;
    // Until the project record is known, the function stays empty and the header receives no means
    // of renaming.
    if (fiche) {
        ProjetModele* modele = modele_;
        renommer = [modele](const QString& nom) { [[maybe_unused]] auto t = modele->renommer(nom); };
    }
    std::optional<QColor> filet;
    // One colour feeds two places: the background takes it as it is, the header line takes a copy
    // at 35 % opacity. Without a record or a usable colour, both receive an empty value.
    const std::optional<QColor> teinte = fiche ? Marque::couleurProjet(fiche->color) : std::nullopt;
    if (teinte) {
        filet = *teinte;
        filet->setAlphaF(0.35);
    }
    entete_ = new EnteteEcran(modele_->titre(), fil, modele_->aideDuProjet(), modele_->glyphe(), renommer, filet,
                              nullptr, std::nullopt, std::nullopt, std::nullopt, nullptr, fond_);
    pile_->insertWidget(0, entete_);
    fond_->definirCouleur(teinte);

    // Le contenu.
    auto* contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    QVBoxLayout* l = colonne(contenu, 32);
    l->setContentsMargins(20, 32, 20, 86);
    // These buttons belong to the content that is about to be replaced. They are cleared first
    // because enTete, which creates them again, is skipped when there is no record, and the
    // pointers would then dangle.
    reglages_ = nullptr;
    nouvelle_ = nullptr;
    if (fiche)
        l->addWidget(enTete(*fiche, page));
    // Three cases, in this order: a loaded page, a failure with a retry, or waiting placeholders.
    // The project block above does not depend on them, so a known record still shows its name and
    // picture during loading or after a failure.
    if (page) {
        l->addWidget(sectionDocuments(*page));
        l->addWidget(sectionMemoire(*page));
        if (ProjetModele::notesMontrees(*page))
            l->addWidget(sectionNotes(*page));
        l->addWidget(sectionConversations(*page));
    } else if (const QString* m = modele_->etat().message()) {
        ProjetModele* modele = modele_;
        l->addWidget(new EcranEchec(*m, [modele] { return modele->recharger(); }));
    } else {
        l->addWidget(sectionEnAttente(Picto::document, QStringLiteral("Documents")));
        l->addWidget(sectionEnAttente(Picto::cerveau, QStringLiteral("Mémoire d'équipe")));
        l->addWidget(sectionEnAttente(Picto::discussion, QStringLiteral("Mes conversations")));
    }
    auto* porteur = new QWidget;
    porteur->setAutoFillBackground(false);
    auto* lp = colonne(porteur, 0);
    lp->addWidget(::largeurLisible(contenu, 768));
    lp->addStretch(1);
    // The position must be read before setWidget, which destroys the previous content. It is put
    // back afterwards so that a reload does not throw the reader to the top; if the new content is
    // shorter, the scroll bar limits the value to its range.
    const int position = defilement_->widget() ? defilement_->verticalScrollBar()->value() : 0;
    defilement_->setWidget(porteur);
    // setWidget remet un fond plein : le motif du projet doit rester visible.
    porteur->setAutoFillBackground(false);
    defilement_->verticalScrollBar()->setValue(position);
}

// Accepts a null page, for a project whose record is known before its details: name, description
// and buttons are drawn, while the sharing line waits for the page.
QWidget* ProjetView::enTete(const Projet& projet, const ProjetVue* page) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("blocDuProjet"));
    QVBoxLayout* l = colonne(w, 16);
    l->addWidget(new VignetteProjet(projet, 56, w), 0, Qt::AlignHCenter);
    auto* textes = new QWidget(w);
    QVBoxLayout* lt = colonne(textes, 6);
    auto* nom = texte(projet.name, 24, QFont::DemiBold, &Palette::encre);
    nom->setAlignment(Qt::AlignHCenter);
    lt->addWidget(nom);
    auto* description = texte(ProjetModele::descriptionMontree(projet), 14, QFont::Normal, &Palette::encreAttenuee);
    description->definirInterligne(3);
    description->setAlignment(Qt::AlignHCenter);
    lt->addWidget(::largeurLisible(description, 512));
    l->addWidget(textes);

    auto* boutons = new QWidget(w);
    auto* lb = new QHBoxLayout(boutons);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(8);
    const QString id = modele_->projetId();
    nouvelle_ = new BoutonCompact(QStringLiteral("Nouvelle conversation"), Picto::discussion, true, false, true, false,
                                  48, [this, id] {
                                      if (const auto ouvrirFil = Chrome::valeurs(this).ouvrirFil)
                                          ouvrirFil(FilAOuvrir::nouveau(id));
                                  }, std::nullopt, boutons);
    // The settings button depends on the page being loaded, as the settings sheet does: its
    // factory has nothing to edit without one.
    reglages_ = new BoutonCompact(
        QStringLiteral("Réglages"), Picto::reglages, false, false, page != nullptr, false, 48,
        [this] { reglagesOuverts_.definir(true); }, std::nullopt, boutons);
    lb->addStretch(1);
    lb->addWidget(nouvelle_);
    lb->addWidget(reglages_);
    lb->addStretch(1);
    l->addWidget(boutons);

    if (page)
        if (const auto partage = ProjetModele::partage(*page)) {
            auto* ligne = new QWidget(w);
            auto* ll = new QHBoxLayout(ligne);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(6);
            auto* cadenas = new PictoVue(Picto::cadenas, 12, std::nullopt, std::nullopt, ligne);
            cadenas->definirRole(&Palette::encreAttenuee);
            ll->addStretch(1);
            ll->addWidget(cadenas);
            // Sur une ligne : entre deux ressorts, un texte replié prendrait sa largeur de repli.
            auto* phrase = texte(*partage, 12, QFont::Normal, &Palette::encreAttenuee);
            phrase->setWordWrap(false);
            phrase->setObjectName(QStringLiteral("partage"));
            ll->addWidget(phrase);
            ll->addStretch(1);
            l->addWidget(ligne);
        }
    return w;
}

QWidget* ProjetView::enTeteSection(Picto picto, const QString& titre, std::optional<qint64> nombre, QWidget* action) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto* p = new PictoVue(picto, 16, std::nullopt, std::nullopt, w);
    p->definirRole(&Palette::encreAttenuee);
    l->addWidget(p);
    l->addWidget(new Texte(titre, Typographie::texte(14, QFont::Medium), &Palette::encre, w));
    // A count of zero is treated like a missing one, so an empty section shows its title alone,
    // while 7 gives "(7)". Tabular figures keep the digits at an equal width.
    if (nombre && *nombre >= 1)
        l->addWidget(new Texte(QStringLiteral("(%1)").arg(*nombre),
                               Typographie::chiffresTabulaires(Typographie::texte(14, QFont::Normal)),
                               &Palette::encreAttenuee, w));
    l->addStretch(1);
    // The action may be null, as it is for a reader who is not a member; once in the layout, it
    // belongs to the heading.
    if (action)
        l->addWidget(action);
    w->setAccessibleName(titre);
    w->setAccessibleDescription(QStringLiteral("En-tête"));
    return w;
}

QWidget* ProjetView::sectionEnAttente(Picto picto, const QString& titre) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("enAttente"));
    QVBoxLayout* l = colonne(w, 12);
    l->addWidget(enTeteSection(picto, titre, std::nullopt, nullptr));
    l->addWidget(new FantomeCartes(2, 2, w));
    w->setAccessibleName(titre + QStringLiteral(", chargement"));
    new BalayageSquelette(w);
    return w;
}

// The panel is captured by copy because callers pass a temporary, which is gone long before the
// click.
QWidget* ProjetView::voirTout(const PanneauProjet& panneau) {
    auto* lien = new Lien(QStringLiteral("Voir tout"), Picto::chevronDroit);
    ProjetModele* modele = modele_;
    connect(lien, &QAbstractButton::clicked, this, [modele, panneau] { modele->ouvrirLeVolet(panneau); });
    return lien;
}

QWidget* ProjetView::sectionDocuments(const ProjetVue& vue) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("section:documents"));
    QVBoxLayout* l = colonne(w, 12);
    // Membership that the server does not state counts as membership: only an explicit false takes
    // away the add link, the action of the empty card and the context menu of the documents.
    const bool membre = vue.project.isMember.value_or(true);
    l->addWidget(enTeteSection(Picto::document, QStringLiteral("Documents"), vue.documentsTotal,
                               membre ? lienAjouter(ajoutOuvert_, QStringLiteral("Ajouter un document")) : nullptr));
    if (vue.documents.isEmpty()) {
        std::function<void()> ajouter;
        if (membre)
            ajouter = [this] { ajoutOuvert_.definir(true); };
        auto* vide = carteVide(ajouter, w);
        vide->setObjectName(QStringLiteral("ajouterUnDocument"));
        vide->setAccessibleName(QStringLiteral("Ajouter un document"));
        auto* plus = new PictoVue(Picto::plus, 20, std::nullopt, std::nullopt, vide);
        plus->definirRole(&Palette::encreAttenuee);
        vide->contenu()->addWidget(plus, 0, Qt::AlignHCenter);
        vide->contenu()->addWidget(
            texteCentre(QStringLiteral("Ajouter un document"), 14, QFont::Medium, &Palette::encre));
        vide->contenu()->addWidget(
            texteCentre(QStringLiteral("Partagé avec le projet, et consulté dans toutes ses conversations."), 12,
                        QFont::Normal, &Palette::encreAttenuee));
        l->addWidget(vide);
        return w;
    }
    auto* grille = new QWidget(w);
    auto* lg = new GrilleAdaptative(260, 8, grille);
    ProjetModele* modele = modele_;
    // Each handler captures its own copy of the document. The list belongs to the model's state
    // and may be replaced by a reload before the card is clicked.
    for (const DocumentProjet& d : vue.documents.mid(0, auPlus)) {
        auto* carte = new CarteRangee(Picto::document, d.filename, DocumentsDuVolet::sousTitre(d), 1);
        carte->setObjectName(QStringLiteral("document:") + d.id);
        connect(carte, &QAbstractButton::clicked, this,
                [modele, d] { modele->ouvrirLeVolet(PanneauProjet::document(d)); });
        // The property and the filter go together: eventFilter recognises a card by the property
        // and finds the document from the id stored in it. Cards of non-members get neither, so no
        // menu is attached to them.
        if (membre) {
            carte->setProperty("document", d.id);
            carte->installEventFilter(this);
        }
        lg->addWidget(carte);
    }
    l->addWidget(grille);
    l->addWidget(voirTout(PanneauProjet::documents()), 0, Qt::AlignLeft);
    return w;
}

QWidget* ProjetView::sectionMemoire(const ProjetVue& vue) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("section:memoire"));
    QVBoxLayout* l = colonne(w, 12);
    // The whole memory list has been received, so its size is the total, whereas the documents and
    // conversations come with a separate total field.
    l->addWidget(enTeteSection(Picto::cerveau, QStringLiteral("Mémoire d'équipe"), vue.memory.size(),
                               vue.project.isMember.value_or(true) ? lienAjouter(ajoutFait_, QStringLiteral("Ajouter un fait"))
                                                                   : nullptr));
    if (vue.memory.isEmpty()) {
        auto* vide = carteVide(nullptr, w);
        auto* t = texteCentre(QStringLiteral("Rien de retenu pour ce projet. Sous une réponse, « Ajouter au projet » permet "
                                       "d'en faire un fait que l'assistant rappellera à tout le monde."),
                        14, QFont::Normal, &Palette::encreAttenuee);
        t->definirInterligne(3);
        vide->contenu()->addWidget(t);
        l->addWidget(vide);
        return w;
    }
    auto* grille = new QWidget(w);
    auto* lg = new GrilleAdaptative(260, 8, grille);
    ProjetModele* modele = modele_;
    for (const ProjetVue::FaitResume& f : vue.memory.mid(0, auPlus)) {
        // An empty summary is turned into a missing one, so the card receives no subtitle instead
        // of a blank one.
        const std::optional<QString> resume =
            f.summary && !f.summary->isEmpty() ? f.summary : std::optional<QString>();
        auto* carte = new CarteRangee(Picto::cerveau, f.title, resume, 2);
        carte->setObjectName(QStringLiteral("fait:") + f.id);
        connect(carte, &QAbstractButton::clicked, this, [modele, f] { modele->ouvrirLeVolet(PanneauProjet::fait(f)); });
        lg->addWidget(carte);
    }
    l->addWidget(grille);
    l->addWidget(voirTout(PanneauProjet::memoire()), 0, Qt::AlignLeft);
    return w;
}

QWidget* ProjetView::sectionNotes(const ProjetVue& vue) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("section:notes"));
    QVBoxLayout* l = colonne(w, 12);
    l->addWidget(enTeteSection(Picto::carnet, QStringLiteral("Notes du projet"), std::nullopt, nullptr));
    // Dereferenced without a test: redessiner calls this section only after notesMontrees has
    // accepted the page, and any other caller must make the same check first.
    const NotesDeProjetVue& notes = *vue.notes;
    const auto ouvrirDossier = Chrome::valeurs(this).ouvrirDossierDeNotes;
    // Opening needs both a navigation function and a folder id. If either is missing, the card
    // still shows its label and phrase, but it is disabled and has neither chevron nor click
    // handler.
    const bool actif = ouvrirDossier && !notes.dossier.isEmpty();
    QWidget* fin = nullptr;
    if (actif) {
        auto* chevron = new PictoVue(Picto::chevronDroit, 14);
        chevron->definirRole(&Palette::encreTertiaire);
        fin = chevron;
    }
    auto* carte = new CarteRangee(Picto::dossier, notes.libelle, notes.phrase, 3, fin);
    carte->setEnabled(actif);
    const QString dossier = notes.dossier;
    if (actif)
        connect(carte, &QAbstractButton::clicked, this, [this, dossier] {
            if (const auto ouvrir = Chrome::valeurs(this).ouvrirDossierDeNotes)
                ouvrir(dossier);
        });
    l->addWidget(carte);
    return w;
}

// The page supplies the conversations and their order, but the rows expect the summary type used
// by the session, so each entry is converted before its row is made.
QWidget* ProjetView::sectionConversations(const ProjetVue& vue) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("section:conversations"));
    QVBoxLayout* l = colonne(w, 12);
    l->addWidget(
        enTeteSection(Picto::discussion, QStringLiteral("Mes conversations"), vue.conversations.total, nullptr));
    if (vue.conversations.items.isEmpty()) {
        auto* vide = carteVide(nullptr, w);
        vide->contenu()->addWidget(texteCentre(QStringLiteral("Aucune conversation dans ce projet."), 14,
                                               QFont::Normal, &Palette::encreAttenuee));
        l->addWidget(vide);
        return w;
    }
    auto* rangees = new QWidget(w);
    QVBoxLayout* lr = colonne(rangees, 0);
    ProjetModele* modele = modele_;
    for (const ConversationProjet& c : vue.conversations.items.mid(0, auPlus)) {
        ConversationSummary resume;
        resume.id = c.id;
        resume.title = c.title;
        resume.updatedAt = c.updatedAt;
        resume.lastMessageAt = c.lastMessageAt;
        resume.origin = c.origin;
        resume.projectId = modele_->projetId();
        // L'état (en cours, en échec, non lue) et la note d'origine : ceux que la session connaît.
        const auto& connues = modele_->session().conversations();
        // The page's entry lacks the run status, the unread mark and the anchor, so they are taken
        // from the session's copy with the same id. A conversation the session does not know keeps
        // the defaults, and its row is drawn all the same.
        if (const auto it = std::find_if(connues.begin(), connues.end(),
                                         [&](const ConversationSummary& s) { return s.id == c.id; });
            it != connues.end()) {
            resume.runStatus = it->runStatus;
            resume.unreadAt = it->unreadAt;
            resume.ancre = it->ancre;
        }
        auto* rangee = new RangeeConversation(modele_->session(), resume, false, false, rangees);
        rangee->setObjectName(QStringLiteral("conversation:") + c.id);
        const QString id = c.id;
        connect(rangee, &QAbstractButton::clicked, this, [this, id] { ouvrirConversation(id); });
        // Renaming and moving only store the summary; the sheets bound to these values in the
        // constructor do the rest.
        connect(rangee, &RangeeConversation::renommer, this, [this, resume] { renommage_.definir(resume); });
        connect(rangee, &RangeeConversation::deplacer, this, [this, resume] { rangement_.definir(resume); });
        // Deletion goes straight to the model as a background task and does not pass through a
        // bound value of this view, unlike the removal of a document.
        connect(rangee, &RangeeConversation::supprimer, this,
                [modele, id] { lancerEnFond(modele->supprimerConversation(id)); });
        lr->addWidget(rangee);
    }
    l->addWidget(rangees);
    l->addWidget(voirTout(PanneauProjet::discussions()), 0, Qt::AlignLeft);
    return w;
}

// The session is told before navigation that the conversation is read and is the one being read.
// These two calls take place even if no function is available to open the thread.
void ProjetView::ouvrirConversation(const QString& id) {
    modele_->session().marquerLue(id);
    modele_->session().definirConversationLue(id);
    if (const auto ouvrirFil = Chrome::valeurs(this).ouvrirFil)
        ouvrirFil(FilAOuvrir::existant(id));
}

// Looks the document up again in the current state, since the card may have been drawn from an
// earlier one. A page no longer loaded, a lost membership or an id that has disappeared gives an
// empty menu.
ElementsMenu ProjetView::menuDeDocument(const QString& id) {
    const ProjetVue* vue = modele_->etat().valeur();
    if (!vue || !vue->project.isMember.value_or(true))
        return {};
    for (const DocumentProjet& d : vue->documents)
        if (d.id == id) {
            QPointer<ProjetView> moi(this);
            return {ElementMenu::actionPicto(QStringLiteral("Supprimer"), Picto::corbeille,
                                             [moi, d] {
                                                 // Choosing the entry deletes nothing yet: it names
                                                 // the document to remove, and the confirmation bound
                                                 // to that value takes over.
                                                 if (moi)
                                                     moi->documentASupprimer_.definir(d);
                                             },
                                             true)};
        }
    return {};
}

bool ProjetView::eventFilter(QObject* objet, QEvent* evenement) {
    // The property test restricts this to document cards; other events and objects follow the
    // normal path. The menu is computed before it is shown and copied into the closure, which may
    // be called after this function has returned.
    if (evenement->type() == QEvent::ContextMenu && objet->property("document").isValid()) {
        const ElementsMenu menu = menuDeDocument(objet->property("document").toString());
        if (!menu.isEmpty())
            Surgissants::menuAuPoint(qobject_cast<QWidget*>(objet), QStringLiteral("Document"),
                                     static_cast<QContextMenuEvent*>(evenement)->globalPos(), {},
                                     [menu](const auto&) { return menu; });
        // The event is consumed even when the menu is empty, so the right click does not travel on
        // to the card or its parents.
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}
