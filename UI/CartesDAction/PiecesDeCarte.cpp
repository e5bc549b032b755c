/*
 * Draws and wires the small widgets an action card is made of: text links, the fold disc, diff
 * lines, person pills, and the cards for created tasks. A diff line is built once from its
 * passage: the layout and the marked text are set in the constructor, then paintEvent adds what
 * child widgets don't draw, such as backgrounds, bars and the tick box. Colours are looked up from
 * roles when painting, except in the rich text of a diff, which carries them in its HTML and has
 * to be rebuilt. Buttons hold no decision of their own: a click runs the function given at
 * construction, and the owner then pushes the new state back, through definirDepliee or
 * definirResultats.
 */
#include "UI/CartesDAction/PiecesDeCarte.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/ActionsDAgent/LectureDeCarte.h"
#include "Core/API/API.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/ReunionDeNote/FlowLayout.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

#include <cmath>

namespace {

// Fills through a path, so the painter's current pen and brush play no part and no outline is
// drawn.
void remplirArrondi(QPainter& p, const QRectF& r, double rayon, const QColor& fond) {
    QPainterPath chemin;
    chemin.addRoundedRect(r, rayon, rayon);
    p.fillPath(chemin, fond);
}

}  // namespace

// ---- LienDeCarte ----

LienDeCarte::LienDeCarte(QString libelle, double taille, QFont::Weight poids, Role role, bool souligne,
                         std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), police_(Typographie::texte(taille, poids)), role_(role) {
    // The underline belongs to the stored font, so sizeHint measures with the same font that
    // paintEvent draws with.
    police_.setUnderline(souligne);
    setText(libelle);
    setAccessibleName(libelle);
    setFocusPolicy(Qt::TabFocus);
    // With a fixed policy the layout neither stretches nor squeezes the link: its clickable frame
    // stays the size given by sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty function is accepted: the link then takes clicks and does nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void LienDeCarte::definirActif(bool actif) {
    // A disabled button no longer emits clicked, and roleCourant reads the same flag for the
    // colour, so there is no second state to keep in step.
    setEnabled(actif);
    update();
}

Role LienDeCarte::roleCourant() const {
    return isEnabled() ? role_ : &Palette::encreTertiaire;
}

QSize LienDeCarte::sizeHint() const {
    const QFontMetrics m(police_);
    // The 2 extra pixels are the 1 pixel inset that paintEvent takes on each side: a text 40 wide
    // asks for 42 and gets its 40 back when drawn.
    return {m.horizontalAdvance(text()) + 2, m.height() + 2};
}

void LienDeCarte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(police_);
    // The role is resolved at each paint, so a repaint is enough to follow a new theme or a change
    // of enabled state.
    QColor c = Theme::couleur(roleCourant(), this);
    if (isDown())
        c = Theme::avecOpacite(c, 0.62);
    p.setPen(c);
    p.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4);
}

// ---- DisqueDeChevron ----

DisqueDeChevron::DisqueDeChevron(bool depliee, double cote, std::function<void()> basculer, QWidget* parent)
    : BoutonBase(parent), depliee_(depliee), cote_(cote) {
    // A fractional side is rounded up for the widget but kept as is for the drawing: a side of
    // 25.5 gives a 26 pixel widget holding a 25.5 disc.
    setFixedSize(int(std::ceil(cote)), int(std::ceil(cote)));
    setFocusPolicy(Qt::TabFocus);
    // The click doesn't touch depliee_. The chevron turns only when the owner answers with
    // definirDepliee.
    connect(this, &QAbstractButton::clicked, this, [basculer = std::move(basculer)] {
        if (basculer)
            basculer();
    });
    majAccessibilite();
}

void DisqueDeChevron::definirDepliee(bool depliee) {
    // An unchanged state stops here, so an owner may call this at each refresh without causing a
    // repaint.
    if (depliee_ == depliee)
        return;
    depliee_ = depliee;
    majAccessibilite();
    update();
}

void DisqueDeChevron::majAccessibilite() {
    // The name and tooltip say what a click will do, while the description says the present state;
    // both must change together with depliee_.
    const QString aide = depliee_ ? QStringLiteral("Réduire le détail") : QStringLiteral("Afficher le détail");
    setAccessibleName(aide);
    setToolTip(aide);
    setAccessibleDescription(depliee_ ? QStringLiteral("Déplié") : QStringLiteral("Replié"));
}

QColor DisqueDeChevron::fond() const {
    // The hover animation's current value sets the share of the two colours, so the face passes
    // gradually from one to the other.
    return Theme::melanger(Theme::couleur(&Palette::champ, this), Theme::couleur(&Palette::bordure, this),
                           survolAnime_->valeur());
}

QSize DisqueDeChevron::sizeHint() const {
    return {int(std::ceil(cote_)), int(std::ceil(cote_))};
}

// Limits clicks to the disc, leaving out the corners of the square widget. With a side of 26 the
// centre is (13, 13) and the squared radius 169: the point (13, 0) gives 169 and counts, the
// corner (0, 0) gives 338 and doesn't.
bool DisqueDeChevron::hitButton(const QPoint& pos) const {
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= (cote_ / 2) * (cote_ / 2);
}

void DisqueDeChevron::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disque(0, 0, cote_, cote_);
    p.setPen(Qt::NoPen);
    p.setBrush(fond());
    p.drawEllipse(disque);
    const double taille = 14;
    p.save();
    // The origin moves to the centre before the rotation, so the chevron turns in place; it is
    // then drawn from (-7, -7), half its size of 14. The restore is needed because the focus ring
    // below uses widget coordinates.
    p.translate(disque.center());
    if (depliee_)
        p.rotate(180);
    PictoVue::dessiner(p, Picto::chevronBas, QPointF(-taille / 2, -taille / 2), taille,
                       Theme::couleur(&Palette::encreAttenuee, this));
    p.restore();
    if (focusClavier())
        dessinerFocus(p, disque.adjusted(0.5, 0.5, -0.5, -0.5), cote_ / 2);
}

// ---- BlocDeDiff ----

namespace {

// Shared by the quotation bar and the separator line, so both keep the same tint.
CouleurDynamique melangeDeBord() {
    return Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14);
}

}  // namespace

TexteDeDiff::TexteDeDiff(DessinDeDiff::TexteMarque marque, const QFont& police, Role role, QWidget* parent)
    : QLabel(parent), marque_(std::move(marque)), role_(role) {
    setFont(police);
    setWordWrap(true);
    // The format is forced, since a label left to guess could take the HTML built by poser for
    // plain text.
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Assistive tools get the bare text, without the span markup.
    setAccessibleName(marque_.texte);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The colours are written into the HTML, so a repaint alone wouldn't change them: poser has to
    // build the text again.
    Theme::suivreAspect(this, [this] { poser(); });
    poser();
}

void TexteDeDiff::poser() {
    // Le texte servi est échappé : seules nos marques sont du balisage.
    const auto rgba = [](const QColor& c) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
    };
    const QColor encre = Theme::couleur(role_, this);
    const QString ajout = rgba(Theme::avecOpacite(Theme::couleur(&Palette::succes, this), 0.2));
    const QString retrait = rgba(Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), 0.15));
    // Each entry is start, end (exclusive) and kind: 1 for an addition, 2 for a removal.
    QList<std::tuple<qsizetype, qsizetype, int>> plages;
    for (const auto& [d, f] : marque_.ajouts)
        plages.append({d, f, 1});
    for (const auto& [d, f] : marque_.retraits)
        plages.append({d, f, 2});
    // Merges the two lists into reading order, which the single pass below needs because pos only
    // moves forward.
    std::sort(plages.begin(), plages.end());
    // pre-wrap keeps runs of spaces that HTML would otherwise collapse, while still letting long
    // lines wrap.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap; color: %1\">").arg(encre.name());
    qsizetype pos = 0;
    // Copies the plain text before a range, then the range in its own span. For "abcdef" with an
    // addition {1, 3} and a removal {4, 5}, this gives plain "a", marked "bc", plain "d", marked
    // "e", and the tail "f" is added after the loop. The ranges must not overlap, since pos jumps
    // to the end of the last one.
    for (const auto& [d, f, g] : plages) {
        html += marque_.texte.mid(pos, d - pos).toHtmlEscaped();
        html += g == 1 ? QStringLiteral("<span style=\"background-color: %1\">").arg(ajout)
                       : QStringLiteral("<span style=\"background-color: %1; text-decoration: line-through\">")
                             .arg(retrait);
        html += marque_.texte.mid(d, f - d).toHtmlEscaped() + QStringLiteral("</span>");
        pos = f;
    }
    html += marque_.texte.mid(pos).toHtmlEscaped() + QStringLiteral("</span>");
    setText(html);
}

BlocDeDiff::BlocDeDiff(const LigneDePassage& ligne, QWidget* parent)
    : QWidget(parent), genre_(DessinDeDiff::genre(ligne)) {
    using G = DessinDeDiff::Genre;
    const G genre = genre_;
    const DessinDeDiff::TexteMarque marque = DessinDeDiff::texte(ligne);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(7);
    // Builds the label and records it in texte_. The separator is the one kind that doesn't call
    // it, so texte() returns null there and callers must allow for that.
    const auto faireTexte = [&](const QFont& police, Role role) {
        texte_ = new TexteDeDiff(marque, police, role, this);
        return texte_;
    };
    // The margin is cut to whole pixels, while decalage() still reports the exact value. It
    // replaces the zero margins set above, so kinds that don't call it stay at offset 0.
    const auto enRetrait = [&] {
        decalage_ = DessinDeDiff::decalage(ligne.forme.niveau);
        rangee->setContentsMargins(int(decalage_), 0, 0, 0);
    };
    switch (genre) {
    case G::titre:
        rangee->addWidget(faireTexte(Typographie::texte(DessinDeDiff::tailleDuTitre(ligne.forme.niveau),
                                                        QFont::DemiBold),
                                     &Palette::encre),
                          1);
        break;
    case G::puce:
        enRetrait();
        rangee->addWidget(new ::Texte(QStringLiteral("•"), Typographie::texte(14, QFont::Normal),
                                      &Palette::encreAttenuee, this),
                          0, Qt::AlignTop);
        rangee->addWidget(faireTexte(Typographie::texte(14, QFont::Normal), &Palette::encre), 1);
        break;
    case G::numero: {
        enRetrait();
        rangee->setSpacing(6);
        // Digits of equal width keep the text of successive numbered lines aligned when their
        // numbers have as many digits.
        const QFont chiffres = Typographie::chiffresTabulaires(Typographie::texte(14, QFont::Normal));
        rangee->addWidget(new ::Texte(DessinDeDiff::numero(ligne.forme.numero), chiffres, &Palette::encreAttenuee, this),
                          0, Qt::AlignTop);
        rangee->addWidget(faireTexte(Typographie::texte(14, QFont::Normal), &Palette::encre), 1);
        break;
    }
    case G::caseACocher: {
        enRetrait();
        // The box is an empty child that only reserves 12 by 12 pixels in the row.
        // BlocDeDiff::paintEvent finds it by its object name, reads its "coche" property and draws
        // the square at its place, so the name and the property must match on both sides.
        auto* boite = new QWidget(this);
        boite->setFixedSize(12, 12);
        boite->setAccessibleName(ligne.forme.coche ? QStringLiteral("Case cochée") : QStringLiteral("Case à cocher"));
        boite->setProperty("coche", ligne.forme.coche);
        boite->setObjectName(QStringLiteral("caseDuBloc"));
        rangee->addWidget(boite, 0, Qt::AlignTop);
        rangee->addWidget(faireTexte(Typographie::texte(14, QFont::Normal),
                                     ligne.forme.coche ? &Palette::encreAttenuee : &Palette::encre),
                          1);
        break;
    }
    case G::citation: {
        QFont italique = Typographie::texte(14, QFont::Normal);
        italique.setItalic(true);
        // The bar painted on the left is 3 wide, so a margin of 11 leaves 8 pixels between it and
        // the text.
        rangee->setContentsMargins(11, 0, 0, 0);
        rangee->addWidget(faireTexte(italique, &Palette::encreAttenuee), 1);
        break;
    }
    case G::encadre: {
        const Encadre e = encadre(ligne.forme.variante);
        auto* colonne = new QVBoxLayout;
        colonne->setSpacing(2);
        colonne->addWidget(new ::Texte(e.icone + u' ' + e.libelle, Typographie::texte(11.5, QFont::DemiBold),
                                       &Palette::encreAttenuee, this));
        colonne->addWidget(faireTexte(Typographie::texte(14, QFont::Normal), &Palette::encre));
        rangee->setContentsMargins(10, 7, 10, 7);
        rangee->addLayout(colonne, 1);
        break;
    }
    case G::code:
        // This padding keeps the text off the edges of the rounded background that paintEvent
        // fills over the whole widget.
        rangee->setContentsMargins(8, 5, 8, 5);
        rangee->addWidget(
            faireTexte(Typographie::texte(13, QFont::Normal, Typographie::Dessin::chasseFixe), &Palette::encre), 1);
        break;
    case G::separateur:
        // The height goes with the line drawn in paintEvent: 8 pixels above, 1 for the line, 8
        // below.
        setFixedHeight(17);
        setAccessibleName(QStringLiteral("Séparateur"));
        rangee->addStretch(1);
        break;
    case G::image: {
        rangee->setSpacing(6);
        auto* picto = new PictoVue(Picto::image, 13, std::nullopt, std::nullopt, this);
        picto->definirRole(&Palette::encreAttenuee);
        rangee->addWidget(picto, 0, Qt::AlignTop);
        rangee->addWidget(faireTexte(Typographie::texte(14, QFont::Normal), &Palette::encre), 1);
        break;
    }
    case G::paragraphe:
        rangee->addWidget(faireTexte(Typographie::texte(14, QFont::Normal), &Palette::encre), 1);
        break;
    }
}

void BlocDeDiff::paintEvent(QPaintEvent*) {
    using G = DessinDeDiff::Genre;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted under the child widgets, so the text stays on top. Kinds without a background or
    // mark of their own fall to the default and draw nothing.
    switch (genre_) {
    case G::encadre:
        remplirArrondi(p, QRectF(rect()), 8, Theme::couleur(&Palette::champ, this));
        break;
    case G::code:
        remplirArrondi(p, QRectF(rect()), 6, Theme::couleur(&Palette::champ, this));
        break;
    case G::citation:
        p.fillRect(QRectF(0, 0, 3, height()), Theme::couleur(melangeDeBord(), this));
        break;
    case G::separateur:
        p.fillRect(QRectF(0, 8, 120, 1), Theme::couleur(melangeDeBord(), this));
        break;
    case G::caseACocher:
        if (auto* boite = findChild<QWidget*>(QStringLiteral("caseDuBloc"))) {
            const bool coche = boite->property("coche").toBool();
            // The inset of 0.65 is half the pen width of 1.3, which keeps the whole stroke inside
            // the 12 pixel box.
            const QRectF r = QRectF(boite->geometry()).adjusted(0.65, 0.65, -0.65, -0.65);
            const QColor attenuee = Theme::couleur(&Palette::encreAttenuee, this);
            p.setPen(QPen(coche ? attenuee
                                : Theme::couleur(Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42), this),
                          1.3));
            p.setBrush(coche ? QBrush(attenuee) : QBrush(Qt::NoBrush));
            p.drawRoundedRect(r, 3, 3);
            // The tick measures 9, so it starts 4.5 before the centre; it takes the background
            // colour to stand out on the filled box.
            if (coche)
                PictoVue::dessiner(p, Picto::coche, r.center() - QPointF(4.5, 4.5), 9,
                                   Theme::couleur(&Palette::fond, this));
        }
        break;
    default:
        break;
    }
}

// ---- LigneDeDiff ----

LigneDeDiff::LigneDeDiff(bool retrait, const LigneDePassage& ligne, QWidget* parent) : QWidget(parent) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    auto* signe = new ::Texte(DessinDeDiff::signe(retrait), Typographie::texte(14, QFont::DemiBold),
                              retrait ? &Palette::destructif : &Palette::succesEncre, this);
    signe->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A fixed width for the sign keeps removed and added lines aligned, whatever the width of the
    // two glyphs.
    signe->setFixedWidth(10);
    // The sign is announced by a label rather than by its bare character.
    signe->setAccessibleName(DessinDeDiff::libelleDuSigne(retrait));
    signe_ = signe;
    rangee->addWidget(signe, 0, Qt::AlignTop);
    bloc_ = new BlocDeDiff(ligne, this);
    rangee->addWidget(bloc_, 1);
}

// ---- PastilleDePersonne ----

PastilleDePersonne::PastilleDePersonne(const PersonneDeMessage& personne, QWidget* parent) : QWidget(parent) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setSpacing(6);
    const bool initiales = !personne.initiales.isEmpty();
    // With initials, the left margin shrinks to 3 so that the 22 pixel disc sits close to the
    // rounded end; without them, the text keeps 10 on both sides.
    rangee->setContentsMargins(initiales ? 3 : 10, 3, 10, 3);
    if (initiales) {
        auto* disque = new ::Texte(personne.initiales, Typographie::texte(10, QFont::DemiBold, {}, 1.4),
                                   &Palette::encre, this);
        disque->setObjectName(QStringLiteral("initiales"));
        disque->setAlignment(Qt::AlignCenter);
        disque->setFixedSize(22, 22);
        rangee->addWidget(disque);
    }
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(1);
    if (personne.nom) {
        auto* nom = new ::Texte(*personne.nom, Typographie::texte(13, QFont::Normal), &Palette::encre, this);
        nom->setWordWrap(true);
        colonne->addWidget(nom);
    }
    // Without a name the address becomes the main line: it takes size 13 and the full ink instead
    // of 12 and the muted one.
    auto* adresse = new ::Texte(personne.adresse, Typographie::texte(personne.nom ? 12 : 13, QFont::Normal),
                                personne.nom ? &Palette::encreAttenuee : &Palette::encre, this);
    adresse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    colonne->addWidget(adresse);
    rangee->addLayout(colonne);
    setAccessibleName(personne.nom ? *personne.nom + QStringLiteral(", ") + personne.adresse : personne.adresse);
}

void PastilleDePersonne::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ends are half circles until the pill reaches a height of 32, then the radius stays at
    // 16: a height of 28 gives 14, a height of 60 gives 16.
    remplirArrondi(p, QRectF(rect()), std::min(16.0, height() / 2.0), Theme::couleur(&Palette::champ, this));
    // The disc is drawn here, beneath the initials label, and located by the object name set in
    // the constructor. A person without initials has no such child, hence the test.
    if (auto* disque = findChild<QWidget*>(QStringLiteral("initiales"))) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::marqueBleu, this), 0.3));
        p.drawEllipse(QRectF(disque->geometry()));
    }
}

// ---- CarteResultatTache ----

CarteResultatTache::CarteResultatTache(const PendingResultView& resultat, std::function<void()> fermer,
                                       QWidget* parent)
    : QWidget(parent), adresse_(ResultatsDeTache::adresse(API::baseConnue(), resultat.taskId)) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(12, 12, 12, 12);
    rangee->setSpacing(6);
    // The baseline alignment used along this row lines up the texts although their sizes differ,
    // 13 for the phrase and the first link, 12 for the last.
    auto* phrase = new ::Texte(ResultatsDeTache::phrase(resultat.taskName), Typographie::texte(13, QFont::Normal),
                               &Palette::encre, this);
    // Sur une ligne ; étroite, la phrase se coupe plutôt que de pousser les liens.
    phrase->setMinimumWidth(1);
    rangee->addWidget(phrase, 0, Qt::AlignBaseline);
    auto* voir = new LienDeCarte(QStringLiteral("Voir la tâche"), 13, QFont::DemiBold, &Palette::lien, true,
                                 [this] {
                                     // The address is fixed at construction; an invalid or empty
                                     // one makes the click do nothing rather than send an unusable
                                     // link to the host.
                                     if (adresse_.isValid() && !adresse_.isEmpty())
                                         emit lienActive(adresse_);
                                 },
                                 this);
    rangee->addWidget(voir, 0, Qt::AlignBaseline);
    rangee->addSpacing(8);
    rangee->addStretch(1);
    auto* croix = new LienDeCarte(QStringLiteral("Fermer"), 12, QFont::Medium, &Palette::encreAttenuee, false,
                                  std::move(fermer), this);
    rangee->addWidget(croix, 0, Qt::AlignBaseline);
    setAccessibleName(ResultatsDeTache::phrase(resultat.taskName));
    // The card may not grow taller than its hint, so spare height in the stack doesn't stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void CarteResultatTache::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor succes = Theme::couleur(&Palette::succes, this);
    // A 1 pixel pen straddles its path: the half pixel inset keeps the border whole and sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(Theme::avecOpacite(succes, 0.06));
    p.setPen(QPen(Theme::avecOpacite(succes, 0.4), 1));
    p.drawRoundedRect(r, 18, 18);
}

// ---- PileResultatsTaches ----

PileResultatsTaches::PileResultatsTaches(Fermer fermer, QWidget* parent) : QWidget(parent), fermer_(std::move(fermer)) {
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(8);
    // Starts hidden, so an empty stack takes no room in its parent's layout.
    hide();
}

void PileResultatsTaches::definirResultats(const QList<FilDeDiscussion::ResultatDeTache>& resultats) {
    // Identical results leave the cards alone, and with them any keyboard focus they hold.
    if (resultats == resultats_)
        return;
    resultats_ = resultats;
    // Deleting a card removes it at once from the layout and from the children, so cartes() then
    // lists only the new ones. cartes() returns its own list, which the deletions don't alter.
    for (CarteResultatTache* c : cartes())
        delete c;
    for (const auto& r : resultats) {
        // The id is copied into the function, as r is only a loop reference. Closing merely
        // reports that id: the card goes away when a new list reaches definirResultats.
        auto* carte = new CarteResultatTache(r.resultat, [this, id = r.id] {
            if (fermer_)
                fermer_(id);
        }, this);
        connect(carte, &CarteResultatTache::lienActive, this, &PileResultatsTaches::lienActive);
        pile_->addWidget(carte);
    }
    setVisible(!resultats.isEmpty());
}

QList<CarteResultatTache*> PileResultatsTaches::cartes() const {
    // Direct children only: the search doesn't go down into the cards' own contents.
    return findChildren<CarteResultatTache*>(Qt::FindDirectChildrenOnly);
}
