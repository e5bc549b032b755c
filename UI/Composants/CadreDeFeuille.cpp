#include "CadreDeFeuille.h"

#include "Animateur.h"
#include "BoutonFeuille.h"
#include "Cartes.h"
#include "Composition.h"
#include "DefilementCentre.h"
#include "Plateforme/Bureau/Compositeur.h"
#include "Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char* const proprieteTouche = "quorel.touche";
// La propriété de la feuille qui retient la vue qui l'a présentée.
const char* const proprietePresentateur = "quorel.presentateur";

QFont face(double taille, QFont::Weight poids) {
    return Typographie::texte(taille, poids);
}

}  // namespace

// ---- Feuilles ----

int Feuilles::largeur(TailleDeFeuille taille) {
    switch (taille) {
        case TailleDeFeuille::etroite:
            return 520;
        case TailleDeFeuille::moyenne:
            return 600;
        case TailleDeFeuille::large:
            return 672;
    }
    return 520;
}

void Feuilles::retenirPresentateur(QWidget* feuille, QWidget* vue) {
    feuille->setProperty(proprietePresentateur, QVariant::fromValue(QPointer<QWidget>(vue)));
}

QWidget* Feuilles::presentateur(const QWidget* feuille) {
    return feuille ? feuille->property(proprietePresentateur).value<QPointer<QWidget>>().data() : nullptr;
}

void Feuilles::marquer(QAbstractButton* bouton, Touche touche) {
    bouton->setProperty(proprieteTouche, int(touche));
}

Feuilles::Touche Feuilles::touche(const QAbstractButton* bouton) {
    const QVariant v = bouton->property(proprieteTouche);
    return v.isValid() ? Touche(v.toInt()) : Touche::aucune;
}

void Feuilles::fermer(QWidget* vue) {
    if (!vue)
        return;
    QWidget* f = vue->window();
    if (auto* d = qobject_cast<QDialog*>(f))
        d->reject();
    else
        f->close();
}

void Feuilles::ordonnerLaTabulation(QWidget* contenu) {
    QList<QWidget*> ordre;
    const auto ajouter = [&ordre, contenu](QWidget* racine) {
        for (QWidget* w : racine->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(contenu) && !w->focusProxy())
                ordre << w;
    };
    ajouter(contenu);
    // Le pied de sa feuille, sans sortir de la fenêtre de la feuille.
    for (QWidget* p = contenu->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (auto* pied = p->findChild<PiedDeFeuille*>()) {
            ajouter(pied);
            break;
        }
    for (qsizetype i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre[i - 1], ordre[i]);
}

// ---- PoigneeDeFeuille ----

PoigneeDeFeuille::PoigneeDeFeuille(QWidget* parent) : QWidget(parent) {
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
}

// ---- EnteteDeFeuille ----

EnteteDeFeuille::EnteteDeFeuille(QString titre, std::optional<QString> sousTitre, std::function<void()> retour,
                                 std::function<void()> fermer, std::optional<double> creuxHaut, bool echapFerme,
                                 QWidget* actions, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* rangee = new QHBoxLayout(this);
    rangee->setSpacing(12);
    rangee->setContentsMargins(retour ? 20 : 24, int(std::lround(creuxHaut.value_or(18))), 20, 4);
    if (retour) {
        retour_ = new BoutonRondDeFeuille(Picto::chevronGauche, QStringLiteral("Retour"), std::move(retour), this);
        rangee->addWidget(retour_, 0, Qt::AlignTop);
    }
    auto* bloc = bloc_ = new QVBoxLayout;
    bloc->setSpacing(4);
    bloc->setContentsMargins(0, 5, 0, 0);
    titre_ = new Texte(titre, face(17, QFont::Bold), &Palette::encre, this);
    titre_->setWordWrap(true);
    titre_->setAccessibleDescription(QStringLiteral("En-tête"));
    bloc->addWidget(titre_);
    // Un sous-titre vide ne se montre pas, comme un sous-titre absent.
    if (sousTitre && !sousTitre->isEmpty()) {
        sousTitre_ = new Texte(*sousTitre, face(13, QFont::Normal), &Palette::encreAttenuee, this);
        sousTitre_->setWordWrap(true);
        sousTitre_->definirInterligne(4);
        bloc->addWidget(sousTitre_);
    }
    rangee->addLayout(bloc, 1);
    if (actions) {
        actions->setParent(this);
        rangee->addWidget(actions, 0, Qt::AlignTop);
    }
    croix_ = new BoutonRondDeFeuille(
        Picto::croix, QStringLiteral("Fermer"),
        [this, fermer = std::move(fermer)] {
            if (fermer)
                fermer();
            else
                Feuilles::fermer(this);
        },
        this);
    if (echapFerme)
        Feuilles::marquer(croix_, Feuilles::Touche::echap);
    rangee->addWidget(croix_, 0, Qt::AlignTop);
}

void EnteteDeFeuille::definirSousTitre(const std::optional<QString>& sousTitre) {
    const bool montre = sousTitre && !sousTitre->isEmpty();
    if (!sousTitre_ && montre) {
        sousTitre_ = new Texte(*sousTitre, face(13, QFont::Normal), &Palette::encreAttenuee, this);
        sousTitre_->setWordWrap(true);
        sousTitre_->definirInterligne(4);
        bloc_->addWidget(sousTitre_);
    }
    if (sousTitre_) {
        sousTitre_->setText(montre ? *sousTitre : QString());
        sousTitre_->setVisible(montre);
    }
    updateGeometry();
}

int EnteteDeFeuille::heightForWidth(int largeur) const {
    return layout()->totalHeightForWidth(largeur);
}

// ---- PiedDeFeuille ----

PiedDeFeuille::PiedDeFeuille(ConfirmationDeFeuille c, std::function<void()> fermer, QWidget* parent)
    : QWidget(parent), filet_(new Separateur(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (c.autre) {
        autre_ = new BoutonFeuille(
            c.autre->libelle, c.autre->picto,
            c.autre->destructif ? AllureBoutonFeuille::secondaireDestructif : AllureBoutonFeuille::secondaire, false,
            true, false, c.autre->faire, this);
        boutons_ << autre_;
    }
    if (c.annulerTitre) {
        annuler_ = new BoutonFeuille(*c.annulerTitre, std::nullopt, AllureBoutonFeuille::secondaire, false, true, false,
                                     std::move(fermer), this);
        Feuilles::marquer(annuler_, Feuilles::Touche::echap);
        boutons_ << annuler_;
    }
    confirmer_ = new BoutonFeuille(c.titre, std::nullopt,
                                   c.destructif ? AllureBoutonFeuille::destructif : AllureBoutonFeuille::principal,
                                   false, c.active, c.enCours, std::move(c.action), this);
    Feuilles::marquer(confirmer_, Feuilles::Touche::entree);
    boutons_ << confirmer_;
    if (c.indication) {
        indication_ = new Texte(*c.indication, face(12, QFont::Normal), &Palette::encreTertiaire, this);
        indication_->setWordWrap(true);
        indication_->definirLignesMax(2);
    }
    // L'ordre du clavier suit celui des boutons, de gauche à droite.
    for (int i = 1; i < boutons_.size(); ++i)
        setTabOrder(boutons_[i - 1], boutons_[i]);
}

void PiedDeFeuille::definirActive(bool active) {
    // Inchangé, le bouton ne se repeint pas (une frappe de recherche le redit).
    if (confirmer_->actif() == active)
        return;
    confirmer_->definirActif(active);
}

void PiedDeFeuille::definirEnCours(bool enCours) {
    confirmer_->definirEnCours(enCours);
}

void PiedDeFeuille::definirIndication(std::optional<QString> indication) {
    if (indication_ && indication && indication_->text() == *indication)
        return;
    if (!indication_ && !indication)
        return;
    if (indication) {
        if (!indication_) {
            indication_ = new Texte(*indication, face(12, QFont::Normal), &Palette::encreTertiaire, this);
            indication_->setWordWrap(true);
            indication_->definirLignesMax(2);
            indication_->show();
        } else {
            indication_->setText(*indication);
        }
    } else {
        delete indication_;
        indication_ = nullptr;
    }
    retenue_.reset();
    updateGeometry();
    disposer();
}

int PiedDeFeuille::largeurBoutons() const {
    int l = 0;
    for (auto* b : boutons_)
        l += b->sizeHint().width();
    return l + 8 * int(boutons_.size() - 1);
}

int PiedDeFeuille::hauteurIndication(int largeur) const {
    if (!indication_)
        return 0;
    // Deux lignes au plus.
    const QFontMetricsF m(indication_->font());
    const QRectF r = m.boundingRect(QRectF(0, 0, std::max(1, largeur), 1e6), Qt::TextWordWrap, indication_->text());
    return int(std::ceil(std::min(r.height(), 2 * m.lineSpacing())));
}

bool PiedDeFeuille::enLigne(int largeur) const {
    const int texte =
        indication_ ? int(std::ceil(QFontMetricsF(indication_->font()).horizontalAdvance(indication_->text()))) : 0;
    return 24 + texte + (indication_ ? 8 : 0) + largeurBoutons() + 20 <= largeur;
}

int PiedDeFeuille::heightForWidth(int largeur) const {
    // Les boutons se mesurent à chaque fois (leur texte change sans prévenir
    // tout de suite) ; l'indication, seulement quand la largeur ou eux changent.
    const int hb = confirmer_->sizeHint().height();
    const int lb = largeurBoutons();
    if (retenue_ && retenue_->largeur == largeur && retenue_->boutons == lb && retenue_->hauteurBoutons == hb)
        return retenue_->hauteur;
    const int texte =
        indication_ ? int(std::ceil(QFontMetricsF(indication_->font()).horizontalAdvance(indication_->text()))) : 0;
    const bool ligne = 24 + texte + (indication_ ? 8 : 0) + lb + 20 <= largeur;
    const int h = ligne ? 14 + std::max(hb, hauteurIndication(largeur - 44 - 8 - lb)) + 14
                        : 14 + hauteurIndication(largeur - 44) + (indication_ ? 10 : 0) + hb + 14;
    retenue_ = HauteurDuPied{largeur, lb, hb, h};
    return h;
}

bool PiedDeFeuille::event(QEvent* e) {
    // Un bouton ou l'indication qui change de taille le signale ici.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        retenue_.reset();
    return QWidget::event(e);
}

QSize PiedDeFeuille::sizeHint() const {
    const int l = 44 + largeurBoutons();
    return {l, heightForWidth(l)};
}

QSize PiedDeFeuille::minimumSizeHint() const {
    return {44 + largeurBoutons(), 14 + confirmer_->sizeHint().height() + 14};
}

void PiedDeFeuille::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    disposer();
}

void PiedDeFeuille::disposer() {
    const int w = width();
    const int hb = confirmer_->sizeHint().height();
    filet_->setGeometry(0, 0, w, filet_->sizeHint().height());
    const int lb = largeurBoutons();
    int x = w - 20 - lb;
    int yb;
    if (enLigne(w)) {
        yb = (height() - hb) / 2;
        if (indication_) {
            const int li = std::max(0, x - 8 - 24);
            const int hi = hauteurIndication(li);
            indication_->setGeometry(24, (height() - hi) / 2, li, hi);
        }
    } else {
        int y = 14;
        if (indication_) {
            const int hi = hauteurIndication(w - 44);
            indication_->setGeometry(24, y, w - 44, hi);
            y += hi + 10;
        }
        yb = y;
    }
    for (auto* b : boutons_) {
        const QSize s = b->sizeHint();
        b->setGeometry(x, yb + (hb - s.height()) / 2, s.width(), s.height());
        x += s.width() + 8;
    }
}

void PiedDeFeuille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::carte, this));
}

// ---- CorpsDeFeuille ----

namespace {

// Le fil du corps : la barre du style de l'application, peinte depuis son
// image retenue tant qu'elle montre la même chose (une frappe qui fait
// paraître le fil le repeint), et sa largeur voulue retenue jusqu'au
// prochain changement de style.
class FilDuCorps final : public QScrollBar {
public:
    explicit FilDuCorps(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}
    QSize sizeHint() const override {
        if (!taille_)
            taille_ = QScrollBar::sizeHint();
        return *taille_;
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::StyleChange:
            case QEvent::FontChange:
            case QEvent::PaletteChange:
                taille_.reset();
                image_ = {};
                break;
            default:
                break;
        }
        return QScrollBar::event(e);
    }
    void paintEvent(QPaintEvent* e) override {
        // Saisi ou survolé, le fil se peint comme la barre le fait.
        if (isSliderDown() || underMouse())
            return QScrollBar::paintEvent(e);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        const qreal echelle = devicePixelRatioF();
        const Etat etat{option.rect.size(), echelle, option.minimum,       option.maximum,
                        option.pageStep,    option.sliderPosition, int(option.state), isEnabled()};
        if (image_.pixels.isNull() || !(image_.etat == etat)) {
            QPixmap pixels((QSizeF(option.rect.size()) * echelle).toSize());
            pixels.setDevicePixelRatio(echelle);
            pixels.fill(Qt::transparent);
            QPainter q(&pixels);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &q, this);
            q.end();
            image_ = {pixels, etat};
        }
        QPainter p(this);
        p.drawPixmap(0, 0, image_.pixels);
    }

private:
    struct Etat {
        QSize taille;
        qreal echelle = 0;
        int minimum = 0, maximum = 0, page = 0, position = 0, etat = 0;
        bool actif = false;
        bool operator==(const Etat&) const = default;
    };
    struct Image {
        QPixmap pixels;
        Etat etat;
    };
    mutable std::optional<QSize> taille_;
    Image image_;
};

// Le défilement du corps : il veut la hauteur de son contenu et cède quand la feuille manque de place.
// Son fil est posé sur le bord droit, dans la marge du contenu : que le fil
// paraisse ou s'en aille, le contenu garde sa largeur et n'est pas reposé.
class DefilementDeFeuille final : public QScrollArea {
public:
    explicit DefilementDeFeuille(QWidget* parent) : QScrollArea(parent), fil_(new FilDuCorps(this)) {
        // La barre cachée de la zone, que sa mise en page mesure à chaque passage, retient aussi sa largeur.
        setVerticalScrollBar(new FilDuCorps(this));
        preparerDefilement(this);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        Theme::poserFilDeDefilement(fil_);
        fil_->setFocusPolicy(Qt::NoFocus);
        fil_->hide();
        QScrollBar* barre = verticalScrollBar();
        connect(barre, &QScrollBar::rangeChanged, fil_, [this] { suivre(); });
        connect(barre, &QScrollBar::valueChanged, fil_, &QScrollBar::setValue);
        connect(fil_, &QScrollBar::valueChanged, barre, &QScrollBar::setValue);
    }
    QScrollBar* fil() const { return fil_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override {
        const QWidget* w = widget();
        if (!w)
            return 0;
        return w->hasHeightForWidth() ? w->heightForWidth(largeur) : w->sizeHint().height();
    }
    QSize sizeHint() const override {
        const QWidget* w = widget();
        return w ? w->sizeHint() : QSize();
    }
    QSize minimumSizeHint() const override { return {0, 40}; }

protected:
    // Le contenu qui change de hauteur change celle que veut la feuille.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget() && e->type() == QEvent::LayoutRequest) {
            updateGeometry();
            // Ceux qui mesurent la feuille (jusqu'à sa fenêtre) l'apprennent au tour suivant.
            // Le corps rend la hauteur de la pile défilée, que Qt ne sait pas relier à
            // lui : chacun oublie la hauteur que les mises en page retiennent pour lui.
            for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                w->updateGeometry();
                QCoreApplication::postEvent(w, new QEvent(QEvent::LayoutRequest));
            }
        }
        return QScrollArea::eventFilter(o, e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        suivre();
    }

private:
    // Le fil reprend la course et le pas de la barre (cachée) de la zone.
    void suivre() {
        const QScrollBar* barre = verticalScrollBar();
        fil_->setRange(barre->minimum(), barre->maximum());
        fil_->setPageStep(barre->pageStep());
        fil_->setSingleStep(barre->singleStep());
        fil_->setValue(barre->value());
        const int l = fil_->sizeHint().width();
        const QRect place(width() - l, 0, l, height());
        if (fil_->geometry() != place)
            fil_->setGeometry(place);
        fil_->setVisible(barre->maximum() > barre->minimum());
        fil_->raise();
    }
    QScrollBar* fil_;
};

// La pile posée : sa hauteur pour une largeur est celle de sa mise en page,
// même sans élément qui dépende de la largeur. (Une mise en page qui la porte
// interroge la sienne directement : `hasHeightForWidth` reste le sien.)
class PileDuCorps final : public QWidget {
public:
    using QWidget::QWidget;
    int heightForWidth(int largeur) const override {
        const QLayout* l = layout();
        return l->hasHeightForWidth() ? l->totalHeightForWidth(largeur) : l->totalSizeHint().height();
    }
};

}  // namespace

CorpsDeFeuille::CorpsDeFeuille(bool defilant, bool nu, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    cadre->setSpacing(0);
    posee_ = new PileDuCorps;
    posee_->setAutoFillBackground(false);
    // La pile ne peint rien d'elle-même : qu'elle change de hauteur, seuls ses
    // enfants déplacés et la bande découverte se repeignent.
    posee_->setAttribute(Qt::WA_StaticContents);
    // Une seule mise en page, sans sous-pile : sa hauteur pour une largeur
    // se relit dès qu'un élément change. Le ressort du bout la tient en haut.
    pose_ = new QVBoxLayout(posee_);
    pose_->setSpacing(16);
    if (!nu)
        pose_->setContentsMargins(24, 18, 24, 22);
    else
        pose_->setContentsMargins(0, 0, 0, 0);
    pose_->addStretch(1);
    if (defilant) {
        defilement_ = new DefilementDeFeuille(this);
        defilement_->setWidget(posee_);
        posee_->setAutoFillBackground(false);
        cadre->addWidget(defilement_);
    } else {
        posee_->setParent(this);
        cadre->addWidget(posee_);
    }
}

void CorpsDeFeuille::ajouter(QWidget* w) {
    pose_->insertWidget(pose_->count() - 1, w);
}

QScrollBar* CorpsDeFeuille::fil() const {
    return defilement_ ? static_cast<DefilementDeFeuille*>(defilement_)->fil() : nullptr;
}

int CorpsDeFeuille::heightForWidth(int largeur) const {
    return posee_->heightForWidth(largeur);
}

QSize CorpsDeFeuille::sizeHint() const {
    return posee_->sizeHint();
}

QSize CorpsDeFeuille::minimumSizeHint() const {
    return defilement_ ? defilement_->minimumSizeHint() : posee_->minimumSizeHint();
}

// ---- NoteDeFeuille ----

NoteDeFeuille::NoteDeFeuille(const QString& texte, QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    texte_ = new Texte(texte, face(12, QFont::Normal), &Palette::encreAttenuee, this);
    texte_->setWordWrap(true);
    texte_->definirInterligne(3);
    l->addWidget(texte_);
}

std::optional<double> Feuilles::hauteurFixe(const Detentes& detentes) {
    std::optional<double> h;
    for (const Detente& d : detentes) {
        if (!d.hauteur)
            return std::nullopt;
        h = std::max(h.value_or(0), *d.hauteur);
    }
    return h;
}

bool Feuilles::offreLaMoyenne(const Detentes& detentes) {
    return std::any_of(detentes.begin(), detentes.end(), [](const Detente& d) { return d.moitie; });
}

bool Feuilles::offreLaGrande(const Detentes& detentes) {
    return std::any_of(detentes.begin(), detentes.end(), [](const Detente& d) { return !d.moitie && !d.hauteur; });
}

double Feuilles::hauteurMoyenne(const QWidget* vue) {
    // La feuille modale est une fenêtre posée sur celle qu'elle couvre.
    const QWidget* fenetre = vue ? vue->window() : nullptr;
    if (qobject_cast<const FeuilleModale*>(fenetre) && fenetre->parentWidget())
        fenetre = fenetre->parentWidget()->window();
    double h = 0;
    if (fenetre && !qobject_cast<const FeuilleModale*>(fenetre))
        h = fenetre->height();
    else if (const QScreen* ecran = vue ? vue->screen() : QGuiApplication::primaryScreen())
        h = ecran->availableGeometry().height();
    return std::clamp(std::floor(h / 2), double(hauteurMin(false)), double(hauteurMax));
}

// ---- FeuilleModale ----

// Le voile posé sur la fenêtre que la feuille bloque ; il suit sa taille.
class VoileDeFeuille final : public QWidget {
public:
    explicit VoileDeFeuille(QWidget* fenetre) : QWidget(fenetre), anime_(new Animateur(0, this)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(fenetre->rect());
        fenetre->installEventFilter(this);
        connect(anime_, &Animateur::change, this, qOverload<>(&QWidget::update));
        raise();
        show();
        anime_->viser(1, Theme::mouvementReduit() ? 0 : 150);
    }
    double opacite() const { return (Theme::aspect(this) == Aspect::sombre ? 0.42 : 0.22) * anime_->valeur(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parent() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::avecOpacite(Qt::black, opacite()));
    }

private:
    Animateur* anime_;
};

namespace {

// Le fond et la bordure de la feuille. Les coins sont repris au-dessus des
// enfants : ce calque efface ce qui dépasse l'arrondi, puis trace la bordure.
class CoinsDeFeuille final : public QWidget {
public:
    explicit CoinsDeFeuille(QWidget* surface) : QWidget(surface) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* s = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Resize) {
            setGeometry(s->rect());
        } else if (e->type() == QEvent::Paint) {
            QPainter p(s);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forme;
            const double r = Composition::rayon(FeuilleModale::rayon);
            forme.addRoundedRect(QRectF(s->rect()), r, r);
            p.fillPath(forme, Theme::couleur(&Palette::fond, s));
        } else if (e->type() == QEvent::ChildAdded) {
            QTimer::singleShot(0, this, [this] { raise(); });
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const double rayon = Composition::rayon(FeuilleModale::rayon);
        if (rayon > 0) {
            QPainterPath forme;
            forme.addRoundedRect(r, rayon, rayon);
            QPainterPath dehors;
            dehors.addRect(r);
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            p.fillPath(dehors.subtracted(forme), Qt::black);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
    }
};

}  // namespace

QMargins FeuilleModale::margesOmbre() {
    return Composition::marges({28, 16, 28, 40});
}

FeuilleModale::FeuilleModale(QWidget* parent, TailleDeFeuille taille, bool compacte)
    : QDialog(parent ? parent->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      taille_(taille),
      compacte_(compacte),
      surface_(new QWidget(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto* dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(margesOmbre());
    dehors->addWidget(surface_);
    auto* dedans = new QVBoxLayout(surface_);
    dedans->setContentsMargins(0, 0, 0, 0);
    dedans->setSpacing(0);
    auto* coins = new CoinsDeFeuille(surface_);
    auto* ombre = new QGraphicsDropShadowEffect(this);
    ombre->setOffset(0, 10);
    ombre->setBlurRadius(48);
    ombre->setEnabled(Composition::translucide());
    surface_->setGraphicsEffect(ombre);
    majOmbre();
    ajuster();
    // Sans compositeur : la feuille opaque, à angles droits, sans marge ni ombre.
    Composition::suivre(this, [this, dehors, ombre, coins] {
        dehors->setContentsMargins(margesOmbre());
        ombre->setEnabled(Composition::translucide());
        if (windowHandle())
            Plateforme::marquerOmbrePropre(windowHandle(), margesOmbre());
        ajuster();
        surface_->update();
        coins->update();
    });
    // Ctrl+Entrée confirme même quand un bouton a le focus (il prendrait Entrée pour lui).
    qApp->installEventFilter(this);
}

bool FeuilleModale::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::KeyPress && objet->isWidgetType() && static_cast<QWidget*>(objet)->window() == this) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            if (auto* b = boutonMarque(Feuilles::Touche::entree); b && b->isEnabled())
                b->click();
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

FeuilleModale::~FeuilleModale() {
    if (voile_)
        voile_->deleteLater();
}

QWidget* FeuilleModale::voile() const {
    return voile_;
}

void FeuilleModale::majOmbre() {
    auto* ombre = static_cast<QGraphicsDropShadowEffect*>(surface_->graphicsEffect());
    ombre->setColor(Theme::avecOpacite(Qt::black, Theme::aspect(this) == Aspect::sombre ? 0.5 : 0.13));
}

void FeuilleModale::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::DynamicPropertyChange)
        majOmbre();
    QDialog::changeEvent(e);
}

void FeuilleModale::definirContenu(QWidget* contenu) {
    if (contenu_)
        contenu_->deleteLater();
    contenu_ = contenu;
    if (contenu_) {
        contenu_->setParent(surface_);
        surface_->layout()->addWidget(contenu_);
        contenu_->show();
    }
    ajuster();
}

void FeuilleModale::definirDetente(std::function<double()> detente) {
    detente_ = std::move(detente);
    ajuster();
}

QSize FeuilleModale::placeDansLaFenetre(const QSize& fenetre) {
    return {std::max(1, fenetre.width() - 2 * margeDansLaFenetre),
            std::max(1, fenetre.height() - 2 * margeDansLaFenetre)};
}

void FeuilleModale::definirLargeur(std::optional<int> largeur, bool horsDeLaFenetre) {
    largeur_ = largeur;
    horsDeLaFenetre_ = horsDeLaFenetre && largeur.has_value();
    ajuster();
}

void FeuilleModale::ajuster() {
    // Dans une fenêtre plus étroite ou plus basse que sa classe, la feuille s'y
    // tient : sa largeur et sa hauteur prennent au plus la place de la fenêtre.
    const QWidget* fenetre = parentWidget() ? parentWidget()->window() : nullptr;
    std::optional<QSize> place =
        fenetre && fenetre != this ? std::optional(placeDansLaFenetre(fenetre->size())) : std::nullopt;
    // Une taille propre qui passe la fenêtre : c'est l'écran qui la borne.
    if (place && horsDeLaFenetre_ && fenetre->screen())
        place = placeDansLaFenetre(fenetre->screen()->availableGeometry().size());
    const int voulue = largeur_.value_or(Feuilles::largeur(taille_));
    const int l = place ? std::min(voulue, std::max(place->width(), largeurPlancher)) : voulue;
    double h = 0;
    if (detente_)
        h = detente_();
    else if (contenu_)
        h = contenu_->hasHeightForWidth() ? contenu_->heightForWidth(l) : contenu_->sizeHint().height();
    int hauteur = std::clamp(int(std::ceil(h)), Feuilles::hauteurMin(compacte_), Feuilles::hauteurMax);
    if (place)
        hauteur = std::min(hauteur, std::max(place->height(), Feuilles::hauteurMin(compacte_)));
    const QMargins m = margesOmbre();
    setFixedSize(l + m.left() + m.right(), hauteur + m.top() + m.bottom());
    if (isVisible())
        placer();
}

QRect FeuilleModale::surface() const {
    return rect().marginsRemoved(margesOmbre());
}

void FeuilleModale::placer() {
    QWidget* fenetre = parentWidget() ? parentWidget()->window() : nullptr;
    if (!fenetre)
        return;
    const QRect g = fenetre->frameGeometry();
    const QMargins m = margesOmbre();
    int x = g.center().x() - width() / 2;
    // Un peu au-dessus du centre, jamais au-dessus de la fenêtre.
    int y = std::max(g.top() - m.top() + 24, g.top() + (g.height() - height()) / 3);
    // Jamais sous le bas de l'intérieur de la fenêtre quand elle y tient.
    const QRect interieur = fenetre->geometry();
    const int basVisible = y + height() - m.bottom();
    if (basVisible > interieur.bottom() - margeDansLaFenetre)
        y = std::max(interieur.top() + margeDansLaFenetre - m.top(),
                     y - (basVisible - (interieur.bottom() - margeDansLaFenetre)));
    // La feuille reste à l'écran : plus large que sa fenêtre posée au bord,
    // elle se range contre ce bord plutôt que d'en perdre une part.
    QScreen* ecran = fenetre->screen();
    if (ecran) {
        const QRect zone = ecran->availableGeometry();
        const QRect visible = QRect(QPoint(x, y), size()).marginsRemoved(m);
        if (visible.right() > zone.right())
            x -= visible.right() - zone.right();
        if (visible.bottom() > zone.bottom())
            y -= visible.bottom() - zone.bottom();
        // Trop grande pour l'écran : son haut et sa gauche d'abord.
        x = std::max(x, zone.left() - m.left());
        y = std::max(y, zone.top() - m.top());
    }
    move(x, y);
}

void FeuilleModale::setVisible(bool visible) {
    // Changée entre sa création et sa venue à l'écran, la fenêtre irait à sa
    // place mais Qt peut la croire à l'origine de l'écran : ses éléments s'y
    // liraient au bus d'accessibilité, et ce qui s'ouvre d'elle s'y poserait.
    if (visible && !isVisible()) {
        ajuster();
        placer();
    }
    QDialog::setVisible(visible);
}

void FeuilleModale::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Avant que la fenêtre paraisse : un compositeur qui ombre les fenêtres
    // n'ajoute pas la sienne autour des marges de l'ombre de la feuille.
    Plateforme::marquerOmbrePropre(windowHandle(), margesOmbre());
    majOmbre();
    // La fenêtre a pu changer de taille depuis le contenu posé.
    ajuster();
    if (!voile_ && parentWidget())
        voile_ = new VoileDeFeuille(parentWidget()->window());
    // Sans champ qui la demande, la feuille garde le focus : Entrée va au
    // bouton qui confirme, Tab parcourt les boutons.
    QTimer::singleShot(0, this, [this] {
        QWidget* f = focusWidget();
        if (!f || f == this || qobject_cast<QAbstractButton*>(f))
            setFocus(Qt::OtherFocusReason);
    });
}

void FeuilleModale::hideEvent(QHideEvent* e) {
    if (voile_)
        voile_->deleteLater();
    QDialog::hideEvent(e);
}

QAbstractButton* FeuilleModale::boutonMarque(Feuilles::Touche t) const {
    for (auto* b : findChildren<QAbstractButton*>())
        if (Feuilles::touche(b) == t && b->isVisibleTo(this) && b->window() == this)
            return b;
    return nullptr;
}

void FeuilleModale::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
        if (auto* b = boutonMarque(Feuilles::Touche::entree)) {
            if (b->isEnabled())
                b->click();
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (auto* b = boutonMarque(Feuilles::Touche::echap)) {
            if (b->isEnabled())
                b->click();
        } else if (!boutonMarque(Feuilles::Touche::entree)) {
            reject();
        }
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FeuilleModale::definirOrdreDuClavier(QList<QWidget*> ordre) {
    ordre_.clear();
    for (QWidget* w : ordre)
        if (w)
            ordre_ << w;
}

bool FeuilleModale::focusNextPrevChild(bool suivant) {
    QList<QWidget*> atteignables;
    for (const auto& w : ordre_)
        if (w && w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus))
            atteignables << w;
    if (atteignables.isEmpty())
        return QDialog::focusNextPrevChild(suivant);
    // Depuis la feuille elle-même (ou un élément hors de l'ordre) : le premier, ou le dernier.
    const qsizetype i = atteignables.indexOf(focusWidget());
    const qsizetype n = atteignables.size();
    const qsizetype j = i < 0 ? (suivant ? 0 : n - 1) : (i + (suivant ? 1 : n - 1)) % n;
    atteignables[j]->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
