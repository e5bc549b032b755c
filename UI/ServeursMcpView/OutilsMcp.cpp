/*
 * Builds the list of a server's tools by group, with behaviour segments, descriptions and
 * acceptance buttons, and refreshes it in place. A click on a segment travels through callbacks to
 * the row or group header, which turns it into settings and hands them to the list's apply
 * function. No segment changes its own selection: the new choice shows once an updated state
 * rebuilds the row or header concerned. The list keeps the last state it was given so that an
 * update can replace only what differs. Unfolded descriptions are remembered in a set shared with
 * the creator, so they outlive the rows.
 */
#include "OutilsMcp.h"

#include "Core/Modeles/ServeursMcp/ReglesDOutils.h"
#include "MarquesMcp.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Counts graphemes rather than UTF-16 units, so a letter followed by a combining accent counts
// once. For "abc" the boundaries are 1, 2 and 3, then -1 ends the loop with 3.
int percus(const QString& texte) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    int n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

// The text is created without a parent: the caller must put it in a layout or reparent it, or
// nobody owns it.
Texte* texteOutil(const QString& t, double taille, QFont::Weight poids, Role role,
                  Typographie::Dessin dessin = Typographie::Dessin::defaut) {
    auto* w = new Texte(t, Typographie::texte(taille, poids, dessin), role);
    w->setWordWrap(true);
    return w;
}

void attenuer(QWidget* w, double opacite) {
    // Full opacity installs no effect, which spares the widget an offscreen rendering pass.
    if (opacite >= 1)
        return;
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(opacite);
    // The widget takes ownership of the effect.
    w->setGraphicsEffect(e);
}

// Le titre d'un groupe et son compte : large d'une ligne tant que la bande le
// laisse à côté des segments, replié sur plusieurs quand elle le ramène.
class TitreDeGroupe final : public QWidget {
public:
    TitreDeGroupe(Texte* nom, Texte* compte) : nom_(nom), compte_(compte) {
        nom_->setParent(this);
        compte_->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override {
        // Uses the same name width as resizeEvent, so the height announced here is the one the
        // wrapped name really needs.
        return std::max(nom_->heightForWidth(largeurDuNom(largeur)), compte_->sizeHint().height());
    }
    QSize sizeHint() const override {
        const int largeur = naturelle() + espace + compte_->sizeHint().width();
        return {largeur, heightForWidth(largeur)};
    }
    // One pixel is enough for the name, which lets the band squeeze the title and make it wrap
    // instead of being held at its one-line width.
    QSize minimumSizeHint() const override { return {compte_->sizeHint().width() + espace + 1, 0}; }

protected:
    // There is no layout here: both texts are placed by hand, and this is the only place that does
    // it.
    void resizeEvent(QResizeEvent*) override {
        const int l = largeurDuNom(width());
        nom_->setGeometry(0, 0, l, nom_->heightForWidth(l));
        // Le compte sur la première ligne du titre, 5 points après lui.
        compte_->setGeometry(l + espace, 0, compte_->sizeHint().width(), compte_->sizeHint().height());
    }

private:
    static constexpr int espace = 5;
    int naturelle() const {
        const QMargins m = nom_->contentsMargins();
        // A wrapping label may hint at a width narrower than its single line, so the full text
        // advance plus margins is measured as well and the larger one wins. The extra pixel
        // absorbs rounding that would otherwise wrap the last word.
        return std::max(nom_->sizeHint().width(), QFontMetrics(nom_->font()).horizontalAdvance(nom_->text()) +
                                                      m.left() + m.right() + 2 * nom_->margin() + 1);
    }
    int largeurDuNom(int largeur) const {
        // With a natural width of 120 and a count 20 wide, an offer of 300 leaves the name at 120,
        // while an offer of 100 gives it 100 - 5 - 20 = 75 and it wraps. The floor of 1 covers
        // offers smaller than the count itself.
        return std::max(1, std::min(naturelle(), largeur - espace - compte_->sizeHint().width()));
    }
    Texte* nom_;
    Texte* compte_;
};

// Un segment se dit bouton, sélectionnable, et sélectionné quand il est retenu.
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QAbstractButton*>(widget())->text();
        if (t == QAccessible::Description)
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // The cast holds because the factory below creates this interface for SegmentMcp objects
        // only.
        s.selected = static_cast<const SegmentMcp*>(widget())->retenu();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Goes through click(), so assistive tools trigger the same handlers as the mouse, and a
        // disabled segment ignores them too.
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

// Qt submits objects of every class to an installed factory; returning null for the others lets
// their usual interface be used.
QAccessibleInterface* fabriqueDeSegments(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(SegmentMcp::staticMetaObject.className()) && objet && objet->isWidgetType())
        return new SegmentAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}

constexpr int hauteurSegment = 32;
// Smallest scale applied to a segment's text: it goes down to 85 % of its size and no further.
constexpr double reductionMax = 0.85;

// La pile d'une rangée d'outil retient ses hauteurs pour chaque largeur
// demandée : une mise en page de la feuille interroge les rangées à plusieurs
// largeurs tour à tour, et sans elle chaque réponse reposerait le texte de
// toutes. Tout changement d'un enfant l'invalide, et l'oublie.
class PileMesuree final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    int heightForWidth(int largeur) const override { return mesure(largeur).hauteur; }
    int minimumHeightForWidth(int largeur) const override { return mesure(largeur).minimum; }
    // The cache must be emptied here, since a child's change reaches the layout through this call;
    // otherwise rows would keep heights measured for the old content.
    void invalidate() override {
        mesures_.clear();
        QVBoxLayout::invalidate();
    }

private:
    struct Mesure {
        int hauteur;
        int minimum;
    };
    Mesure mesure(int largeur) const {
        if (const auto i = mesures_.constFind(largeur); i != mesures_.cend())
            return *i;
        const int h = QVBoxLayout::heightForWidth(largeur);
        // Le minimum de la base redemande la hauteur à cette largeur : elle est déjà là.
        auto i = mesures_.insert(largeur, {h, h});
        i->minimum = QVBoxLayout::minimumHeightForWidth(largeur);
        return *i;
    }
    // Mutable because Qt asks for heights through const methods.
    mutable QHash<int, Mesure> mesures_;
};


// Une définition dans sa boîte arrondie : l'acceptée sur le fond, la nouvelle teintée d'avertissement.
class BoiteDeDefinition final : public QWidget {
public:
    explicit BoiteDeDefinition(bool nouvelle) : nouvelle_(nouvelle) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fond = Theme::couleur(nouvelle_ ? &Palette::avertissement : &Palette::fond, this);
        QColor filet = Theme::couleur(nouvelle_ ? &Palette::avertissement : &Palette::bordure, this);
        // Only the new definition is made translucent, a tenth of the fill and four tenths of the
        // outline; the accepted one keeps its palette colours unscaled.
        if (nouvelle_) {
            fond.setAlphaF(fond.alphaF() * 0.1);
            filet.setAlphaF(filet.alphaF() * 0.4);
        }
        p.setBrush(fond);
        p.setPen(QPen(filet, 1));
        p.drawRoundedRect(r, 8, 8);
    }

private:
    bool nouvelle_;
};

}  // namespace

// ---- DescriptionDOutil ----

bool DescriptionDOutil::longue(const QString& texte) {
    // The decision ignores the available width: 150 graphemes with one line break count as short,
    // 151 graphemes or two line breaks (three lines) as long. A short text that wraps beyond two
    // lines in a narrow column is therefore shown whole, without a link.
    return percus(texte) >= 151 || texte.count(u'\n') >= 2;
}

DescriptionDOutil::DescriptionDOutil(const QString& texte, bool ouvert, std::function<void(bool)> suivre,
                                     QWidget* parent)
    : QWidget(parent), complet_(texte), ouvert_(ouvert), suivre_(std::move(suivre)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    // An empty text gets a placeholder in italics and stops there, with neither link nor tracking.
    if (texte.isEmpty()) {
        QFont f = Typographie::texte(12, QFont::Normal);
        f.setItalic(true);
        texte_ = new Texte(QStringLiteral("Aucune description."), f, &Palette::encreTertiaire, this);
        l->addWidget(texte_);
        return;
    }
    texte_ = texteOutil(texte, 12, QFont::Normal, &Palette::encreAttenuee);
    // This spacing of 3 is counted again in the folded height computed by appliquer; change both
    // together.
    texte_->definirInterligne(3);
    // Un mot sans coupure servi par un serveur ne pousse pas la rangée hors de la feuille.
    texte_->setMinimumWidth(1);
    l->addWidget(texte_);
    if (longue(texte)) {
        lien_ = new Lien(QStringLiteral("Lire la suite"), std::nullopt, this);
        // The state flips first, then the display follows, and the listener hears of it last. The
        // listener is called on clicks only, never for the initial state.
        connect(lien_, &QAbstractButton::clicked, this, [this] {
            ouvert_ = !ouvert_;
            appliquer();
            if (suivre_)
                suivre_(ouvert_);
        });
        l->addWidget(lien_, 0, Qt::AlignLeft);
    }
    appliquer();
}

void DescriptionDOutil::appliquer() {
    // Without a link the text is never folded, so no height limit applies.
    if (!lien_)
        return;
    lien_->setText(ouvert_ ? QStringLiteral("Replier") : QStringLiteral("Lire la suite"));
    lien_->setAccessibleName(lien_->text());
    // Replié : deux lignes au plus, le reste caché sous le bord.
    const QFontMetrics fm(texte_->font());
    // Two lines, the 3 pixels between them and one of slack: a line spacing of 15 gives 34.
    texte_->setMaximumHeight(ouvert_ ? QWIDGETSIZE_MAX : 2 * fm.lineSpacing() + 3 + 1);
    // The full text stays available to screen readers even while its end is hidden.
    texte_->setAccessibleName(complet_);
    // Tells the parent layouts that the height changed; in a tool row this also empties the cached
    // measurements.
    updateGeometry();
}

// ---- SegmentMcp ----

SegmentMcp::SegmentMcp(const VueComportement& c, bool retenu, QWidget* parent)
    : BoutonBase(parent), code_(c.code), retenu_(retenu) {
    // The static local installs the factory once per process, when the first segment is built,
    // however many follow.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeSegments);
        return true;
    }();
    Q_UNUSED(installee);
    setObjectName(QStringLiteral("segment:") + c.code);
    setText(c.libelle);
    setAccessibleName(c.libelle);
    if (!c.aide.isEmpty()) {
        setToolTip(c.aide);
        setAccessibleDescription(c.aide);
    }
    setFont(Typographie::texte(12, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SegmentMcp::sizeHint() const {
    // The 24 pixels are the 12 of padding that paintEvent leaves on each side: a label 80 wide
    // asks for 104.
    return {fontMetrics().horizontalAdvance(text()) + 24, hauteurSegment};
}

QSize SegmentMcp::minimumSizeHint() const {
    // The width at which the text reaches its strongest reduction: a label 80 wide needs 68 + 24 =
    // 92. Rounding up avoids losing a fraction of a pixel.
    return {int(std::ceil(fontMetrics().horizontalAdvance(text()) * reductionMax)) + 24, hauteurSegment};
}

// Fits the font to the width actually granted. With a label 80 wide in a 12-pixel font, a width of
// 94 leaves 70, a factor of 0.875 and a size of 10 once rounded down. At 104 or more the font is
// returned untouched.
QFont SegmentMcp::policeA(int largeur) const {
    QFont f = font();
    const double naturelle = fontMetrics().horizontalAdvance(text());
    const double place = largeur - 24;
    // The first test also protects the division below when the label is empty.
    if (naturelle <= 0 || place >= naturelle)
        return f;
    const double facteur = std::max(reductionMax, place / naturelle);
    // A font sized in points reports a pixel size of -1, hence the second branch.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::floor(f.pixelSize() * facteur))));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * facteur);
    return f;
}

void SegmentMcp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double rayon = r.height() / 2;
    // The retained segment inverts the colours: ink as the fill, background colour for the text,
    // and no outline.
    p.setBrush(Theme::couleur(retenu_ ? &Palette::encre : &Palette::champ, this));
    p.setPen(retenu_ ? QPen(Qt::NoPen) : QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawRoundedRect(r, rayon, rayon);
    p.setPen(Theme::couleur(retenu_ ? &Palette::fond : &Palette::encre, this));
    // The reduced font goes to the painter only. Setting it on the widget would change the size
    // hints, which are measured with the full-size font.
    p.setFont(policeA(width()));
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus())
        dessinerFocus(p, r, rayon);
}

// ---- SegmentsDeComportement ----

SegmentsDeComportement::SegmentsDeComportement(const QList<VueComportement>& choix, std::optional<QString> retenu,
                                               const QString& etiquette, std::function<void(const QString&)> surChoix,
                                               QWidget* parent)
    : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Côte à côte tant qu'ils tiennent, les uns sous les autres sinon.
    auto* bande = new LigneAdaptative(6, 6, this);
    l->addWidget(bande);
    setAccessibleName(etiquette);
    for (const VueComportement& c : choix) {
        // An absent choice retains no segment, so each of them can then be clicked to a useful
        // effect.
        const bool estRetenu = retenu && *retenu == c.code;
        auto* s = new SegmentMcp(c, estRetenu, bande);
        const QString code = c.code;
        // The retained state is captured by value and a click on the retained segment does
        // nothing. The captured flag never changes, so a new choice needs a new set of segments.
        connect(s, &QAbstractButton::clicked, this, [surChoix, code, estRetenu] {
            if (!estRetenu && surChoix)
                surChoix(code);
        });
        bande->ajouter(s);
        segments_ << s;
    }
    l->addStretch(1);
}

SegmentMcp* SegmentsDeComportement::segment(const QString& code) const {
    for (SegmentMcp* s : segments_)
        if (s->code() == code)
            return s;
    return nullptr;
}

// ---- LigneDOutil ----

LigneDOutil::LigneDOutil(const VueOutil& o, const QList<VueComportement>& comportements, bool verrou,
                         std::function<void(const QString&)> surComportement, std::function<void()> surAccepter,
                         bool descriptionOuverte, std::function<void(bool)> suivreDescription, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("outil:") + o.nom);
    // Kept so that definirVerrou can recompute the enabled state later without the tool.
    reglable_ = o.reglable;
    // These two states remove the segments altogether and fade the whole row.
    const bool horsService = o.etat == u"non_pris_en_charge" || o.etat == u"disparu";
    auto* l = new PileMesuree(this);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(10);

    auto* principale = new QHBoxLayout;
    principale->setSpacing(14);
    auto* infos = new QVBoxLayout;
    infos->setSpacing(5);
    auto* nom = texteOutil(o.nom, 13, QFont::DemiBold, &Palette::encre, Typographie::Dessin::chasseFixe);
    nom->setMinimumWidth(1);
    infos->addWidget(nom);
    // The indication is left out in the read-only group, where only a state label can bring up a
    // badge.
    const bool badgeIndication = o.indication && o.groupe != u"lecture_seule";
    if (o.etatLibelle || badgeIndication) {
        auto* badges = new LigneAdaptative(6, 4);
        if (o.etatLibelle)
            badges->ajouter(new PastilleMcp(*o.etatLibelle, o.etat == u"nouveau" || o.etat == u"modifie"
                                                                ? PastilleMcp::Ton::avertissement
                                                                : PastilleMcp::Ton::neutre));
        if (badgeIndication)
            badges->ajouter(new PastilleMcp(*o.indication, PastilleMcp::Ton::neutre));
        infos->addWidget(badges);
    }
    if (o.titre && *o.titre != o.nom)
        infos->addWidget(texteOutil(*o.titre, 12, QFont::Normal, &Palette::encre));
    // One content wins, in this order: a proposed definition beside the accepted one, then the
    // reason, then the plain description. Only the last follows the remembered unfolding; the
    // descriptions in the two boxes start folded and report to nobody.
    if (o.propose) {
        auto* definitions = new QHBoxLayout;
        definitions->setSpacing(8);
        const auto boite = [](const QString& titre, const QString& texte, bool nouvelle) {
            auto* b = new BoiteDeDefinition(nouvelle);
            b->setObjectName(nouvelle ? QStringLiteral("nouvelleDefinition") : QStringLiteral("definitionAcceptee"));
            // Chacune la moitié de la colonne, quelle que soit la longueur de son texte.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto* lb = new QVBoxLayout(b);
            lb->setContentsMargins(10, 8, 10, 8);
            lb->setSpacing(3);
            lb->addWidget(texteOutil(titre, 11, QFont::DemiBold,
                                     nouvelle ? &Palette::avertissementEncre : &Palette::encreTertiaire));
            lb->addWidget(new DescriptionDOutil(texte));
            return b;
        };
        definitions->addWidget(boite(QStringLiteral("Définition acceptée"), o.description, false), 1, Qt::AlignTop);
        definitions->addWidget(boite(QStringLiteral("Nouvelle définition"), o.propose->description, true), 1,
                               Qt::AlignTop);
        infos->addLayout(definitions);
    } else if (o.motif) {
        infos->addWidget(texteOutil(*o.motif, 12, QFont::Normal, &Palette::encreAttenuee));
    } else {
        description_ = new DescriptionDOutil(o.description, descriptionOuverte, std::move(suivreDescription));
        infos->addWidget(description_);
    }
    // Serrés en haut, même quand les segments passés en colonne font la ligne plus haute.
    infos->addStretch(1);
    principale->addLayout(infos, 1);
    if (!horsService) {
        // A tool that cannot be set passes no choice, so no segment appears retained, whatever its
        // behaviour field says.
        commande_ =
            new SegmentsDeComportement(comportements, o.reglable ? std::optional(o.comportement) : std::nullopt,
                                       QStringLiteral("Comportement de ") + o.nom, std::move(surComportement), this);
        commande_->setEnabled(o.reglable && !verrou);
        // The fade depends on the tool alone: a lock disables the segments without dimming them.
        attenuer(commande_, o.reglable ? 1 : 0.45);
        principale->addWidget(commande_, 0, Qt::AlignTop);
    }
    l->addLayout(principale);

    // Both are required: without a handler the offer to accept is not shown at all.
    if (o.aAccepter && surAccepter) {
        auto* ligne = new LigneAdaptative(10, 8, this);
        ligne->setObjectName(QStringLiteral("acceptation"));
        auto* phrase = texteOutil(o.aAccepter->phrase, 12, QFont::Normal, &Palette::encreAttenuee);
        phrase->definirInterligne(2);
        ligne->ajouter(phrase);
        auto* bouton = new BoutonFeuille(o.aAccepter->libelle, std::nullopt, AllureBoutonFeuille::secondaire, true,
                                         !verrou, false, std::move(surAccepter));
        ligne->ajouter(bouton);
        accepter_ = bouton;
        l->addWidget(ligne);
        acceptation_ = ligne;
    }
    if (horsService) {
        opacite_ = 0.6;
        // The effect sits on the row itself, so it covers its texts and badges together.
        attenuer(this, opacite_);
    }
}

// Changes the lock without rebuilding the row. The stored flag is combined again so that lifting
// the lock does not enable a tool that cannot be set.
void LigneDOutil::definirVerrou(bool verrou) {
    if (commande_)
        commande_->setEnabled(reglable_ && !verrou);
    if (accepter_)
        accepter_->definirActif(!verrou);
}

// ---- ListeDOutils ----

ListeDOutils::ListeDOutils(QList<VueOutil> outils, QList<VueComportement> comportements, QList<VueGroupe> groupes,
                           bool verrou, Appliquer appliquer, Accepter accepter, std::shared_ptr<QSet<QString>> ouverts,
                           QWidget* parent)
    : QWidget(parent),
      outils_(std::move(outils)),
      comportements_(std::move(comportements)),
      verrou_(verrou),
      appliquer_(std::move(appliquer)),
      accepter_(std::move(accepter)),
      ouverts_(std::move(ouverts)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    // This must precede the loop, which passes entries by reference: groupe() writes into them the
    // pile, header and card that mettreAJour will look for.
    groupes_ = disposition(outils_, groupes);
    for (GroupeMontre& g : groupes_)
        l->addWidget(groupe(g, siens(g.groupe.code)));
}

// Follows the order of the groups, then the order of the tools inside each one. A group without
// tools is dropped, so it gets neither header nor card.
QList<ListeDOutils::GroupeMontre> ListeDOutils::disposition(const QList<VueOutil>& outils,
                                                            const QList<VueGroupe>& groupes) {
    QList<GroupeMontre> d;
    for (const VueGroupe& g : groupes) {
        GroupeMontre m{g, {}};
        for (const VueOutil& o : outils)
            if (o.groupe == g.code)
                m.noms << o.nom;
        if (!m.noms.isEmpty())
            d << m;
    }
    return d;
}

QList<VueOutil> ListeDOutils::siens(const QString& code) const {
    QList<VueOutil> l;
    for (const VueOutil& o : outils_)
        if (o.groupe == code)
            l << o;
    return l;
}

// Refreshes the list in place when its structure is unchanged. All the checks come before the
// first change, so a false result leaves both the stored state and the widgets as they were. A
// true result means that they now reflect the new state.
bool ListeDOutils::mettreAJour(const QList<VueOutil>& outils, const QList<VueComportement>& comportements,
                               const QList<VueGroupe>& groupes, bool verrou) {
    if (comportements != comportements_ || outils.size() != outils_.size())
        return false;
    // Maps each name to its old position, because the tools are compared by name and may come back
    // in another overall order.
    QHash<QString, qsizetype> avant;
    for (qsizetype i = 0; i < outils_.size(); ++i)
        avant.insert(outils_[i].nom, i);
    // Equal names collapse into one key: three tools of which two share a name give 2 entries
    // against 3, and the update is refused.
    if (avant.size() != outils_.size())
        return false;  // deux outils d'un nom : rien ne les distingue
    for (const VueOutil& o : outils)
        if (!avant.contains(o.nom))
            return false;
    if (disposition(outils, groupes) != groupes_)
        return false;

    QSet<QString> changes;
    QSet<QString> groupesChanges;
    for (const VueOutil& o : outils)
        if (outils_[avant.value(o.nom)] != o) {
            changes.insert(o.nom);
            // A header shows a choice computed from the group's tools, so a single changed tool is
            // enough to make it stale.
            groupesChanges.insert(o.groupe);
        }
    const bool verrouChange = verrou != verrou_;
    // The new state is stored before anything is rebuilt, since tete() and rangee() read these
    // members.
    outils_ = outils;
    verrou_ = verrou;
    for (GroupeMontre& g : groupes_) {
        if (verrouChange || groupesChanges.contains(g.groupe.code)) {
            QWidget* t = tete(g.groupe, siens(g.groupe.code), g.pile->parentWidget());
            // replaceWidget returns the layout item of the old widget, which the caller has to
            // delete; the widget itself survives and is dealt with next.
            delete g.pile->replaceWidget(g.tete, t);
            g.tete->hide();
            // Deletion is deferred because the update may have been started by a click inside this
            // very header, whose handler would still be running. Hiding it first keeps it from
            // being painted meanwhile.
            g.tete->deleteLater();
            g.tete = t;
        }
    }
    for (const VueOutil& o : outils_) {
        LigneDOutil* vieille = lignes_.value(o.nom);
        if (changes.contains(o.nom)) {
            CarteDeFeuille* carte = nullptr;
            for (const GroupeMontre& g : groupes_)
                if (g.groupe.code == o.groupe)
                    carte = g.carte;
            LigneDOutil* neuve = rangee(o);
            // Written explicitly because rangee() registers a row only when its name is not yet
            // known.
            lignes_.insert(o.nom, neuve);
            delete carte->contenu()->replaceWidget(vieille, neuve);
            // Until the event loop destroys it, the old row is still a child; without its name, a
            // search by object name finds the new row instead.
            vieille->setObjectName(QString());
            vieille->hide();
            vieille->deleteLater();
        } else if (verrouChange) {
            // An unchanged row only switches its lock, which preserves its widgets. A rebuilt row
            // already received the new lock at construction.
            vieille->definirVerrou(verrou_);
        }
    }
    return true;
}

// Builds a group's header from the current members; it is used at construction and again whenever
// mettreAJour replaces one.
QWidget* ListeDOutils::tete(const VueGroupe& g, const QList<VueOutil>& siens, QWidget* parent) {
    auto* bande = new LigneAdaptative(10, 8, parent);
    auto* titre = new TitreDeGroupe(
        texteOutil(g.titre, 13, QFont::DemiBold, &Palette::encre),
        texteOutil(u'(' + QString::number(siens.size()) + u')', 13, QFont::Normal, &Palette::encreAttenuee));
    titre->setAccessibleName(g.titre + QStringLiteral(" (") + QString::number(siens.size()) + u')');
    titre->setAccessibleDescription(QStringLiteral("En-tête"));
    bande->ajouter(titre);
    // One settable tool is enough to make the group's command available.
    bool unReglable = false;
    for (const VueOutil& o : siens)
        unReglable = unReglable || o.reglable;
    // A copy, since the lambda below outlives the group passed by reference.
    const QString code = g.code;
    auto* commande = new SegmentsDeComportement(
        comportements_, ServeursMcp::comportementDuGroupe(outils_, code),
        QStringLiteral("Comportement de tous les outils du groupe « ") + g.titre + QStringLiteral(" »"),
        [this, code](const QString& choisi) {
            // Reads the list's tools at the time of the click, not those the header was built
            // with.
            const QList<ReglageDOutil> r = ServeursMcp::reglagesPourGroupe(outils_, code, choisi);
            // With no setting to apply, the click has no effect.
            if (r.isEmpty() || !appliquer_)
                return;
            // The label accompanies group changes only, and stays absent if no behaviour carries
            // the chosen code; a single row sends none.
            std::optional<QString> libelle;
            for (const VueComportement& c : comportements_)
                if (c.code == choisi) {
                    libelle = c.libelle;
                    break;
                }
            appliquer_(r, libelle);
        },
        bande);
    commande->setObjectName(QStringLiteral("commandeDuGroupe"));
    commande->setEnabled(unReglable && !verrou_);
    attenuer(commande, unReglable ? 1 : 0.45);
    bande->ajouter(commande);
    return bande;
}

LigneDOutil* ListeDOutils::rangee(const VueOutil& o) {
    // The handlers keep this copy of the tool. It stays accurate because mettreAJour builds a new
    // row as soon as the tool differs.
    const VueOutil outil = o;
    std::function<void()> surAccepter;
    // Without an accept function the handler stays empty, and LigneDOutil then omits the
    // acceptance line.
    if (accepter_)
        surAccepter = [this, outil] { accepter_(outil); };
    auto* l = new LigneDOutil(
        o, comportements_, verrou_,
        [this, outil](const QString& choisi) {
            // The rule may return no setting for this choice, in which case nothing is sent.
            if (const auto r = ServeursMcp::reglagePourComportement(outil, choisi); r && appliquer_)
                appliquer_({*r}, std::nullopt);
        },
        std::move(surAccepter), ouverts_ && ouverts_->contains(o.nom),
        [ouverts = ouverts_, nom = o.nom](bool ouvert) {
            // The lambda holds the shared set and the name, not the list, so the set lives at
            // least as long as the row. Storing by name is what lets a rebuilt row open as its
            // predecessor was.
            if (!ouverts)
                return;
            if (ouvert)
                ouverts->insert(nom);
            else
                ouverts->remove(nom);
        });
    // Registers the first row built for a name and never overwrites it; replacement is left to
    // mettreAJour.
    if (!lignes_.contains(o.nom))
        lignes_.insert(o.nom, l);
    return l;
}

QWidget* ListeDOutils::groupe(GroupeMontre& g, const QList<VueOutil>& siens) {
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("groupe:") + g.groupe.code);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // These pointers are kept for in-place updates: the pile to swap the header, the card to swap
    // a row.
    g.pile = l;
    g.tete = tete(g.groupe, siens, w);
    l->addWidget(g.tete);

    auto* carte = new CarteDeFeuille(0.0, std::nullopt, w);
    carte->contenu()->setSpacing(0);
    g.carte = carte;
    bool premier = true;
    for (const VueOutil& o : siens) {
        // Separators go between rows only, two for three tools. Being items of their own, they
        // stay in place when a row is replaced.
        if (!premier)
            carte->ajouter(new Separateur);
        premier = false;
        carte->ajouter(rangee(o));
    }
    l->addWidget(carte);
    return w;
}

SegmentsDeComportement* ListeDOutils::commandeDuGroupe(const QString& code) const {
    // The search goes through the group's container because the commands of all groups share one
    // object name.
    if (auto* g = findChild<QWidget*>(QStringLiteral("groupe:") + code))
        return g->findChild<SegmentsDeComportement*>(QStringLiteral("commandeDuGroupe"));
    return nullptr;
}

LigneDOutil* ListeDOutils::ligne(const QString& nom) const {
    // An unknown name gives a null pointer, which the caller has to expect.
    return lignes_.value(nom);
}
