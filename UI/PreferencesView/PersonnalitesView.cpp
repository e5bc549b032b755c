/*
 * Lists the personalities the user can pick as default and opens sheets to create or edit one. The
 * list view draws what its model has loaded: showing the view starts a load, each state change is
 * passed to the loading widget, and that widget calls back to build the rows. Rows only emit
 * signals; the view turns them into model calls or into a change of the shared values that open
 * the sheets. A sheet has its own editing model and receives the list's reload function as its
 * follow-up.
 */
#include "UI/PreferencesView/PersonnalitesView.h"

#include "Core/Issue.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/PressePapiers.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// ---- RangeePersonnalite ----

RangeePersonnalite::RangeePersonnalite(const Personality& p, bool parDefaut, QWidget* parent)
    : QAbstractButton(parent), personnalite_(p), parDefaut_(parDefaut) {
    // Carries the id rather than the displayed name, so two personalities with the same name can
    // still be told apart.
    setObjectName(QStringLiteral("personnalite:") + p.id);
    setText(p.name);
    // The comma is added only with a non-empty description: "Juriste" with "Ton formel" is
    // announced as "Juriste, Ton formel", and without a description as "Juriste".
    setAccessibleName(p.description && !p.description->isEmpty() ? p.name + QStringLiteral(", ") + *p.description
                                                                 : p.name);
    setCheckable(true);
    setChecked(parDefaut);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    BoutonQuorel::habiller(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(10);
    auto* coche = new PictoVue(Picto::coche, 17, std::nullopt, std::nullopt, this);
    coche->setObjectName(QStringLiteral("coche"));
    // Transparente hors de la rangée par défaut : elle garde sa place.
    coche->definirRole(&Palette::succesEncre, parDefaut ? 1 : 0);
    l->addWidget(coche, 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(
        new Texte(p.name, Typographie::texte(15, parDefaut ? QFont::DemiBold : QFont::Normal), &Palette::encre, this));
    // A missing and an empty description are treated alike: no text is created, so no blank line
    // is left under the name.
    if (p.description && !p.description->isEmpty()) {
        auto* d = new Texte(*p.description, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, this);
        d->setObjectName(QStringLiteral("description"));
        d->setWordWrap(true);
        d->definirInterligne(3);
        // Room for three lines plus 3 pixels of spacing for each: with a line spacing of 16
        // pixels, 16 × 3 + 3 × 3 = 57 pixels. The 3 pixels must match definirInterligne above.
        d->setMaximumHeight(QFontMetrics(d->font()).lineSpacing() * 3 + 3 * 3);
        textes->addWidget(d);
    }
    l->addLayout(textes, 1);
    l->addSpacing(4);
}

// The menu can outlive the row, for instance if the list is rebuilt while it is open, so its
// actions go through a guarded pointer. They only emit the row's signals; what happens next is
// decided by whoever is connected.
QWidget* RangeePersonnalite::ouvrirMenu(QPoint point) {
    QPointer<RangeePersonnalite> moi(this);
    return Surgissants::menuAuPoint(this, personnalite_.name, point, {}, [moi](const Surgissants::Fermer& fermer) {
        ElementsMenu l;
        ElementMenu modifier;
        modifier.titre = QStringLiteral("Modifier");
        modifier.picto = Picto::crayon;
        modifier.action = [moi] {
            if (moi)
                emit moi->modifier();
        };
        ElementMenu supprimer;
        supprimer.titre = QStringLiteral("Supprimer");
        supprimer.picto = Picto::corbeille;
        supprimer.destructif = true;
        supprimer.action = [moi] {
            if (moi)
                emit moi->supprimer();
        };
        l << modifier << supprimer;
        return MenuQuorel::envelopper(l, fermer);
    });
}

void RangeePersonnalite::contextMenuEvent(QContextMenuEvent* e) {
    // Clic droit au pointeur ; touche Menu sous la rangée.
    ouvrirMenu(e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : mapToGlobal(QPoint(24, height())));
    // Accepting keeps the event from going on to the parent widget, which could otherwise react to
    // the same request.
    e->accept();
}

void RangeePersonnalite::keyPressEvent(QKeyEvent* e) {
    // The modifiers are compared for equality, so Shift must be the only one: Ctrl+Shift+F10 goes
    // to the base class, as do other keys such as Space, which presses the button.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        ouvrirMenu(mapToGlobal(QPoint(24, height())));
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// QAbstractButton leaves painting to its subclasses. Only the background and the focus frame are
// drawn here, as the tick and the texts are child widgets. The background follows parDefaut_,
// fixed at construction, and not the checked state, so a click alone does not change the look of
// the row.
void RangeePersonnalite::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (parDefaut_)
        p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
    if (hasFocus()) {
        p.setPen(QPen(Theme::couleur(&Palette::lien, this), 2));
        // A 2-pixel pen straddles its path, so moving the path in by 1 pixel keeps the whole frame
        // inside the row.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

// ---- EditionPersonnalite ----

FeuilleFormulaire* EditionPersonnalite::creer(Session& session, std::optional<Personality> personnalite,
                                              EditionPersonnaliteModele::Apres apres, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);
    // The model is created before the fields because they take their starting texts from it. It
    // has no parent yet: the sheet that will own it needs the model's title and action state to be
    // built.
    auto* modele = new EditionPersonnaliteModele(session, std::move(personnalite), std::move(apres));
    modele->setObjectName(QStringLiteral("edition"));
    const bool creation = modele->creation();

    auto* nom =
        new SaisieDeFeuille(QStringLiteral("Rédactrice institutionnelle"), modele->nom(), std::nullopt, std::nullopt,
                            creation, TypeDeClavier::defaut, Capitalisation::sentences, false, {});
    nom->setObjectName(QStringLiteral("nom"));
    // With the model as context object, the connection ends when the model is destroyed, so the
    // lambda cannot run on a dead pointer. The other two fields are connected the same way.
    QObject::connect(nom, &SaisieDeFeuille::texteChange, modele, [modele](const QString& t) { modele->definirNom(t); });
    pile->addWidget(new ChampFeuille(QStringLiteral("Nom"), false, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, nom, contenu));
    auto* description =
        new SaisieDeFeuille(QStringLiteral("À quoi elle sert"), modele->description(), SaisieDeFeuille::Lignes{2, 4},
                            std::nullopt, false, TypeDeClavier::defaut, Capitalisation::sentences, false, {});
    description->setObjectName(QStringLiteral("description"));
    QObject::connect(description, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirDescription(t); });
    pile->addWidget(new ChampFeuille(QStringLiteral("Description"), true, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, description, contenu));
    auto* consigne =
        new SaisieDeFeuille(QStringLiteral("Consigne"), QString(), SaisieDeFeuille::Lignes{5, 20}, std::nullopt, false,
                            TypeDeClavier::defaut, Capitalisation::sentences, false, {});
    consigne->setObjectName(QStringLiteral("consigne"));
    QObject::connect(consigne, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirPrompt(t); });
    pile->addWidget(new ChampFeuille(
        QStringLiteral("Consigne"), !creation,
        creation ? QStringLiteral("Ce texte s'ajoute au prompt système quand la personnalité est choisie.")
                 : QStringLiteral("Laissée vide, la consigne actuelle n'est pas modifiée."),
        std::nullopt, std::nullopt, std::nullopt, consigne, contenu));

    // The action's title and availability are read once here; later changes of availability reach
    // the sheet through the connection to change below.
    auto* f = new FeuilleFormulaire(
        modele->titre(),
        QStringLiteral("Une personnalité donne à l'assistant un ton et des consignes, au choix de chaque discussion."),
        TailleDeFeuille::etroite, modele->actionTitre(), modele->actionActive(), false, QStringLiteral("Annuler"),
        std::nullopt, false, true, Detentes{Detente::grande()}, [contenu] { Feuilles::fermer(contenu); },
        [modele] { modele->enregistrer(); }, contenu, parent);
    f->setObjectName(QStringLiteral("editionPersonnalite"));
    // From here on the sheet owns the model, which is destroyed with it. This parent link is also
    // what lets modeleDe find the model from the sheet.
    modele->setParent(f);
    // Availability and the sending state are pushed together at each change, so the button follows
    // both what is typed and a save in progress.
    QObject::connect(modele, &EditionPersonnaliteModele::change, f, [f, modele] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
    });
    QObject::connect(modele, &EditionPersonnaliteModele::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Looks for the child by type and by the name "edition" set in creer, so that name must stay the
// same in both places. A null sheet, or one without such a child, gives null.
EditionPersonnaliteModele* EditionPersonnalite::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<EditionPersonnaliteModele*>(QStringLiteral("edition")) : nullptr;
}

// ---- PersonnalitesView ----

PersonnalitesView::PersonnalitesView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new PersonnalitesModele(session, this)) {
    setObjectName(QStringLiteral("personnalites"));
    QPointer<PersonnalitesModele> modele(modele_);
    // One reload function serves the loading widget, the screen's refresh and the follow-up of
    // both sheets, so they all end in the same load. It does nothing once the model is gone.
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<API::ListePersonnalites>([] { return new FantomeListe(4); }, recharger,
                                                    [this](const API::ListePersonnalites& l) { return contenu(l); });
    ecran_ = new EcranPousse(QStringLiteral("Personnalités"), std::nullopt, recharger, charge_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &PersonnalitesModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    // The signal reports only later changes, so the state the model already has must be passed on
    // once by hand.
    charge_->definirEtat(modele_->etat());

    creation_ = new FeuilleLiee(
        this, &creationOuverte_, [this] { return creationOuverte_.valeur(); },
        [this] { creationOuverte_.definir(false); },
        [this, recharger]() -> FeuilleDeDialogue* {
            return EditionPersonnalite::creer(session_, std::nullopt, recharger);
        });
    // Here the optional is both the opening signal and the data: ouvrirEdition stores a
    // personality, which opens the sheet filled with it, and closing puts back nullopt. Creation
    // has nothing to carry, so a boolean is enough for it.
    edition_ = new FeuilleLiee(
        this, &editee_, [this] { return editee_.valeur().has_value(); }, [this] { editee_.definir(std::nullopt); },
        [this, recharger]() -> FeuilleDeDialogue* {
            return EditionPersonnalite::creer(session_, editee_.valeur(), recharger);
        });
}

// Loads each time the view is shown, not just the first, so coming back to the screen refreshes
// the list.
void PersonnalitesView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

// Searches the widget tree at the time of the call, so the result is empty until a list has been
// built. The pointers should not be kept, as a rebuild replaces the rows.
QList<RangeePersonnalite*> PersonnalitesView::rangees() const {
    return findChildren<RangeePersonnalite*>();
}

// Builds a new widget for the list it is given, but takes the default from the model, so the tick
// reflects the choice known at the time of building.
QWidget* PersonnalitesView::contenu(const API::ListePersonnalites& liste) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    colonne->addWidget(new EtiquetteGroupe(QStringLiteral("Par défaut"), 0, w));
    QPointer<PersonnalitesModele> modele(modele_);
    auto* carte = new Carte(0.0);
    carte->contenu()->setSpacing(0);
    // This line is ticked exactly when the model has no default, and choosing it stores that
    // absence rather than a special id.
    auto* aucune = new LigneChoix(QStringLiteral("Aucune"), std::nullopt, !modele_->parDefaut(), true, [modele] {
        if (modele)
            modele->choisirDefaut(std::nullopt);
    });
    aucune->setObjectName(QStringLiteral("aucune"));
    carte->contenu()->addWidget(aucune);
    for (const Personality& p : liste.personalities) {
        // The separator comes before each row, so one also stands between "Aucune" and the first
        // personality, and an empty list leaves none trailing.
        carte->contenu()->addWidget(new Separateur);
        // With no default the comparison is false for each row, so the tick stays on "Aucune"
        // alone.
        auto* r = new RangeePersonnalite(p, modele_->parDefaut() == p.id);
        // The lambdas run long after the loop, when p no longer refers to anything they could use,
        // so they hold copies: the id alone for choosing and deleting, the whole personality for
        // editing, which needs its texts.
        const QString id = p.id;
        connect(r, &QAbstractButton::clicked, this, [modele, id] {
            if (modele)
                modele->choisirDefaut(id);
        });
        connect(r, &RangeePersonnalite::modifier, this, [this, p] { ouvrirEdition(p); });
        connect(r, &RangeePersonnalite::supprimer, this, [modele, id] {
            if (modele)
                modele->supprimer(id);
        });
        carte->contenu()->addWidget(r);
    }
    colonne->addWidget(carte);
    colonne->addWidget(NoteDePied::creer(
        QStringLiteral(
            "La personnalité par défaut s'applique à vos nouvelles discussions. Vous pouvez toujours en "
            "changer avant d'envoyer. Un clic droit sur une ligne permet de la modifier ou de la supprimer."),
        false, w));
    auto* nouvelle = new Carte(0.0);
    auto* ligne = new LigneNavigation(Picto::plus, QStringLiteral("Nouvelle personnalité"), std::nullopt, false, true,
                                      [this] { ouvrirCreation(); });
    ligne->setObjectName(QStringLiteral("nouvelle"));
    nouvelle->contenu()->addWidget(ligne);
    colonne->addWidget(nouvelle);
    colonne->addWidget(NoteDePied::creer(QStringLiteral("Les personnalités de l'organisation sont créées au portail, "
                                                        "sur le web : elles s'appliquent à toute l'équipe."),
                                         false, w));
    // Runs last, once the column is complete. Only texts placed directly under w are made to wrap;
    // those inside the cards, such as the names in the rows, keep their own setting.
    for (auto* t : w->findChildren<Texte*>(QString(), Qt::FindDirectChildrenOnly))
        t->setWordWrap(true);
    return w;
}
