/*
 * Turns plain share records into the rows, pills and chips of a share sheet. Data goes one way: a
 * constructor reads its record once, lays out child widgets and keeps no link to the record, so a
 * changed role or state needs a new row. Gestures come back through the callbacks given by the
 * caller, each tested before the call, so an empty one makes the click do nothing. Rows with a
 * role share one path: the entries are built first, then either a spinner or a pill that opens
 * them is placed, depending on whether a write is in progress.
 */
#include "UI/Partage/LignesDePartage.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/ProjetsView/IconeDeProjet.h"
#include "UI/Theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The Ignored width policy with a zero minimum lets a layout squeeze the label below the width of
// its text. Without it, a long name would push the pill or button beside it out of the row.
Texte* uneLigne(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent) {
    auto* x = new Texte(t, Typographie::texte(taille, poids), role, parent);
    // Names and addresses are shown character for character: a person called "<b>Ana</b>" must not
    // turn into bold text.
    x->setTextFormat(Qt::PlainText);
    x->setWordWrap(false);
    x->setMinimumWidth(0);
    x->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return x;
}

QColor attenuee(const QWidget* vue) {
    return Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), vue);
}

// Une colonne : le nom, puis une seconde ligne atténuée quand elle est donnée.
QVBoxLayout* colonne(const QString& nom, const std::optional<QString>& seconde, QWidget* parent, Texte** sortie) {
    // The labels belong to `parent`, but the layout itself has no parent yet, so the caller must
    // add it to its own. `sortie` is written only when there is a second line, hence callers pass
    // a pointer already set to null.
    auto* c = new QVBoxLayout;
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(1);
    c->addWidget(uneLigne(nom, 14, QFont::DemiBold, &Palette::encre, parent));
    if (seconde) {
        auto* s = uneLigne(*seconde, 12, QFont::Normal, &Palette::encreAttenuee, parent);
        c->addWidget(s);
        if (sortie)
            *sortie = s;
    }
    return c;
}

// Installs the layout on `rangee`, which must not have one yet. The minimum height grows with the
// margins so that 48 points stay for the content: a `vertical` of 6 gives 60, and 0 gives 48.
QHBoxLayout* cadreDeRangee(QWidget* rangee, int vertical) {
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(14, vertical, 14, vertical);
    l->setSpacing(12);
    rangee->setMinimumHeight(48 + 2 * vertical);
    return l;
}

// Le rouet d'une écriture en cours, dans un cadre d'au moins 60 points.
Rouet* rouetDeRangee(QHBoxLayout* l, QWidget* parent) {
    auto* boite = new QWidget(parent);
    boite->setMinimumWidth(60);
    auto* b = new QHBoxLayout(boite);
    b->setContentsMargins(0, 0, 0, 0);
    auto* r = new Rouet(16, std::nullopt, boite);
    b->addWidget(r, 0, Qt::AlignCenter);
    l->addWidget(boite);
    return r;
}

// These two states choose the envelope over the person icon, which shows only when the person has
// no initials.
bool invitationEnSuspens(const QString& etat) {
    return etat == QLatin1String("en_attente") || etat == QLatin1String("expiree");
}

}  // namespace

// ---- AvatarDePersonne ----

AvatarDePersonne::AvatarDePersonne(QString nom, QString initiales, Picto iconeSansInitiales, double taille,
                                   qint64 couleur, QWidget* parent)
    : QWidget(parent), initiales_(std::move(initiales)), icone_(iconeSansInitiales), taille_(taille), couleur_(couleur) {
    // The name serves accessibility alone and is not stored. The size can be fixed here because
    // `taille_` is already initialised when sizeHint reads it.
    setAccessibleName(nom);
    setFixedSize(sizeHint());
}

// Follows the same condition as the painting: a valid rank without initials is still reported as
// not tinted, since the icon is drawn on the neutral ground.
bool AvatarDePersonne::teinte() const {
    return !initiales_.isEmpty() && Marque::Partage::teinte(couleur_).has_value();
}

QSize AvatarDePersonne::sizeHint() const {
    // Rounded up so that a fractional diameter is not cut at the edge: 28.5 gives a widget of 29.
    return {int(std::ceil(taille_)), int(std::ceil(taille_))};
}

void AvatarDePersonne::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rond(0, 0, taille_, taille_);
    // The tint is looked up on the initials' side only; an empty result, from either branch, falls
    // back on the neutral colours below.
    const auto t = initiales_.isEmpty() ? std::nullopt : Marque::Partage::teinte(couleur_);
    const Aspect aspect = Theme::aspect(this);
    p.setPen(Qt::NoPen);
    p.setBrush(t ? t->fond.pour(aspect) : Theme::couleur(&Palette::champ, this));
    p.drawEllipse(rond);
    if (!initiales_.isEmpty()) {
        // The text follows the diameter: an avatar of 32 gets a font of about 12.2.
        p.setFont(Typographie::texte(0.38 * taille_, QFont::DemiBold, Typographie::Dessin::defaut, 1.6));
        p.setPen(t ? t->encre.pour(aspect) : Theme::couleur(&Palette::encre, this));
        p.drawText(rond, Qt::AlignCenter, initiales_);
        return;
    }
    // The icon takes half the diameter and is centred: for 32, a side of 16 placed at (8, 8).
    const double cote = 0.5 * taille_;
    PictoVue::dessiner(p, icone_, QPointF((taille_ - cote) / 2, (taille_ - cote) / 2), cote, attenuee(this), 1.5);
}

// ---- PilouleDeRole ----

QSize PilouleDeRole::taille(const QString& libelle) {
    // Left margin 12, text, gap 6, chevron 12, right margin 12: the text plus 42. A text of 70.2
    // gives 113. These numbers must change together with those of the drawing, or labels get
    // elided in a pill of the wanted size.
    const QFontMetricsF m(Typographie::texte(13, QFont::DemiBold));
    return {int(std::ceil(12 + m.horizontalAdvance(libelle) + 6 + 12 + 12)), 32};
}

void PilouleDeRole::dessiner(QPainter& p, const QRectF& r, const QString& libelle, bool actif, const QWidget* vue) {
    // The outline is 1 wide and centred on its path, so half a point of inset keeps it whole
    // inside `r`. A pill 32 high gives a capsule of 31 and a radius of 15.5.
    const QRectF capsule = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const double rayon = capsule.height() / 2;
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.setBrush(Theme::couleur(actif ? &Palette::champ : &Palette::carte, vue));
    p.drawRoundedRect(capsule, rayon, rayon);
    const QFont police = Typographie::texte(13, QFont::DemiBold);
    p.setFont(police);
    p.setPen(Theme::couleur(&Palette::encre, vue));
    // What is left once the chevron and its margins are taken off: in a pill of 113, the text has
    // 113 - 12 - 30 = 71. A narrower rectangle shortens the label with an ellipsis instead of
    // running under the chevron.
    const QRectF zone = r.adjusted(12, 0, -12 - 12 - 6, 0);
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(police).elidedText(libelle, Qt::ElideRight, zone.width()));
    PictoVue::dessiner(p, Picto::chevronBas, QPointF(r.right() - 12 - 12, r.center().y() - 6), 12,
                       Theme::couleur(&Palette::encreTertiaire, vue));
}

VoletDeMenu* PilouleDeRole::menu(const QString& libelle, const QString& libelleAccessible,
                                 std::function<ElementsMenu()> elements, QWidget* parent) {
    // The drawing function needs the menu to know whether it is open, yet it must be handed over
    // before the menu exists. It therefore shares a holder that is filled just after the creation.
    // Until then it reads null and the pill is drawn as closed. The QPointer does not own the
    // menu, so no ownership cycle forms, and it goes back to null if the menu is destroyed.
    auto porteur = std::make_shared<QPointer<VoletDeMenu>>();
    auto* v = MenuQuorel::creer(
        std::nullopt, libelleAccessible, nullptr, false, false,
        [porteur, libelle](QPainter& p, const QRectF& r, bool) {
            const VoletDeMenu* moi = *porteur;
            PilouleDeRole::dessiner(p, r, libelle, moi && moi->ouvert(), moi);
        },
        taille(libelle), std::move(elements), parent);
    *porteur = v;
    return v;
}

ElementsMenu LignesDePartage::menuDesRoles(const QList<RoleOffert>& roles, const QString& actuel,
                                           const QString& retrait, std::function<void(QString)> changer,
                                           std::function<void()> retirer) {
    // With no role offered, the menu still has its separator and the removal entry. The current
    // role keeps its action too, so choosing the ticked entry calls `changer` with the same value;
    // sorting that out is left to the caller.
    ElementsMenu e;
    for (const RoleOffert& r : roles) {
        ElementMenu x;
        x.titre = r.libelle;
        if (!r.description.isEmpty())
            x.sousTitre = r.description;
        x.coche = r.valeur == actuel;
        // The value is copied into the action because the entry outlives the loop and may outlive
        // `roles`.
        x.action = [changer, v = r.valeur] {
            if (changer)
                changer(v);
        };
        e.append(x);
    }
    e.append(ElementMenu::separateur());
    e.append(ElementMenu::actionPicto(
        retrait, Picto::corbeille,
        [retirer] {
            if (retirer)
                retirer();
        },
        true));
    return e;
}

// ---- LigneDuProprietaire ----

LigneDuProprietaire::LigneDuProprietaire(const ProprietaireDePartage& proprietaire, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ligneDuProprietaire"));
    auto* l = cadreDeRangee(this, 0);
    l->addWidget(new AvatarDePersonne(proprietaire.nom, proprietaire.initiales, Picto::enveloppe, 32,
                                      proprietaire.couleur, this));
    const QString nom = proprietaire.nom + QStringLiteral(" (Vous)");
    l->addWidget(uneLigne(nom, 14, QFont::DemiBold, &Palette::encre, this), 1);
    auto* role = uneLigne(QStringLiteral("Propriétaire"), 13, QFont::Normal, &Palette::encreAttenuee, this);
    // Undoes the Ignored width set by uneLigne: this short word keeps its natural width, and the
    // name, with its stretch of 1, takes the rest.
    role->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    l->addWidget(role);
    setAccessibleName(nom + QStringLiteral(", Propriétaire"));
}

// ---- LignePersonne ----

std::optional<QString> LignePersonne::secondeLigne(const PersonneDePartage& personne) {
    // Address A and state B give "A · B". An address equal to the name is dropped, as happens when
    // an invited person is known by address alone. With nothing to say the result is nullopt
    // rather than an empty text, so that no empty label takes up height under the name.
    QStringList morceaux;
    if (personne.adresse && !personne.adresse->isEmpty() && *personne.adresse != personne.nom)
        morceaux << *personne.adresse;
    if (personne.etatLibelle)
        morceaux << *personne.etatLibelle;
    if (morceaux.isEmpty())
        return std::nullopt;
    return morceaux.join(QStringLiteral(" · "));
}

LignePersonne::LignePersonne(const PersonneDePartage& personne, const QList<RoleOffert>& roles, bool enCours,
                             std::function<void(QString)> changer, std::function<void()> retirer,
                             std::function<void()> relancer, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("lignePersonne"));
    setAccessibleName(personne.nom);
    auto* l = cadreDeRangee(this, 6);
    avatar_ = new AvatarDePersonne(personne.nom, personne.initiales,
                                   invitationEnSuspens(personne.etat) ? Picto::enveloppe : Picto::personne, 32,
                                   personne.couleur, this);
    l->addWidget(avatar_);
    // `seconde_` stays null when there is no second line, so users of the accessor must test it.
    l->addLayout(colonne(personne.nom, secondeLigne(personne), this, &seconde_), 1);
    if (personne.relancable) {
        auto* b = new Lien(QStringLiteral("Renvoyer"), std::nullopt, this);
        b->setAccessibleName(QStringLiteral("Renvoyer l'invitation à ") + personne.nom);
        // The button stays in place during a write but is greyed out, which keeps a second request
        // from starting here.
        b->setEnabled(!enCours);
        QObject::connect(b, &QAbstractButton::clicked, b, [relancer] {
            if (relancer)
                relancer();
        });
        l->addWidget(b);
        renvoyer_ = b;
    }
    // Built before the test on `enCours`, so that `elements()` answers even while the row shows a
    // spinner.
    elements_ = LignesDePartage::menuDesRoles(roles, personne.role, QStringLiteral("Retirer l'accès"), changer, retirer);
    // The spinner takes the place of the pill: `menu_` stays null and no role can be changed from
    // this row during the write. Exactly one of `menu_` and `rouet_` is set.
    if (enCours) {
        rouet_ = rouetDeRangee(l, this);
        return;
    }
    // The menu receives its own copy of the entries and does not reach back into the row. The list
    // is thus fixed for the life of the row.
    menu_ = PilouleDeRole::menu(personne.roleLibelle,
                                QStringLiteral("Rôle de ") + personne.nom + QStringLiteral(" : ") + personne.roleLibelle,
                                [e = elements_] { return e; }, this);
    l->addWidget(menu_);
}

// ---- LigneDeProjet ----

QString LigneDeProjet::secondeLigne(const ProjetDePartage& projet) {
    // Unlike the person's version, the absence of content is an empty string here; the constructor
    // turns it into nullopt before building the column.
    QStringList morceaux;
    if (!projet.membresLibelle.isEmpty())
        morceaux << projet.membresLibelle;
    if (projet.etatLibelle && !projet.etatLibelle->isEmpty())
        morceaux << *projet.etatLibelle;
    return morceaux.join(QStringLiteral(" · "));
}

LigneDeProjet::LigneDeProjet(const ProjetDePartage& projet, const QList<RoleOffert>& roles, bool enCours,
                             std::function<void(QString)> changer, std::function<void()> retirer, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ligneDeProjet"));
    setAccessibleName(projet.nom);
    // An outer column is needed because a phrase may follow under the row. The frame is therefore
    // written out by hand, with the same values as cadreDeRangee at 6: margins 14 and 6, and a
    // minimum of 48 + 2 × 6 = 60.
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(14, 6, 14, 6);
    pile->setSpacing(4);
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    setMinimumHeight(60);
    l->addWidget(new IconeDeProjet(projet.icon, projet.color, projet.nom, 32, std::nullopt, this));
    const QString seconde = secondeLigne(projet);
    l->addLayout(colonne(projet.nom, seconde.isEmpty() ? std::nullopt : std::optional(seconde), this, &seconde_), 1);
    // The wording given with the project wins; the fixed one covers an empty text.
    const QString retrait = projet.retirer.isEmpty() ? QStringLiteral("Retirer du projet") : projet.retirer;
    elements_ = LignesDePartage::menuDesRoles(roles, projet.role, retrait, changer, retirer);
    if (enCours) {
        rouet_ = rouetDeRangee(l, this);
    } else {
        menu_ = PilouleDeRole::menu(
            projet.roleLibelle,
            QStringLiteral("Rôle du projet ") + projet.nom + QStringLiteral(" : ") + projet.roleLibelle,
            [e = elements_] { return e; }, this);
        l->addWidget(menu_);
    }
    pile->addLayout(l);
    if (!projet.phrase.isEmpty()) {
        phrase_ = new Texte(projet.phrase, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        phrase_->setWordWrap(true);
        phrase_->definirInterligne(3);
        // 44 is the icon's 32 plus the spacing of 12, so the phrase starts right under the
        // project's name. Changing either one means changing this.
        phrase_->setContentsMargins(44, 0, 0, 0);
        pile->addWidget(phrase_);
    }
}

// ---- LigneDeProposition ----

LigneDeProposition::LigneDeProposition(QString nom, std::optional<QString> adresse, QString initiales, qint64 couleur,
                                       QWidget* parent)
    : QWidget(parent) {
    // The row takes no mouse events, so presses land on the button that carries it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = cadreDeRangee(this, 0);
    l->addWidget(new AvatarDePersonne(nom, initiales, Picto::enveloppe, 28, couleur, this));
    // One test governs both the second line and the accessible name, so an address identical to
    // the name is neither shown nor read out twice.
    const bool avecAdresse = adresse && !adresse->isEmpty() && *adresse != nom;
    l->addLayout(colonne(nom, avecAdresse ? adresse : std::nullopt, this, &seconde_), 1);
    setAccessibleName(avecAdresse ? nom + QStringLiteral(", ") + *adresse : nom);
}

// ---- BoutonDeLignePartage ----

BoutonDeLignePartage::BoutonDeLignePartage(QWidget* rangee, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), rangee_(rangee) {
    // `rangee` must not be null. It becomes a child of the button, which then destroys it. Being
    // transparent to the mouse also covers its children, so a control inside the row would not
    // receive clicks. The accessible name is copied once: the row must have its own before it
    // comes here.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rangee->setParent(this);
    rangee->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(rangee);
    setAccessibleName(rangee->accessibleName());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new SurvolQuorel(this, false, 0, &Palette::champ);
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

QSize BoutonDeLignePartage::sizeHint() const {
    // A row's minimum height is not part of its size hint: a hint 40 high with a minimum of 48
    // must give 48. As the vertical policy is Fixed, this hint sets the real height.
    return rangee_->sizeHint().expandedTo(rangee_->minimumSize());
}

void BoutonDeLignePartage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 6);
}

// ---- PastilleDeCible ----

QString PastilleDeCible::libelle(const CibleDePartage& cible) {
    // An invitee is either a typed address or a chosen candidate. Another kind added to the
    // variant would make the `std::get` below throw, so it needs its own branch first.
    if (const auto* a = std::get_if<CibleDePartage::Adresse>(&cible.cible))
        return a->texte;
    return std::get<CandidatDePartage>(cible.cible).nom;
}

PastilleDeCible::PastilleDeCible(const CibleDePartage& cible, std::function<void()> ecarter, QWidget* parent)
    : QWidget(parent) {
    const QString texte = libelle(cible);
    setObjectName(QStringLiteral("pastilleDeCible"));
    setAccessibleName(texte);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 0, 6, 0);
    l->setSpacing(6);
    setMinimumHeight(28);
    auto* t = new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::encre, this);
    l->addWidget(t);
    auto* croix = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 18, attenuee(this), std::nullopt, this);
    croix->setAccessibleName(QStringLiteral("Retirer ") + texte + QStringLiteral(" de la liste"));
    connect(croix, &QAbstractButton::clicked, this, [ecarter] {
        if (ecarter)
            ecarter();
    });
    l->addWidget(croix);
    croix_ = croix;
    // The chip keeps the width of its text instead of stretching across the line.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PastilleDeCible::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

// ---- LigneDeMode ----

LigneDeMode::LigneDeMode(const AccesGeneral& acces, bool chevron, bool enCours, bool actif, QWidget* parent)
    : QWidget(parent), actif_(actif) {
    setObjectName(QStringLiteral("ligneDeMode"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = cadreDeRangee(this, 6);
    // Any mode other than "lien" gets the padlock, an unknown value included.
    auto* picto = new PictoVue(acces.mode == QLatin1String("lien") ? Picto::lien : Picto::cadenas, 18, std::nullopt,
                               std::nullopt, this);
    picto->definirRole(&Palette::encre);
    l->addWidget(picto);
    auto* c = new QVBoxLayout;
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(1);
    c->addWidget(uneLigne(acces.libelleDuMode(), 14, QFont::DemiBold, &Palette::encre, this));
    if (!acces.descriptionDuMode().isEmpty()) {
        auto* d = new Texte(acces.descriptionDuMode(), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee,
                            this);
        // The description may wrap, so this row can grow beyond its minimum of 60, while the title
        // stays on one line.
        d->setWordWrap(true);
        c->addWidget(d);
    }
    l->addLayout(c, 1);
    // The spinner wins over the chevron. `chevron_` therefore tells whether the chevron is really
    // there, not whether it was asked for.
    if (enCours) {
        rouet_ = new Rouet(16, std::nullopt, this);
        l->addWidget(rouet_);
    } else if (chevron) {
        chevron_ = true;
        auto* chev = new PictoVue(Picto::chevronBas, 12, std::nullopt, std::nullopt, this);
        chev->definirRole(&Palette::encreTertiaire);
        l->addWidget(chev);
    }
    setAccessibleName(acces.libelleDuMode());
}

void LigneDeMode::definirActif(bool actif) {
    actif_ = actif;
    // The state is read only when painting, so a repaint is enough and the layout does not move.
    update();
}

void LigneDeMode::paintEvent(QPaintEvent*) {
    // Painting nothing when inactive lets the hover ground of a button underneath show through.
    if (!actif_)
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::champ, this));
}

// ---- LigneDAction ----

LigneDAction::LigneDAction(Picto icone, QString libelle, bool destructif, bool enCours, std::function<void()> action,
                           QWidget* parent)
    : BoutonBase(parent), icone_(icone), destructif_(destructif) {
    // The text is held by the button and read again by sizeHint and paintEvent. During a write the
    // row is disabled, so it emits no click and is drawn at half strength.
    setText(libelle);
    setAccessibleName(libelle);
    setObjectName(QStringLiteral("ligneDAction"));
    setEnabled(!enCours);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new SurvolQuorel(this, false, 0, &Palette::champ);
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

QSize LigneDAction::sizeHint() const {
    const QFontMetricsF m(Typographie::texte(14, QFont::DemiBold));
    // Margin 14, icon 18, gap 12, text, margin 14: the text plus 58. A text of 100.4 gives 159,
    // which leaves 101 to the label when painting. Keep both sums in step.
    return {int(std::ceil(14 + 18 + 12 + m.horizontalAdvance(text()) + 14)), 48};
}

void LigneDAction::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The two effects multiply: a disabled row is at half of whatever the pressed state gives.
    p.setOpacity(BoutonQuorel::opacite(isDown()) * (isEnabled() ? 1 : 0.5));
    const QColor c = Theme::couleur(destructif_ ? &Palette::destructif : &Palette::encre, this);
    PictoVue::dessiner(p, icone_, QPointF(14, height() / 2.0 - 9), 18, c);
    const QFont police = Typographie::texte(14, QFont::DemiBold);
    p.setFont(police);
    p.setPen(c);
    const QRectF zone(14 + 18 + 12, 0, width() - (14 + 18 + 12) - 14, height());
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(police).elidedText(text(), Qt::ElideRight, zone.width()));
    // Full opacity comes back before the focus ring, which must stay clear whatever the state of
    // the row.
    p.setOpacity(1);
    dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 6);
}

// ---- PhraseDeLien ----

Texte* PhraseDeLien::creer(const QString& texte, QWidget* parent) {
    auto* t = new Texte(texte, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, parent);
    t->setWordWrap(true);
    t->definirInterligne(3);
    // The side margins of 14 match those of the rows, so the phrase lines up with their content.
    t->setContentsMargins(14, 10, 14, 10);
    t->setObjectName(QStringLiteral("phraseDeLien"));
    return t;
}
