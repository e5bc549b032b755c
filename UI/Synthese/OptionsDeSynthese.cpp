/*
 * Drives a pop-up panel from a shared boolean binding and keeps two local bindings in step with
 * the gesture object in both directions. Control passes through suivre: a true binding builds the
 * panel, a false one closes it, and the destruction of the panel sets the binding back to false.
 * The entry for the custom instruction only records a request and drops the binding; suivre then
 * turns that request into a delayed opening of the sheet. The panel has to be sized and placed
 * before its arrow, since the arrow and the window mask are computed from its geometry.
 */
#include "UI/Synthese/OptionsDeSynthese.h"

#include "Core/Synthese/GesteSynthese.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Synthese/ChoixSynthese.h"
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

// Le volet et sa flèche, tournée vers le contrôle : la forme (corps arrondi et
// pointe) est aussi le masque de la fenêtre, sans compositeur.
class VoletDesOptionsDeSynthese final : public QFrame {
public:
    static constexpr int hauteurFleche = 8;
    static constexpr int demiBase = 9;
    static constexpr double rayon = 12;

    explicit VoletDesOptionsDeSynthese(QWidget* parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint) {}

    // La pointe en haut (le volet sous le contrôle) ou en bas, à `x` du bord gauche.
    void poserFleche(bool enHaut, int x) {
        enHaut_ = enHaut;
        // Keeps the arrow's base clear of the rounded corners: at 420 wide, x stays within 21 to
        // 399, so 5 becomes 21. The inner max keeps the upper bound from falling below the lower
        // one on a very narrow panel, which std::clamp does not allow.
        x_ = std::clamp(x, int(rayon) + demiBase, std::max(int(rayon) + demiBase, width() - int(rayon) - demiBase));
        // The mask is a snapshot of the shape at the current size, so this must run after the last
        // resize.
        setMask(QRegion(forme().toFillPolygon().toPolygon()));
        update();
    }
    bool flecheEnHaut() const { return enHaut_; }
    int xDeLaFleche() const { return x_; }

    QPainterPath forme() const {
        const QRectF r = QRectF(rect()).adjusted(0, enHaut_ ? hauteurFleche : 0, 0, enHaut_ ? 0 : -hauteurFleche);
        QPainterPath corps;
        corps.addRoundedRect(r, rayon, rayon);
        QPainterPath pointe;
        const double y = enHaut_ ? r.top() : r.bottom();
        const double bout = enHaut_ ? 0 : height();
        // The base starts one pixel inside the body so that the two paths overlap and united
        // yields a single outline, with no border line between body and arrow.
        pointe.moveTo(x_ - demiBase, y + (enHaut_ ? 1 : -1));
        pointe.lineTo(x_, bout);
        pointe.lineTo(x_ + demiBase, y + (enHaut_ ? 1 : -1));
        pointe.closeSubpath();
        return corps.united(pointe).simplified();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::fond, this));
        // The half-pixel shift centres the one-pixel pen on pixel rows; on whole coordinates,
        // antialiasing would spread the straight edges over two.
        p.drawPath(forme().translated(0.5, 0.5));
    }

private:
    bool enHaut_ = true;
    int x_ = 0;
};

OptionsDeSynthese::OptionsDeSynthese(QWidget* controle, Liaison<bool>& ouvert, GesteSynthese& geste, Qt::Edge fleche,
                                     ContexteSynthese contexte)
    : QObject(controle),
      controle_(controle),
      ouvert_(ouvert),
      geste_(&geste),
      fleche_(fleche),
      contexte_(std::move(contexte)) {
    connect(&ouvert_, &LiaisonBase::change, this, &OptionsDeSynthese::suivre);
    // Le choix écrit le geste ; le geste (une autre note posée) réécrit le choix.
    connect(&modele_, &LiaisonBase::change, this, [this] {
        if (geste_)
            geste_->definirModele(modele_.valeur());
    });
    connect(&sources_, &LiaisonBase::change, this, [this] {
        if (geste_)
            geste_->definirSources(sources_.valeur());
    });
    connect(&geste, &GesteSynthese::change, this, [this] {
        modele_.definir(geste_->modele());
        sources_.definir(geste_->sources());
    });
    modele_.definir(geste.modele());
    sources_.definir(geste.sources());
    // The factory lambda keeps its own copy of the context and so does not depend on this object.
    ContexteSynthese c = contexte_;
    feuille_ = feuilleTantQue(controle, consigneOuverte_, [c] { return FeuilleConsigneDeSynthese::creer(c.client()); });
    // The binding may already be true here, with no change signal to come. This call is last
    // because the panel is built on modele_ and sources_, which must hold the gesture's values by
    // then.
    suivre();
}

OptionsDeSynthese::~OptionsDeSynthese() {
    // The panel's parent is the control's window, not this object, so it has to be deleted by
    // hand. An open panel emits destroyed while the connection still stands, which writes to
    // ouvert_: that binding must outlive this object.
    delete volet_;
}

std::optional<std::pair<bool, int>> OptionsDeSynthese::fleche() const {
    if (auto* v = dynamic_cast<VoletDesOptionsDeSynthese*>(volet_.data()))
        return std::pair(v->flecheEnHaut(), v->xDeLaFleche());
    return std::nullopt;
}

ChoixSynthese* OptionsDeSynthese::choix() const {
    return volet_ ? volet_->findChild<ChoixSynthese*>() : nullptr;
}

void OptionsDeSynthese::suivre() {
    if (ouvert_.valeur()) {
        if (!volet_)
            ouvrirLeVolet();
        return;
    }
    if (volet_)
        volet_->close();
    if (consigneDemandee_) {
        // The request is consumed before scheduling, so a later pass with the binding false does
        // not open the sheet again.
        consigneDemandee_ = false;
        consigneBientot_ = Plateforme::Horloge::courante().programmer(delaiConsigneMs, this, [this] {
            Echeances::liberer(consigneBientot_);
            consigneOuverte_.definir(true);
        });
    }
}

void OptionsDeSynthese::ouvrirLeVolet() {
    if (!controle_ || !geste_)
        return;
    auto* volet = new VoletDesOptionsDeSynthese(controle_->window());
    volet->setAttribute(Qt::WA_DeleteOnClose);
    volet->setObjectName(QStringLiteral("optionsDeSynthese"));
    volet->setFixedWidth(largeur);
    auto* pile = new QVBoxLayout(volet);
    // La place de la flèche, du côté du contrôle.
    const bool dessous = fleche_ != Qt::TopEdge;
    const int f = VoletDesOptionsDeSynthese::hauteurFleche;
    pile->setContentsMargins(14, 14 + (dessous ? f : 0), 14, 14 + (dessous ? 0 : f));
    auto* choix = new ChoixSynthese(
        modele_, sources_, geste_->modeleParDefaut(), contexte_.demarrage(),
        [this] {
            // The request must be set before the binding drops: suivre runs on that change and
            // would otherwise find nothing to schedule.
            consigneDemandee_ = true;
            ouvert_.definir(false);
        },
        volet);
    pile->addWidget(choix);
    // Fermé par un clic ailleurs ou Échap : la liaison retombe.
    connect(volet, &QObject::destroyed, this, [this] {
        volet_ = nullptr;
        ouvert_.definir(false);
    });
    // La hauteur que demandent les textes repliés dans cette largeur.
    volet->adjustSize();
    // totalHeightForWidth gives -1 when nothing in the layout depends on the width, and the height
    // from adjustSize then stands. Otherwise the panel can only grow.
    if (const int h = volet->layout()->totalHeightForWidth(largeur); h > 0)
        volet->resize(largeur, std::max(h, volet->height()));
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(controle_);
    switch (fleche_) {
        case Qt::TopEdge:
            pose.cote = Surgissants::Cote::dessus;
            break;
        case Qt::BottomEdge:
            pose.cote = Surgissants::Cote::dessous;
            break;
        case Qt::LeftEdge:
            pose.cote = Surgissants::Cote::gauche;
            break;
        case Qt::RightEdge:
            pose.cote = Surgissants::Cote::droite;
            break;
    }
    pose.ecart = 2;
    Surgissants::poser(volet, pose);
    // La flèche du côté où le volet a trouvé place, pointée sur le milieu du contrôle.
    const QRect ancre = Surgissants::ancreDe(controle_);
    // With the control's centre at (300, 100) and the panel placed at left 150, top 120, the arrow
    // points up at x = 150.
    volet->poserFleche(volet->geometry().top() >= ancre.center().y(), ancre.center().x() - volet->geometry().left());
    volet_ = volet;
    volet->show();
}
