/*
 * Builds the project settings sheet: a form whose text fields write straight into a
 * ReglagesProjetModele, and whose default-choice and member blocks are redrawn from it. creer
 * makes the model, the content and the frame, connects them, and only then starts loading the
 * members. Data flows one way for text, from field to model. For the other blocks it makes a loop:
 * a click calls the model, its change signal reaches majVue, and majVue rebuilds a block only if
 * its signature differs. Callbacks that reach the model go through a QPointer, so one that fires
 * after the model is gone does nothing.
 */
#include "ReglagesProjetSheet.h"

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Liaison.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// ---- ChoixDeChampVue ----

ChoixDeChampVue::ChoixDeChampVue(std::optional<QString> valeur, QString vide, ChoixDeChamp::Choix choix,
                                 std::function<void(std::optional<QString>)> choisir, QWidget* parent)
    : QWidget(parent),
      valeur_(std::move(valeur)),
      vide_(std::move(vide)),
      choix_(std::move(choix)),
      choisir_(std::move(choisir)) {
    // The label is computed once and captured by value, so this widget never repaints with another
    // choice. A new value shows up when the owner builds a new ChoixDeChampVue, as majVue does
    // through defauts.
    const QString affiche = libelle();
    // Le creux d'un champ, le même menu ouvert ou fermé.
    VoletDeMenu::Etiquette etiquette = [this, affiche](QPainter& p, const QRectF& r, bool) {
        CreuxDeChamp::dessiner(p, r, 12, this);
        const QFont police = Typographie::texte(15, QFont::Normal);
        p.setFont(police);
        p.setPen(Theme::couleur(&Palette::encre, this));
        // The width leaves out 12 of margin on each side, 14 for the chevron and 8 of gap. With a
        // field 240 wide, the text gets 194 and ends at 206, while the chevron starts at 214. A
        // longer label is cut with an ellipsis rather than running under it.
        const QRectF texte(r.left() + 12, r.top(), r.width() - 12 - 12 - 14 - 8, r.height());
        p.drawText(texte, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(police).elidedText(affiche, Qt::ElideRight, texte.width()));
        // The point given is the top-left corner of a 14-pixel square: 14 plus the margin in from
        // the right edge, and half its height above the centre.
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(r.right() - 12 - 14, r.center().y() - 7), 14,
                           Theme::couleur(&Palette::encreAttenuee, this));
    };
    // The menu receives a function instead of a finished list, so the entries come from elements()
    // when it asks for them. The lambda captures this, which is also passed as the parent.
    menu_ = MenuQuorel::creer(
        std::nullopt, affiche, nullptr, false, false, etiquette, QSize(240, 40), [this] { return elements(); }, this);
    menu_->setAccessibleName(affiche);
    menu_->assouplir(120);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(menu_);
    setMinimumHeight(40);
}

// Pairs the current value and the text for "no value" with the available choices. Picking an entry
// goes to choisir_, and this widget does not change valeur_ itself here.
ElementsMenu ChoixDeChampVue::elements() const {
    return ChoixDeChamp::elements(valeur_, vide_, choix_, choisir_);
}

// ---- La feuille ----

namespace {

// Wrapping is switched on because these texts are full sentences that must fit the width of the
// sheet.
Texte* texteReglages(const QString& t, double taille, QFont::Weight poids, Role role) {
    auto* w = new Texte(t, Typographie::texte(taille, poids), role);
    w->setWordWrap(true);
    return w;
}

// The scrolling body of the sheet. Which sections exist is decided once, in the constructor;
// afterwards only the contents of zoneDefauts_ and zoneMembres_ are replaced. The text fields are
// left alone by majVue, so a model change during typing does not disturb the cursor or the
// selection.
class ContenuReglagesProjet final : public QWidget {
public:
    ContenuReglagesProjet(ReglagesProjetModele* modele, QWidget* parent = nullptr) : QWidget(parent), modele_(modele) {
        setObjectName(QStringLiteral("contenuReglagesProjet"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(20);
        QPointer<ReglagesProjetModele> garde(modele);
        // Turns a model setter into a slot: ecrire(&ReglagesProjetModele::definirNom) gives a
        // function that passes the text to definirNom if the model still exists. The name and
        // description fields share it; the instructions field needs its own slot because it also
        // updates a counter.
        const auto ecrire = [garde](void (ReglagesProjetModele::*f)(const QString&)) {
            return [garde, f](const QString& t) {
                if (garde)
                    (garde.data()->*f)(t);
            };
        };

        auto* identite = new SectionDeFeuille(QStringLiteral("Identité"), std::nullopt, true, this);
        auto* nom = new SaisieDeFeuille(QStringLiteral("Nom du projet"), modele->nom(), std::nullopt, std::nullopt,
                                        true, TypeDeClavier::defaut, Capitalisation::sentences, false, {});
        nom->setObjectName(QStringLiteral("nom"));
        connect(nom, &SaisieDeFeuille::texteChange, this, ecrire(&ReglagesProjetModele::definirNom));
        identite->contenu()->addWidget(new ChampFeuille(QStringLiteral("Nom"), false, std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt, nom));
        auto* description = new SaisieDeFeuille(QStringLiteral("À quoi sert ce projet, en une phrase"),
                                                modele->description(), SaisieDeFeuille::Lignes{2, 4}, std::nullopt,
                                                false, TypeDeClavier::defaut, Capitalisation::sentences, false, {});
        description->setObjectName(QStringLiteral("description"));
        connect(description, &SaisieDeFeuille::texteChange, this, ecrire(&ReglagesProjetModele::definirDescription));
        identite->contenu()->addWidget(new ChampFeuille(QStringLiteral("Description"), true, std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt, description));
        l->addWidget(identite);

        auto* consignes = new SaisieDeFeuille(QStringLiteral("Consignes permanentes"), modele->instructions(),
                                              SaisieDeFeuille::Lignes{4, 12}, ReglagesProjetModele::maxConsignes, false,
                                              TypeDeClavier::defaut, Capitalisation::sentences, false, {});
        consignes->setObjectName(QStringLiteral("consignes"));
        auto* champConsignes = new ChampFeuille(
            QStringLiteral("Consignes du projet"), true,
            QStringLiteral("S'ajoutent à celles de l'organisation, dans chaque discussion du projet. Les règles de "
                           "votre organisation restent prioritaires."),
            static_cast<int>(modele->instructions().size()), ReglagesProjetModele::maxConsignes, std::nullopt,
            consignes);
        // The counter is read back from the model after the write, not from the typed text, so it
        // shows the length of what is actually held. size() counts UTF-16 units, so an emoji
        // outside the basic plane counts for 2.
        connect(consignes, &SaisieDeFeuille::texteChange, this, [garde, champConsignes](const QString& t) {
            if (!garde)
                return;
            garde->definirInstructions(t);
            champConsignes->definirCompte(static_cast<int>(garde->instructions().size()));
        });
        l->addWidget(champConsignes);

        // Without this section zoneMembres_ stays null, and majVue relies on that to skip the
        // member list. The zone gets an empty layout here and is filled by the first majVue.
        if (modele->accesMontre()) {
            auto* acces = new SectionDeFeuille(
                QStringLiteral("Accès"),
                QStringLiteral("Vos conversations restent privées : le partage porte sur les documents, les "
                               "instructions et la mémoire d'équipe."),
                false, this);
            acces->setObjectName(QStringLiteral("acces"));
            zoneMembres_ = new QWidget(acces);
            auto* lm = new QVBoxLayout(zoneMembres_);
            lm->setContentsMargins(0, 0, 0, 0);
            acces->contenu()->addWidget(zoneMembres_);
            l->addWidget(acces);
        }

        auto* defauts = new SectionDeFeuille(
            QStringLiteral("Réglages par défaut"),
            QStringLiteral("Repris automatiquement par chaque nouvelle conversation du projet, pour ne pas refaire les "
                           "mêmes choix à chaque fois. Ajustables ensuite dans la conversation."),
            false, this);
        // Only the zone and its layout are lasting. The two choice fields inside are made by
        // defauts() and replaced as a whole.
        zoneDefauts_ = new QWidget(defauts);
        auto* ld = new QVBoxLayout(zoneDefauts_);
        ld->setContentsMargins(0, 0, 0, 0);
        defauts->contenu()->addWidget(zoneDefauts_);
        l->addWidget(defauts);

        // Deleting takes precedence over leaving: if the model allows both, only the deletion
        // section appears, and if it allows neither, the form ends with the defaults.
        if (modele->suppressionMontree()) {
            auto* danger = new SectionDeFeuille(
                QStringLiteral("Zone de danger"),
                QStringLiteral("La suppression est définitive et emporte les documents et la mémoire du projet."),
                false, this);
            // The click only sets the binding to true. The deletion itself is launched from the
            // confirmation attached to that binding below.
            auto* b = new BoutonFeuille(QStringLiteral("Supprimer le projet"), Picto::corbeille,
                                        AllureBoutonFeuille::secondaireDestructif, false, true, false,
                                        [this] { confirmerSuppression_.definir(true); });
            b->setObjectName(QStringLiteral("supprimer"));
            danger->contenu()->addWidget(b, 0, Qt::AlignLeft);
            l->addWidget(danger);
        } else if (modele->departMontre()) {
            auto* depart = new SectionDeFeuille(QStringLiteral("Quitter le projet"),
                                                ReglagesProjetModele::descriptionDeDepart(), false, this);
            auto* b = new BoutonFeuille(QStringLiteral("Quitter le projet"), Picto::deconnexion,
                                        AllureBoutonFeuille::secondaireDestructif, false, true, false,
                                        [this] { confirmerDepart_.definir(true); });
            b->setObjectName(QStringLiteral("quitter"));
            depart->contenu()->addWidget(b, 0, Qt::AlignLeft);
            l->addWidget(depart);
        }
        l->addStretch(1);

        // Both confirmations are attached whether or not their button was created. Without the
        // button, nothing in this class sets the matching binding to true.
        confirmationQuorel(this, QStringLiteral("Supprimer ce projet ?"), confirmerSuppression_,
                           modele->descriptionDeSuppression(), QStringLiteral("Supprimer le projet"), true,
                           QStringLiteral("Annuler"), std::nullopt, [garde] {
                               if (garde)
                                   garde->supprimer();
                           });
        confirmationQuorel(this, QStringLiteral("Quitter ce projet ?"), confirmerDepart_,
                           ReglagesProjetModele::descriptionDeDepart(), QStringLiteral("Quitter le projet"), true,
                           QStringLiteral("Annuler"), std::nullopt, [garde] {
                               if (garde)
                                   garde->quitter();
                           });
        // Must come after the zones are created, since it fills them through their layouts. The
        // signatures are still empty at this point and a computed one always contains separators,
        // so this first call builds each zone that exists.
        majVue();
    }
    // creer gives the model no parent, so its end of life is tied to this content. It is handed to
    // detruireQuandLibre instead of being deleted on the spot.
    ~ContenuReglagesProjet() override { ReglagesProjetModele::detruireQuandLibre(modele_); }

    // Called once by the constructor and then on each change signal from the model. Comparing
    // signatures avoids rebuilding widgets, and closing an open menu or losing focus, for changes
    // that concern something else, such as a keystroke in the name field.
    void majVue() {
        if (!modele_)
            return;
        const ReglagesProjetModele& m = *modele_;
        // The \x01 mark stands for "no value", so an unset choice and an empty string give
        // different signatures. With no model chosen and the personality "bref", the list starts
        // with \x01, then "bref", followed by one "value=label" entry per model offered.
        QStringList sd{m.modele().value_or(QStringLiteral("\x01")), m.personnalite().value_or(QStringLiteral("\x01"))};
        for (const auto& [v, l] : m.choixDeModeles())
            sd << v + u'=' + l;
        if (sd.join(u'\x1f') != signatureDefauts_) {
            signatureDefauts_ = sd.join(u'\x1f');
            refaire(zoneDefauts_, defauts());
        }
        if (zoneMembres_) {
            // The flag becomes "0" or "1", so opening the add list is enough to change the
            // signature and redraw the block even when no person has changed.
            QStringList sm{QString::number(m.ajoutOuvert())};
            for (const auto& x : m.membres())
                sm << x.memberId + u'=' + m.premiereLigne(x) + u'=' + x.email;
            // Separates members from candidates. Without it, a person "a=Ana=mail" who is the only
            // member would give the same signature as the same person being the only candidate,
            // and moving from one list to the other would not be redrawn.
            sm << QStringLiteral("|");
            for (const auto& c : m.aAjouter())
                sm << c.memberId + u'=' + c.name.value_or(QString()) + u'=' + c.email;
            if (sm.join(u'\x1f') != signatureMembres_) {
                signatureMembres_ = sm.join(u'\x1f');
                refaire(zoneMembres_, membres());
            }
        }
    }

private:
    // Replaces what a zone holds. The new content is built before the call, as an argument, and
    // the layout then makes it a child of the zone.
    static void refaire(QWidget* zone, QWidget* contenu) {
        // Direct children are enough, as each one takes its own descendants with it. The layout is
        // not a widget, so it is not matched and stays to receive the new content.
        for (QWidget* w : zone->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            w->hide();
            // Deletion is deferred because the rebuild can be triggered by a click on a button
            // inside this very zone; deleting it at once would destroy the sender while its signal
            // is still running. Hiding it first keeps the old content from showing beside the new
            // until the event loop gets to it.
            w->deleteLater();
        }
        zone->layout()->addWidget(contenu);
    }

    // Builds the whole block afresh from the current state of the model. The raw pointer serves
    // only during construction; the callbacks, which run later, capture garde.
    QWidget* defauts() {
        ReglagesProjetModele* m = modele_;
        QPointer<ReglagesProjetModele> garde(m);
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(14);
        auto* colonne = new QWidget;
        auto* lc = new QVBoxLayout(colonne);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(6);
        auto* choixModele = new ChoixDeChampVue(m->modele(), QStringLiteral("Modèle par défaut de l'organisation"),
                                                m->choixDeModeles(), [garde](std::optional<QString> v) {
                                                    if (garde)
                                                        garde->definirModele(std::move(v));
                                                });
        choixModele->setObjectName(QStringLiteral("choixModele"));
        lc->addWidget(choixModele);
        // The notice sits under the choice, in the same field, and takes no space when the model
        // has none.
        if (const auto avis = m->avisDuModele()) {
            auto* t = texteReglages(*avis, 12, QFont::Normal, &Palette::avertissementEncre);
            t->setObjectName(QStringLiteral("avisDuModele"));
            lc->addWidget(t);
        }
        l->addWidget(new ChampFeuille(QStringLiteral("Modèle"), false, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, colonne));
        auto* choixPersonnalite = new ChoixDeChampVue(m->personnalite(), QStringLiteral("Aucune"),
                                                      m->choixDePersonnalites(), [garde](std::optional<QString> v) {
                                                          if (garde)
                                                              garde->definirPersonnalite(std::move(v));
                                                      });
        choixPersonnalite->setObjectName(QStringLiteral("choixPersonnalite"));
        l->addWidget(new ChampFeuille(QStringLiteral("Personnalité"), false, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, choixPersonnalite));
        return w;
    }

    // Builds the member card, then either the button that opens the add list or the list of
    // candidates. One call produces one state; moving between them goes through the model and a
    // new build.
    QWidget* membres() {
        ReglagesProjetModele* m = modele_;
        QPointer<ReglagesProjetModele> garde(m);
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        auto* carte = new CarteDeFeuille(0.0);
        carte->setObjectName(QStringLiteral("membres"));
        carte->contenu()->setSpacing(0);
        bool premier = true;
        for (const MembreProjet& x : m->membres()) {
            // The separator goes before each row except the first, so three members give two
            // separators and an empty list gives none.
            if (!premier)
                carte->ajouter(new Separateur);
            premier = false;
            auto* rangee = new QWidget;
            rangee->setObjectName(QStringLiteral("membre:") + x.memberId);
            auto* lr = new QHBoxLayout(rangee);
            lr->setContentsMargins(14, 10, 14, 10);
            lr->setSpacing(10);
            auto* textes = new QVBoxLayout;
            textes->setSpacing(1);
            textes->addWidget(new Texte(m->premiereLigne(x), Typographie::texte(14, QFont::Medium), &Palette::encre));
            textes->addWidget(new Texte(x.email, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee));
            lr->addLayout(textes, 1);
            lr->addSpacing(8);
            if (m->retirable(x)) {
                auto* retirer = new Lien(QStringLiteral("Retirer"));
                retirer->setObjectName(QStringLiteral("retirer"));
                retirer->setAccessibleName(QStringLiteral("Retirer ") + m->premiereLigne(x));
                // The click comes after the loop has ended, when the reference x is no longer
                // valid, so the callback keeps its own copy. The link is also the context of the
                // connection, which therefore disappears with it at the next rebuild.
                const MembreProjet membre = x;
                connect(retirer, &QAbstractButton::clicked, retirer, [garde, membre] {
                    if (garde)
                        garde->retirer(membre);
                });
                lr->addWidget(retirer);
            }
            carte->ajouter(rangee);
        }
        l->addWidget(carte);
        // While adding is closed, the block stops after this button. Its click asks the model to
        // open the list; the next majVue then sees the flag go from "0" to "1" and builds the
        // other form.
        if (!m->ajoutOuvert()) {
            auto* ajouter = new BoutonFeuille(QStringLiteral("Ajouter une personne de l'organisation"), Picto::personne,
                                              AllureBoutonFeuille::secondaire, false, true, false, [garde] {
                                                  if (garde)
                                                      garde->ouvrirLAjout();
                                              });
            ajouter->setObjectName(QStringLiteral("ajouterPersonne"));
            l->addWidget(ajouter, 0, Qt::AlignLeft);
            return w;
        }
        auto* candidats = new CarteDeFeuille(0.0);
        candidats->setObjectName(QStringLiteral("candidats"));
        candidats->contenu()->setSpacing(0);
        const QList<CandidatProjet> aAjouter = m->aAjouter();
        // An empty list still gets a card with a sentence, so the opened add area is never blank.
        if (aAjouter.isEmpty())
            candidats->ajouter(new EtatVide(QStringLiteral("Tout le monde est déjà dans le projet."), std::nullopt));
        premier = true;
        for (const CandidatProjet& c : aAjouter) {
            if (!premier)
                candidats->ajouter(new Separateur);
            premier = false;
            const CandidatProjet candidat = c;
            // A candidate without a name shows the e-mail as the title and no subtitle, so that it
            // does not appear twice.
            auto* ligne = new LigneNavigation(Picto::personne, c.name.value_or(c.email),
                                              c.name ? std::optional<QString>(c.email) : std::nullopt, false, false,
                                              [garde, candidat] {
                                                  if (garde)
                                                      garde->ajouter(candidat);
                                              });
            ligne->setObjectName(QStringLiteral("candidat:") + c.memberId);
            candidats->ajouter(ligne);
        }
        l->addWidget(candidats);
        return w;
    }

    // A QPointer because the model is not a child of this widget: it becomes null if the model is
    // destroyed first, which majVue checks before reading anything.
    QPointer<ReglagesProjetModele> modele_;
    QWidget* zoneMembres_ = nullptr;
    QWidget* zoneDefauts_ = nullptr;
    // Signatures of what each zone currently displays. Data that a block shows and that can change
    // by itself has to be part of its signature, or the block will not follow it.
    QString signatureDefauts_;
    QString signatureMembres_;
    Liaison<bool> confirmerSuppression_{false};
    Liaison<bool> confirmerDepart_{false};
};

}  // namespace

// Returns the assembled sheet, already connected and with its member loading started. apres is
// passed on to the model, while quitte is called when the model signals a departure and may be
// empty.
FeuilleFormulaire* ReglagesProjetSheet::creer(Session& session, ProjetVue vue, ReglagesProjetModele::Apres apres,
                                              std::function<void()> quitte, QWidget* parent) {
    auto* modele = new ReglagesProjetModele(session, std::move(vue), std::move(apres));
    auto* contenu = new ContenuReglagesProjet(modele);
    QPointer<ReglagesProjetModele> garde(modele);
    // The action and sending states passed here are only the starting values; the change handler
    // below keeps them up to date. The cancel callback closes through contenu because the sheet
    // does not exist yet while its own arguments are being evaluated.
    auto* f = new FeuilleFormulaire(
        QStringLiteral("Réglages du projet"), modele->sousTitre(), TailleDeFeuille::large,
        QStringLiteral("Enregistrer"), modele->actionActive(), modele->envoi(), QStringLiteral("Annuler"), std::nullopt,
        false, true, Detentes{Detente::grande()}, [contenu] { Feuilles::fermer(contenu); },
        [garde] {
            if (garde)
                garde->enregistrer();
        },
        contenu, parent);
    f->setObjectName(QStringLiteral("reglagesProjetSheet"));
    // Stored as a QObject pointer under a name that modeleDe reads back; the two strings must stay
    // identical.
    f->setProperty("quorel.modeleReglagesProjet", QVariant::fromValue<QObject*>(modele));
    new BandeauToast(8, f);
    // The sheet is the context here, so the handler is disconnected when it is destroyed and does
    // not touch a dead f.
    QObject::connect(modele, &ReglagesProjetModele::change, f, [f, contenu, garde] {
        if (!garde)
            return;
        f->definirActionActive(garde->actionActive());
        f->definirEnCours(garde->envoi());
        contenu->majVue();
    });
    QObject::connect(modele, &ReglagesProjetModele::fermer, f, [f] { Feuilles::fermer(f); });
    // The context is the model and not the sheet, so the departure callback still runs if the
    // sheet has already been destroyed when the model emits this signal.
    QObject::connect(modele, &ReglagesProjetModele::quitte, modele, [quitte] {
        if (quitte)
            quitte();
    });
    // Comes last so that the handlers are in place before loading begins; a change signalled right
    // at the start would otherwise be missed.
    lancerEnFond(modele->chargerMembres());
    return f;
}

// Finds the model from the sheet alone. The result is null for a null sheet, for a widget that
// does not carry the property, or for an object of another type, so callers must test it.
ReglagesProjetModele* ReglagesProjetSheet::modeleDe(const QWidget* feuille) {
    if (!feuille)
        return nullptr;
    return qobject_cast<ReglagesProjetModele*>(feuille->property("quorel.modeleReglagesProjet").value<QObject*>());
}
