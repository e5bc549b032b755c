/*
 * Draws the Academy section: a list of videos grouped by course, and a player page for one video,
 * with only one of the two alive at a time. AcademieView swaps them; each page asks for a swap
 * through a callback that runs later from the event loop, because the swap deletes the page that
 * asked. Both pages load when shown, not when built. The list reads the API itself, while the
 * player page follows a ModeleDuLecteur whose signals either rebuild the page or refresh a few
 * parts in place. The small widgets above them paint themselves and share no state beyond that
 * model.
 */
#include "UI/Academie/AcademieView.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/API/Familles/Rapports.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/Video/LecteurVideo.h"
#include "UI/Academie/PiecesAcademie.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// `plie` turns word wrap on. Callers pass false for short labels such as a version, a progress
// phrase or the clock, which must stay on one line inside a row. The label is returned without a
// parent, so the caller has to put it in a layout that gives it one.
Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role, bool plie = true) {
    auto* x = new Texte(t, Typographie::texte(taille, poids), role);
    x->setWordWrap(plie);
    return x;
}

// Un cadre au bord `bordure` de 12, sans fond, marges de 24 : les notices.
class CadreBorde final : public QWidget {
public:
    explicit CadreBorde(const QString& message) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(24, 24, 24, 24);
        l->addWidget(texte(message, 14, QFont::Normal, &Palette::encreAttenuee));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        // A pen of width 1 is centred on its path. Moving the path in by half a pixel puts the
        // whole stroke on the outermost pixels; drawn on rect() itself, half of it would be cut
        // off by the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// Le bloc du lecteur : 16:9 dans la largeur, fond noir, coins de 12 ; l'image
// du lecteur et, par-dessus, le voile d'avant la lecture.
class CadreDuLecteur final : public QWidget {
public:
    CadreDuLecteur() {
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    // Integer division rounds down: 640 gives 360, and 500 gives 4500 / 16 = 281. The frame has no
    // layout of its own, so the surrounding layout relies on this value for the height.
    int heightForWidth(int l) const override { return l * 9 / 16; }
    QSize sizeHint() const override { return {640, 360}; }
    // Adopts the widget, stretches it over the whole frame and shows it. Qt stacks a newly
    // parented child above its siblings, so call order is stacking order: the image must be posed
    // before the veil. A null widget is ignored and leaves just the black background.
    void poser(QWidget* w) {
        if (!w)
            return;
        w->setParent(this);
        w->setGeometry(rect());
        w->show();
        enfants_ << w;
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The children are placed by hand and not by a layout, so every resize has to repeat the
        // geometry given in poser(). An entry turns null once its widget is destroyed, hence the
        // test.
        for (const auto& w : std::as_const(enfants_))
            if (w)
                w->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QList<QPointer<QWidget>> enfants_;
};

// Lire ou mettre en pause : le triangle ou deux barres, dans un rond `carte`.
class BoutonDeLecture final : public BoutonBase {
public:
    BoutonDeLecture() {
        setFixedSize(32, 32);
        BoutonQuorel::habiller(this);
        definirJoue(false);
    }
    // The name and tooltip say what a click will do, not the current state: while the video plays
    // they read "Mettre en pause". paintEvent picks its drawing from joue_, so the update() is
    // what makes a change visible.
    void definirJoue(bool joue) {
        joue_ = joue;
        const QString nom = joue ? QStringLiteral("Mettre en pause") : QStringLiteral("Lire");
        setAccessibleName(nom);
        setToolTip(nom);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::carte, this));
        p.drawEllipse(r);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::encre, this));
        const QPointF c = r.center();
        if (joue_) {
            // The bars run from -5 to -1.5 and from 1.5 to 5 around the centre: 3.5 wide each,
            // with a gap of 3, so the pair is symmetrical.
            p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 6, 3.5, 12), 1, 1);
            p.drawRoundedRect(QRectF(c.x() + 1.5, c.y() - 6, 3.5, 12), 1, 1);
        } else {
            // The triangle's box goes from -4 to 7 around the centre, not from -5.5 to 5.5. It
            // therefore sits 1.5 to the right, on the side where the shape narrows to its tip.
            p.drawPath(PiecesAcademie::triangleDeLecture(QRectF(c.x() - 5 + 1, c.y() - 6, 11, 12)));
        }
        if (focusClavier())
            dessinerFocus(p, r, r.height() / 2);
    }

private:
    bool joue_ = false;
};

// Seconds are truncated, not rounded, and there is no hours field: 75.9 gives "1:15" and 3725
// gives "62:05". Infinite, NaN, zero and negative values all give "0:00"; they are tested before
// the cast because converting a non-finite double to int is undefined.
QString minutes(double s) {
    const int t = std::isfinite(s) && s > 0 ? int(s) : 0;
    return QStringLiteral("%1:%2").arg(t / 60).arg(t % 60, 2, 10, QLatin1Char('0'));
}

// Les commandes du lecteur : lire ou mettre en pause, la position (glissière)
// et le temps lu sur la durée, relus quatre fois par seconde.
class CommandesDeLecture final : public QWidget {
public:
    // The model is borrowed, and the player is fetched from it again at each use because it can be
    // null. The slider counts in tenths of a second, so 12.3 s is position 123; both directions of
    // the conversion must keep that factor of 10.
    CommandesDeLecture(ModeleDuLecteur* modele) : modele_(modele) {
        setObjectName(QStringLiteral("commandesDeLecture"));
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        bouton_ = new BoutonDeLecture;
        bouton_->setObjectName(QStringLiteral("lireOuPause"));
        l->addWidget(bouton_);
        glissiere_ = new QSlider(Qt::Horizontal);
        glissiere_->setObjectName(QStringLiteral("position"));
        glissiere_->setAccessibleName(QStringLiteral("Position"));
        glissiere_->setRange(0, 0);
        l->addWidget(glissiere_, 1);
        temps_ = texte(QStringLiteral("0:00 / 0:00"), 12, QFont::Normal, &Palette::encreAttenuee, false);
        temps_->setObjectName(QStringLiteral("temps"));
        l->addWidget(temps_);
        connect(bouton_, &QAbstractButton::clicked, this, [this] {
            if (auto* l = modele_->lecteur()) {
                // Marking the video as started comes first: the model's aDemarreChange signal
                // makes the page hide the veil, so playing from this button removes it just as
                // clicking the veil does.
                modele_->definirADemarre(true);
                l->joue() ? l->pause() : l->lire();
            }
        });
        // sliderMoved is emitted for a drag, not for the setValue() calls that relire() makes
        // while the handle is up. Following the playback on the slider therefore never triggers a
        // seek.
        connect(glissiere_, &QSlider::sliderMoved, this, [this](int dixiemes) {
            if (auto* l = modele_->lecteur())
                l->chercher(dixiemes / 10.0);
        });
        connect(glissiere_, &QSlider::actionTriggered, this, [this](int action) {
            // A drag is already handled by sliderMoved above; letting it through here would seek
            // twice for each move.
            if (action == QAbstractSlider::SliderMove)
                return;
            // Clavier et clics sur la piste : la valeur est posée après ce signal.
            QMetaObject::invokeMethod(this, [this] {
                // The player is looked up again, since this runs on a later turn of the event
                // loop. Having `this` as context means the call is dropped if the widget is
                // destroyed in between.
                if (auto* l = modele_->lecteur())
                    l->chercher(glissiere_->value() / 10.0);
            }, Qt::QueuedConnection);
        });
        // First fill of the button, slider and label. The widget is not visible yet, so no next
        // reading is scheduled; showEvent starts the cycle.
        relire();
    }

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        relire();
    }
    void hideEvent(QHideEvent* e) override {
        // Drops the scheduled reading while the controls are hidden. showEvent calls relire()
        // again, which brings the display up to date and restarts the cycle.
        pas_.reset();
        QWidget::hideEvent(e);
    }

private:
    // Copies the player's state to the widgets, then schedules itself once more. The cycle is a
    // chain of single steps, so it ends by itself as soon as one call finds no player or a hidden
    // widget.
    void relire() {
        Plateforme::LecteurVideo* l = modele_->lecteur();
        if (!l)
            return;
        bouton_->definirJoue(l->joue());
        const double duree = modele_->dureeConnue().value_or(0);
        const double position = modele_->positionCourante();
        // While the user holds the handle, the range and value are left alone. Otherwise each
        // reading would pull the handle back to the playback position, and setValue() on a pressed
        // slider would also emit sliderMoved and so cause a seek.
        if (!glissiere_->isSliderDown()) {
            // The range has to be set before the value: it starts at 0..0, and a value of 123
            // would be clamped to 0. With an unknown duration the range stays 0..0, so the handle
            // does not move while the label still counts, as in "0:12 / 0:00".
            glissiere_->setRange(0, int(duree * 10));
            glissiere_->setValue(int(position * 10));
        }
        temps_->setText(minutes(position) + QStringLiteral(" / ") + minutes(duree));
        if (isVisible())
            pas_ = Plateforme::Horloge::courante().programmer(250, this, [this] { relire(); });
    }
    ModeleDuLecteur* modele_;
    BoutonDeLecture* bouton_;
    QSlider* glissiere_;
    Texte* temps_;
    std::unique_ptr<Plateforme::Echeance> pas_;
};

// La rangée des voisines et de « vue » : sur une ligne quand elle tient,
// sinon « vue » sous les deux autres.
class RangeeDeNavigation final : public QWidget {
public:
    // Takes over the neighbour buttons and the optional "vue" button, which may be null. The first
    // layout is on one line because the real width is not known yet; resizeEvent corrects it.
    RangeeDeNavigation(QList<QWidget*> voisines, QWidget* marquer) : voisines_(voisines), marquer_(marquer) {
        grille_ = new QGridLayout(this);
        grille_->setContentsMargins(0, 0, 0, 0);
        grille_->setHorizontalSpacing(8);
        grille_->setVerticalSpacing(8);
        for (QWidget* w : voisines_)
            w->setParent(this);
        if (marquer_)
            marquer_->setParent(this);
        disposer(true);
    }
    bool surUneLigne() const { return uneLigne_; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        disposer(largeurVoulue() <= width());
    }

private:
    // Adds up the preferred widths, counting 8 after each neighbour and 8 more before "vue". With
    // neighbours of 110 and 100 and a "vue" of 140 the result is 118 + 108 + 148 = 374, so the row
    // stays on one line from a width of 374 upwards.
    int largeurVoulue() const {
        int l = 0;
        for (QWidget* w : voisines_)
            l += w->sizeHint().width() + 8;
        if (marquer_)
            l += 8 + marquer_->sizeHint().width();
        return l;
    }
    void disposer(bool uneLigne) {
        // Resizes come often, and the grid is refilled only when the arrangement changes. The
        // count test lets the constructor's call through: uneLigne_ is already true then, but the
        // grid is still empty.
        if (uneLigne == uneLigne_ && grille_->count() > 0)
            return;
        uneLigne_ = uneLigne;
        while (grille_->takeAt(0)) {
        }
        int c = 0;
        for (QWidget* w : voisines_)
            grille_->addWidget(w, 0, c++, Qt::AlignLeft);
        if (uneLigne) {
            // The stretch goes to the empty column after the neighbours, which pushes "vue" to the
            // right edge and keeps the neighbours packed on the left.
            grille_->setColumnStretch(c, 1);
            if (marquer_)
                grille_->addWidget(marquer_, 0, c + 1, Qt::AlignRight);
        } else if (marquer_) {
            grille_->setColumnStretch(c, 1);
            // "vue" spans all the neighbours' columns, so its width does not widen the first one.
            // With no neighbour c is 0, and std::max keeps the span at one column.
            grille_->addWidget(marquer_, 1, 0, 1, std::max(1, c), Qt::AlignLeft);
        }
    }
    QList<QWidget*> voisines_;
    QWidget* marquer_;
    QGridLayout* grille_;
    bool uneLigne_ = true;
};

// L'en-tête de la transcription, bouton plat.
class EnteteDeTranscription final : public BoutonBase {
public:
    // The visible title is a child label, since paintEvent draws only the focus ring; the button's
    // own text is never painted here. definirOuverte() comes last because it needs chevron_ to
    // exist.
    EnteteDeTranscription(QString titre) {
        setText(titre);
        setAccessibleName(titre);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(16, 12, 16, 12);
        l->addWidget(Texte::inerte(titre, 14, QFont::Medium, &Palette::encre, this), 1);
        l->addSpacing(8);
        chevron_ = new PictoVue(Picto::chevronDroit, 16);
        chevron_->definirRole(&Palette::encre);
        // Without this the icon would take the mouse events itself, and a click on the chevron
        // would not reach the button.
        chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(chevron_);
        BoutonNu::habiller(this);
        definirOuverte(false);
    }
    void definirOuverte(bool o) {
        ouverte_ = o;
        setAccessibleDescription(o ? QStringLiteral("Ouverte") : QStringLiteral("Fermée"));
        chevron_->definirPicto(o ? Picto::chevronBas : Picto::chevronDroit);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (focusClavier()) {
            QPainter p(this);
            dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
        }
    }

private:
    PictoVue* chevron_;
    bool ouverte_ = false;
};

// Le cadre de la transcription : le bord `bordure` de 12, sans fond.
class BoiteBordee final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// Installs the layout on `w`, so `w` must not have one already: Qt refuses a second layout on the
// same widget. Margins are zero, and callers that need some set them on an inner layout or
// afterwards.
QVBoxLayout* pileDe(QWidget* w, int espacement) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espacement);
    return l;
}

}  // namespace

// Cuts the list into rows of two, in order. Five videos give rows of 2, 2 and 1, the std::min
// trimming the last one; an empty list gives no row at all.
QList<QList<CarteDeVideoAcademie>> Academie::rangees(const QList<CarteDeVideoAcademie>& videos) {
    QList<QList<CarteDeVideoAcademie>> r;
    for (qsizetype i = 0; i < videos.size(); i += 2)
        r << videos.mid(i, std::min<qsizetype>(2, videos.size() - i));
    return r;
}

// ---- ListeAcademie ----

ListeAcademie::ListeAcademie(Session& session, std::function<void(const QString&)> ouvrir, QWidget* parent)
    : QWidget(parent), session_(session), ouvrir_(std::move(ouvrir)) {
    setObjectName(QStringLiteral("listeAcademie"));
    auto* l = pileDe(this, 0);
    // The two loading functions below are handed to other widgets, so they hold a guarded pointer
    // and do nothing once the list is gone.
    QPointer<ListeAcademie> moi(this);
    page_ = new PageAcademie(
        0,
        [moi]() -> QCoro::Task<> {
            if (moi)
                co_await moi->charger();
        },
        this);
    l->addWidget(page_);
    charge_ = new Charge([] { return new FantomeCartes(3, 3); },
                         [moi]() -> QCoro::Task<> {
                             if (moi)
                                 co_await moi->charger();
                         });
    page_->pile()->addWidget(charge_);
    montrer();
}

void ListeAcademie::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Chaque apparition repart du squelette et relit l'académie (pas le retour d'une fenêtre réduite).
    if (e->spontaneous())
        return;
    // The state goes back to "loading" before montrer(), so the previous content is replaced by
    // the skeleton at once rather than staying up until the answer arrives.
    etat_ = Chargement<VueAcademie>::enCours();
    montrer();
    lancerEnFond(charger());
}

QCoro::Task<> ListeAcademie::charger() {
    // Each call takes a new number and compares it after the wait. If call 1 is still waiting when
    // call 2 starts, generation_ is 2 and the answer to call 1 is discarded, whichever arrives
    // first. After the wait `vue` is tested first, because generation_ is a member and cannot be
    // read once the list is destroyed.
    const quint64 moi = ++generation_;
    QPointer<ListeAcademie> vue(this);
    auto lu = co_await essayer(session_.api().get<VueAcademie>(this, Rapports::cheminDeLAcademie()));
    // Une lecture plus récente a déjà répondu ou répondra : celle-ci ne pose rien.
    if (!vue || lu.annulee() || moi != generation_)
        co_return;
    if (lu) {
        etat_ = Chargement<VueAcademie>::pret(*lu);
    } else {
        bool toast = false;
        // The current state decides how a failure is reported. When it asks for a toast, the
        // message goes there and the function leaves without montrer(), so what is on screen stays
        // as it is. Otherwise the new state is shown in the page.
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &toast);
        if (toast) {
            Toasts::Message m;
            m.texte = lu.texte().value_or(QString());
            m.nature = Toasts::Nature::erreur;
            Toasts::partage().poser(std::move(m));
            co_return;
        }
    }
    montrer();
}

// Shows exactly one of three things, tested in this order: the content if there is a value, else
// the failure message, else the skeleton. Content is rebuilt from scratch each time, so nothing
// should keep pointers to its widgets.
void ListeAcademie::montrer() {
    if (const VueAcademie* a = etat_.valeur())
        charge_->montrerContenu(contenu(*a));
    else if (const QString* m = etat_.message())
        charge_->montrerEchec(*m);
    else
        charge_->montrerEnCours();
}

// Builds a whole new tree, from top to bottom: heading with progress, empty notice, "resume" card,
// then one section per course. The root has no parent when it is returned. Click handlers copy the
// video id rather than refer to `a`, which belongs to a state that the next load replaces.
QWidget* ListeAcademie::contenu(const VueAcademie& a) {
    auto* racine = new QWidget;
    auto* pile = pileDe(racine, 32);

    // L'en-tête : le titre, l'intro, l'avancement.
    auto* tete = new QWidget;
    auto* pt = pileDe(tete, 8);
    auto* titre = new QWidget;
    auto* lt = new QHBoxLayout(titre);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(8);
    auto* camera = new PictoVue(Picto::camera, 20);
    camera->definirRole(&Palette::encre);
    lt->addWidget(camera);
    auto* titreTexte = texte(a.titre, 20, QFont::DemiBold, &Palette::encre, false);
    titreTexte->setAccessibleName(a.titre);
    titreTexte->setAccessibleDescription(QStringLiteral("En-tête"));
    lt->addWidget(titreTexte, 1);
    pt->addWidget(titre);
    if (!a.intro.isEmpty())
        pt->addWidget(texte(a.intro, 14, QFont::Normal, &Palette::encreAttenuee));
    if (!a.vide) {
        auto* rang = new QWidget;
        rang->setObjectName(QStringLiteral("avancement"));
        auto* lr = new QHBoxLayout(rang);
        lr->setContentsMargins(0, 4, 0, 0);
        lr->setSpacing(12);
        // The bar takes a fraction: a percentage of 45 becomes 0.45. The cards further down pass
        // `part` as it is, without dividing.
        auto* barre = new BarreAcademie(a.avancement.pourcentage / 100.0);
        barre->setMaximumWidth(320);
        lr->addWidget(barre, 1);
        lr->addWidget(texte(a.avancement.phrase, 12, QFont::Normal, &Palette::encreAttenuee, false));
        lr->addStretch(0);
        rang->setAccessibleName(a.avancement.phrase);
        pt->addWidget(rang);
    }
    pile->addWidget(tete);

    // `vide` carries the text of the notice, and its presence also suppresses the progress bar
    // above.
    if (a.vide) {
        auto* vide = new CadreBorde(*a.vide);
        vide->setObjectName(QStringLiteral("vide"));
        pile->addWidget(vide);
    }

    if (const auto& r = a.reprendre) {
        auto* surface = new SurfaceCliquable([this, id = r->videoId] { ouvrir_(id); });
        surface->setObjectName(QStringLiteral("reprendre"));
        surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        surface->setAccessibleName(r->parcours + QStringLiteral(", ") + r->titre + QStringLiteral(", ") + r->libelle);
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(16);
        auto* picto = new PictoVue(Picto::camera, 32);
        picto->definirRole(&Palette::action);
        picto->setAttribute(Qt::WA_TransparentForMouseEvents);
        rangee->addWidget(picto);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(2);
        textes->addWidget(Texte::inerte(r->parcours, 12, QFont::Normal, &Palette::encreAttenuee, surface));
        textes->addWidget(Texte::inerte(r->titre, 16, QFont::Medium, &Palette::encre, surface));
        rangee->addLayout(textes, 1);
        rangee->addWidget(Texte::inerte(r->libelle, 14, QFont::Medium, &Palette::lien, surface));
        surface->contenu()->addLayout(rangee);
        pile->addWidget(surface);
    }

    for (const ParcoursAcademie& p : a.parcours) {
        auto* section = new QWidget;
        section->setObjectName(QStringLiteral("parcours:") + p.id);
        auto* ls = pileDe(section, 12);
        auto* entete = new QWidget;
        auto* le = new QHBoxLayout(entete);
        le->setContentsMargins(0, 0, 0, 0);
        le->setSpacing(8);
        auto* titres = new QVBoxLayout;
        titres->setSpacing(2);
        auto* tp = texte(p.titre, 16, QFont::DemiBold, &Palette::encre);
        tp->setAccessibleName(p.titre);
        tp->setAccessibleDescription(QStringLiteral("En-tête"));
        titres->addWidget(tp);
        if (!p.description.isEmpty())
            titres->addWidget(texte(p.description, 14, QFont::Normal, &Palette::encreAttenuee));
        le->addLayout(titres, 1);
        le->addSpacing(8);
        le->addWidget(texte(p.avancement.phrase, 12, QFont::Normal, &Palette::encreAttenuee, false), 0,
                      Qt::AlignBottom);
        ls->addWidget(entete);

        auto* grille = new QGridLayout;
        grille->setHorizontalSpacing(12);
        grille->setVerticalSpacing(12);
        // Equal stretch on both columns keeps a card at about half the width even when it is alone
        // on its row, as the last one is with an odd number of videos.
        grille->setColumnStretch(0, 1);
        grille->setColumnStretch(1, 1);
        int ligne = 0;
        for (const auto& rang : Academie::rangees(p.videos)) {
            int colonne = 0;
            for (const CarteDeVideoAcademie& c : rang) {
                auto* surface = new SurfaceCliquable([this, id = c.id] { ouvrir_(id); });
                surface->setObjectName(QStringLiteral("carte:") + c.id);
                surface->setAccessibleName(c.titre + (c.libelleEtat.isEmpty() ? QString() : u", "_qs + c.libelleEtat));
                // `lc` is the layout that receives the card's text. Without a thumbnail it is the
                // card's own layout; with one it is redirected to an inner layout that has
                // margins, so the code after the test is the same in both cases.
                QVBoxLayout* lc = surface->contenu();
                lc->setSpacing(8);
                if (c.vignette) {
                    // La vignette touche les bords et le haut arrondi de la carte,
                    // un filet `bordure` dessous ; le reste garde ses marges de 16.
                    surface->contenu()->setContentsMargins(0, 0, 0, 0);
                    surface->contenu()->setSpacing(0);
                    auto* v = new VignetteAcademie(*c.vignette, surface);
                    v->setObjectName(QStringLiteral("vignette"));
                    v->utiliser(&session_.api());
                    v->definirCarte(true);
                    surface->contenu()->addWidget(v);
                    lc = new QVBoxLayout;
                    lc->setContentsMargins(16, 12, 16, 16);
                    lc->setSpacing(8);
                    surface->contenu()->addLayout(lc, 1);
                }
                auto* haut = new QHBoxLayout;
                haut->setSpacing(8);
                auto* tc = Texte::inerte(c.titre, 16, QFont::Medium, &Palette::encre, surface);
                tc->setWordWrap(true);
                haut->addWidget(tc, 1, Qt::AlignTop);
                haut->addWidget(new BadgeDEtat(c.etat, c.libelleEtat, surface), 0, Qt::AlignTop);
                lc->addLayout(haut);
                if (!c.description.isEmpty()) {
                    auto* d = Texte::inerte(c.description, 14, QFont::Normal, &Palette::encreAttenuee, surface);
                    d->setWordWrap(true);
                    lc->addWidget(d);
                }
                // Cards on the same row share its height but not the length of their text. The
                // stretch takes up the difference, so the bars and footers line up at the bottom.
                lc->addStretch(1);
                auto* bas = new QVBoxLayout;
                bas->setContentsMargins(0, 4, 0, 0);
                bas->setSpacing(8);
                auto* barre = new BarreAcademie(c.part, surface);
                barre->setAttribute(Qt::WA_TransparentForMouseEvents);
                bas->addWidget(barre);
                auto* pied = new QHBoxLayout;
                pied->setSpacing(8);
                pied->addWidget(Texte::inerte(c.version, 12, QFont::Normal, &Palette::encreAttenuee, surface));
                pied->addStretch(1);
                if (c.duree) {
                    auto* d = Texte::inerte(*c.duree, 12, QFont::Normal, &Palette::encreAttenuee, surface);
                    d->setFont(Typographie::chiffresTabulaires(d->font()));
                    pied->addWidget(d);
                }
                bas->addLayout(pied);
                lc->addLayout(bas);
                grille->addWidget(surface, ligne, colonne++);
            }
            ++ligne;
        }
        ls->addLayout(grille);
        pile->addWidget(section);
    }
    return racine;
}

// ---- LecteurAcademie ----

LecteurAcademie::LecteurAcademie(Session& session, QString videoId, std::function<void(std::optional<QString>)> ouvrir,
                                 QWidget* parent)
    : QWidget(parent),
      session_(session),
      videoId_(std::move(videoId)),
      ouvrir_(std::move(ouvrir)),
      modele_(new ModeleDuLecteur(this)) {
    setObjectName(QStringLiteral("lecteurAcademie"));
    auto* l = pileDe(this, 0);
    page_ = new PageAcademie(16, {}, this);
    l->addWidget(page_);
    // A change that keeps the same kind of state and the same presence of a player only refreshes
    // the badge, bar and navigation. Anything else rebuilds the page. Rebuilding on each change
    // would recreate the player's frame and controls during playback.
    connect(modele_, &ModeleDuLecteur::etatChange, this, [this] {
        if (int(modele_->etat().cas()) == casMontre_ && avecLecteur_ == bool(modele_->lecteur()))
            mettreAJour();
        else
            construire();
    });
    connect(modele_, &ModeleDuLecteur::lecteurChange, this, &LecteurAcademie::construire);
    connect(modele_, &ModeleDuLecteur::aDemarreChange, this, [this] {
        if (voile_)
            voile_->hide();
    });
    // La fenêtre qui passe à l'arrière : un envoi tout de suite.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
        // Every state other than active counts here: inactive, hidden or suspended.
        if (e != Qt::ApplicationActive)
            modele_->envoyerMaintenant();
    });
    construire();
}

LecteurAcademie::~LecteurAcademie() {
    // hideEvent is not enough on its own: once ~QWidget is running, virtual calls no longer reach
    // this class, so a page deleted while visible would miss this call.
    modele_->quitter();
    // Le modèle et son lecteur partent avant la surface de l'image.
    delete modele_;
}

void LecteurAcademie::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The same page can be shown again after hideEvent has called quitter(), so the flag is reset
    // before the load starts. Unlike the list, this page does not filter out spontaneous events: a
    // show that comes from the window system loads again too.
    modele_->definirQuittee(false);
    lancerEnFond(modele_->charger(videoId_, &session_.api()));
}

void LecteurAcademie::hideEvent(QHideEvent* e) {
    modele_->quitter();
    QWidget::hideEvent(e);
}

// Empties the page and builds it again from the model's current state. The video image is detached
// first, because it is a child of the old frame and would be destroyed with it; blocDuLecteur()
// puts it in the new frame. The other widgets go through deleteLater(), since this may run inside
// a signal from one of them.
void LecteurAcademie::construire() {
    QVBoxLayout* pile = page_->pile();
    // L'image du lecteur ne part pas avec l'ancien contenu.
    if (auto* l = modele_->lecteur(); l && l->vue())
        l->vue()->setParent(nullptr);
    while (QLayoutItem* item = pile->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hors de la page tout de suite : plus rien ne le trouve avant qu'il parte.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // These pointed into the content just removed. Clearing them matters for the early return
    // below: with navigation_ null, mettreAJour() knows there is nothing to refresh.
    badge_ = nullptr;
    barre_ = nullptr;
    navigation_ = nullptr;
    enteteTranscription_ = nullptr;
    texteTranscription_ = nullptr;
    const auto& etat = modele_->etat();
    // Records what the page now shows. The etatChange handler compares these two values with the
    // model to choose between a refresh and a rebuild.
    casMontre_ = int(etat.cas());
    avecLecteur_ = bool(modele_->lecteur());
    const auto retour = [this](const QString& titre) {
        auto* b = new BoutonAcademie(titre.isEmpty() ? QStringLiteral("Académie") : titre, Picto::chevronGauche,
                                     std::nullopt, std::nullopt, [this] { ouvrir_(std::nullopt); });
        b->setObjectName(QStringLiteral("retour"));
        return b;
    };
    const VueVideoAcademie* v = etat.valeur();
    // Without a value there is either a failure message or a load in progress. Both keep a back
    // button, labelled "Académie" because the course title is not known yet.
    if (!v) {
        pile->addWidget(retour(QString()), 0, Qt::AlignLeft);
        if (const QString* m = etat.message()) {
            auto* t = texte(*m, 14, QFont::Normal, &Palette::encreAttenuee);
            t->setObjectName(QStringLiteral("echec"));
            pile->addWidget(t);
        } else {
            // Le reflet se pose par-dessus le squelette, qui reste dans la page.
            auto* fantome = new FantomeCartes(2, 3);
            new BalayageSquelette(fantome);
            pile->addWidget(fantome);
        }
        return;
    }
    pile->addWidget(retour(v->parcours.titre), 0, Qt::AlignLeft);

    auto* tete = new QWidget;
    auto* lt = pileDe(tete, 4);
    auto* titre = texte(v->titre, 20, QFont::DemiBold, &Palette::encre);
    titre->setObjectName(QStringLiteral("titre"));
    titre->setAccessibleName(v->titre);
    titre->setAccessibleDescription(QStringLiteral("En-tête"));
    lt->addWidget(titre);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    badge_ = new BadgeDEtat(v->etat, v->libelleEtat);
    ligne->addWidget(badge_);
    if (!v->version.isEmpty())
        ligne->addWidget(texte(v->version, 12, QFont::Normal, &Palette::encreAttenuee, false));
    if (v->duree) {
        auto* d =
            new Texte(QStringLiteral("· ") + *v->duree,
                      Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)), &Palette::encreAttenuee);
        d->setObjectName(QStringLiteral("duree"));
        ligne->addWidget(d);
    }
    ligne->addStretch(1);
    lt->addLayout(ligne);
    pile->addWidget(tete);

    pile->addWidget(blocDuLecteur(*v));
    barre_ = new BarreAcademie(v->part);
    pile->addWidget(barre_);

    // Only an empty container at this point: the mettreAJour() call at the end fills it, and later
    // calls replace its content without touching the rest of the page.
    navigation_ = new QWidget;
    pileDe(navigation_, 0);
    pile->addWidget(navigation_);

    if (!v->description.isEmpty()) {
        auto* d = texte(v->description, 14, QFont::Normal, &Palette::encre);
        d->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        d->setObjectName(QStringLiteral("description"));
        pile->addWidget(d);
    }
    if (!v->transcription.isEmpty())
        pile->addWidget(transcription(*v));
    mettreAJour();
}

// Returns the notice when the model has no player, with the text supplied for the video or a
// default sentence. Otherwise it returns the frame with its controls. The choice matches
// avecLecteur_, so the arrival or loss of a player leads to a rebuild.
QWidget* LecteurAcademie::blocDuLecteur(const VueVideoAcademie& v) {
    Plateforme::LecteurVideo* l = modele_->lecteur();
    if (!l) {
        auto* notice = new CadreBorde(v.indisponible.value_or(u"Cette vidéo n'est pas disponible pour l'instant."_qs));
        notice->setObjectName(QStringLiteral("indisponible"));
        return notice;
    }
    auto* bloc = new QWidget;
    auto* lb = pileDe(bloc, 8);
    auto* cadre = new CadreDuLecteur;
    cadre->setObjectName(QStringLiteral("lecteur"));
    lb->addWidget(cadre);
    lb->addWidget(new CommandesDeLecture(modele_));
    cadre->poser(l->vue());
    // Once playback has started the veil is not created again, so a rebuild in the middle of a
    // video does not cover the image.
    if (v.vignette && !modele_->aDemarre()) {
        auto* voile = new VignetteAvantLecture(*v.vignette, [this] {
            // This hides the veil through aDemarreChange before playback is requested. The player
            // is read from the model at the time of the click, not captured when the page was
            // built.
            modele_->definirADemarre(true);
            if (auto* l = modele_->lecteur())
                l->lire();
        });
        voile->setObjectName(QStringLiteral("lireLaVideo"));
        voile->vignette()->utiliser(&session_.api());
        cadre->poser(voile);
        voile_ = voile;
    }
    return bloc;
}

// Ce que la réponse à un relevé change sur place : le badge, la barre, « vue ».
void LecteurAcademie::mettreAJour() {
    const VueVideoAcademie* v = modele_->etat().valeur();
    // badge_, barre_ and navigation_ are set in the same run of construire(), so testing
    // navigation_ also covers the other two.
    if (!v || !navigation_)
        return;
    badge_->definir(v->etat, v->libelleEtat);
    barre_->definirPart(v->part);
    QLayout* l = navigation_->layout();
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hors de la page tout de suite : plus rien ne le trouve avant qu'il parte.
            w->hide();
            w->setParent(nullptr);
            // Deferred because the click on "vue" calls the model, and a state change emitted
            // during that call comes back here while the button is still handling its click. A
            // direct delete would destroy it under its own signal.
            w->deleteLater();
        }
        delete item;
    }
    // The row is made again at each refresh, because the response can add or remove either
    // neighbour or the "vue" button. Each is created only if its field is present, and `marquer`
    // stays null otherwise, which RangeeDeNavigation accepts.
    QList<QWidget*> voisines;
    if (v->precedente) {
        auto* b = new BoutonAcademie(QStringLiteral("Précédente"), Picto::chevronGauche, std::nullopt,
                                     v->precedente->titre, [this, id = v->precedente->id] { ouvrir_(id); });
        b->setObjectName(QStringLiteral("precedente"));
        voisines << b;
    }
    if (v->suivante) {
        auto* b = new BoutonAcademie(QStringLiteral("Suivante"), std::nullopt, Picto::chevronDroit, v->suivante->titre,
                                     [this, id = v->suivante->id] { ouvrir_(id); });
        b->setObjectName(QStringLiteral("suivante"));
        voisines << b;
    }
    QWidget* marquer = nullptr;
    if (v->marquerVue) {
        auto* b = new BoutonAcademie(*v->marquerVue, Picto::coche, std::nullopt, std::nullopt,
                                     [this] { modele_->declarerVue(); });
        b->setObjectName(QStringLiteral("marquerVue"));
        marquer = b;
    }
    l->addWidget(new RangeeDeNavigation(voisines, marquer));
}

// Builds the header and the folding body from transcriptionOuverte_. That flag belongs to the page
// and not to these widgets, so a transcript the user has opened is still open after a rebuild.
QWidget* LecteurAcademie::transcription(const VueVideoAcademie& v) {
    auto* boite = new BoiteBordee;
    boite->setObjectName(QStringLiteral("transcription"));
    auto* l = pileDe(boite, 0);
    auto* entete = new EnteteDeTranscription(v.libelleTranscription.isEmpty() ? QStringLiteral("Transcription")
                                                                              : v.libelleTranscription);
    enteteTranscription_ = entete;
    connect(entete, &QAbstractButton::clicked, this, &LecteurAcademie::basculerTranscription);
    l->addWidget(entete);
    auto* corps = new QWidget;
    auto* lc = pileDe(corps, 0);
    lc->addWidget(new Separateur);
    auto* defile = new QScrollArea;
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidgetResizable(true);
    // A short text takes only the height it needs; beyond 384 it scrolls inside the box instead of
    // lengthening the page.
    defile->setMaximumHeight(384);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Theme::poserFilDeDefilement(defile->verticalScrollBar());
    auto* interieur = new QWidget;
    interieur->setAutoFillBackground(false);
    defile->viewport()->setAutoFillBackground(false);
    auto* li = new QVBoxLayout(interieur);
    li->setContentsMargins(16, 12, 16, 12);
    auto* t = texte(v.transcription, 14, QFont::Normal, &Palette::encreAttenuee);
    t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    li->addWidget(t);
    defile->setWidget(interieur);
    lc->addWidget(defile);
    corps->setVisible(transcriptionOuverte_);
    texteTranscription_ = corps;
    l->addWidget(corps);
    entete->definirOuverte(transcriptionOuverte_);
    return boite;
}

// The flag changes first, then the body and the chevron follow it. Both pointers are null when the
// page shows no transcript, hence the tests.
void LecteurAcademie::basculerTranscription() {
    transcriptionOuverte_ = !transcriptionOuverte_;
    if (texteTranscription_)
        texteTranscription_->setVisible(transcriptionOuverte_);
    // The cast relies on transcription() being the one place that sets this pointer to a widget,
    // and that widget is an EnteteDeTranscription. Storing another type there would break it.
    if (auto* e = static_cast<EnteteDeTranscription*>(enteteTranscription_))
        e->definirOuverte(transcriptionOuverte_);
}

// ---- AcademieView ----

AcademieView::AcademieView(Session& session, bool enDetail, QWidget* parent)
    : QWidget(parent), session_(session), enDetail_(enDetail) {
    setObjectName(QStringLiteral("academie"));
    auto* cadre = pileDe(this, 0);
    auto* fond = new FondDePage(this);
    cadre->addWidget(fond);
    pile_ = pileDe(fond, 0);
    ouvrir(std::nullopt);
}

// The header is replaced rather than modified, since its back action depends on videoOuverte_,
// which must be up to date before the call. It goes in at index 0 to stay above the page, whether
// or not one has been added yet.
void AcademieView::poserEntete() {
    if (entete_) {
        pile_->removeWidget(entete_);
        delete entete_.data();
    }
    std::function<void()> retour;
    // A back action exists only with a video open and outside detail mode. The list has nothing to
    // go back to, so `retour` stays empty and the back label is left out with it.
    if (videoOuverte_ && !enDetail_)
        retour = [this] { ouvrir(std::nullopt); };
    entete_ = new EnteteEcran(QStringLiteral("Académie"), {},
                              QStringLiteral("Des vidéos courtes pour prendre en main l'assistant, à votre rythme."),
                              std::nullopt, nullptr, std::nullopt, retour, std::nullopt,
                              retour ? std::optional(QStringLiteral("Académie")) : std::nullopt, std::nullopt, nullptr,
                              this);
    pile_->insertWidget(0, entete_);
}

// Swaps the page: nullopt opens the list, an id opens that video. Both deletions are immediate,
// and one of them finds a null pointer. Nothing is loaded here, as the new page does that in its
// showEvent. Call it directly only from code that is not running inside the current page; the
// pages' own callbacks queue it.
void AcademieView::ouvrir(std::optional<QString> videoId) {
    videoOuverte_ = std::move(videoId);
    // L'ancienne page part tout de suite : son dernier relevé part avec elle.
    delete lecteur_.data();
    delete liste_.data();
    poserEntete();
    if (videoOuverte_) {
        lecteur_ = new LecteurAcademie(
            session_, *videoOuverte_,
            [this](std::optional<QString> id) {
                // Plus tard : la page qui demande ne se défait pas sous son propre clic.
                QMetaObject::invokeMethod(this, [this, id] { ouvrir(id); }, Qt::QueuedConnection);
            },
            this);
        pile_->addWidget(lecteur_, 1);
    } else {
        liste_ = new ListeAcademie(
            session_,
            [this](const QString& id) {
                // Queued for the same reason as in the player page: the click comes from a card of
                // the list that ouvrir() is about to delete. The id is copied, as the reference
                // would not outlive the call.
                QMetaObject::invokeMethod(this, [this, id] { ouvrir(id); }, Qt::QueuedConnection);
            },
            this);
        pile_->addWidget(liste_, 1);
    }
}
