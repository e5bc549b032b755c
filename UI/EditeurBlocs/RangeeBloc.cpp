/*
 * Builds and lays out one row of the block editor: a content widget chosen by the block's nature,
 * and the marks shown while someone else holds the row. No Qt layout is used: children post
 * LayoutRequest, each level repositions its own children, then calls updateGeometry to pass the
 * request up to the host. RangeeBloc keeps the nature and colour its content was built with,
 * compares them at each change of the block, and rebuilds only when they call for it. The label
 * and bar of a lock can be handed to a layer outside the row, which then needs coordinates
 * translated into that layer.
 */
#include "RangeeBloc.h"

#include "CartesDeBloc.h"
#include "EncadreDeBloc.h"
#include "GrilleTableau.h"
#include "ImageDeBloc.h"
#include "LiaisonsDeBloc.h"
#include "MarquesDePartage.h"
#include "Marqueur.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <cmath>

namespace {

// Gap between the front column and the field. It also applies without a mark, so a paragraph's
// field starts at x = 8. largeurDuChamp and resizeEvent must both count it, or the measured height
// would not match the width really given.
constexpr int ecartDevant = 8;

bool heriteLaCouleur(NatureBloc n) {
    switch (n) {
        case NatureBloc::paragraphe:
        case NatureBloc::titre1:
        case NatureBloc::titre2:
        case NatureBloc::titre3:
        case NatureBloc::puce:
        case NatureBloc::numero:
        case NatureBloc::aCocher:
        case NatureBloc::citation:
        case NatureBloc::depliable:
            return true;
        default:
            return false;
    }
}

// Height for a given width when the widget supports it, otherwise its fixed hint, such as the 28
// points of FiletDeBloc.
int hauteurDe(const QWidget* w, int largeur) {
    return w->hasHeightForWidth() ? w->heightForWidth(largeur) : w->sizeHint().height();
}

// Le filet horizontal d'un bloc séparateur ; un clic demande le focus.
class FiletDeBloc final : public QWidget {
public:
    FiletDeBloc(Liaison<bool>* focus, QWidget* parent) : QWidget(parent), focus_(focus) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {100, 28}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1), Theme::couleur(&Palette::separateur, this));
    }
    void mousePressEvent(QMouseEvent*) override {
        if (focus_)
            focus_->definir(true);
    }

private:
    Liaison<bool>* focus_;
};

// La barre le long de la rangée tenue par quelqu'un d'autre.
class FiletDuVerrou final : public QWidget {
public:
    FiletDuVerrou(std::optional<PersonneDeNote> personne, QWidget* parent)
        : QWidget(parent), personne_(std::move(personne)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A person whose colour rank has no tint, and a lock without a person, both end up with the
    // link colour.
    QColor couleur() const {
        if (personne_)
            if (const auto t = Marque::Partage::teinte(personne_->couleur))
                return t->filet.pour(Theme::aspect(this));
        return Theme::couleur(&Palette::lien, this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(couleur());
        p.drawRoundedRect(QRectF(0, 2, 2, std::max(0, height() - 4)), 1, 1);
    }

private:
    std::optional<PersonneDeNote> personne_;
};

}  // namespace

// Takes ownership of both widgets by reparenting them. devant may be null, in which case
// largeurDevant still reserves its column; champ is used without a test and must exist.
LigneDeTexteDeBloc::LigneDeTexteDeBloc(QWidget* devant, double largeurDevant, ChampBloc* champ, int retraitVertical,
                                       int hautDuChamp, QWidget* parent)
    : QWidget(parent),
      devant_(devant),
      largeurDevant_(largeurDevant),
      champ_(champ),
      retraitVertical_(retraitVertical),
      hautDuChamp_(hautDuChamp) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (devant_)
        devant_->setParent(this);
    champ_->setParent(this);
}

bool LigneDeTexteDeBloc::event(QEvent* e) {
    // Un enfant qui change de hauteur le demande ici (aucune disposition de Qt) : on le replace
    // et on le dit plus haut.
    if (e->type() == QEvent::LayoutRequest) {
        // Passing null works because resizeEvent never reads its argument; it must stay that way.
        resizeEvent(nullptr);
        updateGeometry();
    }
    return QWidget::event(e);
}

int LigneDeTexteDeBloc::largeurDuChamp(int largeur) const {
    return std::max(1, largeur - int(std::ceil(largeurDevant_)) - ecartDevant);
}

// The taller of field and mark decides: a 30-point checkbox beside a 24-point field, with a margin
// of 1, gives 32. The field's extra top offset counts as part of its height.
int LigneDeTexteDeBloc::heightForWidth(int largeur) const {
    const int champ = hautDuChamp_ + champ_->heightForWidth(largeurDuChamp(largeur));
    const int devant = devant_ ? devant_->sizeHint().height() : 0;
    return 2 * retraitVertical_ + std::max(champ, devant);
}

QSize LigneDeTexteDeBloc::sizeHint() const {
    // Sans largeur encore, une estimation qui ne met rien en page.
    if (testAttribute(Qt::WA_Resized))
        return {300, heightForWidth(width())};
    const int devant = devant_ ? devant_->sizeHint().height() : 0;
    return {300, 2 * retraitVertical_ + std::max(hautDuChamp_ + champ_->sizeHint().height(), devant)};
}

void LigneDeTexteDeBloc::resizeEvent(QResizeEvent*) {
    const int x = int(std::ceil(largeurDevant_)) + ecartDevant;
    const int l = largeurDuChamp(width());
    const int h = champ_->heightForWidth(l);
    champ_->setGeometry(x, retraitVertical_ + hautDuChamp_, l, h);
    if (devant_) {
        // The quote bar is the one mark stretched to the row, because its own hint has a height of
        // 0. The cast comes first since devant may also be a chevron, which has no nature.
        const bool barre =
            qobject_cast<Marqueur*>(devant_) && static_cast<Marqueur*>(devant_)->nature() == NatureBloc::citation;
        devant_->setGeometry(0, retraitVertical_, int(std::ceil(largeurDevant_)),
                             barre ? height() - 2 * retraitVertical_ : devant_->sizeHint().height());
    }
}

// nature_ and couleur_ must be set before construire(), which reads them to pick the widget, its
// font and its ink. The lock marks are built once, here; later changes of the block only move
// them.
RangeeBloc::RangeeBloc(ParametresDeRangee p, QWidget* parent)
    : QWidget(parent), p_(std::move(p)), liaisons_(new QObject(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    nature_ = p_.bloc->valeur().nature;
    couleur_ = couleurDe(p_.bloc->valeur(), p_.couleurHeritee);
    construire();
    construireMarques();
    connect(p_.bloc, &LiaisonBase::change, this, [this] {
        const BlocNote& b = p_.bloc->valeur();
        // La couleur ne change que l'habit des rangées de texte ; les autres vues la lisent au dessin.
        const QString couleur = couleurDe(b, p_.couleurHeritee);
        // An ordinary text edit changes neither nature nor colour, so the field being typed in is
        // kept, with its caret and focus. Rebuilding would destroy it.
        const bool reconstruire =
            b.nature != nature_ || (couleur != couleur_ && qobject_cast<LigneDeTexteDeBloc*>(contenu_));
        nature_ = b.nature;
        couleur_ = couleur;
        if (reconstruire)
            construire();
        // Also needed without a rebuild: a new indent shifts the content and its marks.
        placer();
    });
}

RangeeBloc::~RangeeBloc() {
    // Les marques confiées à un calque hors de la rangée s'en vont avec elle.
    if (couche_) {
        // Without a layer these two are still children of the row, and Qt deletes them with it.
        delete etiquette_;
        delete filet_;
    }
}

// The block's own colour wins over the inherited one. An inherited colour reaches only the natures
// accepted by heriteLaCouleur; a code block without its own colour gets an empty string.
QString RangeeBloc::couleurDe(const BlocNote& bloc, const QString& heritee) {
    if (!bloc.couleur.isEmpty())
        return bloc.couleur;
    return heriteLaCouleur(bloc.nature) ? heritee : QString();
}

// echelle is a percentage: a titre2 at 150 gives 20 × 150 / 100 = 30 pixels. The result is kept at
// 1 or more because QFont refuses a pixel size of zero or less.
QFont RangeeBloc::policeDe(NatureBloc nature, double echelle) {
    double taille = 16;
    QFont::Weight poids = QFont::Normal;
    auto dessin = Typographie::Dessin::defaut;
    switch (nature) {
        case NatureBloc::titre1:
            taille = 24, poids = QFont::DemiBold;
            break;
        case NatureBloc::titre2:
            taille = 20, poids = QFont::DemiBold;
            break;
        case NatureBloc::titre3:
            taille = 17, poids = QFont::DemiBold;
            break;
        case NatureBloc::code:
        case NatureBloc::brut:
            taille = 14, dessin = Typographie::Dessin::chasseFixe;
            break;
        default:
            break;
    }
    QFont f = Typographie::texte(taille, poids, dessin);
    f.setPixelSize(std::max(1, int(std::lround(taille * echelle / 100))));
    return f;
}

// Space above and below a text row. placer() uses the same value to bring the collaborator's badge
// level with the content.
int RangeeBloc::retraitVertical(NatureBloc nature) {
    switch (nature) {
        case NatureBloc::titre1:
        case NatureBloc::titre2:
            return 8;
        case NatureBloc::titre3:
            return 6;
        default:
            return 1;
    }
}

// Returns a function rather than a colour, so the theme is consulted for the widget each time the
// ink is asked for. The note colour is captured by value because the optional it comes from ends
// with this call. A background colour or an unknown name falls back to the palette.
Encre RangeeBloc::encreDe(NatureBloc nature, const QString& couleur) {
    if (!couleur.isEmpty() && !couleur.startsWith(u"fond-"))
        if (const auto c = couleurNote(couleur))
            return [c = *c](const QWidget* v) { return c.pour(Theme::aspect(v)); };
    const Role role =
        nature == NatureBloc::citation || nature == NatureBloc::brut ? &Palette::encreAttenuee : &Palette::encre;
    return [role](const QWidget* v) { return Theme::couleur(role, v); };
}

// Counterpart of Marqueur::retraitHaut for a box taller than its line: with S = 30 and L = 22 the
// box stays at 0 and the field goes down by 2. At most one of the two offsets is above zero, so
// box and text are never both pushed down.
double RangeeBloc::hautDuChampACocher(const QFont& police) {
    const MesuresDeLigne m = MesuresDeLigne::de(police);
    return std::max(0.0, (m.S - m.L) * 0.5 - 2);
}

bool RangeeBloc::tenueParUnePersonne() const {
    return p_.personne && p_.verrou && !p_.verrou->isEmpty();
}

// Nesting depth counts 26 points a level and the block's own indent 18: depth 1 with indent 2
// gives 62.
double RangeeBloc::retrait() const {
    return double(p_.profondeur) * 26 + double(p_.bloc->valeur().indent) * 18;
}

QString RangeeBloc::couleur() const {
    return couleur_;
}

QFont RangeeBloc::police() const {
    return policeDe(nature_, p_.echelle);
}

// Null for natures without a single text field, such as an image, a table or a separator, so
// callers must test it.
ChampBloc* RangeeBloc::champ() const {
    if (auto* l = qobject_cast<LigneDeTexteDeBloc*>(contenu_))
        return l->champ();
    if (auto* e = qobject_cast<EncadreDeBloc*>(contenu_))
        return e->champ();
    return nullptr;
}

Marqueur* RangeeBloc::marqueur() const {
    auto* l = qobject_cast<LigneDeTexteDeBloc*>(contenu_);
    return l ? qobject_cast<Marqueur*>(l->devant()) : nullptr;
}

ChevronDeDepliable* RangeeBloc::chevron() const {
    auto* l = qobject_cast<LigneDeTexteDeBloc*>(contenu_);
    return l ? qobject_cast<ChevronDeDepliable*>(l->devant()) : nullptr;
}

void RangeeBloc::definirReplie(bool replie) {
    // Kept in the parameters as well, so that a chevron created by a later rebuild starts in the
    // right state.
    p_.replie = replie;
    if (auto* c = chevron())
        c->definirReplie(replie);
}

// The mark and the field are created without a parent; LigneDeTexteDeBloc adopts them at the end.
// The lock disables a Marqueur and is passed to the field, but the chevron stays active, so a held
// block can still be folded.
QWidget* RangeeBloc::vueDeTexte() {
    const QFont f = police();
    const bool verrou = verrouille();
    QWidget* devant = nullptr;
    double largeur = 0;
    if (nature_ == NatureBloc::depliable) {
        devant = new ChevronDeDepliable(p_.replie, [this] {
            if (p_.surRepli)
                p_.surRepli();
        });
        largeur = 18;
    } else if (estListe(nature_) || nature_ == NatureBloc::citation) {
        auto* m = new Marqueur(p_.bloc, p_.rang, couleur_, f);
        m->setEnabled(!verrou);
        largeur = m->largeur();
        devant = m;
    } else if (nature_ == NatureBloc::code || nature_ == NatureBloc::brut)
        largeur = 10;
    auto* champ =
        new ChampBloc({champDuBloc(p_.bloc, &BlocNote::texte, this), p_.selection, p_.selectionDemandee, p_.focus}, f,
                      encreDe(nature_, couleur_), p_.invite, verrou,
                      {p_.surEntree, p_.surRetourArriereAuDebut, p_.surRectSelection}, nature_);
    const int haut = nature_ == NatureBloc::aCocher ? int(std::lround(hautDuChampACocher(f))) : 0;
    return new LigneDeTexteDeBloc(devant, largeur, champ, retraitVertical(nature_), haut, this);
}

// Replaces the content widget, and so invalidates pointers obtained earlier from champ(),
// marqueur() or chevron(). The lock marks are separate children and survive.
void RangeeBloc::construire() {
    delete contenu_;
    contenu_ = nullptr;
    const bool verrou = verrouille();
    switch (nature_) {
        case NatureBloc::encadre:
            contenu_ = new EncadreDeBloc(p_.bloc, p_.selection, p_.selectionDemandee, p_.focus, p_.invite, police(),
                                         encreDe(nature_, couleur_), verrou,
                                         {p_.surEntree, p_.surRetourArriereAuDebut, p_.surRectSelection}, this);
            break;
        case NatureBloc::separateur:
            contenu_ = new FiletDeBloc(p_.focus, this);
            contenu_->setEnabled(!verrou);
            break;
        case NatureBloc::image:
            contenu_ = new ImageDeBloc(p_.bloc, p_.focus, p_.api, this);
            contenu_->setEnabled(!verrou);
            break;
        case NatureBloc::fichier:
            contenu_ = new CarteDeFichierJoint(p_.bloc->valeur(), p_.fichier, p_.focus, !verrou, p_.api, this);
            break;
        case NatureBloc::souspage:
            contenu_ = new CarteDeSousPage(p_.bloc->valeur(), p_.pages, p_.focus, !verrou, this);
            break;
        case NatureBloc::tableau:
            contenu_ = new GrilleTableau(p_.bloc, p_.focus, p_.rangTableau.value_or(0), p_.mep, this, !p_.apercu);
            contenu_->setEnabled(!verrou);
            break;
        default:
            contenu_ = vueDeTexte();
            break;
    }
    // The effect belongs to the content, so it is destroyed with it and must be set again at each
    // rebuild. The lock marks, being siblings, keep full opacity.
    if (p_.attrape) {
        auto* effet = new QGraphicsOpacityEffect(contenu_);
        effet->setOpacity(0.4);
        contenu_->setGraphicsEffect(effet);
    }
    // A child added to a parent already on screen stays hidden until shown. Lowering it keeps the
    // new content beneath marks built earlier.
    contenu_->show();
    contenu_->lower();
    updateGeometry();
    placer();
}

// A non-empty lock name brings the bar in both cases. With a known person it comes with a badge,
// named after the lock if the person's name is empty; without one, with a text label.
void RangeeBloc::construireMarques() {
    const double r = retrait();
    if (tenueParUnePersonne()) {
        const QString nom = p_.personne->nom.isEmpty() ? *p_.verrou : p_.personne->nom;
        pastille_ = new PastilleDeCollaborateur(p_.personne, nom, 20, 9, 0, this);
    }
    if (p_.verrou && !p_.verrou->isEmpty() && !p_.personne)
        etiquette_ = new EtiquetteDeVerrou(*p_.verrou, std::nullopt,
                                           QStringLiteral("En cours de modification sur ") + *p_.verrou, this);
    if (p_.verrou && !p_.verrou->isEmpty())
        filet_ = new FiletDuVerrou(p_.personne, this);
    Q_UNUSED(r);
    placer();
}

// The indent is taken off before measuring: 400 points with an indent of 44 measures the content
// at 356. The marks add nothing to the height.
int RangeeBloc::heightForWidth(int largeur) const {
    return contenu_ ? hauteurDe(contenu_, std::max(1, largeur - int(std::lround(retrait())))) : 0;
}

QSize RangeeBloc::sizeHint() const {
    if (testAttribute(Qt::WA_Resized))
        return {300, heightForWidth(width())};
    return {300, contenu_ ? contenu_->sizeHint().height() : 0};
}

// Single place where content and marks get their geometry; resizing, child requests, block changes
// and rebuilds all end here.
void RangeeBloc::placer() {
    // Rien à placer avant la première largeur : la mise en page de l'hôte la donnera.
    if (!testAttribute(Qt::WA_Resized))
        return;
    const int r = int(std::lround(retrait()));
    if (contenu_) {
        const int l = std::max(1, width() - r);
        const int h = hauteurDe(contenu_, l);
        contenu_->setGeometry(r, 0, l, h);
        // Un contenu qui a grandi ou rapetissé : la pile de l'hôte refait sa mise en page.
        if (h != height())
            updateGeometry();
    }
    const int haut = retraitVertical(nature_);
    if (pastille_) {
        // The badge is 20 points wide, which leaves 6 before the content. It stays in the row even
        // when the other marks go to a layer.
        pastille_->move(r - 26, haut);
        pastille_->raise();
    }
    if (couche_)
        placerLesDebords();
    else {
        if (etiquette_) {
            etiquette_->move(width() - etiquette_->width(), 0);
            etiquette_->raise();
        }
        if (filet_) {
            filet_->setGeometry(r - 10, 0, 2, height());
            filet_->raise();
        }
    }
    update();
}

// Has a value only for a text row whose colour is a known background; the rectangle is in row
// coordinates and sticks out 4 points on each side.
std::optional<std::pair<QRectF, QColor>> RangeeBloc::fondElargi() const {
    auto* ligne = qobject_cast<LigneDeTexteDeBloc*>(contenu_);
    if (!ligne || !couleur_.startsWith(u"fond-"))
        return std::nullopt;
    const auto c = couleurNote(couleur_);
    if (!c)
        return std::nullopt;
    return std::pair(QRectF(ligne->geometry()).adjusted(-4, 0, 4, 0), c->pour(Theme::aspect(this)));
}

// Passing null brings the marks back into the row. setParent hides a widget, hence show(); couche_
// is set first because placer() uses it to choose the coordinates.
void RangeeBloc::confierLesDebords(QWidget* couche) {
    couche_ = couche;
    for (QWidget* w : {etiquette_.data(), filet_.data()})
        if (w) {
            w->setParent(couche ? couche : this);
            w->show();
        }
    placer();
}

// The layer's parent must be an ancestor of the row, as mapTo requires. A row at (40, 300) in that
// parent, with the layer at (0, 100), gives o = (40, 200). Outside the row the marks no longer
// follow it, so this must run again after a move, and they are hidden by hand when the row is not
// visible.
void RangeeBloc::placerLesDebords() {
    if (!couche_ || (!etiquette_ && !filet_))
        return;
    QWidget* haut = couche_->parentWidget();
    const bool vue = testAttribute(Qt::WA_Resized) && haut && isVisibleTo(haut);
    const QPoint o = vue ? mapTo(haut, QPoint()) - couche_->pos() : QPoint();
    if (etiquette_) {
        // The label rises 12 points above the row here; inside the row it would be clipped, so
        // placer() puts it at 0.
        etiquette_->move(o + QPoint(width() - etiquette_->width(), -12));
        etiquette_->setVisible(vue);
    }
    if (filet_) {
        filet_->setGeometry(QRect(o + QPoint(int(std::lround(retrait())) - 10, 0), QSize(2, height())));
        filet_->setVisible(vue);
    }
}

void RangeeBloc::resizeEvent(QResizeEvent*) {
    placer();
}

bool RangeeBloc::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        placer();
        updateGeometry();
    }
    return QWidget::event(e);
}

// Paints behind the text field, which is a child and therefore drawn afterwards. Other contents
// get no background from the row.
void RangeeBloc::paintEvent(QPaintEvent*) {
    auto* ligne = qobject_cast<LigneDeTexteDeBloc*>(contenu_);
    if (!ligne)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = ligne->geometry();
    if (const auto f = fondElargi()) {
        // Confié à l'hôte, le fond se peint sous la rangée, là où ses 4 points de débord ne sont pas rognés.
        if (!couche_) {
            p.setBrush(f->second);
            p.drawRoundedRect(f->first, 4, 4);
        }
        // Returns even when the host paints the background, so a code block with its own
        // background colour does not also get the grounds of a field.
        return;
    }
    if (nature_ == NatureBloc::code || nature_ == NatureBloc::brut) {
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(r, 8, 8);
    }
}
