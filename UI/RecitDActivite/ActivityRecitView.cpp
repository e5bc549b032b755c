/*
 * Builds and updates a column of widgets from an activity record: an optional plan, then groups
 * that pair a thought with a gesture, then an optional pending row. New data enters through
 * definirActivite, which hands it down by rank to the widgets already there, so folds and text
 * selections survive an update that leaves their content alone. Gestures and plan steps are
 * compared with MemesChamps::egaux, and list elements or steps that differ are rebuilt. A click on
 * a gesture's header toggles its fold, fills the list on first opening and starts two animations
 * on the same spring curve, one for the chevron and one for the height. Thoughts lay out and paint
 * their own text, with a layout cached per width that measuring, hit testing and painting share.
 */
#include "UI/RecitDActivite/ActivityRecitView.h"

#include "Core/Modeles/VuesServies/MemesChamps.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace RecitDActivite {

namespace {

// Side of the square that holds a picto, a chevron or a step mark; the widgets that draw them take
// it as their width.
constexpr double cote = 14;
// Opacity of ordinary text and pictos. Rows in error go to full opacity instead.
constexpr double attenue = 0.7;

QFont police(QFont::Weight poids = QFont::Normal, Typographie::Dessin dessin = Typographie::Dessin::defaut) {
    return Typographie::texte(14, poids, dessin);
}

// Un texte du récit, replié sur la largeur, dans ce rôle à cette opacité.
Texte* ecrit(const QString& t, Role role, double opacite, QWidget* parent, QFont f = police()) {
    auto* x = new Texte(t, f, role, parent);
    x->setWordWrap(true);
    x->definirOpacite(opacite);
    x->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Parent layouts ask a widget for its height at a given width when its policy carries this
    // flag; without it a wrapped text would get the height of its size hint, whatever its real
    // width.
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    x->setSizePolicy(sp);
    return x;
}

QVBoxLayout* pile(QWidget* vue, int espace) {
    // The layout installs itself on the widget, so the widget must not have one yet.
    auto* l = new QVBoxLayout(vue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

QHBoxLayout* rangee(QWidget* vue, int espace) {
    auto* l = new QHBoxLayout(vue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    l->setAlignment(Qt::AlignTop);
    return l;
}

QString joindre(const QStringList& parts) {
    return parts.join(u" · "_qs);
}

// L'interligne du fil : des lignes de 22,75 points pour un texte de 14, à l'échelle du texte.
qreal interligneDuFil(const QFont& f) {
    // Returns the extra gap to add between lines, not the line height. At 14 pixels with a natural
    // spacing of 17, the gap is 22.75 - 17 = 5.75; at 28 pixels the target line becomes 45.5. The
    // floor of 0.01 keeps the gap positive for a font whose own spacing exceeds the target.
    const qreal ligne = 22.75 * QFontInfo(f).pixelSize() / 14.0;
    return std::max<qreal>(0.01, ligne - QFontMetricsF(f).lineSpacing());
}

int hauteurPour(const QWidget* w, int largeur) {
    // For a widget with a layout, hasHeightForWidth asks the layout, so a list of wrapped texts is
    // measured at the real width and not from its hint.
    return w->hasHeightForWidth() ? w->heightForWidth(largeur) : w->sizeHint().height();
}

// Sans enfants pour le lecteur d'écran : la rangée se lit d'un seul tenant.
class RangeeDuRecitAccessible final : public QAccessibleWidget {
public:
    explicit RangeeDuRecitAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        // The spoken name is the widget's accessibleName, so a row has to set it again whenever
        // its visible text changes.
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

// L'en-tête d'un geste : un bouton qui se presse, son libellé pour nom, sans enfants.
class EnteteDuGesteAccessible final : public QAccessibleWidget {
public:
    explicit EnteteDuGesteAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        // click() emits clicked like a mouse press does, so a screen reader opens the fold by the
        // same path. The cast holds because the factory builds this interface for EnteteDuGeste
        // objects, which are buttons.
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt calls the factory with the object's class name, then with those of its base classes. Rows
// derived from RangeeDuRecit, such as LigneDeGeste or PenseeDuRecit, therefore get the row
// interface without being listed here.
QAccessibleInterface* fabriqueDuRecit(const QString& classe, QObject* objet) {
    if (!objet || !objet->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(objet);
    if (classe == QLatin1String(RangeeDuRecit::staticMetaObject.className()))
        return new RangeeDuRecitAccessible(w);
    if (classe == QLatin1String(EnteteDuGeste::staticMetaObject.className()))
        return new EnteteDuGesteAccessible(w);
    // Null tells Qt to go on looking, in other factories and then under the base class name.
    return nullptr;
}

void installerLAccessibilite() {
    // The static initialiser runs once per process, however many rows are built. Both
    // RangeeDuRecit and EnteteDuGeste call this function, since neither derives from the other and
    // either may be created first.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDuRecit);
        return true;
    }();
    Q_UNUSED(installee);
}

}  // namespace

// ---- RangeeDuRecit ----

RangeeDuRecit::RangeeDuRecit(QWidget* parent) : QWidget(parent) {
    installerLAccessibilite();
}

// Le chevron d'un en-tête : tourné de `angle` degrés autour de son centre.
class ChevronDuGeste final : public QWidget {
public:
    explicit ChevronDuGeste(QWidget* parent) : QWidget(parent) {
        // Lets presses through to the header underneath, which is the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The height includes the first-line offset, so that the square sits level with the first
        // line of text when the widget is aligned to the top of its row.
        setFixedSize(int(cote), int(std::ceil(cote + decalageDePremiereLigne())));
    }
    void definirAngle(double a) {
        angle_ = a;
        update();
    }
    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(cote / 2, decalageDePremiereLigne() + cote / 2);
        // The origin moves to the centre of the square before the rotation; the other way round,
        // the chevron would swing around the widget's corner. The picto is then drawn from (-7,
        // -7).
        p.translate(centre);
        p.rotate(angle_);
        PictoVue::dessiner(p, Picto::chevronDroit, QPointF(-cote / 2, -cote / 2), cote,
                           Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.4));
    }

private:
    double angle_ = 0;
};

// La marque d'une étape, dessinée selon son statut.
class MarqueDEtape final : public QWidget {
public:
    MarqueDEtape(PlanView::Marque m, QWidget* parent) : QWidget(parent), marque_(m) {
        // The offset comes with the mark, so this widget stays level with the step's title in the
        // same way as the pictos do.
        setFixedSize(int(cote), int(std::ceil(cote + m.decalage)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor encre = Theme::couleur(&Palette::encre, this);
        const QRectF carre(0, marque_.decalage, cote, cote);
        switch (marque_.forme) {
        case PlanView::Marque::Forme::coche:
            PictoVue::dessiner(p, Picto::coche, carre.topLeft(), cote, Theme::avecOpacite(encre, attenue));
            break;
        case PlanView::Marque::Forme::disque:
            p.setPen(Qt::NoPen);
            p.setBrush(encre);
            p.drawEllipse(carre.center(), 3.5, 3.5);
            break;
        case PlanView::Marque::Forme::anneau:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Theme::avecOpacite(encre, 0.4), 1.2));
            // Le trait de 1,2 point tenu dans le cercle de 10.
            p.drawEllipse(carre.center(), 5 - 0.6, 5 - 0.6);
            break;
        }
    }

private:
    PlanView::Marque marque_;
};

Picto pictoDuGeste(const QString& kind) {
    if (kind == u"recherche")
        return Picto::loupe;
    if (kind == u"lecture")
        return Picto::couches;
    if (kind == u"ecriture")
        return Picto::crayonLigne;
    if (kind == u"calcul")
        return Picto::sigma;
    if (kind == u"delegation")
        return Picto::robot;
    // A kind not listed above, the empty string included, gets the dot.
    return Picto::point;
}

double decalageDePremiereLigne() {
    // Half of what the line spacing leaves around the square: with a spacing of 17 the offset is
    // (17 - 14) / 2 = 1.5, and a picto widget is ceil(15.5) = 16 high. A spacing below 14 gives 0,
    // never a negative offset.
    return std::max(0.0, (QFontMetricsF(police()).lineSpacing() - cote) / 2);
}

// ---- PictoDeLigne ----

PictoDeLigne::PictoDeLigne(Picto picto, bool erreur, QWidget* parent)
    : QWidget(parent), picto_(picto), erreur_(erreur) {
    // Inside a header, the press has to reach the button and not stop at its picto.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PictoDeLigne::definir(Picto picto, bool erreur) {
    picto_ = picto;
    erreur_ = erreur;
    // A repaint is enough, because the size depends neither on the picto nor on the error.
    update();
}

Picto PictoDeLigne::pictoMontre() const {
    // The error hides the picto without replacing it: picto_ keeps its value and shows again once
    // the error is cleared.
    return erreur_ ? Picto::alerte : picto_;
}

void PictoDeLigne::definirOpacite(double opacite) {
    opacite_ = opacite;
    update();
}

QColor PictoDeLigne::couleur() const {
    return erreur_ ? Theme::couleur(&Palette::destructif, this)
                   : Theme::avecOpacite(Theme::couleur(&Palette::encre, this), attenue);
}

QSize PictoDeLigne::sizeHint() const {
    return {int(cote), int(std::ceil(cote + decalageDePremiereLigne()))};
}

void PictoDeLigne::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Multiplies the opacity already carried by couleur(): at 0.5, an ordinary picto drawn at 0.7
    // comes out at 0.35. AgentEnVol pulses its robot this way.
    p.setOpacity(opacite_);
    PictoVue::dessiner(p, pictoMontre(), QPointF(0, decalageDePremiereLigne()), cote, couleur());
}

// ---- LigneDeGeste ----

QString LigneDeGeste::texteDe(const ActivityItem& item) {
    // The action stands in for an absent line. A line that is present but empty is shown empty.
    return item.line.value_or(item.action);
}

LigneDeGeste::LigneDeGeste(const ActivityItem& item, QWidget* parent) : RangeeDuRecit(parent) {
    auto* l = rangee(this, 6);
    l->setContentsMargins(0, 2, 0, 2);
    // The dot and the empty text are placeholders; definir at the end of the constructor sets the
    // real values, so building and updating go through the same code.
    picto_ = new PictoDeLigne(Picto::point, false, this);
    texte_ = ecrit(QString(), &Palette::encre, attenue, this);
    l->addWidget(picto_, 0, Qt::AlignTop);
    l->addWidget(texte_, 1);
    // 24 points of content plus the two vertical margins of 2.
    setMinimumHeight(24 + 4);
    definir(item);
}

void LigneDeGeste::definir(const ActivityItem& item) {
    // An absent error flag counts as no error. Role and opacity are set in both cases, because the
    // row is reused and may go from an item in error to one without.
    const bool erreur = item.error.value_or(false);
    picto_->definir(pictoDuGeste(item.kind), erreur);
    texte_->setText(texteDe(item));
    texte_->definirRole(erreur ? &Palette::destructif : &Palette::encre);
    texte_->definirOpacite(erreur ? 1 : attenue);
    setAccessibleName(texteDe(item));
}

// ---- Resultat ----

QString Resultat::premiereLigne(const QString& titre, const QString& meta) {
    return meta.isEmpty() ? titre : titre + u" · "_qs + meta;
}

Resultat::Resultat(const QString& titre, const QString& meta, const std::optional<QString>& extrait,
                   QWidget* parent)
    : QWidget(parent) {
    auto* l = pile(this, 2);
    titre_ = ecrit(premiereLigne(titre, meta), &Palette::encre, attenue, this);
    l->addWidget(titre_);
    // No text is created for an absent excerpt, which also spares the spacing of 2 above it.
    if (extrait) {
        extrait_ = ecrit(*extrait, &Palette::encre, attenue, this);
        l->addWidget(extrait_);
    }
}

Resultat* Resultat::duWeb(const ActivityItem::WebResult& r, QWidget* parent) {
    // With a title T, a host H and a date D, the first line reads "T · H · D". Missing parts are
    // left out with their separator, and a result without a title shows its URL instead.
    QStringList meta;
    if (!r.host.isEmpty())
        meta << r.host;
    if (r.date)
        meta << *r.date;
    return new Resultat(r.title.value_or(r.url), joindre(meta), r.snippet, parent);
}

Resultat* Resultat::deLaBase(const ActivityItem::KbResult& r, QWidget* parent) {
    QStringList meta;
    if (r.date)
        meta << *r.date;
    if (r.reference)
        meta << *r.reference;
    // The title falls back from the document to the reference, then to a fixed word, so that a
    // result never lacks one.
    const QString titre = r.document ? *r.document : r.reference ? *r.reference : u"Document"_qs;
    return new Resultat(titre, joindre(meta), r.extrait, parent);
}

// ---- BoiteDeBloc ----

BoiteDeBloc::BoiteDeBloc(const ActivityItem::Block& bloc, QWidget* parent) : QWidget(parent) {
    const bool mono = bloc.mono.value_or(false);
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    // The text follows the width of the viewport and wraps there, which is why the horizontal bar
    // can stay off.
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport stays transparent so that the rounded background painted by paintEvent shows
    // behind the text.
    defilement_->viewport()->setAutoFillBackground(false);
    defilement_->setStyleSheet(u"QScrollArea { background: transparent; }"_qs);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    // Built without a parent because setWidget, below, takes ownership of it. Fixed-pitch blocks
    // are drawn at full opacity, the others attenuated.
    texte_ = ecrit(bloc.text, &Palette::encre, mono ? 1 : attenue, nullptr,
                   police(QFont::Normal, mono ? Typographie::Dessin::chasseFixe : Typographie::Dessin::defaut));
    texte_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    defilement_->setWidget(texte_);
    // La zone pose un fond sous ce qu'elle reçoit : la boîte peint le sien.
    texte_->setAutoFillBackground(false);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int BoiteDeBloc::heightForWidth(int largeur) const {
    // The text is measured on the width left inside the padding, at least 1 even when the box is
    // narrower than its padding. The padding is then added back and the total capped at
    // hauteurMax; past that, the scroll area takes over.
    const int interieur = std::max(1, largeur - 2 * retrait);
    return std::min(texte_->heightForWidth(interieur) + 2 * retrait, hauteurMax);
}

QSize BoiteDeBloc::sizeHint() const {
    // Measures on at least 200 points, so that a box still narrow before its first layout does not
    // report the great height of a text wrapped on a few letters.
    const int l = std::max(width(), 200);
    return {l, heightForWidth(l)};
}

QSize BoiteDeBloc::minimumSizeHint() const {
    return {2 * retrait + 20, 0};
}

void BoiteDeBloc::resizeEvent(QResizeEvent*) {
    // There is no layout here: the inner area is placed by hand, with the same padding that
    // heightForWidth counts. The two must change together.
    defilement_->setGeometry(rect().adjusted(retrait, retrait, -retrait, -retrait));
}

void BoiteDeBloc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::champ, this), 0.4));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    // The half-point inset keeps the border of width 1, which is centred on its path, wholly
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// ---- DetailDuGeste ----

std::optional<QString> DetailDuGeste::ligneDesSites(const ActivityItem::Sites& sites) {
    // Without hosts there is no line, whatever the rest says. Hosts "a" and "b" with a rest of 3
    // give "a · b +3"; a rest of 0 adds nothing.
    if (sites.list.isEmpty())
        return std::nullopt;
    QStringList hotes;
    for (const auto& s : sites.list)
        hotes << s.host;
    QString ligne = joindre(hotes);
    if (sites.rest >= 1)
        ligne += u" +"_qs + QString::number(sites.rest);
    return ligne;
}

DetailDuGeste::DetailDuGeste(const ActivityItem& item, QWidget* parent) : QWidget(parent) {
    auto* l = pile(this, 6);
    l->setContentsMargins(0, 4, 0, 0);
    for (const auto& param : item.params) {
        // Label and value share one row that is a single item for the screen reader, hence the
        // name set below, which joins both.
        auto* ligne = new RangeeDuRecit(this);
        auto* r = rangee(ligne, 0);
        auto* cle = ecrit(param.label + u" : "_qs, &Palette::encre, attenue, ligne);
        // Le libellé garde sa largeur tant qu'elle tient ; au-delà, il passe à la ligne.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        cle->setSizePolicy(sp);
        r->addWidget(cle, 0, Qt::AlignTop);
        // The value takes the stretch, so it fills what the label leaves and wraps there.
        r->addWidget(ecrit(param.value, &Palette::encre, attenue, ligne, police(QFont::Medium)), 1);
        ligne->setAccessibleName(param.label + u" : "_qs + param.value);
        l->addWidget(ligne);
    }
    if (item.web)
        for (const auto& r : *item.web)
            l->addWidget(Resultat::duWeb(r, this));
    if (item.kb)
        for (const auto& r : *item.kb)
            l->addWidget(Resultat::deLaBase(r, this));
    for (const auto& bloc : item.blocks) {
        auto* b = new QWidget(this);
        auto* pb = pile(b, 2);
        pb->addWidget(ecrit(bloc.label, &Palette::encre, attenue, b));
        pb->addWidget(new BoiteDeBloc(bloc, b));
        l->addWidget(b);
    }
    if (item.sites)
        if (const auto ligne = ligneDesSites(*item.sites))
            l->addWidget(ecrit(*ligne, &Palette::encre, attenue, this));
    // Read once all sections have had their turn. elementDeLaListe relies on it to drop a detail
    // that would otherwise leave just its top margin.
    vide_ = l->count() == 0;
}

// ---- EnteteDuGeste ----

EnteteDuGeste::EnteteDuGeste(Picto picto, bool erreur, const QString& libelle, QWidget* parent)
    : BoutonBase(parent), rotation_(new Animateur(0, this)) {
    installerLAccessibilite();
    BoutonQuorel::habiller(this);
    auto* l = rangee(this, 6);
    l->setContentsMargins(0, 2, 0, 2);
    picto_ = new PictoDeLigne(picto, erreur, this);
    texte_ = ecrit(libelle, &Palette::encre, attenue, this);
    // Same reason as for the picto: the text covers most of the header, and presses on it must
    // reach the button.
    texte_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron_ = new ChevronDuGeste(this);
    l->addWidget(picto_, 0, Qt::AlignTop);
    l->addWidget(texte_, 1);
    l->addWidget(chevron_, 0, Qt::AlignTop);
    setMinimumHeight(24 + 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // t runs linearly from 0 to 1 and is turned back into seconds for the spring.
    // DepliDuGeste::poser uses the same formula, which keeps chevron and list in step. The spring
    // nears its target without landing on it, so the last step sets the exact angle.
    connect(rotation_, &Animateur::change, this, [this](double t) {
        chevron_->definirAngle(t >= 1 ? angleVise_
                                      : angleDeDepart_ + (angleVise_ - angleDeDepart_) *
                                                             DepliDuGeste::ressort(t * DepliDuGeste::dureeDuRessort / 1000.0));
    });
    definir(picto, erreur, libelle);
    // The angle and its target are both 0 here, so nothing turns; the call gives the header its
    // first accessible description.
    montrerOuvert(false);
}

void EnteteDuGeste::definir(Picto picto, bool erreur, const QString& libelle) {
    picto_->definir(picto, erreur);
    texte_->setText(libelle);
    texte_->definirRole(erreur ? &Palette::destructif : &Palette::encre);
    texte_->definirOpacite(erreur ? 1 : attenue);
    // The button's own text follows too, although paintEvent does not draw it: the visible label
    // is texte_.
    setText(libelle);
    setAccessibleName(libelle);
}

void EnteteDuGeste::montrerOuvert(bool ouvert, bool anime) {
    setAccessibleDescription(ouvert ? u"Replier le détail"_qs : u"Déplier le détail"_qs);
    // The turn starts from the angle shown now, so a click halfway reverses smoothly: from 60
    // degrees, closing goes from 60 to 0. Start and target are set before the animator is touched,
    // because its callback reads both.
    angleDeDepart_ = chevron_->angle();
    angleVise_ = ouvert ? 90 : 0;
    // Back to 0 at once, so that each turn runs over the full 0 to 1; ressort(0) is 0, which
    // leaves the chevron where it is.
    rotation_->viser(0, 0);
    const bool dUnCoup = !anime || Theme::mouvementReduit() || angleDeDepart_ == angleVise_;
    rotation_->viser(1, dUnCoup ? 0 : DepliDuGeste::dureeDuRessort, Animateur::Courbe::lineaire);
}

double EnteteDuGeste::angleDuChevron() const {
    return chevron_->angle();
}

void EnteteDuGeste::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    // Le fond du survol se fond en 0,12 s.
    if (isEnabled() && survolAnime_->valeur() > 0) {
        p.setPen(Qt::NoPen);
        // The hover value scales the opacity: halfway through the fade, 0.5 gives a background at
        // 0.25.
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::champ, this), 0.5 * survolAnime_->valeur()));
        p.drawRoundedRect(cadre, 4, 4);
    }
    dessinerFocus(p, cadre, 4);
}

// ---- GesteDuRecit ----

bool GesteDuRecit::aDuDetail(const ActivityGesture& geste) {
    // Parameters and blocks are what counts as detail here. Web results, base results and sites do
    // not, so a lone item that has just those is shown as a plain line, without a fold.
    return std::any_of(geste.items.begin(), geste.items.end(),
                       [](const ActivityItem& i) { return !i.params.isEmpty() || !i.blocks.isEmpty(); });
}

QString GesteDuRecit::libelleDeLEntete(const ActivityGesture& geste) {
    if (geste.label)
        return *geste.label;
    // The first item's line stands in for a missing label; remplirLaListe then leaves that line
    // out of the list so it is not read twice.
    return geste.items.isEmpty() ? QString() : LigneDeGeste::texteDe(geste.items.first());
}

namespace {

// La liste dépliée : en retrait de 14 points, un filet de `bordure` le long de son bord.
class ListeDuGeste final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The line sits in the left margin of 14 that remplirLaListe gives the list, so it does
        // not touch the elements.
        p.fillRect(QRectF(0, 0, 1, height()), Theme::couleur(&Palette::bordure, this));
    }
};

enum class Forme { rien, ligne, bloc };

// Picks the widgets a gesture needs: no item gives nothing, one item without parameters or blocks
// gives a plain line, and one item with a parameter, or two items, give a header with a fold. A
// label does not change the form.
Forme formeDe(const ActivityGesture& g) {
    if (g.items.isEmpty())
        return Forme::rien;
    return g.items.size() == 1 && !GesteDuRecit::aDuDetail(g) ? Forme::ligne : Forme::bloc;
}

// Un élément de la liste : sa ligne (quand le geste a un libellé) et son détail ; nul quand vide.
QWidget* elementDeLaListe(const ActivityItem& item, bool ligne, QWidget* parent) {
    auto* element = new QWidget(parent);
    auto* pe = pile(element, 0);
    if (ligne)
        pe->addWidget(new LigneDeGeste(item, element));
    auto* detail = new DetailDuGeste(item, element);
    // The detail has to be built to know whether it is empty.
    if (detail->vide())
        delete detail;
    else
        pe->addWidget(detail);
    // Neither line nor detail: null tells remplirLaListe to keep the rank without placing a
    // widget.
    if (pe->count() == 0) {
        delete element;
        return nullptr;
    }
    return element;
}

}  // namespace

// ---- DepliDuGeste ----

double DepliDuGeste::ressort(double t) {
    // Step response of an underdamped spring, t in seconds: it leaves 0, is near 0.39 at 0.1 s,
    // passes its target slightly, about 1.006 near 0.47 s, then settles on 1. Callers must
    // therefore accept values just above 1. The damping has to stay below 1 for the square root to
    // make sense.
    constexpr double amortissement = 0.85;
    constexpr double pulsation = 2 * M_PI / 0.5;
    if (t <= 0)
        return 0;
    const double amortie = pulsation * std::sqrt(1 - amortissement * amortissement);
    return 1 - std::exp(-amortissement * pulsation * t) *
                   (std::cos(amortie * t) +
                    amortissement / std::sqrt(1 - amortissement * amortissement) * std::sin(amortie * t));
}

DepliDuGeste::DepliDuGeste(QWidget* parent) : QWidget(parent), temps_(new Animateur(1, this)) {
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    connect(temps_, &Animateur::change, this, &DepliDuGeste::poser);
    // Hidden while closed, the fold takes neither height nor spacing in the gesture's layout.
    hide();
}

void DepliDuGeste::poserListe(QWidget* liste) {
    liste_ = liste;
    liste_->setParent(this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    liste_->show();
    updateGeometry();
}

void DepliDuGeste::ouvrir(bool ouvert, bool anime) {
    // Starts from the current progress, so that reversing halfway does not make the height jump.
    // Start and target are set before the animator moves, since poser reads them.
    depart_ = avancee_;
    cible_ = ouvert ? 1 : 0;
    // A hidden widget gets no room in the layout, so opening shows the fold first. Closing hides
    // it at the very end, in poser.
    if (ouvert)
        show();
    temps_->viser(0, 0);
    if (!anime || Theme::mouvementReduit())
        poser(1);
    else
        temps_->viser(1, dureeDuRessort, Animateur::Courbe::lineaire);
}

void DepliDuGeste::poser(double t) {
    // Progress is the share of the list's height on show. At 0.1 s, opening from 0 gives about
    // 0.39, while closing from 0.5 gives 0.5 - 0.5 × 0.39, about 0.31. The last step lands exactly
    // on the target.
    avancee_ = t >= 1 ? cible_ : depart_ + (cible_ - depart_) * ressort(t * dureeDuRessort / 1000.0);
    if (t >= 1 && cible_ == 0)
        hide();
    // Tells the parent layout to ask for the height again; without it the new progress would have
    // no visible effect.
    updateGeometry();
}

int DepliDuGeste::heightForWidth(int largeur) const {
    // A list of 200 points at a progress of 0.39 gives 78. The clamp matters when closing, where
    // the spring's overshoot takes the progress just below 0.
    return liste_ ? int(std::lround(std::max(0.0, avancee_) * hauteurPour(liste_, largeur))) : 0;
}

QSize DepliDuGeste::sizeHint() const {
    const int l = width() > 0 ? width() : 300;
    return {l, heightForWidth(l)};
}

QSize DepliDuGeste::minimumSizeHint() const {
    return {0, 0};
}

void DepliDuGeste::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The list keeps its full height whatever the fold's own height, so it is uncovered rather
    // than squeezed: what goes past the fold is clipped.
    if (liste_)
        liste_->setGeometry(0, 0, width(), hauteurPour(liste_, width()));
}

bool DepliDuGeste::event(QEvent* e) {
    // La liste a changé de contenu : sa hauteur, et la place qu'elle prend.
    if (e->type() == QEvent::LayoutRequest && liste_) {
        // This widget has no layout, so the request raised by the list comes here as an event and
        // its geometry has to be redone by hand.
        liste_->setGeometry(0, 0, width(), hauteurPour(liste_, width()));
        updateGeometry();
    }
    return QWidget::event(e);
}

// ---- GesteDuRecit ----

GesteDuRecit::GesteDuRecit(ActivityGesture geste, QWidget* parent)
    : QWidget(parent), geste_(std::move(geste)), pile_(pile(this, 2)) {
    construire();
}

void GesteDuRecit::construire() {
    // Builds the widgets for the gesture's form. It expects ligne_, entete_ and depli_ to be null,
    // as at construction or after definirGeste has cleared them.
    switch (formeDe(geste_)) {
    case Forme::rien:
        return;
    case Forme::ligne:
        ligne_ = new LigneDeGeste(geste_.items.first(), this);
        pile_->addWidget(ligne_);
        return;
    case Forme::bloc:
        // A block holds at least one item, so first() is valid here. That first item alone decides
        // the header's picto.
        entete_ = new EnteteDuGeste(pictoDuGeste(geste_.items.first().kind), geste_.error.value_or(false),
                                    libelleDeLEntete(geste_), this);
        pile_->addWidget(entete_);
        connect(entete_, &QAbstractButton::clicked, this, &GesteDuRecit::basculer);
        depli_ = new DepliDuGeste(this);
        pile_->addWidget(depli_);
        // After a change of form, an open gesture comes back open without animation. The list is
        // filled before the fold opens, so that its height is known.
        if (ouvert_) {
            entete_->montrerOuvert(true, false);
            remplirLaListe();
            depli_->ouvrir(true, false);
        }
        return;
    }
}

void GesteDuRecit::definirGeste(ActivityGesture geste) {
    // Equal content touches no widget, which leaves the fold, an animation under way and any
    // selected text as they are.
    if (MemesChamps::egaux(geste, geste_)) {
        geste_ = std::move(geste);
        return;
    }
    const Forme avant = formeDe(geste_);
    geste_ = std::move(geste);
    const Forme apres = formeDe(geste_);
    // Same form: the existing widgets take the new content. The form is computed before and after
    // the move because geste_ holds the old value until then.
    if (avant == apres && apres == Forme::ligne) {
        ligne_->definir(geste_.items.first());
        return;
    }
    if (avant == apres && apres == Forme::bloc) {
        entete_->definir(pictoDuGeste(geste_.items.first().kind), geste_.error.value_or(false),
                         libelleDeLEntete(geste_));
        // A list that was never opened does not exist yet; basculer will fill it from the current
        // gesture when the time comes.
        if (liste_)
            remplirLaListe();
        return;
    }
    // D'une forme à l'autre : refait, le pli gardé.
    delete std::exchange(ligne_, nullptr);
    delete std::exchange(entete_, nullptr);
    // Deleting the fold deletes the list and its elements, which are its children. That is why the
    // pointers below are just forgotten: deleting them again would free them twice.
    delete std::exchange(depli_, nullptr);
    liste_ = nullptr;
    elements_.clear();
    elementsDe_.clear();
    construire();
}

void GesteDuRecit::basculer() {
    // Without a header there is nothing to fold, and depli_ is null as well.
    if (!entete_)
        return;
    ouvert_ = !ouvert_;
    entete_->montrerOuvert(ouvert_);
    // The list is built on first opening and kept when closed. Filling it before ouvrir gives the
    // animation a height to measure.
    if (ouvert_ && !liste_)
        remplirLaListe();
    depli_->ouvrir(ouvert_);
}

// Brings the list in line with geste_.items, rank by rank. elements_ and elementsDe_ keep the same
// length: the widget at a rank, possibly null, and the item it was built from. Unchanged items
// keep their widget.
void GesteDuRecit::remplirLaListe() {
    if (!liste_) {
        liste_ = new ListeDuGeste(depli_);
        pile(liste_, 8)->setContentsMargins(14, 0, 0, 0);
        depli_->poserListe(liste_);
    }
    auto* l = static_cast<QVBoxLayout*>(liste_->layout());
    // Sans libellé, l'en-tête lit déjà la ligne du premier élément : aucun n'a la sienne.
    const bool lignes = geste_.label.has_value();
    // lignesDe_ remembers whether the present elements were built with their own line. When the
    // label appears or goes, equal items need different widgets, so all are dropped before the
    // comparison below.
    if (lignes != lignesDe_) {
        qDeleteAll(elements_);
        elements_.clear();
        elementsDe_.clear();
        lignesDe_ = lignes;
    }
    // Null elements have a rank but no place. With elements a, null and c, the places are 0, none
    // and 1, so the rank cannot serve as the layout index.
    int place = 0;  // dans la pile, où va l'élément de ce rang
    for (qsizetype i = 0; i < geste_.items.size(); ++i) {
        const ActivityItem& item = geste_.items[i];
        if (i < elements_.size() && MemesChamps::egaux(item, elementsDe_[i])) {
            elementsDe_[i] = item;
            place += elements_[i] ? 1 : 0;
            continue;
        }
        QWidget* element = elementDeLaListe(item, lignes, liste_);
        if (i < elements_.size()) {
            // Deleting a widget also takes it out of the layout, so the new one inserted at this
            // place falls into the gap. Deleting null does nothing.
            delete elements_[i];
            elements_[i] = element;
            elementsDe_[i] = item;
        } else {
            elements_ << element;
            elementsDe_ << item;
        }
        if (element)
            l->insertWidget(place++, element);
    }
    // The gesture has lost items: the surplus goes from the end, in both lists together.
    while (elements_.size() > geste_.items.size()) {
        delete elements_.takeLast();
        elementsDe_.removeLast();
    }
}

// ---- PenseeDuRecit ----

struct PenseeDuRecit::Paragraphe {
    // Offset of the paragraph's first character in the whole text; positions inside a layout are
    // relative to it.
    int debut;
    std::unique_ptr<QTextLayout> disposition;
};

PenseeDuRecit::PenseeDuRecit(const QString& texte, QWidget* parent)
    : RangeeDuRecit(parent), texte_(texte), interligne_(interligneDuFil(police())) {
    setFont(police());
    setContentsMargins(0, 8, 0, 8);
    // A click gives the focus, which the copy and selection shortcuts need in order to reach
    // keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setAccessibleName(texte_);
}

// Defined here because Paragraphe is complete in this file, as the destruction of the stored
// paragraphs requires.
PenseeDuRecit::~PenseeDuRecit() = default;

void PenseeDuRecit::definirTexte(const QString& texte) {
    // The same text returns early, so a refresh of the record keeps the reader's selection.
    if (texte == texte_)
        return;
    texte_ = texte;
    // The old offsets mean nothing in the new text. A laid-out width of -1 matches no real width,
    // so the next call to poser starts afresh.
    ancre_ = curseur_ = 0;
    largeurPosee_ = -1;
    setAccessibleName(texte_);
    updateGeometry();
    update();
}

std::pair<int, int> PenseeDuRecit::selection() const {
    // The anchor may lie after the cursor when the selection goes backwards: anchor 8 and cursor 3
    // give 3 to 8.
    return {std::min(ancre_, curseur_), std::max(ancre_, curseur_)};
}

void PenseeDuRecit::selectionner(int debut, int fin) {
    const int n = int(texte_.size());
    // Both ends are held between 0 and the text's length, which lets the keyboard handlers pass
    // cursor + 1 or - 1 without checking. The order is kept as given, so the end may come before
    // the start.
    ancre_ = std::clamp(debut, 0, n);
    curseur_ = std::clamp(fin, 0, n);
    update();
}

QString PenseeDuRecit::texteSelectionne() const {
    const auto [d, f] = selection();
    return texte_.mid(d, f - d);
}

QColor PenseeDuRecit::fondDeSelection() const {
    return Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.3);
}

qreal PenseeDuRecit::poser(int largeur) const {
    // Lays the text out once per width. The methods that measure, hit test or paint call it first,
    // so paragraphes_ matches the width they work on; whoever changes the text or the font must
    // reset largeurPosee_.
    if (largeur == largeurPosee_)
        return hauteurPosee_;
    paragraphes_.clear();
    const QMargins m = contentsMargins();
    const qreal utile = std::max(1, largeur - m.left() - m.right());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    qreal y = m.top();
    bool premiere = true;
    int debut = 0;
    for (const QString& texte : texte_.split(u'\n')) {
        auto disposition = std::make_unique<QTextLayout>(texte, font());
        disposition->setTextOption(option);
        disposition->beginLayout();
        for (QTextLine ligne = disposition->createLine(); ligne.isValid(); ligne = disposition->createLine()) {
            ligne.setLineWidth(utile);
            // The gap goes between lines, across paragraphs too, but not above the first. Three
            // lines of 17 with a gap of 5.75 and margins of 8 make 8 + 51 + 11.5 + 8 = 78.5, which
            // heightForWidth rounds up to 79.
            if (!premiere)
                y += interligne_;
            premiere = false;
            ligne.setPosition(QPointF(m.left(), y));
            y += ligne.height();
        }
        disposition->endLayout();
        paragraphes_.push_back({debut, std::move(disposition)});
        // The extra 1 counts the newline that split removed: in "ab\ncd" the paragraphs start at 0
        // and 3.
        debut += int(texte.size()) + 1;
    }
    largeurPosee_ = largeur;
    hauteurPosee_ = y + m.bottom();
    return hauteurPosee_;
}

int PenseeDuRecit::heightForWidth(int largeur) const {
    return int(std::ceil(poser(largeur)));
}

QSize PenseeDuRecit::sizeHint() const {
    const int l = width() > 0 ? width() : 300;
    return {l, heightForWidth(l)};
}

QSize PenseeDuRecit::minimumSizeHint() const {
    return {40, 0};
}

int PenseeDuRecit::positionSous(QPointF point) const {
    poser(width());
    const Paragraphe* dernier = nullptr;
    QTextLine derniere;
    for (const Paragraphe& p : paragraphes_)
        for (int i = 0; i < p.disposition->lineCount(); ++i) {
            const QTextLine ligne = p.disposition->lineAt(i);
            // The gap under a line is shared: its upper half belongs to this line, its lower half
            // to the next. A point above the text falls on the first line.
            if (point.y() < ligne.y() + ligne.height() + interligne_ / 2)
                return p.debut + ligne.xToCursor(point.x());
            dernier = &p;
            derniere = ligne;
        }
    // Below the last line, the position is taken on that line, at the pointer's abscissa.
    return dernier ? dernier->debut + derniere.xToCursor(point.x()) : 0;
}

QRectF PenseeDuRecit::rectangleDe(int position) const {
    poser(width());
    for (const Paragraphe& p : paragraphes_) {
        const int local = position - p.debut;
        // A newline belongs to no paragraph and gives an empty rectangle: in "ab\ncd", position 2
        // is past the first paragraph and before the second, which starts at 3.
        if (local < 0 || local >= p.disposition->text().size())
            continue;
        const QTextLine ligne = p.disposition->lineForTextPosition(local);
        const qreal x = ligne.cursorToX(local);
        return {x, ligne.y(), ligne.cursorToX(local + 1) - x, ligne.height()};
    }
    return {};
}

void PenseeDuRecit::paintEvent(QPaintEvent*) {
    poser(width());
    QPainter p(this);
    const QColor encre = Theme::couleur(&Palette::encre, this);
    p.setPen(encre);
    QTextCharFormat choisi;
    choisi.setBackground(fondDeSelection());
    choisi.setForeground(encre);
    const auto [debut, fin] = selection();
    for (const Paragraphe& paragraphe : paragraphes_) {
        QList<QTextLayout::FormatRange> formats;
        // Cuts the selection down to this paragraph, in local offsets. Selecting 1 to 4 in
        // "ab\ncd" gives 1 to 2 in the first paragraph and 0 to 1 in the second; a paragraph
        // outside the selection gets f <= d and no format.
        const int d = std::max(debut, paragraphe.debut) - paragraphe.debut;
        const int f = std::min(fin, paragraphe.debut + int(paragraphe.disposition->text().size())) - paragraphe.debut;
        if (f > d)
            formats.append({d, f - d, choisi});
        // Drawn from the origin, because poser has already put the margins into each line's
        // position.
        paragraphe.disposition->draw(&p, QPointF(), formats);
    }
}

void PenseeDuRecit::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int pos = positionSous(e->position());
    // With Shift held, the anchor stays and the click extends the selection; otherwise both ends
    // meet and the selection is emptied.
    if (!(e->modifiers() & Qt::ShiftModifier))
        ancre_ = pos;
    curseur_ = pos;
    setFocus(Qt::MouseFocusReason);
    update();
}

void PenseeDuRecit::mouseMoveEvent(QMouseEvent* e) {
    // A move event reports held buttons in buttons(), not in button(), which is empty for moves.
    if (!(e->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    curseur_ = positionSous(e->position());
    update();
}

void PenseeDuRecit::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Le mot sous le pointeur.
    const int pos = positionSous(e->position());
    QTextBoundaryFinder mots(QTextBoundaryFinder::Word, texte_);
    // From inside a word, the search goes back to its start; at a word's start it stays put, or it
    // would slip to the segment before. In "deux mots", position 6 goes back to 5 and then forward
    // to 9, which selects "mots".
    mots.setPosition(pos);
    const int debut = mots.isAtBoundary() && mots.boundaryReasons() & QTextBoundaryFinder::StartOfItem
                          ? pos
                          : int(std::max<qsizetype>(0, mots.toPreviousBoundary()));
    mots.setPosition(debut);
    const qsizetype fin = mots.toNextBoundary();
    // toNextBoundary gives -1 when there is no boundary left, and the selection then runs to the
    // end of the text.
    selectionner(debut, fin < 0 ? int(texte_.size()) : int(fin));
}

void PenseeDuRecit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::SelectAll)) {
        selectionner(0, int(texte_.size()));
    } else if (e->matches(QKeySequence::Copy)) {
        // With nothing selected, the clipboard is left as it was, yet the key still counts as
        // handled.
        if (!texteSelectionne().isEmpty())
            Plateforme::PressePapiers::courant().ecrireTexte(texteSelectionne());
    } else if (e->matches(QKeySequence::SelectNextChar)) {
        // The cursor moves and the anchor stays, so repeated presses grow or shrink the selection;
        // selectionner stops it at the ends.
        selectionner(ancre_, curseur_ + 1);
    } else if (e->matches(QKeySequence::SelectPreviousChar)) {
        selectionner(ancre_, curseur_ - 1);
    } else {
        // Other keys go to the base class and skip the accept below, so that a parent can still
        // handle them.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void PenseeDuRecit::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        // The cached layout was made with the old font, though the width has not changed.
        largeurPosee_ = -1;
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

// ---- PlanView ----

PlanView::Marque PlanView::marque(const QString& status) {
    const double d = decalageDePremiereLigne();
    if (status == u"done")
        return {Marque::Forme::coche, attenue, u"fait"_qs, d};
    if (status == u"in_progress")
        return {Marque::Forme::disque, 1, u"en cours"_qs, d};
    // A status other than the two above counts as still to do. Of the three marks, "done" is the
    // one that attenuates its title.
    return {Marque::Forme::anneau, 1, u"à faire"_qs, d};
}

QString PlanView::ligneDuPlan(const ActivityPlan& plan) {
    // The casts match the %lld of the format whatever integer type the counts have. With 2 steps
    // done out of 5, the line reads "Plan · 2 sur 5".
    return QString::asprintf("Plan · %lld sur %lld", static_cast<long long>(plan.done),
                             static_cast<long long>(plan.total));
}

PlanView::PlanView(const ActivityPlan& plan, QWidget* parent) : QWidget(parent) {
    auto* l = pile(this, 4);
    ligne_ = ecrit(QString(), &Palette::encre, attenue, this);
    l->addWidget(ligne_);
    pileDesEtapes_ = new QWidget(this);
    pile(pileDesEtapes_, 2);
    l->addWidget(pileDesEtapes_);
    definirPlan(plan);
}

QWidget* PlanView::etape(const ActivityPlan::Step& step, QWidget* parent) {
    const Marque m = marque(step.status);
    auto* ligne = new RangeeDuRecit(parent);
    auto* r = rangee(ligne, 6);
    r->addWidget(new MarqueDEtape(m, ligne), 0, Qt::AlignTop);
    r->addWidget(ecrit(step.title, &Palette::encre, m.opaciteDuTitre, ligne), 1);
    // The mark is merely drawn, so its status is added to the row's name in words for the screen
    // reader.
    ligne->setAccessibleName(step.title + u", "_qs + m.mot);
    return ligne;
}

void PlanView::definirPlan(const ActivityPlan& plan) {
    ligne_->setText(ligneDuPlan(plan));
    // Les étapes par rang : une étape inchangée reste telle quelle.
    auto* le = static_cast<QVBoxLayout*>(pileDesEtapes_->layout());
    for (qsizetype i = 0; i < plan.steps.size(); ++i) {
        const auto& step = plan.steps[i];
        if (i < etapes_.size()) {
            if (MemesChamps::egaux(step, etapesDe_[i]))
                continue;
            // The old row leaves the layout when deleted. Each step has a widget, so here the rank
            // is also the layout index, unlike in GesteDuRecit::remplirLaListe.
            delete etapes_[i];
            etapes_[i] = etape(step, pileDesEtapes_);
            etapesDe_[i] = step;
        } else {
            etapes_ << etape(step, pileDesEtapes_);
            etapesDe_ << step;
        }
        le->insertWidget(int(i), etapes_[i]);
    }
    while (etapes_.size() > plan.steps.size()) {
        delete etapes_.takeLast();
        etapesDe_.removeLast();
    }
    // An empty stack is hidden so that it does not add the spacing of 4 under the plan's line.
    pileDesEtapes_->setVisible(!etapes_.isEmpty());
}

// ---- AgentEnVol ----

AgentEnVol::AgentEnVol(const QString& libelle, QWidget* parent)
    : RangeeDuRecit(parent), pouls_(new Animateur(1, this)), sansAnimation_(Theme::mouvementReduit()) {
    auto* l = rangee(this, 6);
    l->setContentsMargins(0, 4, 0, 4);
    robot_ = new PictoDeLigne(Picto::robot, false, this);
    texte_ = ecrit(libelle, &Palette::encre, attenue, this);
    l->addWidget(robot_, 0, Qt::AlignTop);
    l->addWidget(texte_, 1);
    setAccessibleName(libelle);
    // When the value reaches the animator's target, the next leg is started towards the other end.
    // pulse_ is what stops the loop.
    connect(pouls_, &Animateur::change, this, [this](double v) {
        robot_->definirOpacite(v);
        // Aller et retour, sans fin.
        if (pulse_ && v == pouls_->cible())
            repartir(v);
    });
}

void AgentEnVol::definirLibelle(const QString& libelle) {
    texte_->setText(libelle);
    setAccessibleName(libelle);
}

void AgentEnVol::repartir(double valeur) {
    // The end just reached decides the direction: from 1 down to opaciteBasse, and from
    // opaciteBasse back up to 1.
    pouls_->viser(valeur <= opaciteBasse ? 1.0 : opaciteBasse, dureeDuPouls, Animateur::Courbe::entreeSortie);
}

void AgentEnVol::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A pulse already running is not started twice, and none starts if reduced motion was on when
    // the row was built.
    if (sansAnimation_ || pulse_)
        return;
    pulse_ = true;
    repartir(1);
}

void AgentEnVol::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Cleared before the animator is sent to 1: reaching that target with pulse_ still true would
    // start the pulse again on a hidden row.
    pulse_ = false;
    pouls_->viser(1, 0);
    robot_->definirOpacite(1);
}

}  // namespace RecitDActivite

// ---- ActivityRecitView ----

using namespace RecitDActivite;

// Un groupe du récit : sa pensée, puis son geste, 4 points entre eux ; caché
// quand il n'a ni l'une ni l'autre (il garde son rang).
class ActivityRecitView::Groupe final : public QWidget {
public:
    explicit Groupe(QWidget* parent) : QWidget(parent), pile_(pile(this, 4)) {}
    // An empty thought, or a gesture without items, counts as absent and its widget is deleted. A
    // widget that still has content is updated in place, which keeps the fold open.
    void definir(const ActivityGroup& g) {
        const bool avecPensee = g.thought && !g.thought->isEmpty();
        const bool avecGeste = g.gesture && !g.gesture->items.isEmpty();
        if (!avecPensee) {
            delete std::exchange(pensee, nullptr);
        } else if (pensee) {
            pensee->definirTexte(*g.thought);
        } else {
            pensee = new PenseeDuRecit(*g.thought, this);
            // Inserted at the top because the gesture may already be there when the thought
            // arrives.
            pile_->insertWidget(0, pensee);
        }
        if (!avecGeste) {
            delete std::exchange(geste, nullptr);
        } else if (geste) {
            geste->definirGeste(*g.gesture);
        } else {
            geste = new GesteDuRecit(*g.gesture, this);
            pile_->addWidget(geste);
        }
        setVisible(avecPensee || avecGeste);
    }
    PenseeDuRecit* pensee = nullptr;
    GesteDuRecit* geste = nullptr;

private:
    QVBoxLayout* pile_;
};

ActivityRecitView::ActivityRecitView(ActivityView activity, QWidget* parent) : QWidget(parent) {
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(8);
    pile_->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    definirActivite(std::move(activity));
}

// Brings the column in line with the new record while keeping the order plan, groups, pending row.
// The constructor goes through here as well, starting from an empty column.
void ActivityRecitView::definirActivite(ActivityView a) {
    if (!a.plan) {
        delete std::exchange(plan_, nullptr);
    } else if (plan_) {
        plan_->definirPlan(*a.plan);
    } else {
        plan_ = new PlanView(*a.plan, this);
        pile_->insertWidget(0, plan_);
    }
    // The plan, when there is one, takes the first place in the layout and shifts the groups by
    // one.
    const int debut = plan_ ? 1 : 0;
    for (qsizetype i = 0; i < a.groups.size(); ++i) {
        // Groups are added one at a time, so a missing one is always the next in line. It is
        // inserted at its index rather than appended, which keeps it above a pending row already
        // in place.
        if (i == groupes_.size()) {
            groupes_ << new Groupe(this);
            pile_->insertWidget(debut + int(i), groupes_.last());
        }
        groupes_[i]->definir(a.groups[i]);
    }
    while (groupes_.size() > a.groups.size())
        delete groupes_.takeLast();
    if (!a.pendingLabel) {
        delete std::exchange(enVol_, nullptr);
    } else if (enVol_) {
        enVol_->definirLibelle(*a.pendingLabel);
    } else {
        enVol_ = new AgentEnVol(*a.pendingLabel, this);
        pile_->addWidget(enVol_);
    }
    // Moved last, because the steps above still read from it.
    activite_ = std::move(a);
}

QWidget* ActivityRecitView::fabriquer(const ActivityView& activity, QWidget* existant, QWidget* parent) {
    // An existing view of the right type is updated and returned, and parent is then ignored.
    // Otherwise, null included, a new view is made and the old widget is left to the caller.
    if (auto* recit = qobject_cast<ActivityRecitView*>(existant)) {
        recit->definirActivite(activity);
        return recit;
    }
    return new ActivityRecitView(activity, parent);
}

// In display order, without the groups that have no gesture. The view keeps ownership, and a later
// definirActivite may delete these widgets, so the pointers should not be held across an update.
QList<GesteDuRecit*> ActivityRecitView::gestes() const {
    QList<GesteDuRecit*> l;
    for (const Groupe* g : groupes_)
        if (g->geste)
            l << g->geste;
    return l;
}

QList<PenseeDuRecit*> ActivityRecitView::pensees() const {
    QList<PenseeDuRecit*> l;
    for (const Groupe* g : groupes_)
        if (g->pensee)
            l << g->pensee;
    return l;
}
