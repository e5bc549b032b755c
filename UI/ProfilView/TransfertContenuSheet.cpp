/*
 * Builds the sheet that passes a member's content to someone else, and the organisation menu drawn
 * inside it. The factory creates a model, a form and one address field, then ties them together
 * with a closure that runs on the model's change signal and brings the widgets into line with it.
 * Input goes the other way: the fields, the menu and the buttons call the model and leave the
 * drawing to that closure. A shared record of what was last drawn decides whether the view is
 * built again or left in place. The signals are connected before the first read starts.
 */
#include "UI/ProfilView/TransfertContenuSheet.h"

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/PressePapiers.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/ProfilView/PhrasesEnPuces.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

// ---- ChoixDOrganisation ----

std::optional<QString> ChoixDOrganisation::nom(const QList<OrganisationDuTransfert>& organisations,
                                               const std::optional<QString>& choisie) {
    if (!choisie)
        return std::nullopt;
    for (const auto& o : organisations)
        if (o.id == *choisie)
            return o.nom;
    return std::nullopt;
}

ChoixDOrganisation::ChoixDOrganisation(QList<OrganisationDuTransfert> organisations, std::optional<QString> choisie,
                                       std::function<void(const QString&)> choisir, QWidget* parent)
    : QWidget(parent) {
    // An id that is missing from the list counts as no choice. With organisations a and b and a
    // choisie of c, n is empty, so the label shows the prompt in the muted colour.
    const std::optional<QString> n = nom(organisations, choisie);
    const QString affiche = n.value_or(QStringLiteral("Choisir une organisation"));
    // The text is captured by value, but the colours are looked up through this at each paint, so
    // a repaint picks up the palette in force at that moment.
    VoletDeMenu::Etiquette etiquette = [this, affiche, avecNom = n.has_value()](QPainter& p, const QRectF& r,
                                                                                bool surligne) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        // The half-pixel inset centres the 1-pixel pen inside the rectangle; drawn on the edge
        // itself, half of the stroke would fall outside.
        forme.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(forme, Theme::couleur(&Palette::carte, this));
        p.setPen(QPen(Theme::couleur(surligne ? &Palette::lien : &Palette::bordure, this), 1));
        p.drawPath(forme);
        const QFont police = Typographie::texte(14, QFont::Normal);
        p.setFont(police);
        p.setPen(Theme::couleur(avecNom ? &Palette::encre : &Palette::encreAttenuee, this));
        // The width leaves out the two 12 margins, the 14 chevron and a gap of 8. For a label 240
        // wide, the text gets 194 and ends at 206, and the chevron starts at 214.
        const QRectF texte(r.left() + 12, r.top(), r.width() - 12 - 12 - 14 - 8, r.height());
        p.drawText(texte, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(police).elidedText(affiche, Qt::ElideRight, texte.width()));
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(r.right() - 12 - 14, r.center().y() - 7), 14,
                           Theme::couleur(&Palette::encreAttenuee, this));
    };
    // The closure keeps its own copies of the list and the choice, so the tick is fixed when this
    // widget is built. It stays right because a change of organisation in the model makes the
    // sheet build a new menu. An empty choisie equals no id, so nothing is ticked.
    auto elements = [organisations, choisie, choisir] {
        ElementsMenu l;
        for (const auto& o : organisations) {
            ElementMenu e;
            e.titre = o.nom;
            e.coche = choisie == o.id;
            e.action = [choisir, id = o.id] { choisir(id); };
            l << e;
        }
        return l;
    };
    menu_ = MenuQuorel::creer(std::nullopt, QStringLiteral("Organisation : ") + affiche, nullptr, false, false,
                              etiquette, QSize(240, 40), elements, this);
    // Without a known name, the prompt alone becomes the accessible name, since it already says
    // what to choose.
    if (!n)
        menu_->setAccessibleName(affiche);
    menu_->assouplir(120);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(menu_);
    setMinimumHeight(40);
}

// ---- TransfertContenuSheet ----

namespace {

// La ligne d'erreur de la feuille : une alerte pour le lecteur d'écran, nommée par son texte.
class AlerteAccessible final : public QAccessibleWidget {
public:
    explicit AlerteAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

// Qt asks this factory for an interface by class name. It answers for a MessageErreur whose
// "alerte" property is true, and the null returned otherwise lets Qt go on to its other factories,
// so unmarked messages keep their usual interface.
QAccessibleInterface* fabriqueDAlertes(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(MessageErreur::staticMetaObject.className()) && objet && objet->isWidgetType() &&
        objet->property("alerte").toBool())
        return new AlerteAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}

GroupeDeFeuille* groupe(const QString& titre, const QStringList& phrases, const QString& nom, QWidget* parent) {
    auto* g = new GroupeDeFeuille(titre, std::nullopt, std::nullopt, false, parent);
    g->setObjectName(nom);
    g->ajouter(new PhrasesEnPuces(phrases));
    return g;
}

// Le contenu d'une vue ; l'adresse garde son champ d'une vue à l'autre.
QWidget* contenuDe(const VueTransfert& vue, TransfertContenuModele* modele, SaisieDeFeuille* adresse) {
    auto* w = new QWidget;
    auto* pile = new QVBoxLayout(w);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(20);
    // With no organisation or a single one there is nothing to choose, so the menu is left out.
    if (vue.organisations.size() >= 2) {
        auto* choix = new ChoixDOrganisation(vue.organisations, modele->organisation(),
                                             [modele](const QString& id) { modele->choisir(id); });
        choix->setObjectName(QStringLiteral("organisations"));
        choix->setEnabled(!modele->envoi());
        pile->addWidget(new ChampFeuille(QStringLiteral("Organisation"), false, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, choix, w));
    }
    // The address field is borrowed, not created: putting it in the layout moves it under w. It
    // was hidden explicitly while it waited under the sheet, and a new parent does not undo that,
    // hence the show() below.
    if (vue.organisation) {
        adresse->setEnabled(!modele->envoi());
        pile->addWidget(new ChampFeuille(QStringLiteral("Adresse de la personne qui reprend votre contenu"), false,
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, adresse, w));
        adresse->show();
    }
    if (!vue.part.isEmpty())
        pile->addWidget(
            groupe(vue.cible ? QStringLiteral("Ce qui passe à ") + vue.cible->nom : QStringLiteral("Ce qui passera"),
                   vue.part, QStringLiteral("part"), w));
    if (!vue.reste.isEmpty()) {
        auto* g = groupe(QStringLiteral("Ce qui ne passe pas"), vue.reste, QStringLiteral("reste"), w);
        // The muted role goes to the texts found under the group except the bullet signs, which
        // are recognised by their content and keep their own colour.
        for (auto* t : g->findChildren<Texte*>())
            if (t->text() != QStringLiteral("•"))
                t->definirRole(&Palette::encreAttenuee);
        pile->addWidget(g);
    }
    if (!vue.bloquants.isEmpty()) {
        QStringList phrases;
        // A blocker with an empty message adds no phrase, yet it still keeps the proof field away,
        // because the test further down looks at the list of blockers and not at the phrases.
        for (const auto& b : vue.bloquants)
            if (!b.message.isEmpty())
                phrases << b.message;
        pile->addWidget(groupe(QStringLiteral("Ce qui empêche le transfert"), phrases, QStringLiteral("bloquants"), w));
    }
    // The proof is asked for once a recipient is known and nothing blocks the transfer. The
    // factory may return null, in which case no row is added.
    if (vue.cible && vue.bloquants.isEmpty())
        if (QWidget* champ = ChampDeLaPreuve::creer(vue.preuve, vue.consigne, vue.mot,
                                                    [modele](const QString& t) { modele->definirSaisie(t); }))
            pile->addWidget(champ);
    return w;
}

}  // namespace

FeuilleFormulaire* TransfertContenuSheet::creer(Session& session, QWidget* parent) {
    // A static initialiser runs once per process, so opening the sheet again does not install the
    // factory again.
    static const bool fabriqueInstallee = [] {
        QAccessible::installFactory(fabriqueDAlertes);
        return true;
    }();
    Q_UNUSED(fabriqueInstallee);
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(20);
    // The model comes before the form, whose constructor needs its subtitle and action title. It
    // therefore starts without a parent and is attached to the form further down, which makes it
    // die with the sheet and lets modeleDe find it among the children.
    auto* modele = new TransfertContenuModele(session);
    modele->setObjectName(QStringLiteral("transfert"));
    auto* rouet = new Rouet(16, std::nullopt, contenu);
    rouet->setObjectName(QStringLiteral("chargement"));
    rouet->setAccessibleName(QStringLiteral("Chargement"));
    pile->addWidget(rouet, 0, Qt::AlignHCenter);
    // L'adresse vit d'une vue à l'autre : la frappe en cours n'est jamais perdue.
    auto* adresse = new SaisieDeFeuille(QStringLiteral("nom@exemple.fr"), QString(), std::nullopt, std::nullopt, false,
                                        TypeDeClavier::emailAddress, Capitalisation::never, false,
                                        [modele] { modele->arreterAdresse(); });
    adresse->setObjectName(QStringLiteral("adresse"));
    QObject::connect(adresse, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirEmail(t); });

    auto* f = new FeuilleFormulaire(
        QStringLiteral("Transférer mes données"), modele->sousTitre(), TailleDeFeuille::moyenne, modele->actionTitre(),
        false, false, QStringLiteral("Annuler"), QStringLiteral("Ce transfert ne s'annule pas."), false, true,
        Detentes{Detente::grande()},
        [contenu, modele] {
            // Cancelling does nothing while a transfer is being sent.
            if (!modele->envoi())
                Feuilles::fermer(contenu);
        },
        [modele] { modele->transferer(); }, contenu, parent);
    f->setObjectName(QStringLiteral("transfertContenuSheet"));
    modele->setParent(f);
    adresse->setParent(f);
    adresse->hide();

    // The state last drawn, compared with the model on each change. The widgets are held by
    // QPointer, which falls back to null when they are destroyed, so deleting through it a second
    // time is harmless.
    struct Montre {
        std::optional<VueTransfert> vue;
        std::optional<QString> organisation;
        bool envoi = false;
        QPointer<QWidget> zone;
        std::optional<QString> erreur;
        QPointer<MessageErreur> message;
    };
    // The record is shared because the closure is copied into the connection and its captures are
    // const: through the pointer, it can still write what it has just drawn.
    auto montre = std::make_shared<Montre>();
    auto suivre = [f, modele, pile, contenu, rouet, adresse, montre] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
        if (auto* b = f->pied() ? f->pied()->boutonConfirmer() : nullptr)
            b->setText(modele->actionTitre());
        if (Texte* s = f->entete()->sousTitre()) {
            const auto st = modele->sousTitre();
            s->setText(st.value_or(QString()));
            s->setVisible(st.has_value() && !st->isEmpty());
        }
        // The spinner shows as long as there is neither a view nor an error; a later read that
        // keeps the old view does not bring it back.
        rouet->setVisible(!modele->vue() && !modele->erreur());
        // The zone is rebuilt for these three values only. A change in the typed address alone
        // leaves it standing, so the field in use keeps its cursor. The sending flag counts
        // because contenuDe sets the enabled states while building.
        if (modele->vue() != montre->vue || modele->organisation() != montre->organisation ||
            modele->envoi() != montre->envoi) {
            montre->vue = modele->vue();
            montre->organisation = modele->organisation();
            montre->envoi = modele->envoi();
            // Read before the field is moved and hidden, since both take the focus away from it.
            const bool avaitLeFocus = adresse->focus();
            // L'adresse sort de l'ancienne vue avant qu'elle parte.
            adresse->setParent(f);
            adresse->hide();
            delete montre->zone.data();
            if (modele->vue()) {
                montre->zone = contenuDe(*modele->vue(), modele, adresse);
                // Index 1 places the zone right after the spinner, which stays in the layout even
                // when hidden, and before the error message, which is appended at the end.
                pile->insertWidget(1, montre->zone);
                // The focus returns only if the new view took the field in; otherwise it is still
                // hidden under the sheet.
                if (avaitLeFocus && adresse->isVisibleTo(f))
                    adresse->editeur()->setFocus();
            }
        }
        // Une preuve effacée par le modèle (après un refus) l'est aussi dans son champ.
        if (QWidget* z = montre->zone.data())
            if (auto* preuve = z->findChild<SaisieDeFeuille*>(QStringLiteral("preuve"));
                preuve && preuve->texte() != modele->saisie())
                preuve->definirTexte(modele->saisie());
        // The message is replaced, and announced, when its text differs from the last one drawn.
        // The same error twice in a row is read out again only if a change with no error came in
        // between.
        if (modele->erreur() != montre->erreur) {
            montre->erreur = modele->erreur();
            delete montre->message.data();
            if (const auto& e = modele->erreur()) {
                montre->message = new MessageErreur(*e);
                montre->message->setObjectName(QStringLiteral("erreur"));
                // The mark must come before the name and the alert event: either can make Qt
                // create the accessible interface and keep it, and the factory reads this property
                // at that moment.
                montre->message->setProperty("alerte", true);
                montre->message->setParent(contenu);
                montre->message->setAccessibleName(*e);
                pile->addWidget(montre->message);
                // L'annonce : la ligne est une alerte dont le texte vient de changer.
                QAccessibleEvent alerte(montre->message.data(), QAccessible::Alert);
                QAccessible::updateAccessibility(&alerte);
            }
        }
    };
    // With f as context, the connection ends with the sheet, so the closure cannot run on
    // destroyed widgets.
    QObject::connect(modele, &TransfertContenuModele::change, f, suivre);
    QObject::connect(modele, &TransfertContenuModele::fermer, f, [f] { Feuilles::fermer(f); });
    modele->relire();
    return f;
}

TransfertContenuModele* TransfertContenuSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<TransfertContenuModele*>(QStringLiteral("transfert")) : nullptr;
}
